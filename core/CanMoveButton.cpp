/*
 * Drags the button with the finger: at touch start it stores the offset of the centre from the
 * finger, and it reapplies that offset on each move.
 */
#include "core/CanMoveButton.h"

void CanMoveButton::touchesBegan(const platform::Touch& touch)
{
    platform::Point p = touch.locationIn(superview().get());
    m_xDistance = center().x - p.x;
    m_yDistance = center().y - p.y;
}

void CanMoveButton::touchesMoved(const platform::Touch& touch)
{
    platform::Point p = touch.locationIn(superview().get());
    setCenter({ p.x + m_xDistance, p.y + m_yDistance });
}

void CanMoveButton::touchesEnded(const platform::Touch&) { }
