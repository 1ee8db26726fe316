/*
 * Converts between yuan amounts, given as text or numbers, and whole fen as int64, and formats fen
 * back as yuan text with two decimals. Only the third decimal digit rounds, half up on the
 * magnitude, so "12.345" gives 1235 and "-1.5" gives -150.
 */
#include "checkout/Money.h"

#include "platform/foundation/readings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using platform::Value;

std::int64_t fenFromYuanText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t whole = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        digits = true;
        // Once the whole part reaches 10^14, further integer digits are dropped, which keeps whole
        // * 100 inside int64.
        if (whole < 100000000000000LL)
            whole = whole * 10 + (text[i] - '0');
    }
    std::int64_t cents = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int place = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++place) {
            digits = true;
            int digit = text[i] - '0';
            if (place < 2)
                cents = cents * 10 + digit;
            else if (place == 2 && digit >= 5)
                cents += 1;
        }
        // A single decimal digit counts as tenths, so "1.5" becomes 50 cents.
        if (place == 1)
            cents *= 10;
    }
    // Text with no digit at all, such as "-" or ".", reads as 0.
    if (!digits)
        return 0;
    std::int64_t fen = whole * 100 + cents;
    return negative ? -fen : fen;
}

std::int64_t fenFromYuan(const Value& value)
{
    if (value.isString())
        return fenFromYuanText(value.asString());
    // Numbers go through their shortest decimal text, so 59.9 reads as 5990 and not 5989.
    if (value.isNumber())
        return fenFromYuanText(platform::describe(value));
    return 0;
}

// The value is already in fen; it is rounded to the nearest whole, and non-finite values or values
// beyond 9e15 read as 0.
std::int64_t fenFromFenValue(const Value& value)
{
    if (!value.isString() && !value.isNumber())
        return 0;
    double fen = platform::doubleValue(value);
    if (!std::isfinite(fen) || std::fabs(fen) > 9e15)
        return 0;
    return std::llround(fen);
}

std::string yuanText(std::int64_t fen)
{
    // Negating in unsigned arithmetic keeps the most negative int64 from overflowing. For example,
    // -5 prints as "-0.05".
    std::uint64_t magnitude = fen < 0 ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%02llu", fen < 0 ? "-" : "",
        static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
    return text;
}
