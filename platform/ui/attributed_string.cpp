/*
 * Keeps the text as UTF-8 bytes and its attributes in runs measured in UTF-16 units, and converts
 * between the two by walking the bytes with utf8Step. An attribute change clamps its range to the
 * text and splits the runs at both ends so that every run lies wholly inside or outside it. It
 * then updates the runs inside, and coalesce drops empty runs and joins equal neighbours.
 * Appending shifts the other string's runs by this string's old length. A byte prefix is cut back
 * to a character start, and its runs are trimmed to the new length.
 */
#include "platform/ui/attributed_string.h"

#include <algorithm>

namespace platform {

namespace {

// Length in bytes of the UTF-8 sequence starting at `i` and the number of UTF-16 units it stands for.
// A malformed byte counts as one unit on its own.
struct Step {
    size_t bytes;
    size_t units;
};

// The lead byte's top bits give the count of continuation bytes. Only a four-byte sequence counts
// two UTF-16 units (a surrogate pair), so a lead byte matching 0xF0 followed by three continuation
// bytes gives {4, 2}.
Step utf8Step(const std::string& s, size_t i)
{
    auto byte = static_cast<unsigned char>(s[i]);
    size_t need = 0;
    if (byte < 0x80)
        return { 1, 1 };
    if ((byte & 0xE0) == 0xC0)
        need = 1;
    else if ((byte & 0xF0) == 0xE0)
        need = 2;
    else if ((byte & 0xF8) == 0xF0)
        need = 3;
    else
        return { 1, 1 };
    // The last continuation byte sits at i + need and must be inside the text; a sequence cut off
    // by the end counts as one malformed byte.
    if (i + need >= s.size())
        return { 1, 1 };
    for (size_t k = 1; k <= need; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return { 1, 1 };
    }
    return { need + 1, need == 3 ? size_t(2) : size_t(1) };
}

// Uses the same stepping as byteOffset, so lengths and offsets agree on malformed bytes.
size_t utf16Length(const std::string& s)
{
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        Step st = utf8Step(s, i);
        i += st.bytes;
        units += st.units;
    }
    return units;
}

}

TextAttributes TextAttributes::mergedWith(const TextAttributes& other) const
{
    TextAttributes result = *this;
    if (other.font)
        result.font = other.font;
    if (other.foregroundColor)
        result.foregroundColor = other.foregroundColor;
    if (other.paragraphStyle)
        result.paragraphStyle = other.paragraphStyle;
    return result;
}

// Empty text gets no run at all, so runs() is empty and attributesAt falls back to empty
// attributes.
AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : m_text(std::move(text))
    , m_length(utf16Length(m_text))
{
    if (m_length > 0)
        m_runs.push_back({ { 0, m_length }, std::move(attributes) });
}

// An index inside a surrogate pair lands after the whole character: for a four-byte character,
// index 1 stops the loop once units reaches 2, giving byte 4.
size_t AttributedString::byteOffset(size_t utf16Index) const
{
    size_t units = 0;
    size_t i = 0;
    while (i < m_text.size() && units < utf16Index) {
        Step st = utf8Step(m_text, i);
        i += st.bytes;
        units += st.units;
    }
    return i;
}

// Splits only when the index falls strictly inside a run, so an index on a boundary or past the
// end leaves the runs unchanged. For example, run {0,10} at index 4 becomes {0,4} followed by
// {4,6}, both with the same attributes.
void AttributedString::splitAt(size_t index)
{
    for (size_t r = 0; r < m_runs.size(); ++r) {
        Run& run = m_runs[r];
        if (index > run.range.location && index < run.range.end()) {
            Run tail { { index, run.range.end() - index }, run.attributes };
            run.range.length = index - run.range.location;
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, tail);
            return;
        }
    }
}

// Lengths are added to the previous run without checking locations, so this relies on the runs
// being in order and touching each other.
void AttributedString::coalesce()
{
    std::vector<Run> merged;
    for (auto& run : m_runs) {
        if (run.range.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().range.length += run.range.length;
        else
            merged.push_back(run);
    }
    m_runs = std::move(merged);
}

// Both ends are clamped: with length 5, range {3,10} becomes 3..5, and an empty or wholly outside
// range changes nothing.
void AttributedString::updateAttributes(TextRange range, const std::function<void(TextAttributes&)>& update)
{
    size_t start = std::min(range.location, m_length);
    size_t end = std::min(range.end(), m_length);
    if (start >= end)
        return;
    // After both splits, no run straddles start or end, so the containment test below picks
    // exactly the runs to update.
    splitAt(start);
    splitAt(end);
    for (auto& run : m_runs) {
        if (run.range.location >= start && run.range.end() <= end)
            update(run.attributes);
    }
    coalesce();
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range)
{
    updateAttributes(range, [&](TextAttributes& run) { run = run.mergedWith(attributes); });
}

void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range)
{
    updateAttributes(range, [&](TextAttributes& run) { run = attributes; });
}

// Example: with this length 3 and the other's run {0,2}, the appended run becomes {3,2}, and
// coalesce joins it to {0,3} when the attributes match.
void AttributedString::append(const AttributedString& other)
{
    size_t offset = m_length;
    m_text += other.m_text;
    m_length += other.m_length;
    for (auto run : other.m_runs) {
        run.range.location += offset;
        m_runs.push_back(run);
    }
    coalesce();
}

AttributedString AttributedString::prefixOfBytes(size_t bytes) const
{
    if (bytes >= m_text.size())
        return *this;
    // Moves back over continuation bytes (top bits 10) so the cut never splits a character.
    while (bytes > 0 && (static_cast<unsigned char>(m_text[bytes]) & 0xC0) == 0x80)
        --bytes;
    AttributedString result;
    result.m_text = m_text.substr(0, bytes);
    result.m_length = utf16Length(result.m_text);
    // The runs are in order, so the first run starting at or past the new length ends the loop;
    // the run that crosses it is shortened.
    for (const auto& run : m_runs) {
        if (run.range.location >= result.m_length)
            break;
        Run kept = run;
        kept.range.length = std::min(run.range.end(), result.m_length) - run.range.location;
        result.m_runs.push_back(std::move(kept));
    }
    return result;
}

// An index outside every run, including any index in empty text, gives empty attributes and the
// range {index, 0}.
TextAttributes AttributedString::attributesAt(size_t index, TextRange* effectiveRange) const
{
    for (auto& run : m_runs) {
        if (index >= run.range.location && index < run.range.end()) {
            if (effectiveRange)
                *effectiveRange = run.range;
            return run.attributes;
        }
    }
    if (effectiveRange)
        *effectiveRange = { index, 0 };
    return {};
}

bool AttributedString::runsEqual(const AttributedString& other) const
{
    if (m_runs.size() != other.m_runs.size())
        return false;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].range != other.m_runs[i].range || !(m_runs[i].attributes == other.m_runs[i].attributes))
            return false;
    }
    return true;
}

}
