#pragma once

// Endless banner carousels over a paging scroll view. The caller gives a page source (the view of a page
// by its index), then the page count, then a tap action; the carousel shows the pages in a loop, advances
// on its own timer, pauses while the user drags, and reports taps with the index of the page on show.
//
// At most three page views are placed at a time, in three slots: previous, current and next, the current
// one in the middle slot. When the scroll view reaches an outer slot the index moves one step, the three
// views are asked for again and the middle slot is shown again without animation.
//
// CycleScrollView pages horizontally and carries a page control (banners, picture heads);
// CycleScrollView_up pages vertically without one (the news ticker). Both are made with create().
// The timer lives as long as the carousel and never fires after it.

#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class PageControl;
class Timer;
}

// Pause and resume of a repeating timer by moving its next firing; nothing happens to an invalid timer.
namespace TimerAddition {
void pauseTimer(platform::Timer& timer);
void resumeTimer(platform::Timer& timer);
void resumeTimerAfterTimeInterval(platform::Timer& timer, double seconds);
}

class CycleScrollBase
    : public platform::View
    , public platform::ScrollViewDelegate {
public:
    using PageSource = std::function<std::shared_ptr<platform::View>(std::int64_t index)>;
    using TapAction = std::function<void(std::int64_t index)>;

    ~CycleScrollBase() override;

    // The page source; set it before the page count.
    void setFetchContentViewAtIndex(PageSource source) { fetchContentViewAtIndex = std::move(source); }
    // Asks the source once for the count and builds the pages at once (nothing for a count below 1).
    void setTotalPagesCount(const std::function<std::int64_t()>& countSource);
    void setTapActionBlock(TapAction action) { TapActionBlock = std::move(action); }

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return m_scrollView; }
    std::int64_t currentPageIndex() const { return m_currentPageIndex; }
    std::int64_t totalPageCount() const { return m_totalPageCount; }
    const std::vector<std::shared_ptr<platform::View>>& contentViews() const { return m_contentViews; }
    const std::shared_ptr<platform::Timer>& animationTimer() const { return m_animationTimer; }
    double animationDuration() const { return m_animationDuration; }

    // -1 gives the last page, the count gives 0; any other index comes back unchanged.
    std::int64_t getValidNextPageIndexWithPageIndex(std::int64_t index) const;

    void animationTimerDidFired();
    void contentViewTapAction();

    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override;
    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;

    PageSource fetchContentViewAtIndex;
    TapAction TapActionBlock;

protected:
    CycleScrollBase(const platform::Rect& frame, bool vertical);
    // Builds the scroll view and, with a positive interval, the paused timer.
    void setUp(double animationDuration);
    virtual void pageIndexChanged() { }
    virtual void pageCountChanged() { }

private:
    void configContentViews();
    void setScrollViewContentDataSource();
    void stepTo(std::int64_t index);
    double slotLength() const;
    platform::Point slotOffset(int slot) const;
    bool hasOneOrNoPages() const { return m_totalPageCount <= 1; }

    bool m_vertical;
    std::shared_ptr<platform::ScrollView> m_scrollView;
    std::int64_t m_currentPageIndex { 0 };
    std::int64_t m_totalPageCount { 0 };
    std::vector<std::shared_ptr<platform::View>> m_contentViews;
    std::shared_ptr<platform::Timer> m_animationTimer;
    double m_animationDuration { 0 };
};

class CycleScrollView final : public CycleScrollBase {
public:
    // A carousel without a timer when `animationDuration` is not positive.
    static std::shared_ptr<CycleScrollView> create(const platform::Rect& frame, double animationDuration = 0);

    const std::shared_ptr<platform::PageControl>& m_page() const { return m_pageControl; }

    explicit CycleScrollView(const platform::Rect& frame);

protected:
    void pageIndexChanged() override;
    void pageCountChanged() override;

private:
    std::shared_ptr<platform::PageControl> m_pageControl;
};

class CycleScrollView_up final : public CycleScrollBase {
public:
    static std::shared_ptr<CycleScrollView_up> create(const platform::Rect& frame, double animationDuration = 0);

    explicit CycleScrollView_up(const platform::Rect& frame);
};
