#pragma once

// The app-wide status indicator: a dark box with a spinner and an optional status text in the middle of the
// screen, on the overlay window. Shown so that touches pass to the app below, or over a clear layer that
// covers the screen and takes every touch. Showing again replaces the text and the touch mode; dismiss()
// takes it away at once.

#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>

namespace platform {

class StatusIndicator {
public:
    static StatusIndicator& shared();

    void show(bool blocksTouches = false) { showWithStatus({}, blocksTouches); }
    void showWithStatus(std::string status, bool blocksTouches = false);
    void dismiss();

    bool isVisible() const;
    const std::string& status() const { return m_status; }
    bool blocksTouches() const { return m_blocksTouches; }
    // The screen-wide layer on the overlay (its box is its only subview); made on first use.
    std::shared_ptr<View> layer();

    // Tests: dismissed, text cleared.
    void resetForTests();

private:
    StatusIndicator() = default;
    void build();

    std::string m_status;
    bool m_blocksTouches { false };
    std::shared_ptr<View> m_layer;
    std::shared_ptr<View> m_box;
    std::shared_ptr<ActivityIndicatorView> m_spinner;
    std::shared_ptr<Label> m_label;
};

}
