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
// a control character. end when there is none. `isQuote` tells whether it is the quote, without a second
// look at the byte.
template<bool Lenient>
const char* findStringSpecial(const char* p, const char* end, bool& isQuote)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i controlMax = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
        __m128i others = _mm_cmpeq_epi8(bytes, backslash);
        if constexpr (!Lenient) {
            // byte <= 0x1F exactly when max(byte, 0x1F) == 0x1F (unsigned).
            others = _mm_or_si128(others, _mm_cmpeq_epi8(_mm_max_epu8(bytes, controlMax), controlMax));
        }
        unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(others)) | quotes;
        if (stops != 0) {
            isQuote = (quotes & stops & (0u - stops)) != 0;
            return p + __builtin_ctz(stops);
        }
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        char c = *p;
        if (c == '"' || c == '\\' || (!Lenient && static_cast<unsigned char>(c) < 0x20)) {
            isQuote = c == '"';
            return p;
        }
    }
    isQuote = false;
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

void Value::releaseContainer() noexcept
{
    if (m_kind == ValueKind::Array)
        m_array.~vector();
    else
        m_object.~Object();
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
        bool isQuote;
        const char* special = findStringSpecial<false>(p, end, isQuote);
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

// Reads in two passes. The first goes over the text once: it checks the whole grammar and writes a tape,
// one token per value and key in document order, with everything the tree needs: the element count of
// every list and object, where every string is (in the text, or decoded into a side buffer when it has
// escapes) and the value of every number. The second builds the value tree from the tape alone: each
// container is allocated once at its final size and every value is built in its final place, so nothing
// is read twice, moved or reallocated on the way.
template<bool Lenient>
class JsonParser {
public:
    explicit JsonParser(std::string_view text)
        : m_begin(text.data())
        , m_p(text.data())
        , m_end(text.data() + text.size())
        , m_scratch(scratch())
    {
        m_scratch.decoded.clear();
        m_out = m_scratch.tape.data();
        m_outEnd = m_out + m_scratch.tape.size();
    }

    ~JsonParser()
    {
        // The buffers are kept for the next reply unless a huge text made them large.
        if (m_scratch.tape.size() > kKeptTokens)
            std::vector<Token>().swap(m_scratch.tape);
        if (m_scratch.decoded.capacity() > kKeptDecoded)
            std::string().swap(m_scratch.decoded);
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

        m_token = m_scratch.tape.data();
        m_decoded = m_scratch.decoded.data();
        std::optional<Value> result(std::in_place);
        buildValue(*result);
        return result;
    }

private:
    enum class Tag : std::uint32_t {
        Null,          // strict null
        EmptyString,   // a lenient null
        True,
        False,
        Integer,       // payload: the int64
        Double,        // payload: the double
        Text,          // size bytes at payload in the text
        Decoded,       // size bytes at payload in the decoded buffer (a string with escapes)
        Array,         // size elements follow
        Object,        // size (key, value) pairs follow; a key is a Text, Decoded or EmptyString token
    };
    struct Token {
        Tag tag;
        std::uint32_t size;
        union {
            std::uint64_t offset;
            std::int64_t integer;
            double real;
        };
    };
    struct Scratch {
        std::vector<Token> tape;
        std::string decoded;   // the decoded contents of strings with escapes, one after another
    };

    static constexpr std::size_t kKeptTokens = std::size_t(1) << 16;
    static constexpr std::size_t kKeptDecoded = std::size_t(1) << 20;

    static Scratch& scratch()
    {
        thread_local Scratch buffers;
        return buffers;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    void skipWhitespace()
    {
        // Compact replies have none: one comparison for the usual case.
        if (m_p < m_end && static_cast<unsigned char>(*m_p) > ' ')
            return;
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    Token& push(Tag tag, std::uint32_t size = 0)
    {
        if (m_out == m_outEnd) [[unlikely]]
            grow();
        Token& token = *m_out++;
        token.tag = tag;
        token.size = size;
        token.offset = 0;
        return token;
    }

    [[gnu::noinline]] void grow()
    {
        std::vector<Token>& tape = m_scratch.tape;
        std::size_t used = static_cast<std::size_t>(m_out - tape.data());
        tape.resize(std::max<std::size_t>(256, tape.size() * 2));
        m_out = tape.data() + used;
        m_outEnd = tape.data() + tape.size();
    }

    std::size_t tokenCount() const { return static_cast<std::size_t>(m_out - m_scratch.tape.data()); }

    bool matchLiteral(std::string_view literal)
    {
        if (static_cast<std::size_t>(m_end - m_p) < literal.size() || std::memcmp(m_p, literal.data(), literal.size()) != 0)
            return false;
        m_p += literal.size();
        return true;
    }

    // A null literal: "null" when strict, in any letter case when lenient (then it reads as "").
    bool scanNull()
    {
        if constexpr (Lenient) {
            if (m_end - m_p < 4 || (m_p[0] | 0x20) != 'n' || (m_p[1] | 0x20) != 'u' || (m_p[2] | 0x20) != 'l'
                || (m_p[3] | 0x20) != 'l')
                return false;
            m_p += 4;
            push(Tag::EmptyString);
            return true;
        } else {
            if (!matchLiteral("null"))
                return false;
            push(Tag::Null);
            return true;
        }
    }

    // ---- first pass: check the grammar, write the tape ----

    // One value at m_p. Inlined into the container loops; only nested containers are calls.
    [[gnu::always_inline]] inline bool scanValue(int depth)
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
            if (!matchLiteral("true"))
                return false;
            push(Tag::True);
            return true;
        case 'f':
            if (!matchLiteral("false"))
                return false;
            push(Tag::False);
            return true;
        case 'n':
        case 'N':
            return scanNull();
        default:
            return scanNumber();
        }
    }

    // After an element: true at the end of the container (past the closing bracket), false past a ','
    // (and the whitespace after it). `failed` is set on anything else.
    [[gnu::always_inline]] inline bool scanSeparator(char close, bool& failed)
    {
        skipWhitespace();
        if (m_p == m_end) {
            failed = true;
            return true;
        }
        char c = *m_p++;
        if (c == close)
            return true;
        if (c != ',') {
            failed = true;
            return true;
        }
        skipWhitespace();
        return false;
    }

    [[gnu::noinline]] bool scanArray(int depth)
    {
        if (depth > Value::kMaxDepth)
            return false;
        ++m_p;
        std::size_t token = tokenCount();
        push(Tag::Array);
        skipWhitespace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        std::size_t count = 0;
        bool failed = false;
        do {
            if (!scanValue(depth))
                return false;
            ++count;
        } while (!scanSeparator(']', failed));
        if (failed || count > std::numeric_limits<std::uint32_t>::max())
            return false;
        m_scratch.tape[token].size = static_cast<std::uint32_t>(count);
        return true;
    }

    [[gnu::noinline]] bool scanObject(int depth)
    {
        if (depth > Value::kMaxDepth)
            return false;
        ++m_p;
        std::size_t token = tokenCount();
        push(Tag::Object);
        skipWhitespace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        std::size_t count = 0;
        bool failed = false;
        do {
            if (m_p == m_end)
                return false;
            if (*m_p == '"') {
                if (!scanString())
                    return false;
            } else if (!(Lenient && scanNull())) {
                return false;   // a lenient null in the place of a key is the key ""
            }
            skipWhitespace();
            if (m_p == m_end || *m_p != ':')
                return false;
            ++m_p;
            skipWhitespace();
            if (!scanValue(depth))
                return false;
            ++count;
        } while (!scanSeparator('}', failed));
        if (failed || count > std::numeric_limits<std::uint32_t>::max())
            return false;
        m_scratch.tape[token].size = static_cast<std::uint32_t>(count);
        return true;
    }

    // At the opening quote.
    [[gnu::always_inline]] inline bool scanString()
    {
        const char* start = ++m_p;
        bool isQuote;
        const char* special = findStringSpecial<Lenient>(start, m_end, isQuote);
        if (isQuote) {
            // The common case: no escapes, a view of the text.
            std::size_t length = static_cast<std::size_t>(special - start);
            if (length > std::numeric_limits<std::uint32_t>::max())
                return false;
            push(Tag::Text, static_cast<std::uint32_t>(length)).offset = static_cast<std::uint64_t>(start - m_begin);
            m_p = special + 1;
            return true;
        }
        return scanEscapedString(special);
    }

    // The rest of a string that has escapes (or, when strict, a raw control character) at `special`,
    // decoded into the side buffer; m_p is at the start of its contents.
    [[gnu::noinline]] bool scanEscapedString(const char* special)
    {
        bool isQuote;
        std::string& decoded = m_scratch.decoded;
        std::size_t offset = decoded.size();
        for (;;) {
            if (special == m_end)
                return false;
            decoded.append(m_p, special);
            m_p = special;
            if (*special == '"')
                break;
            if (*special != '\\')
                return false;   // a raw control character in strict mode
            if (!appendEscape(decoded))
                return false;
            special = findStringSpecial<Lenient>(m_p, m_end, isQuote);
        }
        std::size_t length = decoded.size() - offset;
        if (length > std::numeric_limits<std::uint32_t>::max())
            return false;
        push(Tag::Decoded, static_cast<std::uint32_t>(length)).offset = offset;
        ++m_p;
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

    // At a backslash: appends the escaped character.
    bool appendEscape(std::string& out)
    {
        ++m_p;
        if (m_p == m_end)
            return false;
        char c = *m_p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out.push_back(c);
            return true;
        case 'b':
            out.push_back('\b');
            return true;
        case 'f':
            out.push_back('\f');
            return true;
        case 'n':
            out.push_back('\n');
            return true;
        case 'r':
            out.push_back('\r');
            return true;
        case 't':
            out.push_back('\t');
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
                    appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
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
        appendUtf8(out, unit);
        return true;
    }

    // Integers that fit int64 stay integers; everything else is a double, exact decimal texts of up to 19
    // digits with a small exponent computed directly, the rest by std::from_chars.
    [[gnu::always_inline]] inline bool scanNumber()
    {
        const char* start = m_p;
        const char* p = m_p;
        bool negative = false;
        if (*p == '-') {
            negative = true;
            if (++p == m_end)
                return false;
        }
        std::uint64_t mantissa = 0;
        const char* digits = p;
        if (*p == '0') {
            ++p;
        } else if (isDigit(*p)) {
            while (p < m_end && isDigit(*p)) {
                mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');   // wraps beyond 19 digits; checked below
                ++p;
            }
        } else {
            return false;
        }
        std::size_t digitCount = static_cast<std::size_t>(p - digits);
        if (p == m_end || (*p != '.' && *p != 'e' && *p != 'E')) {
            m_p = p;
            constexpr std::uint64_t kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (digitCount <= 19 && mantissa <= kInt64Max + (negative ? 1 : 0)) {
                std::int64_t integer = mantissa == kInt64Max + 1 ? std::numeric_limits<std::int64_t>::min()
                    : negative                                   ? -static_cast<std::int64_t>(mantissa)
                                                                 : static_cast<std::int64_t>(mantissa);
                push(Tag::Integer).integer = integer;
                return true;
            }
            pushDouble(start, p, negative, 0, 0, false);
            return true;
        }
        long exponent = 0;
        if (*p == '.') {
            ++p;
            if (p == m_end || !isDigit(*p))
                return false;
            const char* fraction = p;
            while (p < m_end && isDigit(*p)) {
                mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
                ++p;
            }
            digitCount += static_cast<std::size_t>(p - fraction);
            exponent = -static_cast<long>(p - fraction);
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            bool negativeExponent = false;
            if (p < m_end && (*p == '+' || *p == '-'))
                negativeExponent = *p++ == '-';
            if (p == m_end || !isDigit(*p))
                return false;
            long written = 0;
            while (p < m_end && isDigit(*p)) {
                written = std::min(written * 10 + (*p - '0'), 100000L);
                ++p;
            }
            exponent += negativeExponent ? -written : written;
        }
        m_p = p;
        pushDouble(start, p, negative, mantissa, exponent, digitCount <= 19);
        return true;
    }

    // The double of the number text [start, end). With `exact`, the text's digits (without the point) fit
    // in 19 digits and are `mantissa`, and `exponent` is the power of ten to apply to it.
    [[gnu::always_inline]] inline void pushDouble(const char* start, const char* end, bool negative, std::uint64_t mantissa,
        long exponent, bool exact)
    {
        // Both the mantissa and the power of ten are exact doubles, so one division or product rounds
        // correctly.
        if (exact && mantissa <= (std::uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
            double d = static_cast<double>(mantissa);
            d = exponent < 0 ? d / kPowersOfTen[-exponent] : d * kPowersOfTen[exponent];
            push(Tag::Double).real = negative ? -d : d;
            return;
        }
        pushDoubleText(start, end, negative);
    }

    [[gnu::noinline]] void pushDoubleText(const char* start, const char* end, bool negative)
    {
        Token& token = push(Tag::Double);
        double d = 0;
        auto result = std::from_chars(start, end, d);
        if (result.ec == std::errc::result_out_of_range) {
            // Too large saturates at the largest double (it writes back as a number, unlike infinity);
            // too close to zero gives 0.
            d = overflows(start, end) ? std::numeric_limits<double>::max() : 0.0;
            if (negative)
                d = -d;
        }
        token.real = d;
    }

    static constexpr double kPowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };

    // ---- second pass: build from the tape ----

    std::string_view tokenText(const Token& token) const
    {
        const char* base = token.tag == Tag::Decoded ? m_decoded : m_begin;
        return std::string_view(base + token.offset, token.size);
    }

    // One value into slot. Inlined into the container loops; only nested containers are calls.
    [[gnu::always_inline]] inline void buildValue(Value& slot)
    {
        const Token& token = *m_token++;
        switch (token.tag) {
        case Tag::Null:
            return;
        case Tag::EmptyString:
            new (&slot.m_string) std::string();
            slot.m_kind = ValueKind::String;
            return;
        case Tag::True:
        case Tag::False:
            slot.m_bool = token.tag == Tag::True;
            slot.m_kind = ValueKind::Bool;
            return;
        case Tag::Integer:
            slot.m_integer = token.integer;
            slot.m_kind = ValueKind::Integer;
            return;
        case Tag::Double:
            slot.m_double = token.real;
            slot.m_kind = ValueKind::Double;
            return;
        case Tag::Text:
        case Tag::Decoded:
            new (&slot.m_string) std::string(tokenText(token));
            slot.m_kind = ValueKind::String;
            return;
        case Tag::Array:
            buildArray(slot, token.size);
            return;
        case Tag::Object:
            buildObject(slot, token.size);
            return;
        }
    }

    [[gnu::noinline]] void buildArray(Value& slot, std::uint32_t count)
    {
        Array& array = *new (&slot.m_array) Array();
        slot.m_kind = ValueKind::Array;
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            buildValue(array.emplace_back());
    }

    static unsigned keyBit(std::string_view key)
    {
        unsigned hash = static_cast<unsigned>(key.size()) * 31u;
        if (!key.empty())
            hash += static_cast<unsigned char>(key.front()) * 7u + static_cast<unsigned char>(key.back());
        return hash & 63u;
    }

    [[gnu::noinline]] void buildObject(Value& slot, std::uint32_t count)
    {
        Object& object = *new (&slot.m_object) Object();
        slot.m_kind = ValueKind::Object;
        auto& members = object.m_members;
        members.reserve(count);
        std::uint64_t keysSeen = 0;   // one bit per key hash: a repeated key is looked for only on a hit
        for (std::uint32_t i = 0; i < count; ++i) {
            const Token& keyToken = *m_token++;
            std::string_view key = keyToken.tag == Tag::EmptyString ? std::string_view() : tokenText(keyToken);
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
        }
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    Scratch& m_scratch;
    Token* m_out;      // the next token the first pass writes; the tape's size is its room
    Token* m_outEnd;
    const Token* m_token { nullptr };     // the next token the second pass takes
    const char* m_decoded { nullptr };   // the decoded buffer, once the first pass is done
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
