#pragma once

// Text helpers of the app core: JSON text built from values, and the height or width a text takes in a
// font. None of the app's requests is built with these; the wire goes through the request layer.

#include "platform/ui/font.h"
#include "platform/ui/text_style.h"
#include "platform/foundation/value.h"

#include <optional>
#include <string>
#include <string_view>

// JSON text. Strings and keys are escaped as JSON requires (quote, backslash and control characters);
// numbers, booleans included, become their decimal text in quotes ("1", "12.5"); an array or object
// leaves out the elements and members that have no JSON text (null), keeping the separators right.
// Objects keep their own key order.
std::string jsonStringWithString(std::string_view text);
std::string jsonStringWithArray(const platform::Array& array);
std::string jsonStringWithDictionary(const platform::Object& dictionary);
// A string, an object or an array as above, a number in quotes; no text for null.
std::optional<std::string> jsonStringWithObject(const platform::Value& value);

// The height of the text laid out in the font and paragraph style within the width, taken up to the next
// whole point. Before system version 7: the height of the text on one line in the font, rounded up.
double getHeightOfFont(std::string_view text, const platform::Font& font, double width,
    const platform::ParagraphStyle& paragraphStyle);
// The width of the text in the font within the height (wrapping by words, unlimited width), taken up to
// the next whole point. Before system version 7: the width on one line, rounded up.
double getWidthOfFont(std::string_view text, const platform::Font& font, double height);
