/*
 * Draws a label's text and then, when enabled, a 0.5-point line half the text's single-line height
 * below the middle of the drawing rect. The line is as wide as the text measured on one line. It
 * starts at the left for left alignment, or shifted right for right or centred alignment. Each
 * setter stores its value and asks for a redraw, so changes show on the next draw.
 */
#include "core/UnderlineLabel.h"

#include "platform/text_measure.h"

UnderlineLabel::UnderlineLabel()
    : UnderlineLabel(platform::Rect {})
{
}

UnderlineLabel::UnderlineLabel(const platform::Rect& frame)
    : Label(frame)
{
}

void UnderlineLabel::setStrikeThroughEnabled(bool enabled)
{
    m_strikeThroughEnabled = enabled;
    setNeedsDisplay();
}

void UnderlineLabel::setStrikeThroughColor(std::optional<platform::Color> color)
{
    m_strikeThroughColor = color;
    setNeedsDisplay();
}

void UnderlineLabel::drawTextInRect(platform::Graphics& graphics, const platform::Rect& rect)
{
    Label::drawTextInRect(graphics, rect);
    // The text is measured as one line, so a wrapped text gives a line only as long as its
    // unwrapped width.
    platform::Size textSize = platform::TextMeasure::lineSize(text(), font());
    double x = 0;
    // Example: rect width 200, text width 80 gives x 120 for right alignment, 60 for centred and 0
    // otherwise.
    if (textAlignment() == platform::TextAlignment::Right)
        x = rect.width - textSize.width;
    else if (textAlignment() == platform::TextAlignment::Center)
        x = rect.width / 2 - textSize.width / 2;
    if (!m_strikeThroughEnabled)
        return;
    // Without a set colour, the line takes the label's current text colour.
    graphics.fillRect({ x, rect.height / 2 + textSize.height / 2, textSize.width, 0.5 }, m_strikeThroughColor.value_or(textColor()));
}
