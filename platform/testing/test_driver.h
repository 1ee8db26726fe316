#pragma once

// What tests use to drive the screen instead of reaching into views: finding views, tapping and swiping
// through hit testing, reading texts, frames and visibility, the open alerts and sheets, the pages of the
// key window, the clock, posted notifications, a text dump of the screen and a picture of it.
//
// The screen is the key window with the overlay window (alerts, sheets, the status indicator) above it.
// Searches cover both, the overlay last; touches go through dispatchScreenTouch, so an open alert takes
// the taps meant for the page below it, as on a phone.

#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/toast.h"
#include "platform/ui/touch.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class SwipeWay {
    Left,
    Right,
    Up,
    Down,
};

class TestDriver {
public:
    // Reads the text a view shows (labels and buttons are known; other view kinds can add readers).

    // The roots searched: the key window (if any), then the overlay window.
    std::vector<std::shared_ptr<View>> roots() const;

    // Finding views, depth first in subview order, hidden ones included.
    std::shared_ptr<View> viewWithTag(int tag) const;
    std::vector<std::shared_ptr<View>> viewsWithText(const std::string& text) const;
    std::shared_ptr<View> viewWithText(const std::string& text) const;
    std::vector<std::shared_ptr<View>> viewsOfClass(const std::string& className) const;
    template<typename T>
    std::vector<std::shared_ptr<T>> viewsOfType() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (auto& v : allViews()) {
            if (auto match = std::dynamic_pointer_cast<T>(v))
                found.push_back(match);
        }
        return found;
    }
    // Every view on the screen, depth first.
    std::vector<std::shared_ptr<View>> allViews() const;

    // Touches. A view is tapped at the centre of its part inside the screen.
    TouchResult tap(const View& view);
    TouchResult tapPoint(Point point);
    // Taps the first view showing the text; an empty result when there is none.
    TouchResult tapText(const std::string& text);
    TouchResult tapTag(int tag);
    // Touch down on the view, then the finger leaves it and lifts outside.
    TouchResult touchUpOutside(const View& view);
    // A stroke of 100 points from the view's centre.
    TouchResult swipe(const View& view, SwipeWay way);
    TouchResult longPress(const View& view, double seconds = 1);
    TouchResult touch(const TouchPath& path);

    // Reading views.
    static std::optional<std::string> text(const View& view);
    // The frame in the coordinates of the view's root (the window).
    static Rect frameInWindow(const View& view);
    // Not hidden, not transparent, and no ancestor is.
    static bool isVisible(const View& view);

    // Alerts, sheets and toasts.
    std::vector<std::shared_ptr<AlertView>> alerts() const { return AlertView::openAlerts(); }
    std::shared_ptr<AlertView> topAlert() const;
    // Taps the button of the front alert through hit testing; false when there is no such button.
    bool tapAlertButton(int index);
    std::vector<std::shared_ptr<ActionSheet>> sheets() const { return ActionSheet::openSheets(); }
    bool tapSheetButton(int index);
    std::vector<std::shared_ptr<Toast>> toasts() const { return Toast::openToasts(); }

    // Pages of the key window.
    std::shared_ptr<ViewController> rootPage() const;
    // The page shown over the root, at the top of its presentations; none when nothing is presented.
    std::shared_ptr<ViewController> presentedPage() const;
    // The navigation controller on screen: the topmost presented page if it is one, else the root.
    std::shared_ptr<NavigationController> navigationController() const;
    std::vector<std::shared_ptr<ViewController>> navigationStack() const;
    // The class names of the stack, bottom first.
    std::vector<std::string> navigationClassNames() const;
    // The page on screen: the top of the navigation stack on screen, else the topmost presented page or the
    // root.
    std::shared_ptr<ViewController> topPage() const;

    // The clock and the loop.
    void advance(double seconds);
    void drain();

    // Notifications: recording starts with the driver's first call here.
    void recordNotifications();
    std::vector<std::string> postedNotificationNames() const;

    // The screen as an indented tree, one view a line: class, frame in the superview, text, tag and hidden.
    std::string dump() const;
    static std::string dump(const View& view);
    // The screen (key window and overlay) as a PNG at 2x.
    bool writePng(const std::string& path) const;
};

}
