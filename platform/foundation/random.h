#pragma once

// The app's one random source: uniform 32-bit numbers, numbers below a bound without bias, and texts of
// random digits and capitals. Seeded from the system at first use; tests seed it to get the same run again.
//
// Main thread only.

#include <cstdint>
#include <random>
#include <string>

namespace platform {

class RandomSource {
public:
    static RandomSource& shared();

    void seed(std::uint64_t value) { m_engine.seed(value); }
    void seedFromSystem();

    std::uint32_t next();
    // Uniform in 0 ..< bound; 0 when the bound is 0 or 1.
    std::uint32_t below(std::uint32_t bound);
    // `length` characters drawn from "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ".
    std::string digitsAndCapitals(std::size_t length);

private:
    RandomSource() { seedFromSystem(); }
    std::mt19937_64 m_engine;
};

}
