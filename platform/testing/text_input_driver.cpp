#include "platform/testing/text_input_driver.h"

#include "platform/ui/keyboard_manager.h"
#include "platform/foundation/readings.h"
#include "platform/ui/text_field.h"

namespace platform::TextInputDriver {

namespace {

// Length in bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t sequenceLength(std::string_view text, size_t at)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    size_t end = at + 1;
    while (end < text.size() && end < at + length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

}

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
        size_t length = sequenceLength(text, at);
        size_t end = utf16Length(input.text());
        input.setSelectedRange({ end, 0 });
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
    return paste(input, range, {});
}

bool backspace(TextInput& input)
{
    if (!focus(input))
        return false;
    TextRange selection = input.selectedRange();
    if (selection.length > 0)
        return input.replaceCharacters(selection, {});
    if (selection.location == 0)
        return false;
    // One character back: two units when it is a surrogate pair.
    std::u16string units = utf8ToUtf16(input.text());
    size_t length = 1;
    size_t at = selection.location;
    if (at >= 2 && at <= units.size() && units[at - 1] >= 0xDC00 && units[at - 1] <= 0xDFFF && units[at - 2] >= 0xD800
        && units[at - 2] <= 0xDBFF)
        length = 2;
    return input.replaceCharacters({ at - length, length }, {});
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
