#pragma once

// A page: the owner of one view tree, loaded on first use, with the appear and disappear calls of the
// platform. Pages are owned through std::shared_ptr (create them with std::make_shared) by whoever shows
// them: a navigation stack, a presenting page, a container page or a window. When the last owner lets go the
// page is destroyed at once; page classes stop their requests, observers and timers in their destructor.
//
// Appearance: every page moves through disappeared -> appearing -> appeared -> disappearing -> disappeared.
// viewWillAppear, viewDidAppear, viewWillDisappear and viewDidDisappear are called on these steps only, so
// a page never gets two will-appear calls in a row. A container passes its own steps on to the children
// whose views it shows (see childrenForAppearance()).
//
// Modal presentation: presentViewController() shows a page over the whole screen. The page that presents
// is the topmost container of the caller (the navigation controller of a pushed page, for instance), as on
// the platform. The presented page's view goes on the window above everything there; when the transition
// ends the presenting page's view leaves the window, and it comes back when the presented page is
// dismissed. The calls come in this order, for presenting and dismissing alike: the page going away gets
// will-disappear, the page coming gets will-appear; when the transition ends (at once when not animated,
// else after transitionDuration on the app clock) the page gone gets did-disappear and the page come
// did-appear, then the completion runs. A dismissed page is released after its did-disappear.

#include "platform/ui/responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavigationController;
class View;
class Window;

class ViewController
    : public Responder
    , public std::enable_shared_from_this<ViewController> {
public:
    // Seconds of an animated push, pop, presentation or dismissal.
    static constexpr double transitionDuration = 0.35;

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The class's name for tests ("ViewController", "NavigationController", or the app's own class),
    // without namespace.
    virtual std::string className() const;

    // The page's view: made by loadView() on first access, followed by one viewDidLoad().
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Replaces the view (also from loadView); the view's touches go on to the page.
    void setView(std::shared_ptr<View> view);

    // Lifecycle hooks. Subclasses call the base first.
    // Makes the view; the base makes a plain view of the main screen's size.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    enum class Appearance {
        Disappeared,
        Appearing,
        Appeared,
        Disappearing,
    };
    Appearance appearance() const { return m_appearance; }
    // Appearing or appeared.
    bool isOnScreen() const { return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared; }
    // Moves the page (and the children it shows) one step: will-appear or will-disappear, then
    // endAppearanceTransition() for the matching did-call. Containers that show children of their own use
    // these, as on the platform.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    const std::string& title() const { return m_title; }
    virtual void setTitle(std::string title);

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    // The nearest navigation controller among this page's parents, if any.
    std::shared_ptr<NavigationController> navigationController() const;

    // Whether a tab bar around the navigation stack hides while this page is on top.
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // Modal presentation (see above). Presenting while the presenting page already presents another page
    // does nothing and returns false.
    bool presentViewController(std::shared_ptr<ViewController> page, bool animated,
        std::function<void()> completion = {});
    // Dismisses the page this page (or its topmost container) presents; when it presents none, the page
    // is dismissed from whoever presented it. Pages presented by the dismissed page go with it.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // The page shown over this one / the page this one (or a container of it) is shown over.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    // The page at the top of this page's chain of presentations (this page when it presents none).
    std::shared_ptr<ViewController> topPresentedViewController();

    // The window the page's view is in, if any.
    std::shared_ptr<Window> viewWindow() const;

protected:
    // Runs `finish` when a transition ends: at once, or after transitionDuration on the app clock
    // (never for an `owner` that has gone).
    static void runTransition(bool animated, std::weak_ptr<void> owner, std::function<void()> finish);

    // The children that get this page's appear and disappear calls: by default those whose views are
    // loaded and inside this page's view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;

private:
    friend class NavigationController;
    friend class Window;

    // Called by the window when its root page changes: views, appear and disappear calls, and the old
    // root's presentations.
    static void windowRootChanged(Window& window, const std::shared_ptr<ViewController>& old,
        const std::shared_ptr<ViewController>& page);
    std::shared_ptr<ViewController> presentationHost();
    void dismissPresented(std::shared_ptr<ViewController> dismissed, bool animated, std::function<void()> completion);

    std::shared_ptr<View> m_view;
    bool m_loadingView { false };
    Appearance m_appearance { Appearance::Disappeared };
    bool m_lastAnimated { false };
    std::string m_title;
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    bool m_hidesBottomBarWhenPushed { false };
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
};

}
