/*
 * The base recogniser records where the gesture started and where the touch is now, in window
 * coordinates. Each subclass compares those two points, the tap count or the hold time to decide
 * when to leave Possible. Only setState reports to onAction, and only for Began, Changed and
 * Ended. fail() and the Possible-to-Failed step in touchCancelled change the state without
 * reporting. Once a recogniser leaves Possible, the tap and swipe checks ignore further touches
 * until reset().
 */
#include "platform/ui/gesture_recognizer.h"

#include "platform/ui/view.h"

#include <cmath>

namespace platform {

namespace {

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

}

std::shared_ptr<View> GestureRecognizer::view() const
{
    return m_view ? m_view->weak_from_this().lock() : nullptr;
}

Point GestureRecognizer::locationIn(const View* view) const
{
    return view ? view->convertPointFrom(m_location, nullptr) : m_location;
}

void GestureRecognizer::setState(GestureState state)
{
    m_state = state;
    if ((state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended) && onAction) {
        // The strong reference keeps the recogniser alive through an onAction that drops it from
        // its view.
        auto keep = weak_from_this().lock();
        onAction(*this);
    }
}

void GestureRecognizer::touchBegan(const Touch& touch)
{
    // A touch after the first (another tap of the same gesture) keeps where the gesture started.
    if (touch.tapCount() <= 1)
        m_start = touch.windowLocation();
    m_location = touch.windowLocation();
}

void GestureRecognizer::touchMoved(const Touch& touch)
{
    m_location = touch.windowLocation();
}

void GestureRecognizer::touchHeld(const Touch&, double) { }

void GestureRecognizer::touchEnded(const Touch& touch)
{
    m_location = touch.windowLocation();
}

void GestureRecognizer::touchCancelled(const Touch&)
{
    // A recognised gesture that has not ended reports Cancelled. One still Possible fails without
    // a report. Ended and Failed stay as they are.
    if (isRecognized() && m_state != GestureState::Ended)
        setState(GestureState::Cancelled);
    else if (m_state == GestureState::Possible)
        m_state = GestureState::Failed;
}

void GestureRecognizer::reset()
{
    m_state = GestureState::Possible;
}

void TapGestureRecognizer::touchMoved(const Touch& touch)
{
    GestureRecognizer::touchMoved(touch);
    // The check uses straight-line distance: a finger 6 right and 8 down is 10 away, not more than
    // 10, so the tap stays possible.
    if (state() == GestureState::Possible && distance(location(), startLocation()) > allowableMovement)
        fail();
}

void TapGestureRecognizer::touchEnded(const Touch& touch)
{
    GestureRecognizer::touchEnded(touch);
    if (state() != GestureState::Possible)
        return;
    if (distance(location(), startLocation()) > allowableMovement) {
        fail();
        return;
    }
    // With two taps required, the first touch-up (tapCount 1) leaves the state Possible, and the
    // second (tapCount 2) ends the gesture.
    if (touch.tapCount() == m_taps)
        setState(GestureState::Ended);
    else if (touch.tapCount() > m_taps)
        fail();
}

void SwipeGestureRecognizer::check()
{
    if (state() != GestureState::Possible)
        return;
    double dx = location().x - startLocation().x;
    double dy = location().y - startLocation().y;
    auto along = [&](double primary, double secondary) {
        // A stroke of dx 60, dy 25 counts as a right swipe (60 ≥ 50 and 25 ≤ 30); with dy 31 it
        // does not.
        return primary >= minimumDistance && std::fabs(secondary) <= primary / 2;
    };
    if (((m_direction & SwipeDirection::Right) && along(dx, dy)) || ((m_direction & SwipeDirection::Left) && along(-dx, dy))
        || ((m_direction & SwipeDirection::Down) && along(dy, dx)) || ((m_direction & SwipeDirection::Up) && along(-dy, dx)))
        setState(GestureState::Ended);
}

void SwipeGestureRecognizer::touchMoved(const Touch& touch)
{
    GestureRecognizer::touchMoved(touch);
    check();
}

void SwipeGestureRecognizer::touchEnded(const Touch& touch)
{
    GestureRecognizer::touchEnded(touch);
    check();
    // A stroke that met no direction by touch-up fails, so the recogniser never stays Possible
    // past the touch.
    if (state() == GestureState::Possible)
        fail();
}

void LongPressGestureRecognizer::touchMoved(const Touch& touch)
{
    GestureRecognizer::touchMoved(touch);
    if (state() == GestureState::Possible) {
        // Moving too far before the hold time fails the press; after Began, each move reports
        // Changed.
        if (distance(location(), startLocation()) > m_movement)
            fail();
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchHeld(const Touch&, double seconds)
{
    if (state() == GestureState::Possible && seconds >= m_duration)
        setState(GestureState::Began);
}

void LongPressGestureRecognizer::touchEnded(const Touch& touch)
{
    GestureRecognizer::touchEnded(touch);
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        fail();
}

}
