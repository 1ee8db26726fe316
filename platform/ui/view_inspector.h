#pragma once

// Looking at the screen from outside the app: finding views by text or tag, tapping them through hit
// testing, naming the pages on screen, a text dump of the screen and a picture of it. The desktop window,
// scripted tours and the tests' driver all use it, so they see the screen the same way.
//
// The screen is the key window with the overlay window (alerts, sheets, the status indicator) above it.
// Searches cover both, the overlay last. Every look runs the display pass first (DisplayPass::run()), so
// what is found, tapped, dumped or pictured is laid out as the user would see it.

#include "platform/ui/navigation_controller.h"
#include "platform/ui/touch.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ViewInspector {
public:
    // The roots searched: the key window (if any), then the overlay window.
    static std::vector<std::shared_ptr<View>> roots();
    // Every view on the screen, depth first in subview order, hidden ones included.
    static std::vector<std::shared_ptr<View>> allViews();
    static std::shared_ptr<View> viewWithTag(int tag);
    static std::vector<std::shared_ptr<View>> viewsWithText(const std::string& text);
    static std::shared_ptr<View> viewWithText(const std::string& text);
    // The first visible view showing the text, else the first one at all.
    static std::shared_ptr<View> visibleViewWithText(const std::string& text);
    static std::vector<std::shared_ptr<View>> viewsOfClass(const std::string& className);

    // The text a view shows: text inputs, labels and buttons; none for other kinds.
    static std::optional<std::string> text(const View& view);
    // The frame in the coordinates of the view's root (the window).
    static Rect frameInWindow(const View& view);
    // Not hidden, not transparent, and no ancestor is.
    static bool isVisible(const View& view);

    // Touches on the screen: to the overlay where it shows something, else to the key window. A view is
    // tapped at the centre of its part inside its root; views of other trees get the touch directly.
    static TouchResult touch(const TouchPath& path);
    // A touch meant for a view: a screen touch when the view is on the screen, else one on its own tree.
    static TouchResult touchOn(const View& view, const TouchPath& path);
    static TouchResult tap(const View& view);
    static TouchResult tapPoint(Point point);
    static Point tapPointFor(const View& view);

    // Pages of the key window.
    static std::shared_ptr<ViewController> rootPage();
    // The page shown over the root, at the top of its presentations; none when nothing is presented.
    static std::shared_ptr<ViewController> presentedPage();
    // The navigation controller on screen: the topmost presented page if it is one, else the root.
    static std::shared_ptr<NavigationController> navigationController();
    static std::vector<std::shared_ptr<ViewController>> navigationStack();
    // The page on screen: the top of the navigation stack on screen, else the topmost presented page or
    // the root.
    static std::shared_ptr<ViewController> topPage();
    // The first screen's name: the class of the bottom page of the navigation stack, else of the root
    // page; "(none)" without one.
    static std::string firstScreenName();

    // The screen as an indented tree, one view a line: class, frame in the superview, text, tag and hidden.
    static std::string dump();
    static std::string dump(const View& view);
    // The screen (key window, keyboard panel while the keyboard is up, overlay) as a PNG at `scale`.
    static bool writePng(const std::string& path, double scale = 2);
};

}
