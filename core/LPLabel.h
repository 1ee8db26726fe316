#pragma once

#include "platform/label.h"

#include <optional>

// A label with a thin line through the middle of its text (old prices). The line is 0.5 points high and as
// long as the text on one line; it starts at the text's left end for right and centred alignment, and
// 1 point from the left otherwise. Without a line colour of its own the line takes the text colour.
class LPLabel : public platform::Label {
public:
    LPLabel();
    explicit LPLabel(const platform::Rect& frame);

    std::string className() const override { return "LPLabel"; }

    bool strikeThroughEnabled() const { return m_strikeThroughEnabled; }
    void setStrikeThroughEnabled(bool enabled);
    const std::optional<platform::Color>& strikeThroughColor() const { return m_strikeThroughColor; }
    void setStrikeThroughColor(std::optional<platform::Color> color);

    void drawTextInRect(platform::Graphics& graphics, const platform::Rect& rect) override;

private:
    bool m_strikeThroughEnabled { true };
    std::optional<platform::Color> m_strikeThroughColor;
};
