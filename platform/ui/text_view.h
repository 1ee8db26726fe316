#pragma once

// A multi-line editable text, plain or attributed, drawn from the top of its bounds within the text
// container insets. Editing and keyboard changes follow TextInput; a tap on an editable text view starts
// editing, and the Return key types a line break (through the delegate's check like any typed text).
//
// An accepted keyboard change is reported in this order: the delegate's textViewDidChange, then
// textDidChangeNotification on the default centre, whose object is the text view (cast it back with
// std::static_pointer_cast<TextView>). Setting the text from code reports nothing.
//
// The text view is a plain view here, not a scroll view: it clips to its bounds and reports the size of
// its content (contentSize) but does not scroll. setText and drawRect are virtual so that subclasses can
// hook them (a placeholder, for instance).

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_style.h"
#include "platform/ui/view.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class TextView;

// Every method has a default: begin and change are allowed.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual void textViewDidEndEditing(TextView&) { }
    virtual void textViewDidChange(TextView&) { }
    // `range` in UTF-16 units of the current text; `replacement` is empty for a deletion, "\n" for Return.
    virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
};

class TextView
    : public View
    , public TextInput {
public:
    static constexpr const char* textDidChangeNotification = "TextViewTextDidChangeNotification";
    // Space between the text container's sides and the text, on both sides.
    static constexpr double lineFragmentPadding = 5;

    TextView();
    explicit TextView(const Rect& frame);

    View& inputView() override { return *this; }

    const std::string& text() const override { return m_text; }
    // From code: drops an attributed text; no delegate, no report; while editing the caret goes to the end.
    virtual void setText(std::string text);
    // The text as drawn: the attributed text, or the plain text in the view's font, colour and alignment.
    AttributedString attributedText() const;
    // Also sets the plain text to its characters; no value goes back to plain text.
    void setAttributedText(std::optional<AttributedString> text);
    bool hasAttributedText() const { return m_attributedText.has_value(); }

    // System 12 and black by default; they also apply over a whole attributed text.
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);

    // Not editable: taps and becomeFirstResponder do not start editing.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    // (8, 0, 8, 0) by default.
    const EdgeInsets& textContainerInset() const { return m_inset; }
    void setTextContainerInset(const EdgeInsets& inset);

    std::shared_ptr<TextViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The size of the laid-out text with the insets, as wide as the view.
    Size contentSize() const;
    // Where the text is laid out: the bounds within the insets, less the padding on both sides.
    Rect textRect() const;

    void returnKeyPressed() override;

    bool endEditing(bool force) override;
    void didMoveToWindow() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

protected:
    bool canBeginEditing() override;
    void editingDidBegin() override;
    void editingDidEnd() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void storeChangedText(std::string text, TextRange range, const std::string& replacement) override;
    void textDidChange() override;

private:
    TextLayoutOptions layoutOptions(double width) const;

    std::string m_text;
    std::optional<AttributedString> m_attributedText;
    Font m_font { Font::systemFont(12) };
    Color m_textColor { Color::black() };
    TextAlignment m_alignment { TextAlignment::Natural };
    bool m_editable { true };
    bool m_selectable { true };
    EdgeInsets m_inset { 8, 0, 8, 0 };
    std::weak_ptr<TextViewDelegate> m_delegate;
};

}
