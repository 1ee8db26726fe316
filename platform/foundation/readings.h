#pragma once

// Number and text readings with the phone platform's semantics: how a text or a reply value reads as an
// integer, a float or a boolean, the text of a value ("%@"), printf-style formatting, and positions in
// texts counted in UTF-16 units (the unit in which the app measures text lengths).
//
// Each reading takes either a text (std::string_view, so std::string and literals too) or a Value.

#include "platform/foundation/value.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

namespace detail {
std::int64_t integerValueOf(const Value& value);
int intValueOf(const Value& value);
double doubleValueOf(const Value& value);
float floatValueOf(const Value& value);
bool boolValueOf(const Value& value);
}

// ---- readings of a text ----

// Leading whitespace, an optional sign, then decimal digits up to the first other character:
// "12abc" -> 12, " -7" -> -7, "abc" -> 0. Saturates at the limits of the result type.
std::int64_t integerValue(std::string_view text);
int intValue(std::string_view text);

// Leading whitespace, then the longest decimal-float prefix (optional sign, digits with an optional
// point, optional exponent): "12.5x" -> 12.5, "010" -> 10, ".5" -> 0.5, "1e3" -> 1000, "abc" -> 0.
// Beyond the range: infinity of that sign, or 0 when too close to zero. floatValue reads in single
// precision.
double doubleValue(std::string_view text);
float floatValue(std::string_view text);

// Leading whitespace, an optional sign and leading zeros are skipped; true when the next character is
// Y, y, T, t or a digit 1-9: "YES", "true", "1", "0001" -> true; "NO", "0", "", "false" -> false.
bool boolValue(std::string_view text);

// ---- readings of a value ----
// Numbers as numbers (doubles truncated toward zero and saturated for the integer readings), booleans
// as 1 / 0, texts as above, anything else 0 / false. (Templates only so that a text argument never turns
// into a Value; call them with a Value.)

template<std::same_as<Value> V>
std::int64_t integerValue(const V& value) { return detail::integerValueOf(value); }
template<std::same_as<Value> V>
int intValue(const V& value) { return detail::intValueOf(value); }
template<std::same_as<Value> V>
double doubleValue(const V& value) { return detail::doubleValueOf(value); }
template<std::same_as<Value> V>
float floatValue(const V& value) { return detail::floatValueOf(value); }
template<std::same_as<Value> V>
bool boolValue(const V& value) { return detail::boolValueOf(value); }

// The text of a reply value: a text as it is, except "(null)" which gives ""; a number its decimal
// text (integers plainly, doubles in their shortest form: 12.5 -> "12.5", 20.0 -> "20"); a boolean
// "1" or "0" (a boolean is a number on the phone platform); null, lists and objects "".
std::string stringOrEmpty(const Value& value);

// The "%@" text of a value: numbers in their shortest decimal form, texts as they are, booleans "1" /
// "0", null "<null>", lists and objects as compact JSON. A missing value is a null pointer and gives
// "(null)" (so describe(reply.find("x")) reads like the platform's missing object).
std::string describe(const Value& value);
std::string describe(const Value* value);

// ---- printf-style formatting ----

// One argument of format(). Holds references: it lives only for the call.
class FormatArgument {
public:
    enum class Kind { Signed, Unsigned, Double, Text, Value, Missing };

    FormatArgument() = default;   // Missing
    FormatArgument(bool b) : m_kind(Kind::Signed), m_bits(32), m_signed(b ? 1 : 0) { }
    template<std::signed_integral T>
    FormatArgument(T i) : m_kind(Kind::Signed), m_bits(sizeof(T) * 8), m_signed(i) { }
    template<std::unsigned_integral T>
    FormatArgument(T u) : m_kind(Kind::Unsigned), m_bits(sizeof(T) * 8), m_unsigned(u) { }
    FormatArgument(double d) : m_kind(Kind::Double), m_double(d) { }
    FormatArgument(const char* text);   // a null pointer reads as "(null)"
    FormatArgument(const std::string& text) : m_kind(Kind::Text), m_text(text) { }
    FormatArgument(std::string_view text) : m_kind(Kind::Text), m_text(text) { }
    FormatArgument(const platform::Value& value) : m_kind(Kind::Value), m_value(&value) { }
    FormatArgument(const platform::Value* value);   // a null pointer is a missing value: "(null)"
    template<typename T>
    FormatArgument(const T*) = delete;

    Kind kind() const { return m_kind; }
    unsigned bits() const { return m_bits; }
    std::int64_t signedValue() const { return m_signed; }
    std::uint64_t unsignedValue() const { return m_unsigned; }
    double doubleValue() const { return m_double; }
    std::string_view text() const { return m_text; }
    const platform::Value& value() const { return *m_value; }

private:
    Kind m_kind { Kind::Missing };
    unsigned m_bits { 64 };
    union {
        std::int64_t m_signed { 0 };
        std::uint64_t m_unsigned;
        double m_double;
    };
    std::string_view m_text;
    const platform::Value* m_value { nullptr };
};

// Formats like printf, safely. Conversions: d i (signed), u o x X (unsigned), f F e E g G a A (floating),
// s @ (text), %% ; flags "-+ #0", width and precision (digits or *), length modifiers (hh h l ll q j z t L)
// accepted and ignored: every argument is printed with its own type.
//  - An argument of another kind is read across: a double for %d is truncated, a text or Value for %d
//    or %f is read with integerValue / doubleValue, a number for %@ or %s gives its describe() text.
//  - %u, %o, %x and %X show a negative integer in the two's complement of its own width ("%x" of -1
//    as int is "ffffffff").
//  - %s and %@ accept texts, Values (through describe) and numbers; width and precision count UTF-16
//    units and never split a character.
//  - A missing argument prints 0 (numbers) or "(null)" (texts); surplus arguments are ignored; an
//    unknown conversion is copied as written.
// Call it qualified (platform::format) where std::format could be found through a std argument.
std::string formatArguments(std::string_view format, std::span<const FormatArgument> arguments);

template<typename... Args>
std::string format(std::string_view fmt, const Args&... args)
{
    const std::array<FormatArgument, sizeof...(Args)> arguments { FormatArgument(args)... };
    return formatArguments(fmt, arguments);
}

// ---- UTF-16 positions in UTF-8 texts ----
// Characters outside the Basic Multilingual Plane count 2 units; every byte of a malformed UTF-8
// sequence counts 1 unit and is kept as it is.

std::size_t utf16Length(std::string_view utf8);

// The part from unit `location`, `length` units long, both clamped to the text. A boundary that falls
// between the two units of a surrogate pair moves inward so that the pair is left out whole: a start
// moves past the character, an end moves before it. The result is never longer than asked.
std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length);

// The text with the range replaced, the range clamped and narrowed as for utf16Substring (an empty
// range inside a pair inserts after the character).
std::string utf16ReplaceRange(std::string_view utf8, std::size_t location, std::size_t length, std::string_view replacement);

// True when the bytes are well-formed UTF-8 (no overlong forms, encoded surrogates or code points
// above U+10FFFF, no cut sequences).
bool isValidUtf8(std::string_view bytes);

// Conversions; malformed input becomes U+FFFD (per bad byte, per lone surrogate).
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}
