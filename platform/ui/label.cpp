/*
 * Lays out and draws a label's text through TextMeasure. Every setter stores its value and marks
 * the view for redisplay and relayout. displayedText builds the text to show, and layoutOptions
 * turns the line count, break mode, alignment and a font scale into layout settings.
 * drawTextInRect scales the fonts by fontScaleForDrawing, which searches for the largest shrink
 * that still fits the inset bounds, then centres the text vertically. sizeThatFits measures the
 * same text, wrapped by word and rounded up to device pixels.
 */
#include "platform/ui/label.h"

#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Returns a copy in which each run's own font is multiplied by factor. Runs without a font stay
// without one and take the scaled default font from layoutOptions. A factor of exactly 1 returns
// the text unchanged.
AttributedString scaledFonts(const AttributedString& text, double factor)
{
    if (factor == 1)
        return text;
    AttributedString result = text;
    for (auto& run : text.runs()) {
        if (run.attributes.font)
            result.addFont(run.attributes.font->withSize(run.attributes.font->pointSize * factor), run.range);
    }
    return result;
}

// Rounds up to the next whole device pixel, and the epsilon keeps values already on a pixel in
// place. At scale 2, 10.5 stays 10.5 and 10.26 becomes 10.5. A scale below 1 counts as 1.
double ceilToPixels(double v)
{
    double scale = std::max(1.0, Screen::main().scale());
    return std::ceil(v * scale - 1e-9) / scale;
}

}

Label::Label()
{
    setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

// Any change may alter both the drawn text and the size the label wants, so every setter ends
// here.
void Label::changed()
{
    setNeedsDisplay();
    setNeedsLayout();
}

void Label::setText(std::string text)
{
    m_text = std::move(text);
    // Dropping the attributed text matters because displayedText uses it whenever one is set.
    m_attributedText.reset();
    changed();
}

void Label::setAttributedText(std::optional<AttributedString> text)
{
    m_attributedText = std::move(text);
    // Keeps text(), and the emptiness checks in sizeThatFits and drawTextInRect, in step with the
    // attributed text. Clearing it leaves an empty string.
    m_text = m_attributedText ? m_attributedText->string() : std::string();
    changed();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    // The font is applied over the whole range, so any per-run fonts are replaced.
    if (m_attributedText)
        m_attributedText->addFont(font, { 0, m_attributedText->length() });
    changed();
}

void Label::setTextColor(const Color& color)
{
    m_textColor = color;
    if (m_attributedText)
        m_attributedText->addForegroundColor(color, { 0, m_attributedText->length() });
    changed();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    if (m_attributedText) {
        // Only runs that already carry a paragraph style are changed; the others take the
        // alignment from layoutOptions. The runs are copied into a local value before the loop
        // changes the text.
        auto runs = m_attributedText->runs();
        for (auto& run : runs) {
            if (run.attributes.paragraphStyle) {
                ParagraphStyle style = *run.attributes.paragraphStyle;
                style.alignment = alignment;
                m_attributedText->addParagraphStyle(style, run.range);
            }
        }
    }
    changed();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, the no-limit value.
    m_numberOfLines = std::max(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjustsFontSize = on;
    changed();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScaleFactor = factor;
    changed();
}

void Label::setTextInsets(const EdgeInsets& insets)
{
    // Equal insets return early, sparing a redisplay and relayout.
    if (m_textInsets == insets)
        return;
    m_textInsets = insets;
    changed();
}

AttributedString Label::displayedText() const
{
    if (m_attributedText)
        return *m_attributedText;
    TextAttributes attributes = TextAttributes::withFont(m_font);
    attributes.foregroundColor = m_textColor;
    return AttributedString(m_text, attributes);
}

TextLayoutOptions Label::layoutOptions(double width, double fontScale) const
{
    TextLayoutOptions options;
    options.width = width;
    options.maximumLines = m_numberOfLines;
    options.lineBreakMode = m_lineBreakMode;
    // The default font is scaled too, since runs without a font fall back to it.
    options.defaultFont = m_font.withSize(m_font.pointSize * fontScale);
    options.defaultColor = m_textColor;
    options.alignment = m_alignment;
    return options;
}

double Label::fontScaleForDrawing() const
{
    // Shrinking is judged against the bounds less the text insets, the same area drawRect passes
    // to drawTextInRect.
    Rect b = bounds().insetBy(m_textInsets);
    if (!m_adjustsFontSize || m_text.empty() || b.width <= 0)
        return 1;
    AttributedString text = displayedText();
    double smallest = m_font.pointSize;
    for (auto& run : text.runs()) {
        if (run.attributes.font)
            smallest = std::min(smallest, run.attributes.font->pointSize);
    }
    // The floor is the larger of minimumScaleFactor and the scale that brings the smallest font
    // down to smallestShrunkFontSize, clamped to 0.01 through 1. With a 20 pt font and factor 0.3
    // it is max(0.3, 10/20) = 0.5. With an 8 pt font it is 1.25, clamped to 1, so nothing shrinks.
    double floor = std::clamp(std::max(m_minimumScaleFactor, smallestShrunkFontSize / std::max(smallest, 0.01)), 0.01, 1.0);
    if (floor >= 1)
        return 1;
    // More than the smallest font can show in the bounds does not fit at any scale: leave it out of the
    // measuring.
    TextLayoutOptions shown = layoutOptions(b.width);
    shown.maxHeight = m_numberOfLines == 1 ? 0 : b.height;
    text = text.prefixOfBytes(TextMeasure::shownBytes(text, shown, floor));
    // One line fits when its unwrapped width fits the bounds. Several lines fit when the
    // word-wrapped layout at the bounds' width is not cut and its height fits. The 1e-9 absorbs
    // rounding.
    auto fits = [&](double scale) {
        AttributedString t = scaledFonts(text, scale);
        if (m_numberOfLines == 1) {
            TextLayoutOptions one = layoutOptions(0, scale);
            return TextMeasure::layout(t, one).size.width <= b.width + 1e-9;
        }
        TextLayoutOptions options = layoutOptions(b.width, scale);
        options.lineBreakMode = LineBreakMode::WordWrap;
        TextLayout layout = TextMeasure::layout(t, options);
        return !layout.cut && layout.size.height <= b.height + 1e-9;
    };
    // If the full size fits, there is no shrink. If even the floor does not fit, the text is drawn
    // at the floor and truncated.
    if (fits(1))
        return 1;
    if (!fits(floor))
        return floor;
    // Bisection keeps low at a scale known to fit and high at one known not to. Twenty halvings
    // narrow a range of at most 1 to under one millionth, and low is returned so the result fits.
    double low = floor;
    double high = 1;
    for (int i = 0; i < 20; ++i) {
        double mid = (low + high) / 2;
        (fits(mid) ? low : high) = mid;
    }
    return low;
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return {};
    AttributedString text = displayedText();
    // A one-line label is measured at width 0, as fits does. Otherwise it is measured within the
    // given width, with negatives taken as 0.
    TextLayoutOptions options = layoutOptions(m_numberOfLines == 1 ? 0 : std::max(size.width, 0.0));
    options.lineBreakMode = LineBreakMode::WordWrap;
    Size s = TextMeasure::layout(text, options).size;
    return { ceilToPixels(s.width), ceilToPixels(s.height) };
}

void Label::drawRect(Graphics& graphics, const Rect& rect)
{
    drawTextInRect(graphics, rect.insetBy(m_textInsets));
}

void Label::drawTextInRect(Graphics& graphics, const Rect& rect)
{
    if (m_text.empty())
        return;
    // The scale comes from the inset bounds, not from rect. Both the run fonts and the default
    // font are then scaled by it.
    double scale = fontScaleForDrawing();
    AttributedString text = scaledFonts(displayedText(), scale);
    TextLayoutOptions options = layoutOptions(rect.width, scale);
    options.maxHeight = rect.height;
    Size size = TextMeasure::layout(text, options).size;
    // The layout is limited to the rect's height, and its measured height centres the text. A 20
    // pt high text in a 44 pt rect starts 12 pt below the top.
    double y = rect.y + (rect.height - size.height) / 2;
    graphics.drawText(text, { rect.x, y, rect.width, size.height }, options);
}

}
