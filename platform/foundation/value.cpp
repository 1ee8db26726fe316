#include "platform/foundation/value.h"

#include "platform/foundation/char_codes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>

#if defined(__SSE2__)
#    include <emmintrin.h>
#endif

namespace platform {

namespace {

const Value& sharedNull()
{
    static const Value null;
    return null;
}

// Handed out by the non-const operator[] when there is nothing to refer to; reset on every use. It never
// becomes an object by indexing, so a reference into it cannot be left dangling by the next reset.
Value& scratchSlot()
{
    thread_local Value scratch;
    return scratch;
}

Value& scratchNull()
{
    Value& scratch = scratchSlot();
    scratch = Value();
    return scratch;
}

bool sameNumber(std::int64_t i, double d)
{
    // Exact: the double must be a whole number inside the int64 range.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return false;
    if (std::trunc(d) != d)
        return false;
    return static_cast<std::int64_t>(d) == i;
}

// First byte in [p, end) that ends a plain run inside a string: a quote, a backslash and, when strict,
// a control character. end when there is none.
template<bool Lenient>
const char* findStringSpecial(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i controlMax = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        if constexpr (!Lenient) {
            // byte <= 0x1F exactly when max(byte, 0x1F) == 0x1F (unsigned).
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_max_epu8(bytes, controlMax), controlMax));
        }
        int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        char c = *p;
        if (c == '"' || c == '\\')
            return p;
        if (!Lenient && static_cast<unsigned char>(c) < 0x20)
            return p;
    }
    return end;
}

}

// ---- Object ----

Object::Object(std::initializer_list<Member> members)
{
    m_members.reserve(members.size());
    for (const auto& member : members)
        set(member.first, member.second);
}

void Object::set(std::string_view key, Value value)
{
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    m_members.emplace_back(std::string(key), std::move(value));
}

bool Object::erase(std::string_view key)
{
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
        if (it->first == key) {
            m_members.erase(it);
            return true;
        }
    }
    return false;
}

Value& Object::operator[](std::string_view key)
{
    if (Value* existing = find(key))
        return *existing;
    return m_members.emplace_back(std::string(key), Value()).second;
}

const Value& Object::operator[](std::string_view key) const
{
    const Value* existing = find(key);
    return existing ? *existing : sharedNull();
}

bool Object::operator==(const Object& other) const
{
    if (m_members.size() != other.m_members.size())
        return false;
    // Usually both sides have the same order; compare pairwise until they differ, then look up the rest.
    std::size_t i = 0;
    for (; i < m_members.size(); ++i) {
        if (m_members[i].first != other.m_members[i].first)
            break;
        if (!(m_members[i].second == other.m_members[i].second))
            return false;
    }
    for (; i < m_members.size(); ++i) {
        const Value* theirs = other.find(m_members[i].first);
        if (!theirs || !(m_members[i].second == *theirs))
            return false;
    }
    return true;
}

// ---- Value: life cycle ----

Value::Value(unsigned long long u) noexcept
{
    if (u <= static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())) {
        m_kind = ValueKind::Integer;
        m_integer = static_cast<std::int64_t>(u);
    } else {
        m_kind = ValueKind::Double;
        m_double = static_cast<double>(u);
    }
}

Value::Value(const char* text)
{
    if (text) {
        new (&m_string) std::string(text);
        m_kind = ValueKind::String;
    }
}

Value::Value(const Value& other)
{
    copyFrom(other);
}

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        Value copy(other);   // other may live inside this value
        destroy();
        moveFrom(std::move(copy));
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        Value taken(std::move(other));   // other may live inside this value
        destroy();
        moveFrom(std::move(taken));
    }
    return *this;
}

// Expects this value to be destroyed (or fresh).
void Value::copyFrom(const Value& other)
{
    constructFrom(other);
}

Value Value::object(std::initializer_list<std::pair<std::string, Value>> members)
{
    return Value(Object(members));
}

Value Value::array(std::initializer_list<Value> elements)
{
    return Value(Array(elements));
}

// ---- Value: access ----

const std::string& Value::asString() const
{
    static const std::string empty;
    return m_kind == ValueKind::String ? m_string : empty;
}

const Array& Value::asArray() const
{
    static const Array empty;
    return m_kind == ValueKind::Array ? m_array : empty;
}

const Object& Value::asObject() const
{
    static const Object empty;
    return m_kind == ValueKind::Object ? m_object : empty;
}

Array& Value::makeArray()
{
    if (m_kind != ValueKind::Array) {
        destroy();
        new (&m_array) Array();
        m_kind = ValueKind::Array;
    }
    return m_array;
}

Object& Value::makeObject()
{
    if (m_kind != ValueKind::Object) {
        destroy();
        new (&m_object) Object();
        m_kind = ValueKind::Object;
    }
    return m_object;
}

const Value& Value::operator[](std::string_view key) const
{
    const Value* member = find(key);
    return member ? *member : sharedNull();
}

const Value& Value::operator[](std::size_t index) const
{
    if (m_kind == ValueKind::Array && index < m_array.size())
        return m_array[index];
    return sharedNull();
}

Value& Value::operator[](std::string_view key)
{
    if (m_kind == ValueKind::Null && this != &scratchSlot())
        makeObject();
    if (m_kind == ValueKind::Object)
        return m_object[key];
    return scratchNull();
}

Value& Value::operator[](std::size_t index)
{
    if (m_kind == ValueKind::Array && index < m_array.size())
        return m_array[index];
    return scratchNull();
}

void Value::set(std::string_view key, Value v)
{
    makeObject().set(key, std::move(v));
}

void Value::erase(std::string_view key)
{
    if (m_kind == ValueKind::Object)
        m_object.erase(key);
}

void Value::push_back(Value v)
{
    makeArray().push_back(std::move(v));
}

bool Value::operator==(const Value& other) const
{
    if (m_kind != other.m_kind) {
        if (m_kind == ValueKind::Integer && other.m_kind == ValueKind::Double)
            return sameNumber(m_integer, other.m_double);
        if (m_kind == ValueKind::Double && other.m_kind == ValueKind::Integer)
            return sameNumber(other.m_integer, m_double);
        return false;
    }
    switch (m_kind) {
    case ValueKind::Null:
        return true;
    case ValueKind::Bool:
        return m_bool == other.m_bool;
    case ValueKind::Integer:
        return m_integer == other.m_integer;
    case ValueKind::Double:
        return m_double == other.m_double;
    case ValueKind::String:
        return m_string == other.m_string;
    case ValueKind::Array:
        return m_array == other.m_array;
    case ValueKind::Object:
        return m_object == other.m_object;
    }
    return false;
}

// ---- writing ----

namespace {

// For the bytes that need one: the letter of the short escape, or 'u' for \u00XX.
constexpr auto kEscapeTable = [] {
    std::array<char, 256> table {};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

void writeString(std::string& out, std::string_view text)
{
    out.push_back('"');
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        const char* special = findStringSpecial<false>(p, end);
        out.append(p, special);
        if (special == end)
            break;
        char escape = kEscapeTable[static_cast<unsigned char>(*special)];
        out.push_back('\\');
        if (escape == 'u') {
            static constexpr char kHex[] = "0123456789abcdef";
            unsigned char c = static_cast<unsigned char>(*special);
            char unit[5] = { 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF] };
            out.append(unit, sizeof unit);
        } else {
            out.push_back(escape);
        }
        p = special + 1;
    }
    out.push_back('"');
}

void writeDouble(std::string& out, double d)
{
    if (!std::isfinite(d)) {
        out.append("null");
        return;
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    std::string_view text(buffer, result.ptr - buffer);
    out.append(text);
    if (text.find_first_of(".e") == std::string_view::npos)
        out.append(".0");
}

void writeNewline(std::string& out, int indent, int level)
{
    out.push_back('\n');
    out.append(static_cast<std::size_t>(indent) * level, ' ');
}

void writeValue(std::string& out, const Value& value, int indent, int level)
{
    switch (value.kind()) {
    case ValueKind::Null:
        out.append("null");
        break;
    case ValueKind::Bool:
        out.append(value.asBool() ? "true" : "false");
        break;
    case ValueKind::Integer: {
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asInteger());
        out.append(buffer, result.ptr);
        break;
    }
    case ValueKind::Double:
        writeDouble(out, value.asDouble());
        break;
    case ValueKind::String:
        writeString(out, value.asString());
        break;
    case ValueKind::Array: {
        const Array& array = value.asArray();
        if (array.empty()) {
            out.append("[]");
            break;
        }
        out.push_back('[');
        bool first = true;
        for (const Value& element : array) {
            if (!first)
                out.push_back(',');
            first = false;
            if (indent >= 0)
                writeNewline(out, indent, level + 1);
            writeValue(out, element, indent, level + 1);
        }
        if (indent >= 0)
            writeNewline(out, indent, level);
        out.push_back(']');
        break;
    }
    case ValueKind::Object: {
        const Object& object = value.asObject();
        if (object.empty()) {
            out.append("{}");
            break;
        }
        out.push_back('{');
        bool first = true;
        for (const auto& [key, member] : object) {
            if (!first)
                out.push_back(',');
            first = false;
            if (indent >= 0)
                writeNewline(out, indent, level + 1);
            writeString(out, key);
            out.append(indent >= 0 ? ": " : ":");
            writeValue(out, member, indent, level + 1);
        }
        if (indent >= 0)
            writeNewline(out, indent, level);
        out.push_back('}');
        break;
    }
    }
}

// Length of the text without escapes; lets dump() allocate once.
std::size_t estimateSize(const Value& value, int indent, int level)
{
    std::size_t newline = indent >= 0 ? 1 + static_cast<std::size_t>(indent) * (level + 1) : 0;
    switch (value.kind()) {
    case ValueKind::String:
        return value.asString().size() + 2;
    case ValueKind::Array: {
        std::size_t size = 2 + newline;
        for (const Value& element : value.asArray())
            size += 1 + newline + estimateSize(element, indent, level + 1);
        return size;
    }
    case ValueKind::Object: {
        std::size_t size = 2 + newline;
        for (const auto& [key, member] : value.asObject())
            size += key.size() + 5 + newline + estimateSize(member, indent, level + 1);
        return size;
    }
    default:
        return 8;
    }
}

}

std::string Value::dump(int indent) const
{
    std::string out;
    out.reserve(estimateSize(*this, indent, 0) + 16);
    writeValue(out, *this, indent, 0);
    return out;
}

// ---- reading ----

namespace detail {

namespace {

bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

// A decimal number text that std::from_chars found out of range: true when it is too large (not too
// close to zero). The text has the JSON number form.
bool overflows(const char* p, const char* end)
{
    if (p < end && *p == '-')
        ++p;
    // Position of the first significant digit relative to the decimal point.
    long magnitude = 0;
    bool seenSignificant = false;
    bool afterPoint = false;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        if (!seenSignificant) {
            if (*p == '0') {
                if (afterPoint)
                    --magnitude;
                continue;
            }
            seenSignificant = true;
            if (afterPoint)
                --magnitude;
            continue;
        }
        if (!afterPoint)
            ++magnitude;
    }
    long exponent = 0;
    if (p < end) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        for (; p < end; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 100000L);
        if (negative)
            exponent = -exponent;
    }
    return seenSignificant && magnitude + exponent > 0;
}

}

// Reads in two passes over the text. The first checks the whole grammar and notes, in document order,
// the element count of every list and object and the length of every string; the second builds the
// value tree from that: each container is allocated once at its final size and every value is built
// in its final place, so nothing is moved or reallocated on the way.
template<bool Lenient>
class JsonParser {
public:
    explicit JsonParser(std::string_view text)
        : m_begin(text.data())
        , m_p(text.data())
        , m_end(text.data() + text.size())
        , m_notes(notesBuffer())
    {
        m_notes.clear();
    }

    ~JsonParser()
    {
        // The buffer is kept for the next reply unless a huge text made it large.
        if (m_notes.capacity() > kKeptNotes)
            std::vector<std::uint32_t>().swap(m_notes);
    }

    JsonParser(const JsonParser&) = delete;
    JsonParser& operator=(const JsonParser&) = delete;

    std::optional<Value> run()
    {
        skipWhitespace();
        if (!scanValue(0))
            return std::nullopt;
        skipWhitespace();
        if (m_p != m_end)
            return std::nullopt;

        m_p = m_begin;
        m_note = 0;
        std::optional<Value> result(std::in_place);
        skipWhitespace();
        buildValue(*result);
        return result;
    }

private:
    // A string's note: its length in the text, with this bit set when it has escapes.
    static constexpr std::uint32_t kEscaped = 0x80000000u;
    static constexpr std::size_t kKeptNotes = 1u << 20;

    static std::vector<std::uint32_t>& notesBuffer()
    {
        thread_local std::vector<std::uint32_t> notes;
        return notes;
    }

    void skipWhitespace()
    {
        while (m_p < m_end) {
            char c = *m_p;
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return;
            ++m_p;
        }
    }

    bool matchLiteral(std::string_view literal)
    {
        if (static_cast<std::size_t>(m_end - m_p) < literal.size() || std::memcmp(m_p, literal.data(), literal.size()) != 0)
            return false;
        m_p += literal.size();
        return true;
    }

    // "null" in any letter case.
    bool matchNullAnyCase()
    {
        if (m_end - m_p < 4)
            return false;
        if ((m_p[0] | 0x20) != 'n' || (m_p[1] | 0x20) != 'u' || (m_p[2] | 0x20) != 'l' || (m_p[3] | 0x20) != 'l')
            return false;
        m_p += 4;
        return true;
    }

    // ---- first pass: check the grammar, note counts and lengths ----

    bool scanValue(int depth)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"':
            return scanString();
        case '{':
            return scanObject(depth + 1);
        case '[':
            return scanArray(depth + 1);
        case 't':
            return matchLiteral("true");
        case 'f':
            return matchLiteral("false");
        case 'n':
        case 'N':
            if constexpr (Lenient)
                return matchNullAnyCase();
            else
                return matchLiteral("null");
        default:
            return scanNumber();
        }
    }

    bool scanArray(int depth)
    {
        if (depth > Value::kMaxDepth)
            return false;
        ++m_p;
        std::size_t note = m_notes.size();
        m_notes.push_back(0);
        skipWhitespace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        std::uint32_t count = 0;
        for (;;) {
            if (!scanValue(depth))
                return false;
            ++count;
            skipWhitespace();
            if (m_p == m_end)
                return false;
            char c = *m_p++;
            if (c == ']')
                break;
            if (c != ',')
                return false;
            skipWhitespace();
        }
        m_notes[note] = count;
        return true;
    }

    bool scanObject(int depth)
    {
        if (depth > Value::kMaxDepth)
            return false;
        ++m_p;
        std::size_t note = m_notes.size();
        m_notes.push_back(0);
        skipWhitespace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        std::uint32_t count = 0;
        for (;;) {
            if (m_p == m_end)
                return false;
            if (*m_p == '"') {
                if (!scanString())
                    return false;
            } else if (!(Lenient && matchNullAnyCase())) {
                return false;
            }
            skipWhitespace();
            if (m_p == m_end || *m_p != ':')
                return false;
            ++m_p;
            skipWhitespace();
            if (!scanValue(depth))
                return false;
            ++count;
            skipWhitespace();
            if (m_p == m_end)
                return false;
            char c = *m_p++;
            if (c == '}')
                break;
            if (c != ',')
                return false;
            skipWhitespace();
        }
        m_notes[note] = count;
        return true;
    }

    // At the opening quote.
    bool scanString()
    {
        const char* start = ++m_p;
        bool escaped = false;
        for (;;) {
            const char* special = findStringSpecial<Lenient>(m_p, m_end);
            if (special == m_end)
                return false;
            m_p = special;
            if (*special == '"')
                break;
            if (*special != '\\')
                return false;   // a raw control character in strict mode
            escaped = true;
            m_buffer.clear();
            if (!appendEscape())
                return false;
        }
        std::size_t length = static_cast<std::size_t>(m_p - start);
        if (length >= kEscaped)
            return false;
        m_notes.push_back(static_cast<std::uint32_t>(length) | (escaped ? kEscaped : 0));
        ++m_p;
        return true;
    }

    bool scanNumber()
    {
        const char* p = m_p;
        if (*p == '-' && ++p == m_end)
            return false;
        if (*p == '0') {
            ++p;
        } else if (isDigit(*p)) {
            while (p < m_end && isDigit(*p))
                ++p;
        } else {
            return false;
        }
        if (p < m_end && *p == '.') {
            ++p;
            if (p == m_end || !isDigit(*p))
                return false;
            while (p < m_end && isDigit(*p))
                ++p;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            if (p == m_end || !isDigit(*p))
                return false;
            while (p < m_end && isDigit(*p))
                ++p;
        }
        m_p = p;
        return true;
    }

    bool readHex4(std::uint32_t& value)
    {
        if (m_end - m_p < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = hexDigitValue(m_p[i]);
            if (digit < 0)
                return false;
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        m_p += 4;
        return true;
    }

    // At a backslash: appends the escaped character to m_buffer.
    bool appendEscape()
    {
        ++m_p;
        if (m_p == m_end)
            return false;
        char c = *m_p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            m_buffer.push_back(c);
            return true;
        case 'b':
            m_buffer.push_back('\b');
            return true;
        case 'f':
            m_buffer.push_back('\f');
            return true;
        case 'n':
            m_buffer.push_back('\n');
            return true;
        case 'r':
            m_buffer.push_back('\r');
            return true;
        case 't':
            m_buffer.push_back('\t');
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        std::uint32_t unit;
        if (!readHex4(unit))
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const char* afterHigh = m_p;
            std::uint32_t low;
            if (m_end - m_p >= 2 && m_p[0] == '\\' && m_p[1] == 'u') {
                m_p += 2;
                if (!readHex4(low))
                    return false;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    appendUtf8(m_buffer, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    return true;
                }
            }
            m_p = afterHigh;   // the next escape, if any, is read on its own
            if (!Lenient)
                return false;
            unit = 0xFFFD;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (!Lenient)
                return false;
            unit = 0xFFFD;
        }
        appendUtf8(m_buffer, unit);
        return true;
    }

    // ---- second pass: build; the text is known to be well-formed ----

    // At the opening quote of a string: its contents, as a view of the text or, with escapes, of
    // m_buffer (valid until the next string).
    std::string_view takeString()
    {
        std::uint32_t note = m_notes[m_note++];
        const char* start = m_p + 1;
        std::size_t length = note & ~kEscaped;
        m_p = start + length + 1;
        if (!(note & kEscaped))
            return std::string_view(start, length);
        m_buffer.clear();
        const char* end = start + length;
        const char* p = start;
        while (p < end) {
            const char* special = std::find(p, end, '\\');
            m_buffer.append(p, special);
            if (special == end)
                break;
            const char* resume = m_p;
            m_p = special;
            appendEscape();
            p = m_p;
            m_p = resume;
        }
        return m_buffer;
    }

    void buildValue(Value& slot)
    {
        switch (*m_p) {
        case '"': {
            std::string_view text = takeString();
            new (&slot.m_string) std::string(text);
            slot.m_kind = ValueKind::String;
            return;
        }
        case '{':
            buildObject(slot);
            return;
        case '[':
            buildArray(slot);
            return;
        case 't':
            m_p += 4;
            slot.m_bool = true;
            slot.m_kind = ValueKind::Bool;
            return;
        case 'f':
            m_p += 5;
            slot.m_bool = false;
            slot.m_kind = ValueKind::Bool;
            return;
        case 'n':
        case 'N':
            m_p += 4;
            if constexpr (Lenient) {
                new (&slot.m_string) std::string();
                slot.m_kind = ValueKind::String;
            }
            return;
        default:
            buildNumber(slot);
            return;
        }
    }

    // At the opening bracket: the container's element count. Moves past the bracket, and past the
    // closing one too when the container is empty.
    std::uint32_t enterContainer()
    {
        std::uint32_t count = m_notes[m_note++];
        ++m_p;
        skipWhitespace();
        if (count == 0)
            ++m_p;
        return count;
    }

    // After an element: past the ',' or the closing bracket and the whitespace around it.
    void passSeparator()
    {
        skipWhitespace();
        ++m_p;
        skipWhitespace();
    }

    void buildArray(Value& slot)
    {
        Array& array = *new (&slot.m_array) Array();
        slot.m_kind = ValueKind::Array;
        std::uint32_t count = enterContainer();
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            buildValue(array.emplace_back());
            passSeparator();
        }
    }

    static unsigned keyBit(std::string_view key)
    {
        unsigned hash = static_cast<unsigned>(key.size()) * 31u;
        if (!key.empty())
            hash += static_cast<unsigned char>(key.front()) * 7u + static_cast<unsigned char>(key.back());
        return hash & 63u;
    }

    void buildObject(Value& slot)
    {
        Object& object = *new (&slot.m_object) Object();
        slot.m_kind = ValueKind::Object;
        std::uint32_t count = enterContainer();
        auto& members = object.m_members;
        members.reserve(count);
        std::uint64_t keysSeen = 0;   // one bit per key hash: a repeated key is looked for only on a hit
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string_view key;
            if (*m_p == '"')
                key = takeString();
            else
                m_p += 4;   // a null literal in the place of the key: the key ""
            skipWhitespace();
            ++m_p;   // ':'
            skipWhitespace();

            std::uint64_t bit = std::uint64_t(1) << keyBit(key);
            Value* repeated = (keysSeen & bit) ? object.find(key) : nullptr;
            keysSeen |= bit;
            if (repeated) {
                // A repeated key keeps its first place and takes the last value.
                Value value;
                buildValue(value);
                *repeated = std::move(value);
            } else {
                buildValue(members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()).second);
            }
            passSeparator();
        }
    }

    void buildNumber(Value& slot)
    {
        const char* start = m_p;
        const char* p = m_p;
        bool negative = false;
        if (*p == '-') {
            negative = true;
            ++p;
        }
        std::uint64_t mantissa = 0;
        const char* digits = p;
        while (p < m_end && isDigit(*p)) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');   // wraps beyond 19 digits; checked below
            ++p;
        }
        std::size_t digitCount = static_cast<std::size_t>(p - digits);
        bool whole = true;
        if (p < m_end && *p == '.') {
            whole = false;
            ++p;
            while (p < m_end && isDigit(*p))
                ++p;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            whole = false;
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            while (p < m_end && isDigit(*p))
                ++p;
        }
        m_p = p;

        if (whole && digitCount <= 19) {
            constexpr std::uint64_t kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (!negative && mantissa <= kInt64Max) {
                slot.m_integer = static_cast<std::int64_t>(mantissa);
                slot.m_kind = ValueKind::Integer;
                return;
            }
            if (negative && mantissa <= kInt64Max + 1) {
                slot.m_integer = mantissa == kInt64Max + 1 ? std::numeric_limits<std::int64_t>::min()
                                                           : -static_cast<std::int64_t>(mantissa);
                slot.m_kind = ValueKind::Integer;
                return;
            }
        }
        double d = 0;
        auto result = std::from_chars(start, p, d);
        if (result.ec == std::errc::result_out_of_range) {
            // Too large saturates at the largest double (it writes back as a number, unlike infinity);
            // too close to zero gives 0.
            d = overflows(start, p) ? std::numeric_limits<double>::max() : 0.0;
            if (negative)
                d = -d;
        }
        slot.m_double = d;
        slot.m_kind = ValueKind::Double;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    std::vector<std::uint32_t>& m_notes;   // element counts and string lengths, in document order
    std::size_t m_note { 0 };              // the next note the second pass takes
    std::string m_buffer;                  // the last string that had escapes
};

}

std::optional<Value> Value::parse(std::string_view text)
{
    return detail::JsonParser<false>(text).run();
}

std::optional<Value> parseLenient(std::string_view text)
{
    // A leading UTF-8 byte-order mark is not part of the reply.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return detail::JsonParser<true>(text).run();
}

}
