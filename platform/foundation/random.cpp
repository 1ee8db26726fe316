/*
 * Draws come from a 64-bit Mersenne Twister of which only the upper 32 bits are used.
 */
#include "platform/foundation/random.h"

namespace platform {

RandomSource& RandomSource::shared()
{
    static RandomSource source;
    return source;
}

void RandomSource::seedFromSystem()
{
    std::random_device device;
    m_engine.seed((static_cast<std::uint64_t>(device()) << 32) | device());
}

std::uint32_t RandomSource::next()
{
    return static_cast<std::uint32_t>(m_engine() >> 32);
}

std::uint32_t RandomSource::below(std::uint32_t bound)
{
    if (bound < 2)
        return 0;
    // Draws in the tail that would favour the low numbers are thrown away.
    std::uint32_t floor = static_cast<std::uint32_t>(-bound) % bound;
    // floor is 2^32 mod bound: for bound 36 it is 4, so draws 0 to 3 are redrawn and the remaining
    // 4294967292 values split into 36 equal groups.
    for (;;) {
        std::uint32_t draw = next();
        if (draw >= floor)
            return draw % bound;
    }
}

std::string RandomSource::digitsAndCapitals(std::size_t length)
{
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        text += kAlphabet[below(sizeof(kAlphabet) - 1)];
    return text;
}

}
