#pragma once

#include "platform/ui/label.h"

#include <optional>

// A label that draws a thin line across or under its text. The line is 0.5 points high and as long as the
// text on one line; it starts at the text's left end for right and centred alignment, and at leftInset
// points from the left otherwise. It runs through the middle of the label or along the bottom of the text.
// Without a line colour of its own the line takes the text colour.
class StrikeLineLabel : public platform::Label {
public:
    enum class LinePlacement {
        ThroughMiddle,
        UnderText,
    };

    bool strikeThroughEnabled() const { return m_strikeThroughEnabled; }
    void setStrikeThroughEnabled(bool enabled);
    const std::optional<platform::Color>& strikeThroughColor() const { return m_strikeThroughColor; }
    void setStrikeThroughColor(std::optional<platform::Color> color);

    void drawTextInRect(platform::Graphics& graphics, const platform::Rect& rect) override;

protected:
    StrikeLineLabel(const platform::Rect& frame, double leftInset, LinePlacement placement);

private:
    double m_leftInset;
    LinePlacement m_placement;
    bool m_strikeThroughEnabled { true };
    std::optional<platform::Color> m_strikeThroughColor;
};
