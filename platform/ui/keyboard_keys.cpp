/*
 * Keyboard key actions that work on a TextInput whose text is UTF-8 but whose ranges count UTF-16
 * units. Each edit converts the text to UTF-16 so that a surrogate pair is moved over or deleted
 * as one character. Typed text is split into UTF-8 sequences by sequenceLength and sent one at a
 * time through replaceCharacters. focusNextInput walks the visible inputs in view order, starting
 * after the current one.
 */
#include "platform/ui/keyboard_keys.h"

#include "platform/foundation/readings.h"
#include "platform/ui/view_inspector.h"

#include <algorithm>

namespace platform::KeyboardKeys {

namespace {

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-16 units of the character before (or after) a position: two for a surrogate pair.
size_t unitsBefore(const std::u16string& units, size_t at)
{
    // Looks back two units only when both are in range and form a high-then-low pair; otherwise
    // one unit.
    return at >= 2 && at <= units.size() && isLowSurrogate(units[at - 1]) && isHighSurrogate(units[at - 2]) ? 2 : 1;
}

size_t unitsAfter(const std::u16string& units, size_t at)
{
    return at + 1 < units.size() && isHighSurrogate(units[at]) && isLowSurrogate(units[at + 1]) ? 2 : 1;
}

}

size_t sequenceLength(std::string_view text, size_t at)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    // The lead byte gives the expected length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4,
    // anything else 1. Example: 0xC3 shifted right by 5 is 0x6, so 2.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    size_t end = at + 1;
    // Only continuation bytes (10xxxxxx) that are actually present are counted, so a sequence cut
    // short at the end of the text returns fewer bytes than its lead byte asks for.
    while (end < text.size() && end < at + length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

size_t type(TextInput& input, std::string_view text)
{
    size_t taken = 0;
    // The input is rechecked before every character, because a delegate may end the editing in the
    // middle of the text.
    for (size_t at = 0; at < text.size() && input.isFirstResponder();) {
        size_t length = sequenceLength(text, at);
        if (input.replaceCharacters(input.selectedRange(), text.substr(at, length)))
            ++taken;
        at += length;
    }
    return taken;
}

bool deleteBackward(TextInput& input)
{
    TextRange selection = input.selectedRange();
    if (selection.length > 0)
        return input.replaceCharacters(selection, {});
    // With the caret at the start there is nothing before it, so nothing changes.
    if (selection.location == 0)
        return false;
    size_t length = unitsBefore(utf8ToUtf16(input.text()), selection.location);
    return input.replaceCharacters({ selection.location - length, length }, {});
}

bool deleteForward(TextInput& input)
{
    TextRange selection = input.selectedRange();
    if (selection.length > 0)
        return input.replaceCharacters(selection, {});
    std::u16string units = utf8ToUtf16(input.text());
    if (selection.location >= units.size())
        return false;
    return input.replaceCharacters({ selection.location, unitsAfter(units, selection.location) }, {});
}

void moveCaret(TextInput& input, int direction)
{
    TextRange selection = input.selectedRange();
    std::u16string units = utf8ToUtf16(input.text());
    size_t at = selection.location;
    if (selection.length > 0)
        at = direction < 0 ? selection.location : selection.location + selection.length;
    else if (direction < 0 && at > 0)
        at -= unitsBefore(units, at);
    else if (direction > 0 && at < units.size())
        at += unitsAfter(units, at);
    input.setSelectedRange({ std::min(at, units.size()), 0 });
}

bool focusNextInput()
{
    std::vector<TextInput*> inputs;
    for (auto& view : ViewInspector::allViews()) {
        if (auto* input = dynamic_cast<TextInput*>(view.get()); input && ViewInspector::isVisible(*view))
            inputs.push_back(input);
    }
    if (inputs.empty())
        return false;
    auto current = std::find(inputs.begin(), inputs.end(), TextInput::firstResponder());
    // Example: inputs A, B, C with B editing gives start 2, so C is tried first, then A.
    size_t start = current == inputs.end() ? 0 : static_cast<size_t>(current - inputs.begin()) + 1;
    for (size_t i = 0; i < inputs.size(); ++i) {
        TextInput* next = inputs[(start + i) % inputs.size()];
        // Coming round to the current input again means no other one took the editing.
        if (next == TextInput::firstResponder())
            return false;
        if (next->becomeFirstResponder())
            return true;
    }
    return false;
}

}
