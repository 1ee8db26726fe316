/*
 * Turns money amounts into whole fen and back again. fenOfPlainDecimal reads strict decimal text
 * exactly, using integer arithmetic only. fenOfValue and fenOfText go through the platform's
 * number reading and round the result, and yuanText prints fen with two decimals.
 */
#include "core/WholeFen.h"

#include "platform/foundation/readings.h"

#include <cmath>
#include <cstdlib>

std::optional<std::int64_t> fenOfPlainDecimal(std::string_view text)
{
    std::int64_t yuan = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stopping above 10^14 before the next digit keeps yuan * 10 + 9, and then yuan * 100,
        // within int64.
        if (yuan > 100'000'000'000'000)
            return std::nullopt;
        yuan = yuan * 10 + (text[i] - '0');
    }
    if (i == 0)
        return std::nullopt;
    std::int64_t fen = yuan * 100;
    if (i == text.size())
        return fen;
    if (text[i] != '.')
        return std::nullopt;
    auto places = text.substr(i + 1);
    if (places.size() > 2)
        return std::nullopt;
    std::int64_t scale = 10;
    for (char c : places) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // For "12.5", yuan 12 gives 1200 and the digit 5 at scale 10 adds 50, so 1250. For "12."
        // there are no places, so the result stays 1200.
        fen += (c - '0') * scale;
        scale /= 10;
    }
    return fen;
}

namespace {

std::int64_t roundToFen(double yuan)
{
    if (!std::isfinite(yuan) || std::fabs(yuan) > 9e15)
        return 0;
    return static_cast<std::int64_t>(std::llround(yuan * 100.0));
}

}

std::int64_t fenOfValue(const platform::Value& value)
{
    if (value.isString())
        return fenOfText(value.asString());
    return roundToFen(platform::doubleValue(value));
}

std::int64_t fenOfText(std::string_view text)
{
    return roundToFen(platform::doubleValue(text));
}

std::string yuanText(std::int64_t fen)
{
    // Negating fen + 1 and then adding one keeps the smallest int64 from overflowing. For -5 the
    // magnitude is 5 and the cents are 05, giving "-0.05".
    auto magnitude = static_cast<std::uint64_t>(fen < 0 ? -(fen + 1) : fen) + (fen < 0 ? 1 : 0);
    auto cents = magnitude % 100;
    std::string text = (fen < 0 ? "-" : "") + std::to_string(magnitude / 100) + ".";
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}
