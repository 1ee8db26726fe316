#pragma once

// Text with a font, a colour and a paragraph style per range. Ranges count UTF-16 code units, as the app
// counts characters.

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/text_style.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct TextRange {
    size_t location { 0 };
    size_t length { 0 };

    bool operator==(const TextRange&) const = default;
    size_t end() const { return location + length; }
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<ParagraphStyle> paragraphStyle;

    static TextAttributes withFont(const Font& font)
    {
        TextAttributes t;
        t.font = font;
        return t;
    }
    static TextAttributes withColor(const Color& color)
    {
        TextAttributes t;
        t.foregroundColor = color;
        return t;
    }
    static TextAttributes withParagraphStyle(const ParagraphStyle& style)
    {
        TextAttributes t;
        t.paragraphStyle = style;
        return t;
    }

    bool operator==(const TextAttributes&) const = default;
    // The attributes of `other` that are set win over these.
    TextAttributes mergedWith(const TextAttributes& other) const;
};

class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return m_text; }
    // Length in UTF-16 code units.
    size_t length() const { return m_length; }
    bool empty() const { return m_text.empty(); }

    // Sets the given attributes over a range, keeping the others there. Ranges reaching past the end are cut.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    // Replaces every attribute over a range.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    void addFont(const Font& font, TextRange range) { addAttributes(TextAttributes::withFont(font), range); }
    void addForegroundColor(const Color& color, TextRange range)
    {
        addAttributes(TextAttributes::withColor(color), range);
    }
    void addParagraphStyle(const ParagraphStyle& style, TextRange range)
    {
        addAttributes(TextAttributes::withParagraphStyle(style), range);
    }

    void append(const AttributedString& other);
    // The text up to `bytes` bytes of its UTF-8 (taken back to the start of a character) with its
    // attributes; the whole text when it is no longer.
    AttributedString prefixOfBytes(size_t bytes) const;

    // The attributes at a UTF-16 index and, when asked, the range over which they hold.
    TextAttributes attributesAt(size_t index, TextRange* effectiveRange = nullptr) const;
    // The runs of equal attributes, in order, covering the whole text.
    const std::vector<Run>& runs() const { return m_runs; }

    // Byte offset in the UTF-8 text of a UTF-16 index (the text's size for indices at or past the end).
    size_t byteOffset(size_t utf16Index) const;

    bool operator==(const AttributedString& other) const
    {
        return m_text == other.m_text && runsEqual(other);
    }

private:
    bool runsEqual(const AttributedString& other) const;
    void splitAt(size_t index);
    void coalesce();
    // Applies update to the attributes of the range (clamped to the text), then merges equal neighbours.
    void updateAttributes(TextRange range, const std::function<void(TextAttributes&)>& update);

    std::string m_text;
    size_t m_length { 0 };
    std::vector<Run> m_runs;
};

}
