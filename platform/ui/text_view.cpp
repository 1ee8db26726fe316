/*
 * Implements TextView by always keeping the plain UTF-8 text, plus an attributed copy only when
 * one was set; attributedText() builds the drawn text from whichever is present. Measuring and
 * drawing both go through TextMeasure, using options from layoutOptions inside textRect. The
 * TextInput hooks pass the begin, end and change checks to the delegate. storeChangedText splices
 * typed text into the attributed copy, and textDidChange reports to the delegate before posting
 * the notification.
 */
#include "platform/ui/text_view.h"

#include "platform/ui/graphics.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/ui/text_measure.h"

#include <algorithm>

namespace platform {

namespace {

// How far below the bounds a line may end and still be laid out for drawing: more than any line is high.
constexpr double kPartLineAllowance = 100;

// The part [from, to) of an attributed text, with its attributes.
AttributedString slice(const AttributedString& text, size_t from, size_t to)
{
    // Ranges are in UTF-16 units. Each run is clipped to [from, to) and shifted left by from: a
    // run over [2, 8) sliced at [5, 10) becomes [0, 3) of the part. Runs wholly outside the part
    // are skipped.
    AttributedString part(utf16Substring(text.string(), from, to - from));
    for (auto& run : text.runs()) {
        size_t start = std::max(run.range.location, from);
        size_t end = std::min(run.range.end(), to);
        if (start < end)
            part.setAttributes(run.attributes, { start - from, end - start });
    }
    return part;
}

}

TextView::TextView()
    : TextView(Rect {})
{
}

TextView::TextView(const Rect& frame)
    : View(frame)
{
    setClipsToBounds(true);
}

void TextView::setText(std::string text)
{
    m_text = std::move(text);
    // With the attributed copy gone, the new text draws in the view's own font, colour and
    // alignment.
    m_attributedText.reset();
    moveCaretToEnd();
    setNeedsDisplay();
}

AttributedString TextView::attributedText() const
{
    if (m_attributedText)
        return *m_attributedText;
    TextAttributes attributes = TextAttributes::withFont(m_font);
    attributes.foregroundColor = m_textColor;
    return AttributedString(m_text, attributes);
}

void TextView::setAttributedText(std::optional<AttributedString> text)
{
    m_attributedText = std::move(text);
    m_text = m_attributedText ? m_attributedText->string() : std::string();
    moveCaretToEnd();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    if (m_attributedText)
        m_attributedText->addFont(font, { 0, m_attributedText->length() });
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color)
{
    m_textColor = color;
    if (m_attributedText)
        m_attributedText->addForegroundColor(color, { 0, m_attributedText->length() });
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    // Turning editing off also ends any editing that is in progress.
    if (!editable)
        resignFirstResponder();
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    m_inset = inset;
    setNeedsDisplay();
}

Rect TextView::textRect() const
{
    Rect r = bounds().insetBy(m_inset);
    // With zero side insets and a 100-wide view, the text starts at x 5 and is 90 wide; a view
    // narrower than twice the padding gives a width of 0.
    r.x += lineFragmentPadding;
    r.width = std::max(0.0, r.width - 2 * lineFragmentPadding);
    return r;
}

TextLayoutOptions TextView::layoutOptions(double width) const
{
    TextLayoutOptions options;
    options.width = width;
    options.lineBreakMode = LineBreakMode::WordWrap;
    options.defaultFont = m_font;
    options.defaultColor = m_textColor;
    options.alignment = m_alignment == TextAlignment::Natural ? TextAlignment::Left : m_alignment;
    return options;
}

Size TextView::contentSize() const
{
    Rect r = textRect();
    // Empty text skips the layout, so with the default insets an empty view reports a height of
    // 16.
    double height = m_text.empty() ? 0 : TextMeasure::layout(attributedText(), layoutOptions(r.width)).size.height;
    return { bounds().width, m_inset.top + height + m_inset.bottom };
}

void TextView::returnKeyPressed()
{
    replaceCharacters(selectedRange(), "\n");
}

bool TextView::canBeginEditing()
{
    if (!m_editable)
        return false;
    if (auto d = delegate())
        return d->textViewShouldBeginEditing(*this);
    return true;
}

void TextView::editingDidBegin()
{
    if (auto d = delegate())
        d->textViewDidBeginEditing(*this);
}

void TextView::editingDidEnd()
{
    if (auto d = delegate())
        d->textViewDidEndEditing(*this);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement)
{
    if (auto d = delegate())
        return d->shouldChangeTextInRange(*this, range, replacement);
    return true;
}

void TextView::storeChangedText(std::string text, TextRange range, const std::string& replacement)
{
    if (m_attributedText) {
        // Typed text takes the attributes of the character before it (of the first one at the start).
        const AttributedString& old = *m_attributedText;
        // These view-level attributes are used only when the old attributed text is empty.
        TextAttributes typing = TextAttributes::withFont(m_font);
        typing.foregroundColor = m_textColor;
        if (!old.empty())
            typing = old.attributesAt(range.location > 0 ? range.location - 1 : 0);
        // For example, replacing range {3, 2} with "ab" keeps units [0, 3), adds "ab" with the
        // attributes at unit 2, then adds the old units from 5 to the end.
        AttributedString changed = slice(old, 0, range.location);
        changed.append(AttributedString(replacement, typing));
        changed.append(slice(old, range.end(), old.length()));
        m_attributedText = std::move(changed);
    }
    // The plain text takes the whole new text whether or not an attributed copy exists.
    m_text = std::move(text);
    setNeedsDisplay();
}

void TextView::textDidChange()
{
    // This strong reference, taken before the delegate call, keeps the view alive until the
    // notification is posted, even if the delegate drops the last other owner.
    auto self = std::static_pointer_cast<TextView>(weak_from_this().lock());
    if (auto d = delegate())
        d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(textDidChangeNotification, self);
}

bool TextView::endEditing(bool force)
{
    resignFirstResponder();
    return View::endEditing(force);
}

void TextView::didMoveToWindow()
{
    View::didMoveToWindow();
    if (!window())
        viewLeftWindow();
}

// The text view takes its touches itself: a tap starts editing.
void TextView::touchesBegan(const Touch&) { }
void TextView::touchesMoved(const Touch&) { }
void TextView::touchesCancelled(const Touch&) { }

void TextView::touchesEnded(const Touch& touch)
{
    // Only a touch that ends inside the view asks to become first responder.
    if (pointInside(touch.locationIn(this)))
        becomeFirstResponder();
}

void TextView::drawRect(Graphics& graphics, const Rect&)
{
    if (m_text.empty())
        return;
    Rect r = textRect();
    TextLayoutOptions options = layoutOptions(r.width);
    // The view clips to its bounds: lines below them are left out of the layout (a line partly in
    // sight stays).
    options.maxHeight = std::max(r.height, 0.0) + kPartLineAllowance;
    AttributedString text = attributedText();
    // The layout runs first for its height, so that the drawing rectangle fits the kept lines.
    double height = TextMeasure::layout(text, options).size.height;
    graphics.drawText(text, { r.x, r.y, r.width, height }, options);
}

}
