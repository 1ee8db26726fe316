#pragma once

// Pull-to-refresh controls on a scroll view (a table, say): a header that the user pulls down above the
// content and a footer that the user pulls up below it.
//
// A control rides on its scroll view as a subview and watches it. While the user drags, pulling the
// content more than the control's height past its edge arms the control ("release to refresh"); letting
// go while armed begins refreshing: the scroll view's inset grows so the control stays in view, and the
// delegate's refreshViewBeginRefreshing and then beginRefreshingCallback are called with the control.
// Pulling again while refreshing does nothing. endRefreshing takes the inset back (the content slides
// back, animated, if the control was showing). beginRefreshing does the same as a release, from code.
//
// A hidden footer is never armed by pulls. The footer has a slim form, chosen each time it lays itself
// out from RefreshFooterView::setSlimFormQuery: 30 points high over the last 30 points of the content,
// transparent, its status line 20 high at 5 from its top, its spinner 95 from the left, no arrow (when it
// was created in that form), and a bottom inset of +20 instead of +64 while refreshing.
//
// Pages detach their controls at teardown with free(): no callback reaches them after that. A control
// whose scroll view has gone does nothing but change its state. The control holds its scroll view, its
// delegate and nothing else weakly; the scroll view holds the control as a subview.

#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class RefreshBaseView;

class RefreshBaseViewDelegate {
public:
    virtual ~RefreshBaseViewDelegate() = default;

    virtual void refreshViewBeginRefreshing(RefreshBaseView&) { }
};

enum class RefreshState {
    Normal,
    // Pulled far enough: letting go begins refreshing.
    Pulling,
    Refreshing,
};

class RefreshBaseView
    : public View
    , public ScrollViewObserver {
public:
    static constexpr double height = 64;

    ~RefreshBaseView() override;

    std::shared_ptr<ScrollView> scrollView() const { return m_scrollView.lock(); }
    // Rides on this scroll view from now on (leaving any other).
    void setScrollView(const std::shared_ptr<ScrollView>& scrollView);
    // Leaves the scroll view (taking back the inset of a refresh in progress) and forgets the delegate and
    // the callback.
    void free();

    std::function<void(RefreshBaseView&)> beginRefreshingCallback;
    std::shared_ptr<RefreshBaseViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<RefreshBaseViewDelegate> delegate) { m_delegate = std::move(delegate); }

    RefreshState state() const { return m_state; }
    bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    void beginRefreshing();
    void endRefreshing();

    // The status line shown.
    std::string statusText() const;
    // An arrow is drawn while not refreshing.
    bool hasArrow() const { return m_hasArrow; }

    void scrollViewOffsetDidChange(ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ScrollView& scrollView) override;
    void scrollViewContentSizeDidChange(ScrollView& scrollView) override;
    void didMoveToSuperview() override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

protected:
    RefreshBaseView();

    // How far the content is pulled past the control's edge (negative when not).
    virtual double pulledDistance(const ScrollView& scrollView) const = 0;
    // How far it must be pulled to arm the control.
    virtual double threshold() const { return height; }
    // Frames the control in the scroll view's content.
    virtual void place(ScrollView& scrollView) = 0;
    // Grows (or, with a negative amount, shrinks) the inset on the control's side.
    virtual void addInset(ScrollView& scrollView, double amount) = 0;
    virtual double refreshingInset() const { return height; }
    // The resting offset that shows the control while refreshing.
    virtual double showingOffsetY(const ScrollView& scrollView) const = 0;
    virtual std::string textFor(RefreshState state) const = 0;
    virtual bool arrowPointsDown() const = 0;
    // Where the status line and the spinner go.
    virtual Rect statusRect() const;
    virtual Point spinnerCenter() const;

    void setHasArrow(bool on) { m_hasArrow = on; }
    // What this control added to the inset for the refresh in progress.
    double addedInset() const { return m_addedInset; }

private:
    void setState(RefreshState state);
    void startRefreshing(bool fromRelease);
    void stopWatching();

    std::weak_ptr<ScrollView> m_scrollView;
    std::weak_ptr<RefreshBaseViewDelegate> m_delegate;
    RefreshState m_state { RefreshState::Normal };
    double m_addedInset { 0 };
    bool m_hasArrow { true };
};

class RefreshHeaderView final : public RefreshBaseView {
public:
    RefreshHeaderView();
    static std::shared_ptr<RefreshHeaderView> header() { return std::make_shared<RefreshHeaderView>(); }

protected:
    double pulledDistance(const ScrollView& scrollView) const override;
    void place(ScrollView& scrollView) override;
    void addInset(ScrollView& scrollView, double amount) override;
    double showingOffsetY(const ScrollView& scrollView) const override;
    std::string textFor(RefreshState state) const override;
    bool arrowPointsDown() const override { return state() == RefreshState::Normal; }
};

class RefreshFooterView final : public RefreshBaseView {
public:
    static constexpr double slimHeight = 30;
    static constexpr double slimRefreshingInset = 20;

    RefreshFooterView();
    static std::shared_ptr<RefreshFooterView> footer() { return std::make_shared<RefreshFooterView>(); }

    // Asked whether footers take the slim form; none means never.
    static void setSlimFormQuery(std::function<bool()> query);
    static bool slimFormWanted();
    // The form of the last layout.
    bool isSlim() const { return m_slim; }

    void layoutSubviews() override;

protected:
    double pulledDistance(const ScrollView& scrollView) const override;
    double threshold() const override;
    void place(ScrollView& scrollView) override;
    void addInset(ScrollView& scrollView, double amount) override;
    double refreshingInset() const override;
    double showingOffsetY(const ScrollView& scrollView) const override;
    std::string textFor(RefreshState state) const override;
    bool arrowPointsDown() const override { return state() != RefreshState::Normal; }
    Rect statusRect() const override;
    Point spinnerCenter() const override;

private:
    bool m_slim { false };
};

}
