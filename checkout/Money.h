#pragma once

// Amounts of the checkout in whole fen (1 yuan = 100 fen): read from the server's texts and numbers once,
// added and compared as integers, and written back as yuan with two decimals only where they are shown or
// sent. Reading a yuan text is exact ("59.90" is 5990 fen, "0.999" rounds to 100 fen).

#include "platform/foundation/value.h"

#include <cstdint>
#include <string>
#include <string_view>

// A yuan amount written as decimal text ("59.90", " 8", "-1.5"); anything after the number is ignored and
// a text without a number reads as 0. Digits past the second decimal round half up.
std::int64_t fenFromYuanText(std::string_view text);

// A yuan amount as the server sends it, text or number; anything else is 0.
std::int64_t fenFromYuan(const platform::Value& value);

// An amount already in fen, text or number ("payAmount"); rounded to the nearest fen, anything else is 0.
std::int64_t fenFromFenValue(const platform::Value& value);

// "%0.2f" of the amount in yuan: 9280 gives "92.80", 1 gives "0.01", -5 gives "-0.05".
std::string yuanText(std::int64_t fen);
