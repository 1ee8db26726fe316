/*
 * Drives text inputs the way a keyboard would. Every editing call first asks the input to become
 * first responder and stops when it refuses. Typing appends one character sequence at a time, each
 * through replaceCharacters. Pasting and deleting replace a chosen range in one change.
 */
#include "platform/testing/text_input_driver.h"

#include "platform/ui/keyboard_keys.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/foundation/readings.h"
#include "platform/ui/text_field.h"

namespace platform::TextInputDriver {

bool focus(TextInput& input)
{
    return input.becomeFirstResponder();
}

bool unfocus(TextInput& input)
{
    return input.resignFirstResponder();
}

size_t type(TextInput& input, std::string_view text)
{
    if (!focus(input))
        return 0;
    size_t taken = 0;
    for (size_t at = 0; at < text.size();) {
        // Byte length of the sequence starting at `at`, so the text is split into whole
        // characters.
        size_t length = KeyboardKeys::sequenceLength(text, at);
        // The caret position is counted in UTF-16 units: after typing "a" and an emoji the end is
        // 3.
        size_t end = utf16Length(input.text());
        input.setSelectedRange({ end, 0 });
        // Only accepted characters are counted; refused ones are skipped, and typing goes on.
        if (input.replaceCharacters({ end, 0 }, text.substr(at, length)))
            ++taken;
        at += length;
        // The delegate may have ended the editing.
        if (!input.isFirstResponder())
            break;
    }
    return taken;
}

bool paste(TextInput& input, TextRange range, std::string_view text)
{
    if (!focus(input))
        return false;
    input.setSelectedRange(range);
    return input.replaceCharacters(input.selectedRange(), text);
}

bool deleteRange(TextInput& input, TextRange range)
{
    // Deleting is pasting empty text over the range.
    return paste(input, range, {});
}

bool backspace(TextInput& input)
{
    if (!focus(input))
        return false;
    return KeyboardKeys::deleteBackward(input);
}

void pressReturn(TextInput& input)
{
    if (focus(input))
        input.returnKeyPressed();
}

bool pressClear(TextField& field)
{
    return field.clearText();
}

bool pressDone()
{
    return KeyboardManager::shared().pressDone();
}

}
