/*
 * Draws the label's own text and then, when switched on, a half-point line across it at
 * mid-height; each setter asks for a redraw.
 */
#include "core/LPLabel.h"

#include "platform/text_measure.h"

LPLabel::LPLabel()
    : LPLabel(platform::Rect {})
{
}

LPLabel::LPLabel(const platform::Rect& frame)
    : Label(frame)
{
}

void LPLabel::setStrikeThroughEnabled(bool enabled)
{
    m_strikeThroughEnabled = enabled;
    setNeedsDisplay();
}

void LPLabel::setStrikeThroughColor(std::optional<platform::Color> color)
{
    m_strikeThroughColor = color;
    setNeedsDisplay();
}

void LPLabel::drawTextInRect(platform::Graphics& graphics, const platform::Rect& rect)
{
    Label::drawTextInRect(graphics, rect);
    platform::Size textSize = platform::TextMeasure::lineSize(text(), font());
    // The line's start point: with a 100-point rect and 40-point text, right alignment gives 60,
    // centre gives 30, and any other alignment gives 1.
    double x = 1;
    if (textAlignment() == platform::TextAlignment::Right)
        x = rect.width - textSize.width;
    else if (textAlignment() == platform::TextAlignment::Center)
        x = rect.width / 2 - textSize.width / 2;
    if (!m_strikeThroughEnabled)
        return;
    // With no colour set, the line takes the text colour.
    graphics.fillRect({ x, rect.height / 2, textSize.width, 0.5 }, m_strikeThroughColor.value_or(textColor()));
}
