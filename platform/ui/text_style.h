#pragma once

// Alignment, line breaking and paragraph layout of text.

namespace platform {

enum class TextAlignment {
    Left,
    Center,
    Right,
    Justified,
    Natural,
};

enum class LineBreakMode {
    WordWrap,
    CharWrap,
    Clip,
    TruncatingHead,
    TruncatingTail,
    TruncatingMiddle,
};

struct ParagraphStyle {
    // Extra space between the lines of the text.
    double lineSpacing { 0 };
    // Extra space above each paragraph.
    double paragraphSpacingBefore { 0 };
    TextAlignment alignment { TextAlignment::Natural };
    LineBreakMode lineBreakMode { LineBreakMode::WordWrap };

    bool operator==(const ParagraphStyle&) const = default;
};

}
