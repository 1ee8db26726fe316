/*
 * Runs the life of a page: its view is made on first use, appearance callbacks pass down to the
 * child pages whose views sit inside its own, and parent and child links are kept in each page. A
 * presentation is recorded on the host, the topmost parent of a page. The presented page's view is
 * laid over the whole window, and once the transition ends the host's view leaves the window.
 * Dismissal puts the host's view back underneath, takes every view of the presented chain off the
 * window and clears its links. A new window root swaps one whole chain for another without
 * animation.
 */
#include "platform/ui/view_controller.h"

#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/foundation/type_name.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace platform {

namespace {

// The pages of a presentation chain, from `first` to the page at its top.
std::vector<std::shared_ptr<ViewController>> presentationChain(std::shared_ptr<ViewController> first)
{
    std::vector<std::shared_ptr<ViewController>> chain;
    // Follows each page's presented page from `first`; the loop stops after 65 pages, so a chain
    // that loops back on itself still ends.
    for (auto vc = std::move(first); vc; vc = vc->presentedViewController()) {
        chain.push_back(vc);
        if (chain.size() > 64)
            break;
    }
    return chain;
}

}

ViewController::ViewController() = default;

ViewController::~ViewController() = default;

void ViewController::runTransition(bool animated, std::weak_ptr<void> owner, std::function<void()> finish)
{
    // Without animation `finish` runs at once, before this returns; otherwise an empty animation
    // of transitionDuration calls it at its end.
    if (!animated) {
        finish();
        return;
    }
    Animation::animate(
        ViewController::transitionDuration, {}, [finish = std::move(finish)](bool) { finish(); }, std::move(owner));
}

std::string ViewController::className() const
{
    return typeName(typeid(*this));
}

std::shared_ptr<View> ViewController::view()
{
    // m_loadingView stops a view() call made from inside loadView from loading again; such a call
    // gets the current, possibly null, view.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // An override of loadView that sets no view still leaves the page with a screen-sized one.
        if (!m_view)
            setView(std::make_shared<View>(Screen::main().bounds()));
        m_loadingView = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // Touches its root view does not handle go on to this page. Setting null leaves the old view's
    // next responder as it was.
    m_view = std::move(view);
    if (m_view)
        m_view->setNextResponder(weak_from_this());
}

void ViewController::loadView()
{
    setView(std::make_shared<View>(Screen::main().bounds()));
}

void ViewController::viewWillAppear(bool) { }
void ViewController::viewDidAppear(bool) { }
void ViewController::viewWillDisappear(bool) { }
void ViewController::viewDidDisappear(bool) { }

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Holds the page alive while overrides run; the result is null for a page not owned by a
    // shared_ptr.
    auto keep = weak_from_this().lock();
    if (appearing) {
        // A page already reported on screen gets no second callback, and neither do its children.
        if (isOnScreen())
            return;
        m_appearance = Appearance::Appearing;
        m_lastAnimated = animated;
        // Loads the view before viewWillAppear, so the override can rely on it.
        view();
        viewWillAppear(animated);
    } else {
        if (!isOnScreen())
            return;
        m_appearance = Appearance::Disappearing;
        m_lastAnimated = animated;
        viewWillDisappear(animated);
    }
    // Children are told after the page, so a parent's callback always comes before its children's.
    for (auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    auto keep = weak_from_this().lock();
    // Only a pending transition finishes; the animated flag saved at the start is passed on.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_lastAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_lastAnimated);
    } else {
        return;
    }
    for (auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const
{
    std::vector<std::shared_ptr<ViewController>> shown;
    for (auto& child : m_children) {
        // A child whose view is not loaded, or is not inside this page's view tree, gets no
        // appearance callbacks.
        if (child->m_view && m_view && child->m_view->isDescendantOf(m_view.get()))
            shown.push_back(child);
    }
    return shown;
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    // When the parent is a navigation controller, its bar shows the new title.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(parentViewController()))
        nav->updateNavigationBar();
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    // Null, this page and a child already here are ignored. A child of another page is detached
    // first, so a child is in at most one list. Views and appearance are not touched.
    if (!child || child.get() == this)
        return;
    if (child->parentViewController().get() == this)
        return;
    child->removeFromParentViewController();
    m_children.push_back(child);
    child->m_parent = weak_from_this();
}

void ViewController::removeFromParentViewController()
{
    // Erasing from the parent's list may drop the last strong reference to this page.
    auto keep = weak_from_this().lock();
    if (auto parent = m_parent.lock()) {
        auto& list = parent->m_children;
        list.erase(std::remove_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; }), list.end());
    }
    m_parent.reset();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentationHost()
{
    auto host = shared_from_this();
    while (auto parent = host->parentViewController())
        host = parent;
    return host;
}

std::shared_ptr<Window> ViewController::viewWindow() const
{
    return m_view ? m_view->window() : nullptr;
}

bool ViewController::presentViewController(std::shared_ptr<ViewController> page, bool animated,
    std::function<void()> completion)
{
    auto host = presentationHost();
    // Refuses a null page, the host itself, a host already presenting, a page presented elsewhere
    // and a page that is a child; completion is not called then.
    if (!page || page == host || host->m_presented || page->m_presenting.lock() || page->parentViewController())
        return false;
    host->m_presented = page;
    page->m_presenting = host;

    // Falls back to the key window when the host's view is in none; with no window the links are
    // set but the page's view is shown nowhere.
    auto window = host->viewWindow();
    if (!window)
        window = Window::keyWindow();
    auto pageView = page->view();
    if (window) {
        pageView->setFrame(window->bounds());
        pageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        window->addSubview(pageView);
    }
    // Host disappears before the page appears, and only when the host is on screen.
    bool shown = host->isOnScreen();
    if (shown) {
        host->beginAppearanceTransition(false, animated);
        page->beginAppearanceTransition(true, animated);
    }
    std::weak_ptr<ViewController> weakPage = page;
    runTransition(animated, host, [weakHost = std::weak_ptr<ViewController>(host), weakPage, shown, completion] {
        auto host = weakHost.lock();
        auto page = weakPage.lock();
        if (!host || !page)
            return;
        // Covered over the whole screen, the presenting page's view leaves the window.
        if (host->m_presented == page && host->m_view && page->m_view && page->m_view->window())
            host->m_view->removeFromSuperview();
        if (shown) {
            host->endAppearanceTransition();
            page->endAppearanceTransition();
        }
        if (completion)
            completion();
    });
    return true;
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    auto host = presentationHost();
    // A host presenting a page dismisses it and everything above it; a presented host asks its
    // presenter to dismiss it; otherwise only completion runs.
    if (auto presented = host->m_presented) {
        host->dismissPresented(presented, animated, std::move(completion));
        return;
    }
    if (auto presenter = host->m_presenting.lock()) {
        presenter->dismissPresented(host, animated, std::move(completion));
        return;
    }
    if (completion)
        completion();
}

void ViewController::dismissPresented(std::shared_ptr<ViewController> dismissed, bool animated,
    std::function<void()> completion)
{
    auto self = shared_from_this();
    // Only the top page of the chain gets disappear callbacks, since its view is the one on the
    // window.
    auto chain = presentationChain(dismissed);
    auto top = chain.back();
    // Cleared at once, so the host can present again during the transition.
    m_presented = nullptr;

    // The presenting page's view comes back under the pages leaving.
    std::shared_ptr<Window> window = top->viewWindow();
    if (!window)
        window = dismissed->viewWindow();
    // A root page goes to the bottom of the window; any other page goes just below the dismissed
    // view, or at the bottom if that view is not in the window.
    if (window && view()->superview() != window) {
        m_view->setFrame(window->bounds());
        if (window->rootViewController() == self)
            window->insertSubview(m_view, 0);
        else
            window->insertSubviewBelow(m_view, dismissed->m_view.get());
    }

    bool shown = top->isOnScreen();
    if (shown) {
        top->beginAppearanceTransition(false, animated);
        beginAppearanceTransition(true, animated);
    }
    // The closure holds the whole chain strongly, so its pages live until the transition ends.
    runTransition(animated, self, [weakSelf = std::weak_ptr<ViewController>(self), chain, top, shown, completion] {
        for (auto& vc : chain) {
            // Only views sitting straight in a window are removed; a view placed inside another
            // view stays.
            if (vc->m_view && vc->m_view->superview() && vc->m_view->superview() == vc->m_view->window())
                vc->m_view->removeFromSuperview();
        }
        auto self = weakSelf.lock();
        if (shown) {
            top->endAppearanceTransition();
            if (self)
                self->endAppearanceTransition();
        }
        // Links are cleared after the callbacks, so the pages still report their presentation
        // while they run.
        for (auto& vc : chain) {
            vc->m_presenting.reset();
            if (vc != chain.back())
                vc->m_presented = nullptr;
        }
        if (completion)
            completion();
    });
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const
{
    // The presented page is recorded on the host, so every child in the host's tree reports the
    // same one.
    auto host = const_cast<ViewController*>(this)->presentationHost();
    return host->m_presented;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    // Climbs the parents, so a child inside a presented navigation stack reports who presented the
    // stack.
    for (auto vc = const_cast<ViewController*>(this)->shared_from_this(); vc; vc = vc->parentViewController()) {
        if (auto presenter = vc->m_presenting.lock())
            return presenter;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::topPresentedViewController()
{
    auto vc = presentationHost();
    while (vc->m_presented)
        vc = vc->m_presented;
    return vc;
}

void ViewController::windowRootChanged(Window& window, const std::shared_ptr<ViewController>& old,
    const std::shared_ptr<ViewController>& page)
{
    // Example: old root A had presented B, so oldChain is [A, B]; both views leave the window and
    // B, the top, gets the disappear callbacks.
    bool visible = !window.isHidden();
    auto oldChain = old ? presentationChain(old) : std::vector<std::shared_ptr<ViewController>> {};
    std::shared_ptr<ViewController> oldTop = oldChain.empty() ? nullptr : oldChain.back();
    for (auto& vc : oldChain) {
        if (vc->m_view && vc->m_view->superview().get() == &window)
            vc->m_view->removeFromSuperview();
    }
    if (page) {
        auto pageView = page->view();
        pageView->setFrame(window.bounds());
        pageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        // Index 0 keeps views already above the root page above it.
        window.insertSubview(pageView, 0);
    }
    if (visible) {
        // Without animation the order is old top will-disappear, new root will-appear, then
        // did-disappear, did-appear; a hidden window gets none.
        if (oldTop)
            oldTop->beginAppearanceTransition(false, false);
        if (page)
            page->beginAppearanceTransition(true, false);
        if (oldTop)
            oldTop->endAppearanceTransition();
        if (page)
            page->endAppearanceTransition();
    }
    // The old root lets go of the pages it presented.
    for (auto& vc : oldChain) {
        vc->m_presenting.reset();
        vc->m_presented = nullptr;
    }
}

}
