/*
 * Holds a colour as four double channels, opaque black by default, with factories for common
 * colours. Equality is exact for each member, while nearlyEquals allows a tolerance per channel.
 */
#pragma once

// An RGBA colour with channels from 0 to 1.

#include <cmath>

namespace platform {

struct Color {
    double r { 0 };
    double g { 0 };
    double b { 0 };
    double a { 1 };

    bool operator==(const Color&) const = default;

    static constexpr Color rgb(double red, double green, double blue, double alpha = 1)
    {
        return { red, green, blue, alpha };
    }
    // Channels given from 0 to 255; alpha from 0 to 1.
    static constexpr Color rgb255(double red, double green, double blue, double alpha = 1)
    {
        // Only the colour channels are divided. Example: rgb255(0, 122, 255) gives r 0, g about
        // 0.478, b 1.
        return { red / 255, green / 255, blue / 255, alpha };
    }
    // A grey with equal channels at the given level, 0 for black up to 1 for white.
    static constexpr Color white(double level, double alpha) { return { level, level, level, alpha }; }

    static constexpr Color black() { return { 0, 0, 0, 1 }; }
    static constexpr Color white() { return { 1, 1, 1, 1 }; }
    static constexpr Color clear() { return { 0, 0, 0, 0 }; }
    static constexpr Color gray() { return { 0.5, 0.5, 0.5, 1 }; }
    // 2/3 and 1/3 give channels of about 0.667 and 0.333.
    static constexpr Color lightGray() { return { 2.0 / 3, 2.0 / 3, 2.0 / 3, 1 }; }
    static constexpr Color darkGray() { return { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1 }; }
    static constexpr Color red() { return { 1, 0, 0, 1 }; }
    static constexpr Color green() { return { 0, 1, 0, 1 }; }
    static constexpr Color blue() { return { 0, 0, 1, 1 }; }
    static constexpr Color yellow() { return { 1, 1, 0, 1 }; }
    static constexpr Color orange() { return { 1, 0.5, 0, 1 }; }

    constexpr Color withAlpha(double alpha) const { return { r, g, b, alpha }; }
    // Any alpha at or below 0 counts as clear, whatever the colour channels are.
    constexpr bool isClear() const { return a <= 0; }

    // Channel-wise comparison within a tolerance, for colours that went through single precision.
    bool nearlyEquals(const Color& o, double tolerance = 1e-6) const
    {
        // Each of the four channels must lie within the tolerance on its own. The differences are
        // not added together.
        return std::fabs(r - o.r) <= tolerance && std::fabs(g - o.g) <= tolerance && std::fabs(b - o.b) <= tolerance
            && std::fabs(a - o.a) <= tolerance;
    }
};

}
