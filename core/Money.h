#pragma once

// Amounts of money as the app adds, compares and hands them between pages: whole fen in 64-bit integers.
// Reply values (texts such as "19.90" or numbers such as 19.9) are read into fen once, and amounts are
// formatted back to two decimals only where they are shown or sent, so sums never lose cents.

#include "platform/foundation/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace money {

// A decimal text in yuan as fen: leading blanks, an optional sign, digits with an optional point and
// more digits; the third decimal rounds half away from zero; anything after the number is ignored and
// a text without digits gives 0 ("19.9" -> 1990, "5" -> 500, "0.125" -> 13, "abc" -> 0).
std::int64_t fenFromText(std::string_view text);
// A reply value in yuan as fen: numbers rounded to the nearest fen, texts as above, anything else 0.
std::int64_t fenFromValue(const platform::Value& value);
// "%0.2f" of the amount in yuan: 4480 -> "44.80", -5 -> "-0.05".
std::string yuanText(std::int64_t fen);

}
