#pragma once

// The keys of a keyboard acting on the input that edits: typed text at the caret, deleting back and
// forward, the caret moving left and right, and Tab moving the editing on to the next input on screen.
// Every change goes through TextInput::replaceCharacters, so the inputs' delegates see it as a user's.

#include "platform/ui/text_input.h"

#include <cstddef>
#include <string_view>

namespace platform::KeyboardKeys {

// Length in bytes of the UTF-8 sequence that starts at `at` (1 for a stray byte).
size_t sequenceLength(std::string_view text, size_t at);

// Types the text at the caret (over the selection), one character at a time; stops when the input stops
// editing. Returns how many characters were taken.
size_t type(TextInput& input, std::string_view text);
// The selection, or the character before the caret (a whole surrogate pair); nothing at the start.
bool deleteBackward(TextInput& input);
// The selection, or the character after the caret; nothing at the end.
bool deleteForward(TextInput& input);
// Moves the caret one character left (negative) or right, collapsing a selection.
void moveCaret(TextInput& input, int direction);
// Moves the editing to the next text input on the screen in view order (around to the first); false when
// there is no other one that takes it.
bool focusNextInput();

}
