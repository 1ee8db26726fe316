/*
 * Implements a single-line editable text control that draws its own border, clear button, and text
 * or placeholder. Setters store a value and request a redraw. Drawing takes its geometry from the
 * rect methods, and a visible clear button narrows the text area; visibility depends on the text,
 * the mode and first-responder status. Editing steps ask or tell the delegate first and then send
 * control actions; a text change also posts textDidChangeNotification. With font shrinking on,
 * fontForDrawing lowers the size until the displayed text fits on one line.
 */
#include "platform/ui/text_field.h"

#include "platform/ui/graphics.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/ui/text_measure.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kClearButtonSize = 19;
constexpr double kClearButtonMargin = 5;
constexpr double kRoundedInset = 7;
constexpr double kLineInset = 2;
const Color kPlaceholderColor = Color::white(0.7, 1);
const Color kRoundedBorderColor = Color::white(0.75, 1);

size_t characterCount(std::string_view text)
{
    size_t count = 0;
    // Counts UTF-8 code points: every byte that is not a continuation byte (10xxxxxx) starts a
    // character. For example, "aé" is 3 bytes but 2 characters.
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

}

TextField::TextField()
    : TextField(Rect {})
{
}

TextField::TextField(const Rect& frame)
    : Control(frame)
{
}

void TextField::setText(std::string text)
{
    m_text = std::move(text);
    // Moves the caret to the end but, unlike clearText, sends no EditingChanged action or
    // notification.
    moveCaretToEnd();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjustsFontSize = on;
    setNeedsDisplay();
}

void TextField::setMinimumFontSize(double size)
{
    m_minimumFontSize = size;
    setNeedsDisplay();
}

void TextField::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    setNeedsDisplay();
}

bool TextField::isClearButtonShown() const
{
    // Empty text never shows the button, whatever the mode.
    if (m_text.empty())
        return false;
    switch (m_clearButtonMode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return isFirstResponder();
    case TextFieldViewMode::UnlessEditing:
        return !isFirstResponder();
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

bool TextField::clearText()
{
    // Holds the field while the delegate and the actions run. A delegate veto returns false;
    // already-empty text returns true without change events.
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return false;
    if (m_text.empty())
        return true;
    m_text.clear();
    moveCaretToEnd();
    setNeedsDisplay();
    textDidChange();
    return true;
}

void TextField::returnKeyPressed()
{
    auto keep = weak_from_this().lock();
    bool allowed = true;
    // No delegate means Return is allowed; the field does not resign first responder here.
    if (auto d = delegate())
        allowed = d->textFieldShouldReturn(*this);
    if (allowed)
        sendActions(ControlEvent::EditingDidEndOnExit);
}

bool TextField::canBeginEditing()
{
    // A disabled field never begins editing; otherwise the delegate, if any, decides.
    if (!isEnabled())
        return false;
    if (auto d = delegate())
        return d->textFieldShouldBeginEditing(*this);
    return true;
}

void TextField::editingDidBegin()
{
    setNeedsDisplay();
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    // The delegate is told first and may resign first responder, in which case no EditingDidBegin
    // action is sent.
    if (isFirstResponder())
        sendActions(ControlEvent::EditingDidBegin);
}

void TextField::editingDidEnd()
{
    setNeedsDisplay();
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
}

bool TextField::shouldChangeText(TextRange range, const std::string& replacement)
{
    if (auto d = delegate())
        return d->shouldChangeCharactersInRange(*this, range, replacement);
    return true;
}

void TextField::storeChangedText(std::string text, TextRange, const std::string&)
{
    // The whole new text replaces the old; range and replacement are ignored, and no change events
    // are sent here.
    m_text = std::move(text);
    setNeedsDisplay();
}

void TextField::textDidChange()
{
    sendActions(ControlEvent::EditingChanged);
    auto self = std::static_pointer_cast<TextField>(weak_from_this().lock());
    NotificationCenter::defaultCenter().post(textDidChangeNotification, self);
}

bool TextField::endEditing(bool force)
{
    resignFirstResponder();
    return Control::endEditing(force);
}

void TextField::didMoveToWindow()
{
    Control::didMoveToWindow();
    if (!window())
        viewLeftWindow();
}

void TextField::touchesEnded(const Touch& touch)
{
    auto keep = weak_from_this().lock();
    // Tracking is read before the base handler, which may end it. Only a tracked touch lifted
    // inside an enabled field acts, and a lift on a visible clear button clears the text instead
    // of focusing.
    bool wasTracking = isTracking();
    Point p = touch.locationIn(this);
    Control::touchesEnded(touch);
    if (!wasTracking || !pointInside(p) || !isEnabled())
        return;
    if (isClearButtonShown() && clearButtonRectForBounds(bounds()).contains(p)) {
        clearText();
        return;
    }
    becomeFirstResponder();
}

Rect TextField::borderRectForBounds(const Rect& bounds) const
{
    return bounds;
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const
{
    // A 19-point square, 5 points in from the right edge and centred vertically; bounds of 200x31
    // at the origin give x 176, y 6.
    return { bounds.x + bounds.width - kClearButtonMargin - kClearButtonSize,
        bounds.y + (bounds.height - kClearButtonSize) / 2, kClearButtonSize, kClearButtonSize };
}

Rect TextField::textRectForBounds(const Rect& bounds) const
{
    double inset = 0;
    // Insets both sides: 7 for a rounded rect, 2 for a line, otherwise 0. With a 200-wide rounded
    // field the text gets x 7 and width 186, cut to 169 when the clear button shows.
    if (m_borderStyle == TextBorderStyle::RoundedRect)
        inset = kRoundedInset;
    else if (m_borderStyle == TextBorderStyle::Line)
        inset = kLineInset;
    Rect r = bounds.insetBy(inset, 0);
    if (isClearButtonShown())
        r.width = std::min(r.width, clearButtonRectForBounds(bounds).x - r.x);
    r.width = std::max(0.0, r.width);
    return r;
}

Rect TextField::placeholderRectForBounds(const Rect& bounds) const
{
    return textRectForBounds(bounds);
}

std::string TextField::displayedText() const
{
    if (!m_secure)
        return m_text;
    std::string dots;
    // Secure entry shows one bullet per character rather than per byte.
    for (size_t i = characterCount(m_text); i > 0; --i)
        dots += "\u2022";
    return dots;
}

namespace {

// The size of a field's text on its one line. Past the widest line nothing can show, so a huge text is
// not laid out whole.
Size oneLineSize(const std::string& text, const Font& font)
{
    TextLayoutOptions options;
    options.maximumLines = 1;
    options.defaultFont = font;
    return TextMeasure::layout(AttributedString(text), options).size;
}

}

Font TextField::fontForDrawing() const
{
    // Empty text, which draws the placeholder instead, is never shrunk.
    if (!m_adjustsFontSize || m_text.empty())
        return m_font;
    double available = textRectForBounds(bounds()).width;
    double width = oneLineSize(displayedText(), m_font).width;
    // The width <= 0 check guards the division below.
    if (width <= available || width <= 0)
        return m_font;
    // Proportional first; measured widths do not scale exactly, so step down until the text fits.
    double size = m_font.pointSize * available / width;
    // For example, a 17-point font with 150 available and a text 200 wide starts at 12.75. It then
    // drops 0.25 per try until the text fits, the minimum is reached, or 40 tries (10 points) are
    // used.
    for (int i = 0; i < 40 && size > m_minimumFontSize
         && oneLineSize(displayedText(), m_font.withSize(size)).width > available;
         ++i)
        size -= 0.25;
    size = std::max(m_minimumFontSize, size);
    // The result lies between the minimum size and the original size.
    return m_font.withSize(std::min(size, m_font.pointSize));
}

void TextField::drawLine(Graphics& graphics, const std::string& text, const Rect& rect, const Font& font, const Color& color)
{
    if (text.empty())
        return;
    double lineHeight = oneLineSize(text, font).height;
    // Centred vertically unless the content alignment is Top or Bottom.
    double y = rect.y + (rect.height - lineHeight) / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top)
        y = rect.y;
    else if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom)
        y = rect.y + rect.height - lineHeight;
    TextLayoutOptions options;
    options.width = rect.width;
    options.maximumLines = 1;
    // Clips instead of wrapping; Natural alignment draws as Left.
    options.lineBreakMode = LineBreakMode::Clip;
    options.defaultFont = font;
    options.defaultColor = color;
    options.alignment = m_alignment == TextAlignment::Natural ? TextAlignment::Left : m_alignment;
    graphics.drawText(AttributedString(text), { rect.x, y, rect.width, lineHeight }, options);
}

void TextField::drawRect(Graphics& graphics, const Rect& rect)
{
    Rect border = borderRectForBounds(rect);
    if (m_borderStyle == TextBorderStyle::RoundedRect) {
        // A rounded rect fills white only when no background colour is set, then draws a 1-point
        // grey outline.
        if (!backgroundColor())
            graphics.fillRect(border, Color::white());
        graphics.strokeRect(border, kRoundedBorderColor, 1);
    } else if (m_borderStyle == TextBorderStyle::Line) {
        graphics.strokeRect(border, Color::black(), 1);
    }
    if (isClearButtonShown())
        graphics.fillEllipse(clearButtonRectForBounds(rect), Color::white(0.7, 1));
    // Text is drawn as displayed (bullets when secure) in the fitted font; otherwise the
    // placeholder is drawn in light grey at the unscaled font.
    if (!m_text.empty())
        drawLine(graphics, displayedText(), textRectForBounds(rect), fontForDrawing(), m_textColor);
    else
        drawLine(graphics, m_placeholder, placeholderRectForBounds(rect), m_font, kPlaceholderColor);
}

}
