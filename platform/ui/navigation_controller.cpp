/*
 * Runs a stack of pages held as child view controllers, the last one on top. loadView builds a
 * root view with a content view for the pages' views and a navigation bar below the status bar
 * area. Push and pop change the stack at once, place the new top's view in the content view and
 * retitle the bar. transition then sends the appearance callbacks, and when it ends settleViews
 * removes every page view but the top's. Popped pages also lose their parent link then. Before the
 * view loads only the stack changes, and loadView shows the top page later.
 */
#include "platform/ui/navigation_controller.h"

#include "platform/ui/animation.h"
#include "platform/ui/screen.h"

#include <algorithm>

namespace platform {

// The view inside a navigation controller's view that holds the pages' views.
class NavigationTransitionView final : public View {
public:
    using View::View;
};

namespace {

constexpr double statusBarTop = 20;

}

NavigationBar::NavigationBar()
{
    setBackgroundColor(Color::white());
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
    m_line = std::make_shared<View>();
    m_line->setBackgroundColor(Color::white(0.7, 1));
    addSubview(m_line);
}

void NavigationBar::setTitle(const std::string& title)
{
    if (m_titleLabel->text() != title)
        m_titleLabel->setText(title);
}

void NavigationBar::layoutSubviews()
{
    View::layoutSubviews();
    Rect b = bounds();
    // The title leaves 60 points free at each side, and its width never goes below zero.
    m_titleLabel->setFrame({ 60, 0, std::max(0.0, b.width - 120), b.height });
    // A half-point hairline along the bar's bottom edge.
    m_line->setFrame({ 0, b.height - 0.5, b.width, 0.5 });
}

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root)
{
    auto nav = std::make_shared<NavigationController>();
    // A null root gives an empty stack.
    if (root)
        nav->addChildViewController(std::move(root));
    return nav;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    auto& stack = viewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    // A page presented from this controller counts as visible over the top page.
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

void NavigationController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    setView(root);
    Rect b = root->bounds();
    m_content = std::make_shared<NavigationTransitionView>(b);
    m_content->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    root->addSubview(m_content);
    m_bar = std::make_shared<NavigationBar>();
    m_bar->setFrame({ 0, statusBarTop, b.width, NavigationBar::height });
    m_bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    root->addSubview(m_bar);
    // Pages pushed before the view loaded get only the top one's view shown here.
    if (auto top = topViewController())
        showPageView(top, nullptr);
    updateNavigationBar();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar()
{
    // view() is called so that the view, and with it m_bar, is loaded before returning.
    view();
    return m_bar;
}

std::shared_ptr<View> NavigationController::contentView()
{
    view();
    return m_content;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    // The animated flag is ignored, so the bar shows or hides at once.
    m_barHidden = hidden;
    updateNavigationBar();
}

void NavigationController::updateNavigationBar()
{
    // Before loadView there is no bar; loadView calls this again once the bar exists.
    if (!m_bar)
        return;
    auto top = topViewController();
    m_bar->setTitle(top ? top->title() : std::string());
    m_bar->setHidden(m_barHidden);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const
{
    // Only the top page takes part in appearance forwarding.
    if (auto top = topViewController())
        return { top };
    return {};
}

void NavigationController::showPageView(const std::shared_ptr<ViewController>& page, const View* above)
{
    if (!m_content)
        return;
    auto pageView = page->view();
    pageView->setFrame(m_content->bounds());
    pageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // A page uncovered by a pop goes under the outgoing page's view, so the old page stays in
    // front until settleViews removes it. Otherwise the view goes on top.
    if (above && above->superview() == m_content)
        m_content->insertSubviewBelow(pageView, above);
    else
        m_content->addSubview(pageView);
}

void NavigationController::settleViews()
{
    if (!m_content)
        return;
    auto top = topViewController();
    std::shared_ptr<View> topView = top ? top->view() : nullptr;
    // The subviews are copied because removing them changes the live list.
    auto subviews = m_content->subviews();
    for (auto& v : subviews) {
        if (v != topView)
            v->removeFromSuperview();
    }
    // Puts the top page's view back if it is not in the content view.
    if (topView && topView->superview() != m_content)
        showPageView(top, nullptr);
}

void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
    std::vector<std::shared_ptr<ViewController>> removed, bool animated)
{
    // Appearance callbacks are sent, and animation used, only while the controller is on screen.
    bool shown = isOnScreen();
    if (shown) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    std::weak_ptr<NavigationController> weakSelf = self;
    // The completion holds the controller weakly so it does not keep it alive. If the controller
    // is gone, no views are settled, but the appearance callbacks still run.
    runTransition(shown && animated, self, [weakSelf, from, to, removed, shown] {
        auto self = weakSelf.lock();
        if (self)
            self->settleViews();
        if (shown) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
        for (auto& page : removed) {
            // A removed page that is on the stack again when the transition ends keeps its parent.
            // The others lose the link only if it still points to this controller.
            bool back = self && std::find(self->m_children.begin(), self->m_children.end(), page) != self->m_children.end();
            if (!back && page->m_parent.lock() == self)
                page->m_parent.reset();
        }
    });
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> page, bool animated)
{
    // Null and the controller itself are ignored, and so is a page already on the stack.
    if (!page || page.get() == this)
        return;
    if (std::find(m_children.begin(), m_children.end(), page) != m_children.end())
        return;
    auto old = topViewController();
    addChildViewController(page);
    // The new page's view is placed before the transition starts.
    if (m_content)
        showPageView(page, nullptr);
    updateNavigationBar();
    transition(old, page, {}, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    // The root is never popped, so with one page or none this returns null.
    if (m_children.size() < 2)
        return nullptr;
    auto removed = popToViewController(m_children[m_children.size() - 2], animated);
    // The last removed page is the one that was on top.
    return removed.empty() ? nullptr : removed.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& page, bool animated)
{
    auto it = std::find(m_children.begin(), m_children.end(), page);
    // A page not on the stack, or already on top, pops nothing.
    if (it == m_children.end() || it + 1 == m_children.end())
        return {};
    // The removed pages leave the stack now; their link to this controller lasts until the transition ends.
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, m_children.end());
    m_children.erase(it + 1, m_children.end());
    auto old = removed.back();
    if (m_content)
        showPageView(page, old->isViewLoaded() ? old->view().get() : nullptr);
    updateNavigationBar();
    transition(old, page, removed, animated);
    return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (m_children.empty())
        return {};
    return popToViewController(m_children.front(), animated);
}

}
