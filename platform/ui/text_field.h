#pragma once

// A one-line editable text with a placeholder, as on the platform. Editing and keyboard changes follow
// TextInput (first responder, replaceCharacters). A tap on an enabled field starts editing; a tap on its
// clear button clears it.
//
// An accepted keyboard change (typing, pasting, deleting, clearing) is reported in this order: the
// EditingChanged control event, then textDidChangeNotification on the default centre, whose object is the
// field (cast it back with std::static_pointer_cast<TextField>). Setting the text from code reports nothing.
//
// Drawing: the border, the clear button while it shows, and the text (secure text as one dot per
// character) or, when there is no text, the placeholder in grey, on one line placed by the text alignment
// and the content vertical alignment.
//
// The keyboard and return-key types are kept for the app to set and tests to read; they do not filter
// what is typed.

#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_style.h"

#include <memory>
#include <string>

namespace platform {

class TextField;

// Every method has a default: begin, change, return and clear are allowed.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual void textFieldDidEndEditing(TextField&) { }
    // `range` in UTF-16 units of the current text; `replacement` is empty for a deletion.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
};

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};

enum class ReturnKeyType {
    Default,
    Go,
    Next,
    Search,
    Send,
    Done,
};

enum class TextFieldViewMode {
    Never,
    WhileEditing,
    UnlessEditing,
    Always,
};

enum class TextBorderStyle {
    None,
    Line,
    RoundedRect,
};

class TextField
    : public Control
    , public TextInput {
public:
    static constexpr const char* textDidChangeNotification = "TextFieldTextDidChangeNotification";

    TextField();
    explicit TextField(const Rect& frame);

    View& inputView() override { return *this; }

    const std::string& text() const override { return m_text; }
    // From code: no delegate, no report; while editing the caret goes to the end.
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);

    // System 17 and black by default.
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);

    // Shrinks the font, not below minimumFontSize, so that the text fits the width.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);

    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }

    // Editing and the keyboard (see TextInput).
    bool isEditing() const { return isFirstResponder(); }
    // The clear button shows by its mode while the field has text.
    bool isClearButtonShown() const;
    // The clear button: asks the delegate, then empties the text as a keyboard change would. True when cleared.
    bool clearText();
    void returnKeyPressed() override;

    // Layout as on the platform.
    virtual Rect borderRectForBounds(const Rect& bounds) const;
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    // The text as drawn: one dot per character when secure.
    std::string displayedText() const;
    // The font the text is drawn in (smaller when shrinking to fit).
    Font fontForDrawing() const;

    void setEnabled(bool enabled) override;
    bool endEditing(bool force) override;
    void didMoveToWindow() override;
    void touchesEnded(const Touch& touch) override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

protected:
    bool canBeginEditing() override;
    void editingDidBegin() override;
    void editingDidEnd() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void storeChangedText(std::string text, TextRange range, const std::string& replacement) override;
    void textDidChange() override;

private:
    void drawLine(Graphics& graphics, const std::string& text, const Rect& rect, const Font& font, const Color& color);

    std::string m_text;
    std::string m_placeholder;
    Font m_font { Font::systemFont(17) };
    Color m_textColor { Color::black() };
    TextAlignment m_alignment { TextAlignment::Natural };
    bool m_secure { false };
    KeyboardType m_keyboardType { KeyboardType::Default };
    ReturnKeyType m_returnKeyType { ReturnKeyType::Default };
    TextFieldViewMode m_clearButtonMode { TextFieldViewMode::Never };
    TextBorderStyle m_borderStyle { TextBorderStyle::None };
    bool m_adjustsFontSize { false };
    double m_minimumFontSize { 0 };
    std::weak_ptr<TextFieldDelegate> m_delegate;
};

}
