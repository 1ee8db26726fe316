#pragma once

// The system font, regular or bold, at any size in points (fractional sizes included).

namespace platform {

struct Font {
    double pointSize { 17 };
    bool bold { false };

    bool operator==(const Font&) const = default;

    static constexpr Font systemFont(double size) { return { size, false }; }
    static constexpr Font boldSystemFont(double size) { return { size, true }; }
    // The font of a label that was given none.
    static constexpr Font defaultLabelFont() { return { 17, false }; }

    constexpr Font withSize(double size) const { return { size, bold }; }
};

}
