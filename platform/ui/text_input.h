#pragma once

// What text fields and text views share: the editing session and the changes the keyboard makes.
//
// Editing: one input edits at a time, app-wide (the first responder). becomeFirstResponder() asks the
// input whether it may begin (enabled or editable, and its delegate's should-begin), ends the editing of
// the input that had it, makes this one the first responder with the caret at the end of its text, tells
// its delegate, and brings the keyboard in (Keyboard) with the keyboard manager's Done bar. Resigning
// tells the delegate and takes the keyboard away, unless editing only moves on to another input. An input
// that leaves its window or is destroyed while editing stops editing.
//
// Keyboard changes: replaceCharacters() is the one way typed, pasted and deleted text comes in. It works
// only while the input edits; the range (UTF-16 units) is clamped to the text; the delegate's
// should-change check sees the range and the replacement and may refuse (the text stays as it is) or
// change the text itself. An accepted change replaces the range, puts the caret after the replacement
// and is reported as the input kind does (delegate, control event, notification). Setting the text from
// code is not a keyboard change and reports nothing.
//
// Tests drive all of this through platform/testing/text_input_driver.h.

#include "platform/ui/attributed_string.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class View;

class TextInput {
public:
    TextInput();
    virtual ~TextInput();

    // The input that edits now, and its view; null when none does.
    static TextInput* firstResponder();
    static std::shared_ptr<View> firstResponderView();

    bool isFirstResponder() const { return firstResponder() == this; }
    // True when the input edits afterwards.
    bool becomeFirstResponder();
    // Stops editing; true (an input that does not edit has nothing to give up).
    bool resignFirstResponder();

    virtual const std::string& text() const = 0;
    // The input as a view.
    virtual View& inputView() = 0;

    // The selection (a caret when empty), in UTF-16 units; clamped to the text when set.
    TextRange selectedRange() const { return m_selection; }
    void setSelectedRange(TextRange range);

    // A change from the keyboard, see above. True when it was made.
    bool replaceCharacters(TextRange range, std::string_view replacement);
    // The Return key: a text field asks its delegate, a text view takes a line break as typed text.
    virtual void returnKeyPressed() = 0;

    // Tests: forgets the editing input without telling anybody.
    static void resetForTests();

protected:
    // Whether editing may begin now (asked before anything changes).
    virtual bool canBeginEditing() = 0;
    virtual void editingDidBegin() = 0;
    virtual void editingDidEnd() = 0;
    // The delegate's check of a keyboard change; the range is clamped already.
    virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
    // Takes over an accepted change (no reports): `text` is the new text, made by replacing `range` of
    // the old one with `replacement`.
    virtual void storeChangedText(std::string text, TextRange range, const std::string& replacement) = 0;
    // Reports an accepted change.
    virtual void textDidChange() = 0;

    // Subclasses call this when their view leaves its window.
    void viewLeftWindow();
    // Puts the caret at the end of the text (after the text was set from code).
    void moveCaretToEnd();

private:
    TextRange m_selection;
};

}
