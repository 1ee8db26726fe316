/*
 * Measures and draws attributed text with Pango on cairo, using one font family whose files are
 * loaded into a private fontconfig set. layout() cuts the text to an estimate of what could show,
 * builds a key from the shaping options and returns a cached TextLayout or builds one. build()
 * lays out the whole piece, keeps the lines that fit the line count and height limits, and can
 * replace the last line with a shortened one-line layout. draw() repeats build() on a context
 * matched to the cairo target, with colours, and places each line by its alignment. The
 * process-wide engine and the LRU cache are shared by every call.
 */
#include "platform/ui/text_measure.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace platform {

namespace {

constexpr const char* fontFamily = "Noto Sans CJK SC";

// Tries the fixed folders in order, then asks fontconfig. Returns an empty string when neither
// finds a file.
std::string findFontFile(bool bold)
{
    const char* name = bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc";
    const char* dirs[] = { "/usr/share/fonts/opentype/noto/", "/usr/share/fonts/noto-cjk/",
        "/usr/share/fonts/google-noto-cjk/", "/usr/share/fonts/truetype/noto/" };
    for (const char* dir : dirs) {
        std::string path = std::string(dir) + name;
        if (std::filesystem::exists(path))
            return path;
    }
    // Elsewhere: ask the system's font configuration where the family's file is.
    std::string found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fontFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_WEIGHT, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        // Takes the file of the first listed font that has one.
        for (int i = 0; i < set->nfont && found.empty(); ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                found = reinterpret_cast<const char*>(file);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// The Pango objects, made once for the whole process.
struct Engine {
    std::string regularFile;
    std::string boldFile;
    FcConfig* config { nullptr };
    PangoFontMap* fontMap { nullptr };
    PangoContext* context { nullptr };
    cairo_font_options_t* fontOptions { nullptr };

    Engine()
    {
        regularFile = findFontFile(false);
        boldFile = findFontFile(true);
        if (regularFile.empty())
            std::fprintf(stderr, "text: the font family %s is not installed (fonts-noto-cjk)\n", fontFamily);
        // A private configuration holding only the found files, so the family name resolves to
        // them alone. A missing file only produces the warning.
        config = FcConfigCreate();
        if (!regularFile.empty())
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(regularFile.c_str()));
        if (!boldFile.empty())
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(boldFile.c_str()));
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);

        fontOptions = cairo_font_options_create();
        // With unhinted metrics, 72 dpi and unrounded glyph positions, measured widths come out as
        // fractional points.
        cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(fontOptions, CAIRO_ANTIALIAS_GRAY);
        context = makeContext();
    }

    PangoContext* makeContext() const
    {
        PangoContext* ctx = pango_font_map_create_context(fontMap);
        pango_cairo_context_set_font_options(ctx, fontOptions);
        pango_cairo_context_set_resolution(ctx, 72);
        pango_context_set_round_glyph_positions(ctx, FALSE);
        // Every layout made from this context uses the same language and a left-to-right base
        // direction.
        pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
        pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
        return ctx;
    }
};

Engine& engine()
{
    // Kept for the whole process: fontconfig and Pango hold caches that outlive any owner anyway.
    static Engine* instance = new Engine;
    return *instance;
}

// PANGO_SCALE units per point. toPango rounds to the nearest unit, so 12.3 points becomes
// lround(12595.2) = 12595.
double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }
int toPango(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }

PangoFontDescription* describe(const Font& font)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, fontFamily);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Sizes are floored at 0.01, so a zero or negative size still gives a valid description. At 72
    // dpi an absolute size equals points.
    pango_font_description_set_absolute_size(desc, std::max(font.pointSize, 0.01) * PANGO_SCALE);
    return desc;
}

// Clamps to 0..1 and scales to 16 bits. For example, 0.5 gives lround(32767.5) = 32768.
guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

// Adds the fonts (and, when drawing, colours) of the runs to an attribute list over the given bytes.
// Ranges reaching `toByte` are stretched to `extendedLength` bytes of laid-out text, for an appended "…".
void addRunAttributes(PangoAttrList* list, const AttributedString& text, size_t fromByte, size_t toByte,
    size_t extendedLength, bool withColours)
{
    for (auto& run : text.runs()) {
        // Run ranges are converted to bytes, clipped to [fromByte, toByte) and made relative to
        // fromByte. Example: for bytes 10..20, a run over 15..30 becomes 5..extendedLength, so it
        // also covers an appended ellipsis.
        size_t start = text.byteOffset(run.range.location);
        size_t end = text.byteOffset(run.range.end());
        start = std::max(start, fromByte);
        end = std::min(end, toByte);
        if (start >= end)
            continue;
        auto place = [&](PangoAttribute* attr) {
            attr->start_index = static_cast<guint>(start - fromByte);
            attr->end_index = static_cast<guint>(end == toByte ? extendedLength : end - fromByte);
            pango_attr_list_insert(list, attr);
        };
        if (run.attributes.font) {
            PangoFontDescription* desc = describe(*run.attributes.font);
            // Pango copies the description into the attribute, so the local copy is freed.
            place(pango_attr_font_desc_new(desc));
            pango_font_description_free(desc);
        }
        if (withColours && run.attributes.foregroundColor) {
            const Color& c = *run.attributes.foregroundColor;
            place(pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)));
            place(pango_attr_foreground_alpha_new(channel(c.a)));
        }
    }
}

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

bool isTruncating(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingMiddle
        || mode == LineBreakMode::TruncatingTail;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::TruncatingHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncatingMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncatingTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

// Uses the first run, in list order, that ends after the byte. It returns the default style when
// that run has no paragraph style or no run reaches the byte.
ParagraphStyle styleAt(const AttributedString& text, size_t byte)
{
    for (auto& run : text.runs()) {
        if (text.byteOffset(run.range.end()) > byte) {
            if (run.attributes.paragraphStyle)
                return *run.attributes.paragraphStyle;
            break;
        }
    }
    return {};
}

// A laid-out text with the Pango objects still alive, for drawing.
struct Built {
    LayoutPtr layout;
    // The replacement of the last kept line when it was truncated.
    LayoutPtr truncatedLine;
    TextLayout result;
};

// With a replacement, that string becomes the layout text, but attributes still come from the
// original [fromByte, toByte) runs.
LayoutPtr makeLayout(PangoContext* ctx, const AttributedString& text, size_t fromByte, size_t toByte,
    const TextLayoutOptions& options, bool withColours, const std::string* replacement = nullptr)
{
    PangoLayout* layout = pango_layout_new(ctx);
    const std::string& s = text.string();
    if (replacement)
        pango_layout_set_text(layout, replacement->data(), static_cast<int>(replacement->size()));
    else
        pango_layout_set_text(layout, s.data() + fromByte, static_cast<int>(toByte - fromByte));
    PangoFontDescription* base = describe(options.defaultFont);
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);
    PangoAttrList* attrs = pango_attr_list_new();
    addRunAttributes(attrs, text, fromByte, toByte, replacement ? replacement->size() : toByte - fromByte, withColours);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    return LayoutPtr(layout);
}

Built build(PangoContext* ctx, const AttributedString& text, const TextLayoutOptions& options, bool withColours)
{
    Built built;
    const std::string& s = text.string();
    // A one-line clipped layout is never given a width, so it stays a single unwrapped line. A
    // width of zero or less also means no wrapping.
    bool oneLineClip = options.maximumLines == 1 && options.lineBreakMode == LineBreakMode::Clip;
    bool wraps = options.width > 0 && !oneLineClip;

    built.layout = makeLayout(ctx, text, 0, s.size(), options, withColours);
    PangoLayout* layout = built.layout.get();
    if (wraps) {
        pango_layout_set_width(layout, toPango(options.width));
        // CharWrap breaks anywhere. Every other mode breaks at words and falls back to characters
        // for words longer than a line.
        pango_layout_set_wrap(layout, options.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR
                                                                                        : PANGO_WRAP_WORD_CHAR);
    }
    // Only the style at the first byte sets line spacing, and it applies to the whole layout.
    ParagraphStyle first = styleAt(text, 0);
    if (first.lineSpacing != 0)
        pango_layout_set_spacing(layout, toPango(first.lineSpacing));

    // Every line, with the space before paragraphs added.
    std::vector<TextLine> lines;
    // Grows at each paragraph start and shifts that line and all later ones. Example: two
    // paragraphs with 6 points before each give +6 on the first and +12 from the second on.
    double extra = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (line->is_paragraph_start)
            extra += styleAt(text, static_cast<size_t>(line->start_index)).paragraphSpacingBefore;
        TextLine tl;
        tl.startByte = static_cast<size_t>(line->start_index);
        tl.byteLength = static_cast<size_t>(line->length);
        tl.y = fromPango(logical.y) + extra;
        tl.height = fromPango(logical.height);
        // The baseline is relative to the line's top.
        tl.baseline = fromPango(pango_layout_iter_get_baseline(iter) - logical.y);
        tl.width = fromPango(logical.width);
        lines.push_back(tl);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    TextLayout& result = built.result;
    result.totalLineCount = static_cast<int>(lines.size());
    size_t keep = lines.size();
    if (options.maximumLines > 0)
        keep = std::min(keep, static_cast<size_t>(options.maximumLines));
    if (options.maxHeight > 0) {
        size_t fit = 0;
        // Counts lines whose bottom fits, with a small tolerance. Example: 20-point lines with
        // maxHeight 45 have bottoms 20, 40 and 60, so 2 fit. At least one line is always kept.
        while (fit < keep && lines[fit].y + lines[fit].height <= options.maxHeight + 1e-6)
            ++fit;
        keep = std::max<size_t>(std::min(keep, fit), 1);
    }
    result.cut = keep < lines.size();
    lines.resize(keep);

    // The last kept line, when it was cut off or too wide: the rest of its paragraph on one line,
    // shortened by the truncating mode.
    TextLine& last = lines.back();
    bool tooWide = options.width > 0 && last.width > options.width + 1e-6;
    // Only truncating modes with a width shorten the line, and only when lines were dropped or the
    // last line is wider than the width.
    if (isTruncating(options.lineBreakMode) && options.width > 0 && (result.cut || tooWide)) {
        size_t from = last.startByte;
        // The rest of the paragraph runs to the next '\n'. A trailing '\r' is dropped, and "…" is
        // added when text follows, so even a fitting line shows that more text exists.
        size_t to = s.find('\n', from);
        if (to == std::string::npos)
            to = s.size();
        std::string piece = s.substr(from, to - from);
        if (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        if (to < s.size())
            piece += "\u2026";
        LayoutPtr one = makeLayout(ctx, text, from, to, options, withColours, &piece);
        pango_layout_set_width(one.get(), toPango(options.width));
        pango_layout_set_ellipsize(one.get(), ellipsizeFor(options.lineBreakMode));
        // Keeps the shortened text on one line so that Pango ellipsizes it instead of wrapping.
        pango_layout_set_single_paragraph_mode(one.get(), TRUE);
        PangoRectangle logical;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(one.get(), 0), nullptr, &logical);
        // Only the width changes. y, height and baseline stay those of the original line.
        last.width = fromPango(logical.width);
        last.truncated = true;
        built.truncatedLine = std::move(one);
    }

    double width = 0;
    for (auto& line : lines)
        width = std::max(width, line.width);
    // The width is the widest kept line and the height is the bottom of the last one. An empty
    // string reports a zero size, although Pango still yields one empty line.
    result.size = { width, lines.back().y + lines.back().height };
    result.lines = std::move(lines);
    if (s.empty())
        result.size = {};
    return built;
}

template<typename T>
void appendBytes(std::string& key, const T& value)
{
    // Only trivially copyable values can be appended as raw bytes.
    static_assert(std::is_trivially_copyable_v<T>);
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything that shapes the layout, as raw bytes (exact, and far cheaper than formatting numbers).
std::string cacheKey(const AttributedString& text, const TextLayoutOptions& o)
{
    // Colours and alignment are left out because measuring builds without colours and alignment
    // only affects drawing. -1.0 and '\2' mark an absent font or paragraph style.
    std::string key;
    key.reserve(text.string().size() + 40 + text.runs().size() * 40);
    appendBytes(key, o.width);
    appendBytes(key, o.maxHeight);
    appendBytes(key, o.maximumLines);
    appendBytes(key, static_cast<int>(o.lineBreakMode));
    appendBytes(key, o.defaultFont.pointSize);
    key += o.defaultFont.bold ? '\1' : '\0';
    for (auto& run : text.runs()) {
        const auto& a = run.attributes;
        appendBytes(key, run.range.location);
        appendBytes(key, run.range.length);
        appendBytes(key, a.font ? a.font->pointSize : -1.0);
        key += a.font ? (a.font->bold ? '\1' : '\0') : '\2';
        appendBytes(key, a.paragraphStyle ? a.paragraphStyle->lineSpacing : -1.0);
        appendBytes(key, a.paragraphStyle ? a.paragraphStyle->paragraphSpacingBefore : -1.0);
    }
    key += '|';
    key += text.string();
    return key;
}

// The layouts measured last, up to kCapacity of them; the one used longest ago leaves first.
class LayoutCache {
public:
    static constexpr std::size_t kCapacity = 20000;

    // splice moves the entry to the front without invalidating its iterator. The returned pointer
    // stays valid until the entry is evicted or the cache is cleared.
    const TextLayout* find(const std::string& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, it->second);
        return &it->second->second;
    }

    void insert(std::string key, TextLayout layout)
    {
        if (m_entries.size() >= kCapacity) {
            // The index is erased before the node goes, because its string_view key points into
            // that node's string.
            m_index.erase(m_entries.back().first);
            m_entries.pop_back();
        }
        m_entries.emplace_front(std::move(key), std::move(layout));
        // The view refers to the key now stored in the list node, which std::list never moves.
        m_index.emplace(m_entries.front().first, m_entries.begin());
    }

    void clear()
    {
        m_index.clear();
        m_entries.clear();
    }

private:
    using Entry = std::pair<std::string, TextLayout>;
    std::list<Entry> m_entries;   // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;   // keys live in m_entries
};

LayoutCache& cache()
{
    static LayoutCache layouts;
    return layouts;
}

// Example: Center with 100 available and a 60-wide line gives 20. Modes other than Center and
// Right give 0.
double alignmentOffset(TextAlignment alignment, double available, double lineWidth)
{
    switch (alignment) {
    case TextAlignment::Center:
        return (available - lineWidth) / 2;
    case TextAlignment::Right:
        return available - lineWidth;
    default:
        return 0;
    }
}

// The smallest size in use gives the most characters per line, so the estimate errs towards
// showing more.
double smallestFontSize(const AttributedString& text, const TextLayoutOptions& options)
{
    double smallest = options.defaultFont.pointSize;
    for (auto& run : text.runs()) {
        if (run.attributes.font)
            smallest = std::min(smallest, run.attributes.font->pointSize);
    }
    return std::max(smallest, 0.01);
}

// The text cut to what the options can show (the text itself when it all may show).
const AttributedString& shownPart(const AttributedString& text, const TextLayoutOptions& options,
    AttributedString& storage)
{
    size_t bytes = TextMeasure::shownBytes(text, options);
    if (bytes >= text.string().size())
        return text;
    storage = text.prefixOfBytes(bytes);
    return storage;
}

}

size_t TextMeasure::shownBytes(const AttributedString& text, const TextLayoutOptions& options, double fontScale)
{
    const std::string& s = text.string();
    // Estimates an upper bound of bytes that can show so that very long strings are not laid out
    // whole. The line count is maximumLines, further limited by maxHeight/font + 1. Example:
    // maxHeight 40 with a 10-point font allows 5 lines, and maximumLines 3 makes it 3.
    double font = smallestFontSize(text, options) * std::max(fontScale, 0.01);
    double lines = options.maximumLines > 0 ? options.maximumLines : 0;
    if (options.maxHeight > 0) {
        double fitting = std::ceil(options.maxHeight / font) + 1;
        lines = lines > 0 ? std::min(lines, fitting) : fitting;
    }
    // With no line or height limit the whole string may show.
    if (lines <= 0)
        return s.size();
    double lineWidth = options.width > 0 ? options.width : widestLine;
    double perLine = std::floor(lineWidth / (font * narrowestAdvance)) + 1;
    double characters = lines * perLine;
    if (characters >= static_cast<double>(s.size()))
        return s.size();
    // Up to that many characters, and no further than one character past the last line break that can show.
    auto limit = static_cast<size_t>(characters);
    size_t breaks = 0;
    size_t taken = 0;
    size_t at = 0;
    // Walks UTF-8 characters by skipping continuation bytes. Example: with one line and limit 2,
    // "a\nbcdef" sets the limit at the newline, takes one more character and returns 3 bytes,
    // "a\nb".
    while (at < s.size() && taken <= limit) {
        unsigned char c = static_cast<unsigned char>(s[at]);
        ++at;
        while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
            ++at;
        ++taken;
        if (c == '\n' && static_cast<double>(++breaks) >= lines)
            limit = taken;
    }
    return at;
}

TextLayout TextMeasure::layout(const AttributedString& fullText, const TextLayoutOptions& options)
{
    if (fullText.empty())
        return {};
    AttributedString storage;
    const AttributedString& text = shownPart(fullText, options, storage);
    // The key comes from the cut text, so long texts that differ only past the cut share an entry.
    auto key = cacheKey(text, options);
    auto& layouts = cache();
    if (const TextLayout* cached = layouts.find(key))
        return *cached;
    // Measuring never needs colours, which matches their absence from the key.
    Built built = build(engine().context, text, options, false);
    layouts.insert(std::move(key), built.result);
    return built.result;
}

Size TextMeasure::lineSize(std::string_view text, const Font& font)
{
    return lineSize(AttributedString(std::string(text)), font);
}

Size TextMeasure::lineSize(const AttributedString& text, const Font& defaultFont)
{
    TextLayoutOptions options;
    options.defaultFont = defaultFont;
    return layout(text, options).size;
}

Size TextMeasure::boundingSize(std::string_view text, const Font& font, Size limit, int options)
{
    return boundingSize(AttributedString(std::string(text)), limit, options, font);
}

Size TextMeasure::boundingSize(const AttributedString& text, Size limit, int options, const Font& defaultFont)
{
    TextLayoutOptions o;
    o.defaultFont = defaultFont;
    // Without UsesLineFragmentOrigin the text is measured unwrapped, breaking only at newlines.
    if (!(options & DrawingOption::UsesLineFragmentOrigin))
        return layout(text, o).size;
    // Widths of zero or less, or of 1e7 and above, count as unbounded. Heights are treated the
    // same way.
    if (limit.width > 0 && limit.width < 1e7)
        o.width = limit.width;
    if ((options & DrawingOption::TruncatesLastVisibleLine) && limit.height > 0 && limit.height < 1e7) {
        o.maxHeight = limit.height;
        o.lineBreakMode = LineBreakMode::TruncatingTail;
    }
    return layout(text, o).size;
}

double TextMeasure::roundedHeight(std::string_view text, const Font& font, double width, const ParagraphStyle& style)
{
    TextAttributes attributes = TextAttributes::withFont(font);
    attributes.paragraphStyle = style;
    AttributedString s { std::string(text), attributes };
    // The height 1e9 leaves the layout unbounded, and the result is rounded up to whole points.
    return std::ceil(boundingSize(s, { width, 1e9 }).height);
}

void TextMeasure::draw(_cairo* cr, const AttributedString& fullText, const Rect& rect, TextLayoutOptions options)
{
    if (fullText.empty())
        return;
    // Drawing always wraps and truncates to the rectangle's width.
    options.width = rect.width;
    AttributedString storage;
    const AttributedString& text = shownPart(fullText, options, storage);
    // A fresh context takes on the target's font options from cr, so the shared measuring context
    // is left unchanged.
    PangoContext* ctx = engine().makeContext();
    pango_cairo_update_context(cr, ctx);
    Built built = build(ctx, text, options, true);
    const Color& c = options.defaultColor;
    cairo_save(cr);
    // The default colour is the source, and run foreground attributes override it where they are
    // set.
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    for (size_t i = 0; i < built.result.lines.size(); ++i) {
        const TextLine& line = built.result.lines[i];
        TextAlignment alignment = options.alignment;
        ParagraphStyle style = styleAt(text, line.startByte);
        // A set paragraph style with an alignment other than Natural overrides the options'
        // alignment. A default style leaves it as it is.
        if (style.alignment != TextAlignment::Natural && style != ParagraphStyle {})
            alignment = style.alignment;
        double x = rect.x + alignmentOffset(alignment, rect.width, line.width);
        // Pango draws a line from its baseline, so the line's top and baseline are added to
        // rect.y.
        cairo_move_to(cr, x, rect.y + line.y + line.baseline);
        // A truncated last line is drawn from its one-line replacement layout.
        PangoLayoutLine* pl = line.truncated && built.truncatedLine
            ? pango_layout_get_line_readonly(built.truncatedLine.get(), 0)
            : pango_layout_get_line_readonly(built.layout.get(), static_cast<int>(i));
        if (pl)
            pango_cairo_show_layout_line(cr, pl);
    }
    cairo_restore(cr);
    g_object_unref(ctx);
}

std::string TextMeasure::fontFile(bool bold)
{
    // Empty when no file was found.
    return bold ? engine().boldFile : engine().regularFile;
}

void TextMeasure::clearCache()
{
    cache().clear();
}

}
