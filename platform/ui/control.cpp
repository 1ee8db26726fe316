/*
 * Keeps a control's enabled, selected and highlighted flags, its registered actions, and the touch
 * tracking that turns touches into control events. Each flag setter asks for layout and display
 * only when the value really changes. touchesBegan starts tracking; moved, ended and cancelled do
 * nothing unless tracking is on, and ended or cancelled turn it off. Events are bit masks, so one
 * sendActions call can fire several events, yet an action registered for several of them runs
 * once.
 */
#include "platform/ui/control.h"

#include <algorithm>

namespace platform {

void Control::setEnabled(bool enabled)
{
    // Setting the same value does not call stateDidChange.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

unsigned Control::state() const
{
    // Bits combine. Example: disabled and selected gives 2 | 4 = 6; enabled with nothing set gives
    // 0.
    unsigned s = ControlState::Normal;
    if (m_highlighted)
        s |= ControlState::Highlighted;
    if (!m_enabled)
        s |= ControlState::Disabled;
    if (m_selected)
        s |= ControlState::Selected;
    return s;
}

void Control::stateDidChange()
{
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    m_horizontalAlignment = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    m_verticalAlignment = alignment;
    setNeedsLayout();
}

size_t Control::addTarget(unsigned events, Action action)
{
    // Ids count up from 1, so a returned id is never 0.
    size_t id = m_nextTargetId++;
    m_targets.push_back({ id, events, std::move(action) });
    return id;
}

void Control::removeTarget(size_t id)
{
    std::erase_if(m_targets, [&](const Target& t) { return t.id == id; });
}

void Control::removeAllTargets(unsigned events)
{
    // Only the given bits are cleared. Example: a target for TouchDown | TouchUpInside stays
    // registered for TouchUpInside after removeAllTargets(TouchDown). A target left with no events
    // is erased.
    for (auto& t : m_targets)
        t.events &= ~events;
    std::erase_if(m_targets, [](const Target& t) { return t.events == 0; });
}

bool Control::hasActions(unsigned events) const
{
    return std::any_of(m_targets.begin(), m_targets.end(), [&](const Target& t) { return (t.events & events) != 0; });
}

void Control::sendActions(unsigned events)
{
    // Actions may remove the control or change its targets.
    auto keep = weak_from_this().lock();
    // Iterating over a copy lets actions add or remove targets safely. Targets removed during this
    // call still run this time, and ones added do not.
    auto targets = m_targets;
    for (auto& t : targets) {
        if ((t.events & events) && t.action)
            t.action(*this);
    }
}

std::shared_ptr<View> Control::hitTest(Point point)
{
    // Returning null lets the touch fall to the view beneath.
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point);
}

void Control::touchesBegan(const Touch& touch)
{
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    unsigned events = ControlEvent::TouchDown;
    // A second or later tap sends TouchDownRepeat together with TouchDown.
    if (touch.tapCount() > 1)
        events |= ControlEvent::TouchDownRepeat;
    sendActions(events);
}

void Control::touchesMoved(const Touch& touch)
{
    if (!m_tracking)
        return;
    bool inside = pointInside(touch.locationIn(this));
    unsigned events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Enter or exit is added only on the move that crosses the edge. The drag-inside or
    // drag-outside event goes with every move.
    if (inside != m_touchInside)
        events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    m_touchInside = inside;
    setHighlighted(inside);
    sendActions(events);
}

void Control::touchesEnded(const Touch& touch)
{
    if (!m_tracking)
        return;
    bool inside = pointInside(touch.locationIn(this));
    // Tracking is cleared before the actions run, so they already see the touch as ended.
    m_tracking = false;
    m_touchInside = inside;
    setHighlighted(false);
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touch&)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

}
