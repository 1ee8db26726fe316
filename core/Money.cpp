/*
 * Converts yuan amounts between decimal texts, reply values and whole fen held in 64-bit integers.
 * fenFromValue hands string values to fenFromText, and yuanText formats fen back with two
 * decimals.
 */
#include "core/Money.h"

#include "platform/foundation/readings.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace money {

std::int64_t fenFromText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Once whole reaches a thousandth of the int64 maximum, further integer digits are no longer
    // added, so whole * 100 plus the decimals cannot overflow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    std::int64_t whole = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        if (whole < limit)
            whole = whole * 10 + (text[i] - '0');
    }
    int decimals[3] = { 0, 0, 0 };
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (int place = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++place) {
            digits = true;
            if (place < 3)
                decimals[place] = text[i] - '0';
        }
    }
    if (!digits)
        return 0;
    // Only the third decimal is used for rounding, and later digits are skipped: "0.125" gives 0 *
    // 100 + 10 + 2 + 1 = 13.
    std::int64_t fen = whole * 100 + decimals[0] * 10 + decimals[1] + (decimals[2] >= 5 ? 1 : 0);
    return negative ? -fen : fen;
}

std::int64_t fenFromValue(const platform::Value& value)
{
    if (value.isNumber()) {
        double fen = std::round(value.asDouble() * 100);
        if (!std::isfinite(fen))
            return 0;
        // 9e18 lies just under the int64 maximum, so the clamped value fits the cast.
        constexpr double limit = 9.0e18;
        return static_cast<std::int64_t>(std::max(-limit, std::min(limit, fen)));
    }
    if (value.isString())
        return fenFromText(value.asString());
    return 0;
}

std::string yuanText(std::int64_t fen)
{
    // Negating in unsigned arithmetic keeps the int64 minimum representable. -5 gives magnitude 5,
    // so the text is "-" + "0" + ".05".
    std::uint64_t magnitude = fen < 0 ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
    unsigned cents = static_cast<unsigned>(magnitude % 100);
    char decimals[4] = { '.', static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10), '\0' };
    std::string text;
    if (fen < 0)
        text.push_back('-');
    text.append(std::to_string(magnitude / 100));
    text.append(decimals);
    return text;
}

}
