#pragma once

// A stack of pages, the top one shown. Create it with NavigationController::create(root).
//
// Its view holds a content view with the top page's view (pages fill it, under the bar when the bar shows)
// and the navigation bar above that; views the app adds to the navigation controller's view itself stay in
// front of every page pushed later.
//
// The stack changes at once; the views and the calls follow the platform's order. On a push the old top
// gets viewWillDisappear and the new page viewWillAppear; when the transition ends (at once when not
// animated, else after transitionDuration on the app clock) the old top gets viewDidDisappear and the new
// page viewDidAppear. A pop does the same with the page revealed. Pages get these calls only while the
// navigation controller itself is on screen. Popped pages are returned to the caller; the navigation
// controller keeps a popped page until its transition has ended, and lets go of it afterwards.

#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <vector>

namespace platform {

// The bar along the top: white, 44 points high below the status bar, with the top page's title.
class NavigationBar : public View {
public:
    NavigationBar();
    std::shared_ptr<Label> titleLabel() const { return m_titleLabel; }
    void setTitle(const std::string& title);
    void layoutSubviews() override;

    static constexpr double height = 44;

private:
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_line;
};

class NavigationController : public ViewController {
public:
    NavigationController() = default;
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);

    // From the bottom (the root) to the top.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    std::shared_ptr<ViewController> topViewController() const;
    // The top page, or the page presented over the navigation controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    // Pushing a page that is already on the stack does nothing.
    void pushViewController(std::shared_ptr<ViewController> page, bool animated);
    // The removed page; none when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The removed pages, bottom first; none when the page is not on the stack or is the top.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& page,
        bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    // The first page of a class on the stack, walking from the bottom.
    template<typename T>
    std::shared_ptr<T> firstOfType() const
    {
        for (auto& page : viewControllers()) {
            if (auto match = std::dynamic_pointer_cast<T>(page))
                return match;
        }
        return nullptr;
    }

    bool isNavigationBarHidden() const { return m_barHidden; }
    // The bar hides or shows at once; `animated` only slides it on the platform.
    void setNavigationBarHidden(bool hidden, bool animated);
    std::shared_ptr<NavigationBar> navigationBar();
    // The view that holds the top page's view.
    std::shared_ptr<View> contentView();

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    friend class ViewController;

    void updateNavigationBar();
    // Puts the page's view into the content view, sized to it, below `above` when given.
    void showPageView(const std::shared_ptr<ViewController>& page, const View* above);
    // Leaves only the top page's view in the content view.
    void settleViews();
    // The transition from `from` (leaving) to `to` (coming); `removed` are released at its end.
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
        std::vector<std::shared_ptr<ViewController>> removed, bool animated);

    bool m_barHidden { false };
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<View> m_content;
};

}
