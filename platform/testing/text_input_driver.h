#pragma once

// The keyboard for tests: typing, pasting, deleting and the Return, clear and Done keys, each going
// through the input's delegate exactly as a user's would (see TextInput). Every call first makes the
// input edit when it does not (as a user's tap would); when the input refuses to edit nothing is typed.

#include "platform/ui/attributed_string.h"
#include "platform/ui/text_input.h"

#include <cstddef>
#include <string_view>

namespace platform {

class TextField;

namespace TextInputDriver {

// Starts or ends editing; true when the input edits (focus) or does not edit any more (unfocus).
bool focus(TextInput& input);
bool unfocus(TextInput& input);

// Types the text one character (code point) at a time, each at the end of the text and each through the
// delegate's check. Returns how many characters were taken.
size_t type(TextInput& input, std::string_view text);
// Selects the range and pastes the whole text over it as one change. True when it was taken.
bool paste(TextInput& input, TextRange range, std::string_view text);
// Selects the range and deletes it as one change. True when it was taken.
bool deleteRange(TextInput& input, TextRange range);
// Deletes the selection, or the character before the caret; nothing at the start of the text.
bool backspace(TextInput& input);

// The Return key (a text field asks its delegate; a text view types a line break).
void pressReturn(TextInput& input);
// The clear button of a text field, shown or not.
bool pressClear(TextField& field);
// The keyboard manager's Done; false while its bar is not shown.
bool pressDone();

}

}
