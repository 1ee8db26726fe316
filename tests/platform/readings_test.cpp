/*
 * Tests reading helpers. Integer, double, float and boolean readers parse a leading number, ignore
 * the rest and clamp to the target range. stringOrEmpty and describe turn a Value into display
 * text. A printf-style format accepts loosely typed arguments, including Values and an extra %@
 * conversion. Further helpers count, cut, replace and convert UTF-8 text by UTF-16 unit. Most
 * tests are tables of input and expected result checked in a loop, with the input or the case's
 * source line streamed into the failure message.
 */
#include "platform/foundation/readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

using namespace platform;
using namespace std::string_literals;

namespace platform {
// gtest uses PrintTo to show a Value in failure messages as its dump text; it must live in
// namespace platform so argument-dependent lookup finds it.
inline void PrintTo(const Value& value, std::ostream* out)
{
    *out << value.dump();
}
}

namespace {

// These limits are the expected results when the readers clamp out-of-range input.
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr int kMax32 = std::numeric_limits<int>::max();
constexpr int kMin32 = std::numeric_limits<int>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

}

// ---- texts ----

TEST(Readings, IntegerOfText)
{
    // The reader skips leading whitespace and takes one optional sign only when digits follow
    // directly. It stops at the first non-digit, returns 0 when no digit leads, and saturates
    // instead of wrapping: one past the int64 maximum reads as the maximum, and anything below the
    // minimum reads as the minimum.
    const std::pair<const char*, std::int64_t> cases[] = {
        { "12abc", 12 },
        { "abc", 0 },
        { "", 0 },
        { "  \t\n-7", -7 },
        { "+5", 5 },
        { "- 5", 0 },
        { "1.9", 1 },
        { "007", 7 },
        { "20150612103000", 20150612103000 },   // 14-digit dates
        { "9223372036854775807", kMax64 },
        { "9223372036854775808", kMax64 },
        { "123456789012345678901234567890", kMax64 },
        { "-9223372036854775808", kMin64 },
        { "-9223372036854775809", kMin64 },
        { "-99999999999999999999999", kMin64 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(integerValue(text), expected) << '"' << text << '"';

    // intValue reads the same way but clamps to the 32-bit int range, so 2147483648 gives the int
    // maximum rather than wrapping to a negative number.
    const std::pair<const char*, int> intCases[] = {
        { "12abc", 12 },
        { "2147483647", kMax32 },
        { "2147483648", kMax32 },
        { "-2147483649", kMin32 },
        { "99999999999999999999", kMax32 },
    };
    for (const auto& [text, expected] : intCases)
        EXPECT_EQ(intValue(text), expected) << '"' << text << '"';

    EXPECT_EQ(integerValue("42"s), 42);   // std::string arguments read as texts
}

TEST(Readings, DoubleOfText)
{
    // The double reader takes the longest decimal prefix: an optional sign, digits with at most
    // one dot, then an exponent only if it has digits, so "1e" and "1e+" stop before the e. Words
    // such as inf and nan, hex forms, and a lone dot or sign give 0. Magnitudes past the double
    // range become signed infinity, and magnitudes below it become 0.
    const std::pair<const char*, double> cases[] = {
        { "12.5x", 12.5 },
        { "010", 10 },
        { "abc", 0 },
        { "", 0 },
        { ".5", 0.5 },
        { "-.5", -0.5 },
        { "5.", 5 },
        { "1e3", 1000 },
        { "1E-2", 0.01 },
        { "1e", 1 },
        { "1e+", 1 },
        { "2.5e3x", 2500 },
        { " \t+3.25", 3.25 },
        { "1.2.3", 1.2 },
        { ".", 0 },
        { "-", 0 },
        { "e5", 0 },
        { "inf", 0 },
        { "nan", 0 },
        { "0x1A", 0 },
        { "1e400", kInf },
        { "-1e400", -kInf },
        { "1e-400", 0 },
        { "0.000000000000000000000000000000000000000000000000001e-300", 0 },
        { "0.1e310", kInf },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(doubleValue(text), expected) << '"' << text << '"';
    // A 401-digit integer overflows to infinity even without an exponent.
    EXPECT_EQ(doubleValue("1" + std::string(400, '0')), kInf);

    // floatValue must equal the float literal 0.1f, not the double 0.1 narrowed some other way.
    // Values beyond the float range become infinity and tiny ones become 0, while 3.4e38 is just
    // under the float maximum and stays finite.
    EXPECT_EQ(floatValue("0.1"), 0.1f);
    EXPECT_EQ(floatValue("12.5x"), 12.5f);
    EXPECT_EQ(floatValue("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(floatValue("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(floatValue("1e-50"), 0.0f);
    EXPECT_TRUE(std::isfinite(floatValue("3.4e38")));
}

TEST(Readings, BooleanOfText)
{
    // YES, yes, true and True are true. Any other text is true only when it reads as a nonzero
    // integer, so "-1" and "  +9" are true. "-0", "000" and "0x1" (of which only the leading 0 is
    // read) are false, as is any other word.
    const std::pair<const char*, bool> cases[] = {
        { "YES", true },
        { "yes", true },
        { "true", true },
        { "True", true },
        { "1", true },
        { "0001", true },
        { "-1", true },
        { "  +9", true },
        { "NO", false },
        { "no", false },
        { "0", false },
        { "000", false },
        { "", false },
        { "false", false },
        { "abc", false },
        { "0x1", false },
        { "-0", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(boolValue(text), expected) << '"' << text << '"';
}

// ---- values ----

TEST(Readings, NumbersOfValues)
{
    // Doubles are truncated toward zero and clamped to int64, and NaN gives 0. Booleans give 1 or
    // 0, strings go through the text reader, and null, arrays and objects give 0.
    const std::pair<Value, std::int64_t> integerCases[] = {
        { 12.9, 12 },
        { -12.9, -12 },
        { 1e30, kMax64 },
        { -1e30, kMin64 },
        { std::nan(""), 0 },
        { kMax64, kMax64 },
        { true, 1 },
        { false, 0 },
        { "42x", 42 },
        { " -3", -3 },
        { Value(), 0 },
        { Value::array({ 5 }), 0 },
        { Value::object({ { "a", 5 } }), 0 },
    };
    for (const auto& [value, expected] : integerCases)
        EXPECT_EQ(integerValue(value), expected) << value.dump();

    // intValue clamps a Value to 32 bits: the int64 maximum and -5e12 both fall outside that
    // range, and the text "12.7" reads as its integer prefix 12.
    EXPECT_EQ(intValue(Value(kMax64)), kMax32);
    EXPECT_EQ(intValue(Value(-5e12)), kMin32);
    EXPECT_EQ(intValue(Value("12.7")), 12);

    const std::pair<Value, double> doubleCases[] = {
        { 12.5, 12.5 },
        { 3, 3.0 },
        { true, 1.0 },
        { "12.5x", 12.5 },
        { "", 0.0 },
        { Value(), 0.0 },
        { Value::array(), 0.0 },
    };
    for (const auto& [value, expected] : doubleCases)
        EXPECT_EQ(doubleValue(value), expected) << value.dump();

    // Numbers and texts both end as the nearest float, so the text and the number 0.1 agree, and
    // 1e300, past the float range, gives infinity.
    EXPECT_EQ(floatValue(Value(0.1)), 0.1f);
    EXPECT_EQ(floatValue(Value("0.1")), 0.1f);
    EXPECT_EQ(floatValue(Value(1e300)), std::numeric_limits<float>::infinity());
    EXPECT_EQ(floatValue(Value(7)), 7.0f);
}

TEST(Readings, BooleanOfValues)
{
    // Numbers are true when nonzero, including 0.5. Strings follow the text rule above, and null
    // and objects are false.
    const std::pair<Value, bool> cases[] = {
        { true, true },
        { false, false },
        { 1, true },
        { 0, false },
        { 2, true },
        { 0.5, true },
        { 0.0, false },
        { "YES", true },
        { "0", false },
        { "", false },
        { Value(), false },
        { Value::object({ { "a", 1 } }), false },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(boolValue(value), expected) << value.dump();
}

TEST(Readings, StringOrEmpty)
{
    // Only the exact text "(null)" maps to empty; with a trailing space it is kept. Whole doubles
    // print without a fraction (20.0 as "20"), booleans print as 1 or 0, and containers give an
    // empty string.
    const std::pair<Value, const char*> cases[] = {
        { Value(), "" },
        { "(null)", "" },
        { "", "" },
        { "abc", "abc" },
        { "(null) ", "(null) " },
        { 12, "12" },
        { -7, "-7" },
        { 12.5, "12.5" },
        { 20.0, "20" },
        { 0.1, "0.1" },
        { true, "1" },
        { false, "0" },
        { Value::array({ 1 }), "" },
        { Value::object({ { "a", 1 } }), "" },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(stringOrEmpty(value), expected) << value.dump();
}

TEST(Readings, Describe)
{
    // describe differs from stringOrEmpty in three ways: null reads as "<null>", containers print
    // as compact JSON, and large doubles use exponent form.
    const std::pair<Value, const char*> cases[] = {
        { 12.5, "12.5" },
        { 20.0, "20" },
        { 1e21, "1e+21" },
        { -3, "-3" },
        { "text", "text" },
        { "", "" },
        { true, "1" },
        { false, "0" },
        { Value(), "<null>" },
        { Value::array({ 1, "a" }), R"([1,"a"])" },
        { Value::object({ { "k", Value::array() } }), R"({"k":[]})" },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(describe(value), expected) << value.dump();

    const Value reply = Value::object({ { "name", "围巾" } });
    // The result of find can be passed straight to describe. A missing key gives "(null)", the
    // same as a plain nullptr, which differs from a stored null's "<null>".
    EXPECT_EQ(describe(reply.find("name")), "围巾");
    EXPECT_EQ(describe(reply.find("missing")), "(null)");
    EXPECT_EQ(describe(nullptr), "(null)");
}

// ---- formatting ----

TEST(Readings, FormatNumbers)
{
    // Each case keeps its __LINE__, so a failing row in the loop names its own source line.
    struct Case {
        std::string got;
        const char* expected;
        int line;
    };
    // Floating conversions round as printf does, but each argument is first turned into the
    // conversion's type. Doubles given to %d are truncated and clamped to int64, and strings and
    // Values are read with the readers tested above. %u and %x wrap -1 to all ones at the width of
    // the length modifier (32 bits plain, 64 with l), a char stays at its own width, and a 64-bit
    // argument to plain %d keeps its full value.
    const Case cases[] = {
        { format("¥%0.2f", 12.5), "¥12.50", __LINE__ },
        { format("¥%0.2f", 0), "¥0.00", __LINE__ },
        { format("%.2f", 1.005), "1.00", __LINE__ },   // as printf: 1.005 is slightly below in binary
        { format("%.f", 2.5), "2", __LINE__ },          // as printf: half to even
        { format("%.f", 3.5), "4", __LINE__ },
        { format("%0.f", 2.6), "3", __LINE__ },
        { format("%0.0f", 1.5), "2", __LINE__ },
        { format("%.1f", 0.25), "0.2", __LINE__ },
        { format("%.1f", 9.96), "10.0", __LINE__ },
        { format("%f", 1), "1.000000", __LINE__ },
        { format("%5.1f|%-6.2f|", 3.14159, 2.0), "  3.1|2.00  |", __LINE__ },
        { format("%d", 12.9), "12", __LINE__ },
        { format("%d", -12.9), "-12", __LINE__ },
        { format("%d", 1e30), "9223372036854775807", __LINE__ },
        { format("%i and %d", 7, -8), "7 and -8", __LINE__ },
        { format("%02d:%02d", 5, 30), "05:30", __LINE__ },
        { format("%ld", 20150612103000L), "20150612103000", __LINE__ },
        { format("%lld", -9223372036854775807LL - 1), "-9223372036854775808", __LINE__ },
        { format("%d", 20150612103000LL), "20150612103000", __LINE__ },   // printed with its own width
        { format("%u", -1), "4294967295", __LINE__ },
        { format("%lu", -1L), "18446744073709551615", __LINE__ },
        { format("%u", 3000000000u), "3000000000", __LINE__ },
        { format("%x", 255), "ff", __LINE__ },
        { format("%x", -1), "ffffffff", __LINE__ },
        { format("%02X", 10), "0A", __LINE__ },
        { format("%02x", static_cast<unsigned char>(0xAB)), "ab", __LINE__ },
        { format("%02x", static_cast<char>(-1)), "ff", __LINE__ },
        { format("%+d|% d|%-4d|%04d", 3, 3, 3, -3), "+3| 3|3   |-003", __LINE__ },
        { format("%*d|%-*d|", 4, 42, 4, 42), "  42|42  |", __LINE__ },
        { format("%.*f", 1, 2.25), "2.2", __LINE__ },
        { format("%d", true), "1", __LINE__ },
        { format("%d", "12abc"), "12", __LINE__ },
        { format("%0.2f", "12.5元"), "12.50", __LINE__ },
        { format("%d", Value("7")), "7", __LINE__ },
        { format("%.1f", Value(2)), "2.0", __LINE__ },
        { format("%f", Value()), "0.000000", __LINE__ },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << "line " << c.line;
}

TEST(Readings, FormatTexts)
{
    struct Case {
        std::string got;
        const char* expected;
        int line;
    };
    const std::string owned = "店铺";
    const Value reply = Value::object({ { "Price", 20.0 }, { "Name", "围巾" }, { "Null", nullptr } });
    // %@ and %s accept any argument and print it as describe does. Whole doubles drop the
    // fraction, a stored null prints "<null>", and a missing value or null char pointer prints
    // "(null)". Width and precision count UTF-16 units rather than bytes, so two Chinese
    // characters fill two of a width of 4. An emoji, which takes two units, survives ".2" but is
    // dropped whole by ".1" rather than cut.
    const Case cases[] = {
        { format("%@", owned), "店铺", __LINE__ },
        { format("%@", "literal"), "literal", __LINE__ },
        { format("%@", std::string_view("view")), "view", __LINE__ },
        { format("%s", owned), "店铺", __LINE__ },
        { format("%@元", reply["Price"]), "20元", __LINE__ },
        { format("%@", reply["Name"]), "围巾", __LINE__ },
        { format("%@", reply["Null"]), "<null>", __LINE__ },
        { format("%@", reply.find("missing")), "(null)", __LINE__ },
        { format("%s", static_cast<const char*>(nullptr)), "(null)", __LINE__ },
        { format("%@", 12.5), "12.5", __LINE__ },
        { format("%@", 7), "7", __LINE__ },
        { format("%@", true), "1", __LINE__ },
        { format("%@", reply), R"({"Price":20.0,"Name":"围巾","Null":null})", __LINE__ },
        { format("%5s|%-5s|", "ab", "cd"), "   ab|cd   |", __LINE__ },
        { format("%4@|", "中文"), "  中文|", __LINE__ },
        { format("%.2@", "中文字"), "中文", __LINE__ },
        { format("%.2s", "😀abc"), "😀", __LINE__ },
        { format("%.1s", "😀abc"), "", __LINE__ },
        { format("appkey%@timestamp%@%@", "123", "20150612103000", "SECRET"), "appkey123timestamp20150612103000SECRET", __LINE__ },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << "line " << c.line;
}

TEST(Readings, FormatIsSafeWithWrongOrMissingArguments)
{
    struct Case {
        std::string got;
        const char* expected;
        int line;
    };
    // A missing argument reads as the conversion's default (0, 0.00 or "(null)"), and extra
    // arguments are ignored. A % not followed by a known conversion is copied out as it stands
    // without using an argument, which also applies to %n and %p.
    const Case cases[] = {
        { format("%d"), "0", __LINE__ },
        { format("%0.2f"), "0.00", __LINE__ },
        { format("%@ and %@", "a"), "a and (null)", __LINE__ },
        { format("%s"), "(null)", __LINE__ },
        { format("%d", 1, 2, 3), "1", __LINE__ },
        { format("%f", "abc"), "0.000000", __LINE__ },
        { format("%d", Value::array({ 1 })), "0", __LINE__ },
        { format("%%"), "%", __LINE__ },
        { format("100%%"), "100%", __LINE__ },
        { format("50%"), "50%", __LINE__ },
        { format("100% w"), "100% w", __LINE__ },
        { format("%k %d", 5), "%k 5", __LINE__ },
        { format("%5"), "%5", __LINE__ },
        { format("%n%p", 1), "%n%p", __LINE__ },
        { format("plain text"), "plain text", __LINE__ },
        { format(""), "", __LINE__ },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << "line " << c.line;

    // A width larger than any buffer.
    EXPECT_EQ(format("%300d", 1).size(), 300u);
    // A width far beyond any sensible size yields output capped at 100000 characters.
    EXPECT_EQ(format("%999999999999d", 1).size(), 100000u);
}

// ---- UTF-16 ----

TEST(Readings, Utf16Length)
{
    // Each four-byte character counts as two units and every other valid character as one. Each
    // byte of a malformed or cut sequence counts as one unit. An embedded NUL is counted, since
    // the string is sized rather than NUL-terminated.
    const std::pair<std::string, std::size_t> cases[] = {
        { "", 0 },
        { "abc", 3 },
        { "中文", 2 },
        { "😀", 2 },
        { "a😀中b", 5 },
        { "\xff", 1 },
        { "\xe4\xb8", 2 },          // a cut three-byte sequence: one unit per byte
        { "\xed\xa0\x80", 3 },      // an encoded surrogate is malformed
        { "\xc0\xaf", 2 },          // an overlong form is malformed
        { "a\0b"s, 3 },
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(utf16Length(text), units) << text;
}

TEST(Readings, Utf8Validity)
{
    // Validity is strict. A continuation byte must follow a lead byte, and sequences must be
    // complete. Overlong forms, encoded surrogates and code points above U+10FFFF are rejected.
    // The last three cases place the fault after ASCII runs and a multibyte character, deep in the
    // text.
    const std::pair<std::string, bool> cases[] = {
        { "", true },
        { "plain ASCII", true },
        { "中文😀é", true },
        { "\xEF\xBF\xBD", true },        // U+FFFD written out
        { "a\0b"s, true },
        { "\xff", false },
        { "\x80", false },                 // a lone continuation byte
        { "\xe4\xb8", false },            // cut
        { "\xe4\xb8" "a", false },
        { "\xc0\xaf", false },            // overlong
        { "\xed\xa0\x80", false },        // encoded surrogate
        { "\xf4\x90\x80\x80", false },    // above U+10FFFF
        { "\xe0\x9f\xbf", false },        // overlong, three bytes
        { "\xf0\x8f\xbf\xbf", false },    // overlong, four bytes
        { "\xf4\x8f\xbf\xbf", true },     // U+10FFFF
        { std::string(21, 'a') + "\xff" + std::string(9, 'b'), false },   // past runs of ASCII
        { std::string(21, 'a') + "中" + std::string(16, 'b') + "\xf0\x9f\x98", false },
        { std::string(21, 'a') + "中" + std::string(16, 'b') + "\xf0\x9f\x98\x80", true },
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(isValidUtf8(bytes), valid) << bytes;
}

TEST(Readings, Utf8ValidityAcrossLongTexts)
{
    // Long enough to be checked in blocks: every sequence end is a valid cut, every other cut is not,
    // and a stray byte anywhere is found.
    const std::string text = "商品名称：纯棉T恤 price 59.90 é😀 " + std::string(20, 'x') + "中文中文中文中文中文" + "\xed\x9f\xbf";
    ASSERT_TRUE(isValidUtf8(text));
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // A cut is a boundary when it is at the end or the byte there is not a continuation byte
        // (10xxxxxx). At a boundary both the prefix and the suffix must be valid; at any other cut
        // both must be invalid.
        bool boundary = cut == text.size() || (static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80;
        EXPECT_EQ(isValidUtf8(text.substr(0, cut)), boundary) << cut;
        EXPECT_EQ(isValidUtf8(text.substr(cut)), boundary) << cut;
    }
    // Overwriting any single byte with 0xFF, which never occurs in UTF-8, must make the text
    // invalid wherever it lands.
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string broken = text;
        broken[i] = '\xff';
        EXPECT_FALSE(isValidUtf8(broken)) << i;
    }
}

TEST(Readings, Utf16Substring)
{
    struct Case {
        const char* text;
        std::size_t location;
        std::size_t length;
        const char* expected;
    };
    // Location and length are in UTF-16 units and clamp to the text: a start past the end gives an
    // empty result, and a huge length takes the rest. A range that splits a surrogate pair leaves
    // out that character instead of keeping half of it.
    const Case cases[] = {
        { "abc", 1, 1, "b" },
        { "abc", 0, 3, "abc" },
        { "中文字", 1, 5, "文字" },
        { "中文字", 10, 2, "" },
        { "中文字", 3, 0, "" },
        { "abc", 1, std::numeric_limits<std::size_t>::max(), "bc" },
        // "a😀b": a = unit 0, 😀 = units 1-2, b = unit 3.
        { "a😀b", 0, 2, "a" },          // end inside the pair: the pair is left out
        { "a😀b", 2, 2, "b" },          // start inside the pair: the pair is left out
        { "a😀b", 1, 2, "😀" },
        { "a😀b", 2, 0, "" },
        { "a😀b", 0, 4, "a😀b" },
        { "\xff" "a", 1, 1, "a" },       // a malformed byte is one unit
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16Substring(c.text, c.location, c.length), c.expected) << c.text << " " << c.location << "+" << c.length;
}

TEST(Readings, Utf16ReplaceRange)
{
    struct Case {
        const char* text;
        std::size_t location;
        std::size_t length;
        const char* replacement;
        const char* expected;
    };
    // Replacement uses the same units: a location past the end appends, and a length past the end
    // removes the rest. A range edge inside a surrogate pair never splits it. The character stays
    // whole and only the units outside it are replaced, so inserting at unit 2 lands after the
    // emoji, while a range covering both of its units removes it.
    const Case cases[] = {
        { "abc", 1, 1, "XY", "aXYc" },
        { "abc", 0, 0, "Z", "Zabc" },
        { "abc", 3, 0, "Z", "abcZ" },
        { "abc", 9, 4, "Z", "abcZ" },
        { "abc", 1, 99, "", "a" },
        { "中文字", 1, 1, "", "中字" },
        { "a😀b", 2, 0, "x", "a😀xb" },   // insertion point inside the pair: after the character
        { "a😀b", 2, 1, "x", "a😀xb" },
        { "a😀b", 1, 1, "x", "ax😀b" },
        { "a😀b", 1, 2, "x", "axb" },
        { "a😀b", 0, 2, "", "😀b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16ReplaceRange(c.text, c.location, c.length, c.replacement), c.expected)
            << c.text << " " << c.location << "+" << c.length;
}

TEST(Readings, Utf16Conversions)
{
    // Converting to UTF-16 and back returns the same bytes, and the unit count matches
    // utf16Length.
    const std::string text = "a中😀\n";
    std::u16string units = utf8ToUtf16(text);
    EXPECT_EQ(units, u"a中😀\n");
    EXPECT_EQ(units.size(), utf16Length(text));
    EXPECT_EQ(utf16ToUtf8(units), text);

    // Invalid input is replaced rather than dropped. A bad UTF-8 byte becomes U+FFFD, and a lone
    // high or low surrogate in UTF-16 becomes the three-byte encoding of U+FFFD.
    EXPECT_EQ(utf8ToUtf16("\xff" "a"), u"\xFFFD" "a");
    EXPECT_EQ(utf16ToUtf8(std::u16string { u'x', char16_t(0xD800), u'y' }), "x\xEF\xBF\xBDy");
    EXPECT_EQ(utf16ToUtf8(std::u16string { char16_t(0xDC00) }), "\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(std::u16string { char16_t(0xD83D) }), "\xEF\xBF\xBD");
}
