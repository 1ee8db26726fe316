#pragma once

// The window above the app's windows that shows alerts, action sheets and the status indicator, as the
// platform shows them above everything else. It covers the main screen, is always visible and never key,
// and takes only the touches that hit one of its views: where it shows nothing, touches go to the key
// window below. It works before the app has any window or page.

#include "platform/ui/touch.h"
#include "platform/ui/window.h"

#include <memory>

namespace platform {

class OverlayWindow : public Window {
public:
    OverlayWindow();

    // The one overlay, sized to the main screen on every call.
    static std::shared_ptr<OverlayWindow> shared();

    // Null where only the overlay itself is under the point.
    std::shared_ptr<View> hitTest(Point point) override;

    // Tests: removes everything shown on the overlay.
    static void resetForTests();
};

// The window a touch beginning at the point goes to: the overlay when one of its views is there, else the
// key window (none without one).
std::shared_ptr<Window> screenWindowAt(Point point);

// A touch on the screen: to the overlay when one of its views is under the first point, else to the key
// window. Nothing happens (an empty result) when neither takes it.
TouchResult dispatchScreenTouch(const TouchPath& path);

}
