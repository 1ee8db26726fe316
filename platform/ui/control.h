#pragma once

// A view that turns touches into events (touch down, touch up inside, ...) and sends them to the actions
// registered for them. A disabled control takes no touches: they fall to the view beneath. An enabled
// control takes the touches that hit it even when it has no action.

#include "platform/ui/view.h"

#include <functional>
#include <vector>

namespace platform {

namespace ControlEvent {
constexpr unsigned TouchDown = 1 << 0;
constexpr unsigned TouchDownRepeat = 1 << 1;
constexpr unsigned TouchDragInside = 1 << 2;
constexpr unsigned TouchDragOutside = 1 << 3;
constexpr unsigned TouchDragEnter = 1 << 4;
constexpr unsigned TouchDragExit = 1 << 5;
constexpr unsigned TouchUpInside = 1 << 6;
constexpr unsigned TouchUpOutside = 1 << 7;
constexpr unsigned TouchCancel = 1 << 8;
constexpr unsigned ValueChanged = 1 << 12;
constexpr unsigned EditingDidBegin = 1 << 16;
constexpr unsigned EditingChanged = 1 << 17;
constexpr unsigned EditingDidEnd = 1 << 18;
constexpr unsigned EditingDidEndOnExit = 1 << 19;
constexpr unsigned AllTouchEvents = 0x0FFF;
constexpr unsigned AllEvents = 0xFFFFFFFF;
}

namespace ControlState {
constexpr unsigned Normal = 0;
constexpr unsigned Highlighted = 1 << 0;
constexpr unsigned Disabled = 1 << 1;
constexpr unsigned Selected = 1 << 2;
}

enum class ContentHorizontalAlignment {
    Center,
    Left,
    Right,
    Fill,
};

enum class ContentVerticalAlignment {
    Center,
    Top,
    Bottom,
    Fill,
};

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    Control() = default;
    explicit Control(const Rect& frame)
        : View(frame)
    {
    }

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    // Highlighted, disabled and selected bits.
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // Registers an action for any of the events; returns an id for removeTarget.
    size_t addTarget(unsigned events, Action action);
    void removeTarget(size_t id);
    // Drops every action registered for any of the events.
    void removeAllTargets(unsigned events = ControlEvent::AllEvents);
    bool hasActions(unsigned events) const;
    // Runs, in registration order, the actions registered for any of the events.
    void sendActions(unsigned events);

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange();

private:
    struct Target {
        size_t id;
        unsigned events;
        Action action;
    };

    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
    ContentHorizontalAlignment m_horizontalAlignment { ContentHorizontalAlignment::Center };
    ContentVerticalAlignment m_verticalAlignment { ContentVerticalAlignment::Center };
    std::vector<Target> m_targets;
    size_t m_nextTargetId { 1 };
};

}
