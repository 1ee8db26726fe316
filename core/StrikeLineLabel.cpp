/*
 * Draws the label's text as usual, then a line sized from the text measured on one line; each
 * setter asks for a redraw so the change shows.
 */
#include "core/StrikeLineLabel.h"

#include "platform/ui/text_measure.h"

StrikeLineLabel::StrikeLineLabel(const platform::Rect& frame, double leftInset, LinePlacement placement)
    : Label(frame)
    , m_leftInset(leftInset)
    , m_placement(placement)
{
}

void StrikeLineLabel::setStrikeThroughEnabled(bool enabled)
{
    m_strikeThroughEnabled = enabled;
    setNeedsDisplay();
}

void StrikeLineLabel::setStrikeThroughColor(std::optional<platform::Color> color)
{
    m_strikeThroughColor = color;
    setNeedsDisplay();
}

void StrikeLineLabel::drawTextInRect(platform::Graphics& graphics, const platform::Rect& rect)
{
    Label::drawTextInRect(graphics, rect);
    if (!m_strikeThroughEnabled)
        return;
    platform::Size textSize = platform::TextMeasure::lineSize(text(), font());
    double x = m_leftInset;
    // In a 100-point-wide rect with 40-point-wide text, right alignment starts the line at 60 and
    // centred alignment at 30.
    if (textAlignment() == platform::TextAlignment::Right)
        x = rect.width - textSize.width;
    else if (textAlignment() == platform::TextAlignment::Center)
        x = rect.width / 2 - textSize.width / 2;
    double y = rect.height / 2;
    // A 30-point-high rect gives y 15; for a 14-point-high text, UnderText moves the line down to
    // 22.
    if (m_placement == LinePlacement::UnderText)
        y += textSize.height / 2;
    graphics.fillRect({ x, y, textSize.width, 0.5 }, m_strikeThroughColor.value_or(textColor()));
}
