#pragma once

// The app's uniform 32-bit random source (the drawn image codes). It starts from the system's entropy;
// tests seed it to draw the same picture every time.

#include <cstdint>
#include <random>

class RandomSource {
public:
    static RandomSource& shared()
    {
        static RandomSource source;
        return source;
    }

    std::uint32_t next() { return static_cast<std::uint32_t>(m_engine()); }
    // A uniform number below `bound`; 0 when the bound is 0.
    std::uint32_t below(std::uint32_t bound)
    {
        if (bound == 0)
            return 0;
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(m_engine);
    }

    void seedForTests(std::uint32_t seed) { m_engine.seed(seed); }

private:
    RandomSource()
        : m_engine(std::random_device {}())
    {
    }

    std::mt19937 m_engine;
};
