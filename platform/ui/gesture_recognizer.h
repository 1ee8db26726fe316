#pragma once

// Gesture recognisers attached to views: tap (with a number of taps), swipe (with directions) and long
// press. The touch dispatcher feeds them the touches that begin in their view or below it; they report
// through onAction.

#include "platform/ui/geometry.h"
#include "platform/ui/responder.h"

#include <functional>
#include <memory>

namespace platform {

class View;

enum class GestureState {
    Possible,
    Began,
    Changed,
    Ended,
    Cancelled,
    Failed,
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    virtual ~GestureRecognizer() = default;

    std::shared_ptr<View> view() const;
    GestureState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // A recognised gesture cancels the touches in the view (the default), so it gets no touch-up.
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool on) { m_cancelsTouchesInView = on; }
    // Where the touch is (or ended), in a view's coordinates; a null view gives the window's.
    Point locationIn(const View* view) const;

    // Called when the gesture is recognised (discrete gestures) or at each of its states from Began to
    // Ended (continuous ones).
    std::function<void(GestureRecognizer&)> onAction;
    // Asked before the recogniser sees a touch; false keeps it out of that touch.
    std::function<bool(GestureRecognizer&, const Touch&)> shouldReceiveTouch;

    // Fed by the touch dispatcher.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchHeld(const Touch& touch, double seconds);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible for the next touch.
    virtual void reset();
    // A recogniser that recognised and has not finished or failed.
    bool isRecognized() const
    {
        return m_state == GestureState::Began || m_state == GestureState::Changed || m_state == GestureState::Ended;
    }
    bool isFinished() const { return m_state == GestureState::Failed || m_state == GestureState::Cancelled; }
    // Forces the Failed state (another recogniser won).
    void fail() { m_state = GestureState::Failed; }

protected:
    // Moves to a state; Began, Changed and Ended report to onAction.
    void setState(GestureState state);
    Point startLocation() const { return m_start; }
    Point location() const { return m_location; }

private:
    friend class View;
    void setView(View* view) { m_view = view; }

    // The view, which owns this recogniser. A raw pointer (cleared when the view goes or drops the
    // recogniser) rather than a weak one, so that a recogniser added inside a view's constructor knows its
    // view too.
    View* m_view { nullptr };
    GestureState m_state { GestureState::Possible };
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
    Point m_start;
    Point m_location;
};

// Recognises when the required number of taps ends without the finger moving away.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double allowableMovement = 10;

    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int taps) { m_taps = taps; }

    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    int m_taps { 1 };
};

namespace SwipeDirection {
constexpr unsigned Right = 1 << 0;
constexpr unsigned Left = 1 << 1;
constexpr unsigned Up = 1 << 2;
constexpr unsigned Down = 1 << 3;
}

// Recognises a stroke of at least minimumDistance mainly along one of its directions (right by default).
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double minimumDistance = 50;

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }

    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    void check();
    unsigned m_direction { SwipeDirection::Right };
};

// Recognises a finger held still for minimumPressDuration; reports Began, Changed on moves and Ended.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double seconds) { m_duration = seconds; }
    double allowableMovement() const { return m_movement; }
    void setAllowableMovement(double points) { m_movement = points; }

    void touchMoved(const Touch& touch) override;
    void touchHeld(const Touch& touch, double seconds) override;
    void touchEnded(const Touch& touch) override;

private:
    double m_duration { 0.5 };
    double m_movement { 10 };
};

}
