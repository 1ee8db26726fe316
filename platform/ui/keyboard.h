#pragma once

// The on-screen keyboard: a 216-point-high panel along the bottom of the main screen that slides in when a
// text field or text view starts editing and slides out when editing ends. Pages follow it through four
// notifications posted on the default notification centre (no object):
//
//   willShowNotification, didShowNotification, willHideNotification, didHideNotification
//
// Each carries a user info object with these members:
//   "frameBegin"  {"x","y","width","height"}  where the keyboard starts, in window (screen) coordinates
//   "frameEnd"    {"x","y","width","height"}  where it ends, in window (screen) coordinates
//   "duration"    number                      seconds of the slide (0.25)
//   "curve"       integer                     the slide's timing curve, as platform::AnimationCurve counts
//                                             (0 ease in and out, 1 ease in, 2 ease out, 3 linear)
// Keyboard::info() reads them back.
//
// The will-notification is posted at once; the did-notification follows after the duration on the app
// clock (RunLoop::main()), unless the keyboard has turned the other way meanwhile. Moving the editing from
// one input to another posts will-show (and did-show) again without hiding in between.

#include "platform/ui/geometry.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string_view>

namespace platform {

class Timer;

class Keyboard {
public:
    static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "KeyboardDidHideNotification";

    static constexpr const char* frameBeginKey = "frameBegin";
    static constexpr const char* frameEndKey = "frameEnd";
    static constexpr const char* durationKey = "duration";
    static constexpr const char* curveKey = "curve";

    static constexpr double height = 216;
    static constexpr double animationDuration = 0.25;
    // AnimationCurve::EaseInOut.
    static constexpr int animationCurve = 0;

    struct Info {
        Rect frameBegin;
        Rect frameEnd;
        double duration { 0 };
        int curve { 0 };
    };

    static Keyboard& shared();

    // Shown, or on its way in.
    bool isVisible() const { return m_visible; }
    // The frame on screen while visible, else the frame just below the screen.
    Rect frame() const;
    // Where the keyboard sits when shown and when hidden, for the main screen's current size.
    static Rect shownFrame();
    static Rect hiddenFrame();

    // Slides the keyboard in (again, when it is already shown) or out; hiding a hidden keyboard does nothing.
    // Text inputs call these as editing starts and ends.
    void show();
    void hide();

    // Tests: posts one of the four notifications with the given frames, duration and curve, without
    // changing the keyboard's state.
    void post(std::string_view name, const Rect& frameBegin, const Rect& frameEnd,
        double duration = animationDuration, int curve = animationCurve);

    // Reads a notification's user info; missing members read as zero.
    static Info info(const Notification& notification);
    static Info info(const Value& userInfo);
    static Value rectValue(const Rect& rect);
    static Rect rectFromValue(const Value& value);

    // Tests: hidden, with nothing pending and nothing posted.
    void resetForTests();

private:
    Keyboard() = default;
    void scheduleDid(const char* name, const Rect& frameBegin, const Rect& frameEnd);

    bool m_visible { false };
    std::shared_ptr<Timer> m_pending;
};

}
