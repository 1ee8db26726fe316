#pragma once

// Money typed by the owner or sent by the server, held as whole fen (hundredths of a yuan) so that equal
// amounts compare equal and large ones keep their cents.

#include "platform/foundation/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A plain decimal amount ("12", "12.5", "012.50"): digits, then at most one point followed by at most two
// digits. Anything else (blanks, signs, exponents, letters, a third decimal place) gives nothing.
std::optional<std::int64_t> fenOfPlainDecimal(std::string_view text);

// The amount a number or number text of the server stands for, rounded to the nearest fen: the number a
// text begins with (as the number readings take it), 0 when it begins with none.
std::int64_t fenOfValue(const platform::Value& value);
std::int64_t fenOfText(std::string_view text);

// "%0.2f" of an amount in fen: 3620 -> "36.20", -5 -> "-0.05".
std::string yuanText(std::int64_t fen);
