#pragma once

// The one text measuring service behind labels, sizeToFit, pages and the renderer. Text is laid out with
// Pango in one pinned font (Noto Sans CJK SC, regular and bold, loaded from its file through a private
// font configuration), so the same text gives the same size on every machine and every run. Results are
// kept in a cache; main thread only.

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_style.h"

#include <string>
#include <string_view>
#include <vector>

struct _cairo;

namespace platform {

// Option bits of bounded measuring, as the platform numbers them.
namespace DrawingOption {
constexpr int UsesLineFragmentOrigin = 1;
constexpr int UsesFontLeading = 2;
constexpr int TruncatesLastVisibleLine = 32;
}

struct TextLayoutOptions {
    // Lines wrap at this width; 0 or less lays every paragraph out on one line.
    double width { 0 };
    // Only lines ending within this height are kept (at least one); 0 or less keeps all.
    double maxHeight { 0 };
    // At most this many lines; 0 keeps all.
    int maximumLines { 0 };
    // Truncating modes put "…" into the last kept line when text is cut off; Clip and the wrapping modes
    // just cut. With one line, Clip does not wrap at all.
    LineBreakMode lineBreakMode { LineBreakMode::WordWrap };
    // For ranges without their own font or colour.
    Font defaultFont { Font::systemFont(12) };
    Color defaultColor { Color::black() };
    // Lines are placed by this alignment within the width given to draw(); ranges with a paragraph
    // style use the style's alignment unless it is Natural.
    TextAlignment alignment { TextAlignment::Left };
};

struct TextLine {
    // Bytes of the UTF-8 text shown on this line.
    size_t startByte { 0 };
    size_t byteLength { 0 };
    double y { 0 };
    double height { 0 };
    double baseline { 0 };
    double width { 0 };
    // The line ends in "…" (or was shortened by the truncating mode).
    bool truncated { false };
};

struct TextLayout {
    std::vector<TextLine> lines;
    // Width of the widest kept line, bottom of the last kept line.
    Size size;
    // Lines were dropped by the limits.
    bool cut { false };
    int totalLineCount { 0 };
};

class TextMeasure {
public:
    // The size of a text on one line (line breaks still start new lines); not rounded.
    static Size lineSize(std::string_view text, const Font& font);
    static Size lineSize(const AttributedString& text, const Font& defaultFont = Font::systemFont(12));

    // The size that a text takes within `limit`, wrapping by words at the limit's width. Without
    // UsesLineFragmentOrigin the text is measured on one line; with TruncatesLastVisibleLine only the lines
    // within the limit's height count. Not rounded.
    static Size boundingSize(std::string_view text, const Font& font, Size limit,
        int options = DrawingOption::UsesLineFragmentOrigin | DrawingOption::UsesFontLeading);
    static Size boundingSize(const AttributedString& text, Size limit,
        int options = DrawingOption::UsesLineFragmentOrigin | DrawingOption::UsesFontLeading,
        const Font& defaultFont = Font::systemFont(12));

    // The height of a text within a width with a paragraph style, taken up to the next whole point.
    static double roundedHeight(std::string_view text, const Font& font, double width, const ParagraphStyle& style);

    // Lays a text out with the given limits. A text longer than the limits can show is cut first (see
    // shownBytes), so a huge text costs no more than a full one.
    static TextLayout layout(const AttributedString& text, const TextLayoutOptions& options);

    // How many bytes of a text the limits of `options` can show at most, with the fonts scaled by
    // `fontScale`: `maximumLines` (or as many lines as `maxHeight` holds) of `width` (or of widestLine
    // when every paragraph is one line), each character at least narrowestAdvance of the smallest font
    // wide and each line at least one font size high, plus one character so that the layout still sees
    // the text go on and truncates. The text's size when the limits bound no line count.
    static size_t shownBytes(const AttributedString& text, const TextLayoutOptions& options, double fontScale = 1);
    static constexpr double widestLine = 20000;
    static constexpr double narrowestAdvance = 0.1;

    // Draws a text laid out with `options` (its width is the rectangle's) with its first line at the top
    // of `rect`, onto a cairo context whose user space is in points.
    static void draw(_cairo* cr, const AttributedString& text, const Rect& rect, TextLayoutOptions options);

    // The font file that the service loaded, for diagnostics.
    static std::string fontFile(bool bold);

    static void clearCache();
};

}
