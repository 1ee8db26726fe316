/*
 * Reads numbers and booleans from text leniently: leading spaces and a sign are skipped, the
 * longest valid prefix is used, and text without one gives 0 or false; out-of-range values
 * saturate or become infinite. The detail:: readers apply the same rules to a Value by its kind.
 * formatArguments() runs a printf-like Formatter that widens every argument to 64 bits or double,
 * adds %@, and measures %s widths and precisions in UTF-16 units. The UTF-16 helpers map UTF-16
 * positions onto UTF-8 strings through decodeUtf8(), which turns malformed bytes into U+FFFD.
 */
#include "platform/foundation/readings.h"

#include "platform/foundation/char_codes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform {

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// The six C whitespace characters, checked directly so the locale has no say.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    // The unsigned wrap makes one comparison cover both ends: '/' - '0' is -1, which becomes 255.
    return static_cast<unsigned char>(c - '0') < 10;
}

std::size_t skipSpaces(std::string_view text, std::size_t i = 0)
{
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

int clampToInt(std::int64_t value)
{
    // For example, 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Truncated toward zero, saturated; NaN gives 0.
std::int64_t truncateToInt64(double d)
{
    if (std::isnan(d))
        return 0;
    // 9223372036854775808.0 is 2^63, one past the int64 maximum and exactly representable; the
    // minimum, -2^63, is itself exact, hence the < below. Infinities fall into these two checks.
    if (d >= 9223372036854775808.0)
        return kInt64Max;
    if (d < -9223372036854775808.0)
        return kInt64Min;
    return static_cast<std::int64_t>(d);
}

// The decimal-float prefix after the sign: digits with an optional point (at least one digit), then an
// exponent when it has digits. Returns its end (== start when there is no number).
std::size_t decimalPrefixEnd(std::string_view text, std::size_t start)
{
    std::size_t i = start;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    // ".5" and "5." both count as numbers; a point with no digit on either side does not, leaving
    // the end at start.
    if (i < text.size() && text[i] == '.') {
        std::size_t afterPoint = i + 1;
        std::size_t j = afterPoint;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        digits += j - afterPoint;
        if (digits == 0)
            return start;
        i = j;
    }
    if (digits == 0)
        return start;
    // An exponent counts only with a digit after its optional sign: for "1e+" the end stays after
    // "1".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// For an unsigned decimal text (as found by decimalPrefixEnd) that does not fit: true when it is too
// large, false when it is too close to zero.
bool tooLarge(std::string_view number)
{
    long magnitude = 0;   // decimal exponent of the first significant digit, plus one
    bool significant = false;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        char c = number[i];
        if (c == '.') {
            afterPoint = true;
        } else if (!significant && c == '0') {
            if (afterPoint)
                --magnitude;
        } else {
            if (!significant && afterPoint)
                --magnitude;
            significant = true;
            if (!afterPoint)
                ++magnitude;
        }
    }
    // The exponent is capped at 100000 so the sum cannot overflow; any such exponent already
    // decides the range. E.g. "9e400": magnitude 1 plus 400 is positive, too large; "1e-400": 1
    // minus 400, too close to zero.
    long exponent = 0;
    if (i < number.size()) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 100000L);
        if (negative)
            exponent = -exponent;
    }
    // An all-zero number has no significant digit and is never too large.
    return significant && magnitude + exponent > 0;
}

template<typename Float>
Float floatingValue(std::string_view text)
{
    // from_chars accepts neither leading spaces nor a '+', so both are consumed here and the sign
    // is applied at the end.
    std::size_t i = skipSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Only the decimal prefix is passed on, so trailing text is ignored, "inf" and "nan" read as
    // 0, and "0x1A" reads as the "0" before 'x'.
    std::size_t end = decimalPrefixEnd(text, i);
    if (end == i)
        return 0;
    std::string_view number = text.substr(i, end - i);
    Float value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // On result_out_of_range from_chars leaves value untouched; tooLarge() then picks infinity or
    // zero, e.g. "1e999" gives infinity and "1e-999" gives 0.
    if (result.ec == std::errc::result_out_of_range)
        value = tooLarge(number) ? std::numeric_limits<Float>::infinity() : Float(0);
    return negative ? -value : value;
}

std::string shortestText(double d)
{
    char buffer[32];
    // With no format given, to_chars writes the shortest text that reads back as the same double;
    // 32 bytes hold the longest such form.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

std::string integerText(std::int64_t i)
{
    char buffer[24];
    // 24 bytes hold "-9223372036854775808", 20 characters.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, i);
    return std::string(buffer, result.ptr);
}

}

// ---- readings of a text ----

std::int64_t integerValue(std::string_view text)
{
    std::size_t i = skipSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulate as a negative number: its range includes the int64 minimum.
    std::int64_t value = 0;
    bool saturated = false;
    // Digits stop at the first non-digit, so "12abc" gives 12 and "- 5" gives 0; once saturated,
    // the remaining digits are consumed without changing anything.
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        // (kInt64Min + digit) / 10, rounded toward zero, is the smallest value that can take one
        // more digit: with value at -922337203685477580, digit 8 lands exactly on the minimum and
        // digit 9 saturates.
        if (value < (kInt64Min + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? kInt64Min : kInt64Max;
    if (negative)
        return value;
    // Only "9223372036854775808" without a minus reaches the minimum unsaturated; its positive
    // reading is one past the maximum, so it saturates too.
    return value == kInt64Min ? kInt64Max : -value;
}

int intValue(std::string_view text)
{
    return clampToInt(integerValue(text));
}

double doubleValue(std::string_view text)
{
    return floatingValue<double>(text);
}

float floatValue(std::string_view text)
{
    return floatingValue<float>(text);
}

bool boolValue(std::string_view text)
{
    std::size_t i = skipSpaces(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Leading zeros are skipped, so the first other character decides: "  -007" and "yes" are
    // true, "0", "0.5", "no" and "" are false.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// ---- readings of a value ----

namespace detail {

std::int64_t integerValueOf(const Value& value)
{
    // Doubles truncate toward zero and saturate, strings are parsed by integerValue(), and every
    // other kind gives 0.
    switch (value.kind()) {
    case ValueKind::Integer:
        return value.asInteger();
    case ValueKind::Double:
        return truncateToInt64(value.asDouble());
    case ValueKind::Bool:
        return value.asBool() ? 1 : 0;
    case ValueKind::String:
        return integerValue(std::string_view(value.asString()));
    default:
        return 0;
    }
}

int intValueOf(const Value& value)
{
    return clampToInt(integerValueOf(value));
}

double doubleValueOf(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::Integer:
    case ValueKind::Double:
        return value.asDouble();
    case ValueKind::Bool:
        return value.asBool() ? 1 : 0;
    case ValueKind::String:
        return doubleValue(std::string_view(value.asString()));
    default:
        return 0;
    }
}

float floatValueOf(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::String:
        return floatValue(std::string_view(value.asString()));
    case ValueKind::Double: {
        double d = value.asDouble();
        // Out of the float range the conversion is undefined; give infinity of that sign.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        // Infinities and NaN keep their value through the cast.
        return static_cast<float>(d);
    }
    // Integers and bools go through doubleValueOf() first.
    default:
        return static_cast<float>(doubleValueOf(value));
    }
}

bool boolValueOf(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::Bool:
        return value.asBool();
    case ValueKind::Integer:
        return value.asInteger() != 0;
    case ValueKind::Double:
        // NaN compares unequal to 0, so it reads as true.
        return value.asDouble() != 0;
    case ValueKind::String:
        return boolValue(std::string_view(value.asString()));
    default:
        return false;
    }
}

}

std::string stringOrEmpty(const Value& value)
{
    // The literal text "(null)" reads as empty; bools give "1" or "0"; null, arrays and objects
    // give empty.
    switch (value.kind()) {
    case ValueKind::String:
        return value.asString() == "(null)" ? std::string() : std::string(value.asString());
    case ValueKind::Integer:
        return integerText(value.asInteger());
    case ValueKind::Double:
        return shortestText(value.asDouble());
    case ValueKind::Bool:
        return value.asBool() ? "1" : "0";
    default:
        return std::string();
    }
}

std::string describe(const Value& value)
{
    // Unlike stringOrEmpty(), a string "(null)" is kept, a null Value shows as "<null>", and
    // arrays and objects appear as their dump().
    switch (value.kind()) {
    case ValueKind::Null:
        return "<null>";
    case ValueKind::Bool:
        return value.asBool() ? "1" : "0";
    case ValueKind::Integer:
        return integerText(value.asInteger());
    case ValueKind::Double:
        return shortestText(value.asDouble());
    case ValueKind::String:
        return std::string(value.asString());
    case ValueKind::Array:
    case ValueKind::Object:
        return value.dump();
    }
    return std::string();
}

std::string describe(const Value* value)
{
    // A missing Value shows as "(null)", apart from the "<null>" of a null Value.
    return value ? describe(*value) : std::string("(null)");
}

// ---- formatting ----

FormatArgument::FormatArgument(const char* text)
    : m_kind(Kind::Text)
    , m_text(text ? std::string_view(text) : std::string_view("(null)"))
{
}

// A null pointer becomes the Missing kind, which formats as "(null)" for text and 0 for numbers.
FormatArgument::FormatArgument(const platform::Value* value)
    : m_kind(value ? Kind::Value : Kind::Missing)
    , m_value(value)
{
}

namespace {

struct Spec {
    std::string flags;
    // Width and precision of -1 mean none was written.
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// Caps written widths and precisions so that the numbers cannot overflow.
constexpr int kMaxWidth = 100000;

class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArgument> arguments)
        : m_format(format)
        , m_arguments(arguments)
    {
    }

    std::string run()
    {
        // Text between conversions is copied as is; each conversion consumes its arguments in
        // order through next().
        std::size_t i = 0;
        while (i < m_format.size()) {
            std::size_t percent = m_format.find('%', i);
            if (percent == std::string_view::npos) {
                m_out.append(m_format.substr(i));
                break;
            }
            m_out.append(m_format.substr(i, percent - i));
            i = convert(percent);
        }
        return std::move(m_out);
    }

private:
    const FormatArgument& next()
    {
        static const FormatArgument missing {};
        // Conversions beyond the arguments read a default-constructed argument instead of running
        // past the span.
        return m_next < m_arguments.size() ? m_arguments[m_next++] : missing;
    }

    std::int64_t integerOf(const FormatArgument& argument)
    {
        switch (argument.kind()) {
        case FormatArgument::Kind::Signed:
            return argument.signedValue();
        case FormatArgument::Kind::Unsigned:
            // Values above the int64 maximum wrap to negatives, e.g. 18446744073709551615 reads as
            // -1 under %d.
            return static_cast<std::int64_t>(argument.unsignedValue());
        case FormatArgument::Kind::Double:
            return truncateToInt64(argument.doubleValue());
        case FormatArgument::Kind::Text:
            return integerValue(argument.text());
        case FormatArgument::Kind::Value:
            return detail::integerValueOf(argument.value());
        case FormatArgument::Kind::Missing:
            return 0;
        }
        return 0;
    }

    std::uint64_t unsignedOf(const FormatArgument& argument)
    {
        if (argument.kind() == FormatArgument::Kind::Unsigned)
            return argument.unsignedValue();
        std::uint64_t bits = static_cast<std::uint64_t>(integerOf(argument));
        // A narrower signed argument is masked to its own width, so a 32-bit -1 under %x gives
        // ffffffff rather than sixteen f's.
        if (argument.kind() == FormatArgument::Kind::Signed && argument.bits() < 64)
            bits &= (std::uint64_t(1) << argument.bits()) - 1;
        return bits;
    }

    double doubleOf(const FormatArgument& argument)
    {
        switch (argument.kind()) {
        case FormatArgument::Kind::Signed:
            return static_cast<double>(argument.signedValue());
        case FormatArgument::Kind::Unsigned:
            return static_cast<double>(argument.unsignedValue());
        case FormatArgument::Kind::Double:
            return argument.doubleValue();
        case FormatArgument::Kind::Text:
            return doubleValue(argument.text());
        case FormatArgument::Kind::Value:
            return detail::doubleValueOf(argument.value());
        case FormatArgument::Kind::Missing:
            return 0;
        }
        return 0;
    }

    std::string textOf(const FormatArgument& argument)
    {
        switch (argument.kind()) {
        case FormatArgument::Kind::Signed:
            return integerText(argument.signedValue());
        case FormatArgument::Kind::Unsigned:
            return std::to_string(argument.unsignedValue());
        case FormatArgument::Kind::Double:
            return shortestText(argument.doubleValue());
        case FormatArgument::Kind::Text:
            return std::string(argument.text());
        case FormatArgument::Kind::Value:
            return describe(argument.value());
        case FormatArgument::Kind::Missing:
            return "(null)";
        }
        return std::string();
    }

    int readNumber(std::size_t& i)
    {
        int number = 0;
        while (i < m_format.size() && isDigit(m_format[i])) {
            // Capped at each step, so "99999999999" reads as 100000 and cannot overflow.
            number = std::min(number * 10 + (m_format[i] - '0'), kMaxWidth);
            ++i;
        }
        return number;
    }

    // At a '%'; returns the position after the conversion.
    std::size_t convert(std::size_t percent)
    {
        std::size_t i = percent + 1;
        Spec spec;
        while (i < m_format.size() && std::string_view("-+ #0").find(m_format[i]) != std::string_view::npos)
            spec.flags.push_back(m_format[i++]);
        if (i < m_format.size() && m_format[i] == '*') {
            ++i;
            // A negative '*' width means left alignment with its magnitude, as in printf; the
            // minimum is mapped to the maximum since it has no positive counterpart, then capped.
            std::int64_t width = integerOf(next());
            if (width < 0) {
                spec.flags.push_back('-');
                width = width == kInt64Min ? kInt64Max : -width;
            }
            spec.width = static_cast<int>(std::min<std::int64_t>(width, kMaxWidth));
        } else if (i < m_format.size() && isDigit(m_format[i])) {
            spec.width = readNumber(i);
        }
        if (i < m_format.size() && m_format[i] == '.') {
            ++i;
            if (i < m_format.size() && m_format[i] == '*') {
                ++i;
                std::int64_t precision = integerOf(next());
                // A negative '*' precision counts as none.
                spec.precision = precision < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(precision, kMaxWidth));
            } else {
                spec.precision = readNumber(i);
            }
        }
        // Length modifiers are skipped: every argument is already widened to long long or double.
        while (i < m_format.size() && std::string_view("hlqjztL").find(m_format[i]) != std::string_view::npos)
            ++i;
        if (i == m_format.size()) {
            m_out.append(m_format.substr(percent));   // an unfinished conversion stays as written
            return i;
        }
        spec.conversion = m_format[i++];
        switch (spec.conversion) {
        // '%%' takes no argument; any flags or width written before it are dropped.
        case '%':
            m_out.push_back('%');
            break;
        // d and i go through "lld" and the others through "ll" plus their letter, matching the
        // widened argument types.
        case 'd':
        case 'i':
            appendPrintf(spec, "lld", static_cast<long long>(integerOf(next())));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            const char conversion[] = { 'l', 'l', spec.conversion, 0 };
            appendPrintf(spec, conversion, static_cast<unsigned long long>(unsignedOf(next())));
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            const char conversion[] = { spec.conversion, 0 };
            appendPrintf(spec, conversion, doubleOf(next()));
            break;
        }
        case 's':
        case '@':
            appendText(spec, textOf(next()));
            break;
        // An unknown conversion is copied as written without consuming an argument, though
        // arguments taken by '*' stay consumed.
        default:
            m_out.append(m_format.substr(percent, i - percent));
            break;
        }
        return i;
    }

    template<typename Number>
    void appendPrintf(const Spec& spec, const char* conversion, Number number)
    {
        // The spec is written back into a printf pattern with the capped numbers, so "%*d" with a
        // width argument of 5 becomes "%5lld".
        std::string pattern(1, '%');
        pattern.append(spec.flags);
        if (spec.width >= 0)
            pattern.append(std::to_string(spec.width));
        if (spec.precision >= 0) {
            pattern.push_back('.');
            pattern.append(std::to_string(spec.precision));
        }
        pattern.append(conversion);
        char buffer[128];
        int length = std::snprintf(buffer, sizeof buffer, pattern.c_str(), number);
        // An encoding error from snprintf appends nothing.
        if (length < 0)
            return;
        // Most results fit the 128-byte buffer; a longer one (a width of 100000, say) is formatted
        // a second time into an exact buffer whose terminating null is then removed.
        if (static_cast<std::size_t>(length) < sizeof buffer) {
            m_out.append(buffer, static_cast<std::size_t>(length));
            return;
        }
        std::string large(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(large.data(), large.size(), pattern.c_str(), number);
        large.pop_back();
        m_out.append(large);
    }

    void appendText(const Spec& spec, std::string text)
    {
        // Precision and width count UTF-16 units, and truncation never splits a character: "%-4s"
        // of "é" gives "é" and three spaces; the '0' flag has no effect on text.
        if (spec.precision >= 0)
            text = utf16Substring(text, 0, static_cast<std::size_t>(spec.precision));
        std::size_t units = utf16Length(text);
        std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
        std::size_t padding = units < width ? width - units : 0;
        bool left = spec.flags.find('-') != std::string::npos;
        if (!left)
            m_out.append(padding, ' ');
        m_out.append(text);
        if (left)
            m_out.append(padding, ' ');
    }

    std::string_view m_format;
    std::span<const FormatArgument> m_arguments;
    std::size_t m_next = 0;
    std::string m_out;
};

}

std::string formatArguments(std::string_view format, std::span<const FormatArgument> arguments)
{
    return Formatter(format, arguments).run();
}

// ---- UTF-16 positions ----

namespace {

// Decodes one code point at p (p < end). A malformed sequence gives U+FFFD and a length of 1.
char32_t decodeUtf8(const unsigned char* p, const unsigned char* end, std::size_t& length)
{
    unsigned char lead = p[0];
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t need;
    char32_t cp;
    char32_t minimum;
    // The lead byte picks the sequence length and the smallest code point it may encode, so
    // overlong forms are caught below.
    if ((lead & 0xE0) == 0xC0) {
        need = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0xFFFD;
    }
    // A truncated sequence, a non-continuation byte, an overlong form, a value above U+10FFFF or a
    // surrogate all give U+FFFD with length 1, so the next byte is read afresh: the bytes C0 80
    // give two U+FFFD.
    if (static_cast<std::size_t>(end - p) < need)
        return 0xFFFD;
    for (std::size_t k = 1; k < need; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0xFFFD;
        cp = cp << 6 | (p[k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    length = need;
    return cp;
}

// Byte offsets of a UTF-16 range, narrowed to whole characters (see utf16Substring).
std::pair<std::size_t, std::size_t> byteRange(std::string_view utf8, std::size_t location, std::size_t length)
{
    // The end saturates instead of wrapping when location + length overflows.
    std::size_t end = length > std::numeric_limits<std::size_t>::max() - location ? std::numeric_limits<std::size_t>::max() : location + length;
    const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* stop = begin + utf8.size();
    std::size_t units = 0;
    std::size_t startByte = utf8.size();
    std::size_t endByte = utf8.size();
    bool startFound = false;
    bool endFound = false;
    // Characters are walked once, counting 2 units above U+FFFF, until both ends are found. In
    // "a", U+1F600, "b", the range at 1 of length 1 holds nothing whole: the start is byte 1, but
    // the emoji would end at unit 3, past the end at 2, so the end is byte 1 too and the result is
    // empty.
    for (const unsigned char* p = begin; p < stop && !(startFound && endFound);) {
        std::size_t bytes;
        char32_t cp = decodeUtf8(p, stop, bytes);
        std::size_t width = cp >= 0x10000 ? 2 : 1;
        std::size_t offset = static_cast<std::size_t>(p - begin);
        if (!startFound && units >= location) {
            startByte = offset;   // first character starting at or after the location
            startFound = true;
        }
        if (!endFound && units + width > end) {
            endByte = offset;     // first character not ending by the end
            endFound = true;
        }
        units += width;
        p += bytes;
    }
    // A start past the end, as for a location inside a surrogate pair, gives an empty range at the
    // start.
    if (endByte < startByte)
        endByte = startByte;
    return { startByte, endByte };
}

}

std::size_t utf16Length(std::string_view utf8)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    std::size_t units = 0;
    while (p < end) {
        // ASCII bytes are counted without decoding; each malformed byte counts as one unit, being
        // read as U+FFFD.
        if (*p < 0x80) {
            ++p;
            ++units;
            continue;
        }
        std::size_t bytes;
        char32_t cp = decodeUtf8(p, end, bytes);
        units += cp >= 0x10000 ? 2 : 1;
        p += bytes;
    }
    return units;
}

std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length)
{
    auto [start, end] = byteRange(utf8, location, length);
    return std::string(utf8.substr(start, end - start));
}

std::string utf16ReplaceRange(std::string_view utf8, std::size_t location, std::size_t length, std::string_view replacement)
{
    auto [start, end] = byteRange(utf8, location, length);
    std::string out;
    // A location past the text puts start and end at its end, so the replacement is appended.
    out.reserve(utf8.size() - (end - start) + replacement.size());
    out.append(utf8.substr(0, start));
    out.append(replacement);
    out.append(utf8.substr(end));
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        std::size_t bytes;
        char32_t cp = decodeUtf8(p, end, bytes);
        p += bytes;
        // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD83D and 0xDE00. Malformed bytes become one U+FFFD each.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    // Each unit needs at most 3 bytes; a pair, 2 units, needs 4.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        // A high surrogate is combined only when a low one follows; every lone surrogate becomes
        // U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}
