#pragma once

// Value: one ordered JSON value, used for server replies, request parameters, user-defaults dictionaries
// and models.
//
// Reading never throws: a missing key, an index out of range or a value of another kind gives a shared
// null value (or the fallback of the as...() accessor), so chains like
//     reply["Data"]["list"][0]["name"].asString()
// are always safe. Objects keep their members in insertion order.
//
// Layout: a tagged union of 40 bytes; texts are std::string (short ones stay inline), lists a
// std::vector<Value>, objects a std::vector of (key, value) pairs searched linearly (replies have small
// objects; the lookups compare lengths first).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

enum class ValueKind { Null, Bool, Integer, Double, String, Array, Object };

class Value;
using Array = std::vector<Value>;

namespace detail {
template<bool Lenient>
class JsonParser;
}

// Ordered object: members keep the order in which they were first set.
class Object {
public:
    using Member = std::pair<std::string, Value>;
    using iterator = std::vector<Member>::iterator;
    using const_iterator = std::vector<Member>::const_iterator;

    Object() = default;
    Object(std::initializer_list<Member> members);   // a repeated key keeps its first place, last value

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    std::size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);

    // Replaces the value of an existing member in place, or appends a new member.
    void set(std::string_view key, Value value);
    // Removes the member; false when there was none.
    bool erase(std::string_view key);
    // The member's value; a missing member is appended as null first.
    Value& operator[](std::string_view key);
    // The member's value, or the shared null value when missing.
    const Value& operator[](std::string_view key) const;

    void reserve(std::size_t count);
    void clear();

    // Same members with equal values; the order of the members does not matter.
    bool operator==(const Object& other) const;

private:
    template<bool>
    friend class detail::JsonParser;

    std::vector<Member> m_members;
};

class Value {
public:
    Value() noexcept { }
    Value(std::nullptr_t) noexcept { }
    Value(bool b) noexcept : m_kind(ValueKind::Bool), m_bool(b) { }
    Value(int i) noexcept : m_kind(ValueKind::Integer), m_integer(i) { }
    Value(long i) noexcept : m_kind(ValueKind::Integer), m_integer(i) { }
    Value(long long i) noexcept : m_kind(ValueKind::Integer), m_integer(i) { }
    Value(unsigned u) noexcept : m_kind(ValueKind::Integer), m_integer(u) { }
    Value(unsigned long u) noexcept : Value(static_cast<unsigned long long>(u)) { }
    Value(unsigned long long u) noexcept;   // above the int64 range: stored as a double
    Value(double d) noexcept : m_kind(ValueKind::Double), m_double(d) { }
    Value(const char* text);                // a null pointer gives a null value
    Value(std::string text) : m_kind(ValueKind::String), m_string(std::move(text)) { }
    Value(std::string_view text) : m_kind(ValueKind::String), m_string(text) { }
    Value(Array array) : m_kind(ValueKind::Array), m_array(std::move(array)) { }
    Value(Object object) : m_kind(ValueKind::Object), m_object(std::move(object)) { }
    // Any other pointer would silently become a bool.
    template<typename T>
    Value(const T*) = delete;

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() { release(); }

    // Ordered object from (key, value) pairs; a repeated key keeps its first place and its last value.
    static Value object(std::initializer_list<std::pair<std::string, Value>> members = {});
    static Value array(std::initializer_list<Value> elements = {});

    ValueKind kind() const { return m_kind; }
    bool isNull() const { return m_kind == ValueKind::Null; }
    bool isBool() const { return m_kind == ValueKind::Bool; }
    bool isNumber() const { return m_kind == ValueKind::Integer || m_kind == ValueKind::Double; }
    bool isInteger() const { return m_kind == ValueKind::Integer; }
    bool isDouble() const { return m_kind == ValueKind::Double; }
    bool isString() const { return m_kind == ValueKind::String; }
    bool isArray() const { return m_kind == ValueKind::Array; }
    bool isObject() const { return m_kind == ValueKind::Object; }

    // Exact-kind access: a value of another kind gives false, 0, or an empty text, list or object.
    // asDouble() also reads integers; asInteger() does not read doubles (see integerValue() for readings
    // across kinds).
    bool asBool() const { return m_kind == ValueKind::Bool && m_bool; }
    std::int64_t asInteger() const { return m_kind == ValueKind::Integer ? m_integer : 0; }
    double asDouble() const;
    const std::string& asString() const;
    const Array& asArray() const;
    const Object& asObject() const;

    // Turns this value into an empty list / object unless it already is one, and returns it.
    Array& makeArray();
    Object& makeObject();

    // Reading: the shared null value when this is not an object / list or the member is missing.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](std::size_t index) const;
    // On a non-const value: a null value first becomes an object and a missing member is appended as
    // null (so assignment works: params["token"] = token). On a value that is neither null nor an object
    // nothing changes, and the result is a scratch null value whose writes go nowhere.
    Value& operator[](std::string_view key);
    // The element, or a scratch null value when this is not a list or the index is out of range.
    Value& operator[](std::size_t index);

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const;
    // Elements of a list or members of an object, else 0.
    std::size_t size() const;

    // set() makes this an object and push_back() makes this a list first (see makeObject/makeArray).
    void set(std::string_view key, Value v);
    void erase(std::string_view key);
    void push_back(Value v);

    // Deep equality. Numbers compare by value (1 == 1.0); objects ignore the order of their members.
    bool operator==(const Value& other) const;

    // JSON text. indent < 0: compact; indent >= 0: one member or element per line, indented by that many
    // spaces per level. Keys keep their order, so the text is deterministic. Integers print as integers,
    // doubles in their shortest round-trip form with ".0" added to whole numbers (so they read back as
    // doubles); an infinite or NaN double prints as null.
    std::string dump(int indent = -1) const;

    // Strict JSON (RFC 8259) of the whole text, surrounding whitespace allowed. Raw control characters in
    // strings, a lone surrogate escape, a nesting deeper than kMaxDepth or anything after the value give
    // no value. Bytes of strings are taken as they are (UTF-8 is not checked).
    static std::optional<Value> parse(std::string_view text);

    static constexpr int kMaxDepth = 512;

private:
    friend class Object;
    template<bool>
    friend class detail::JsonParser;

    // destroy() frees what the value owns and leaves it null; release() only frees (for the destructor).
    void destroy() noexcept;
    void release() noexcept;
    // The out-of-line part of release() for lists and objects.
    void releaseContainer() noexcept;
    void moveFrom(Value&& other) noexcept;
    void copyFrom(const Value& other);
    // Expects this value to be destroyed (or fresh); copies or moves other's contents as it is passed.
    template<typename Source>
    void constructFrom(Source&& other) noexcept(std::is_rvalue_reference_v<Source&&>);

    ValueKind m_kind { ValueKind::Null };
    union {
        bool m_bool;
        std::int64_t m_integer;
        double m_double;
        std::string m_string;
        Array m_array;
        Object m_object;
    };
};

// The reader for server replies. Differs from Value::parse in that
//  - raw control characters (U+0000 to U+001F, e.g. a raw tab or line feed) inside strings are kept as
//    they are;
//  - every null literal becomes the empty string "". The literal is accepted in any letter case ("null",
//    "NULL", "Null"), also in the place of a key (giving the key ""), as the servers' replies always
//    were read that way; letters inside strings are never touched;
//  - a lone surrogate escape becomes U+FFFD instead of failing.
// Whitespace between tokens is space, tab, line feed and carriage return. No value when the text is not
// JSON (including anything after the value and a nesting deeper than Value::kMaxDepth).
std::optional<Value> parseLenient(std::string_view text);

// ---- inline definitions that need the complete Value ----

inline Object::iterator Object::begin() { return m_members.begin(); }
inline Object::iterator Object::end() { return m_members.end(); }
inline Object::const_iterator Object::begin() const { return m_members.begin(); }
inline Object::const_iterator Object::end() const { return m_members.end(); }
inline std::size_t Object::size() const { return m_members.size(); }
inline bool Object::empty() const { return m_members.empty(); }
inline bool Object::contains(std::string_view key) const { return find(key) != nullptr; }
inline void Object::reserve(std::size_t count) { m_members.reserve(count); }
inline void Object::clear() { m_members.clear(); }

inline const Value* Object::find(std::string_view key) const
{
    for (const auto& member : m_members) {
        if (member.first.size() == key.size() && std::char_traits<char>::compare(member.first.data(), key.data(), key.size()) == 0)
            return &member.second;
    }
    return nullptr;
}

inline Value* Object::find(std::string_view key)
{
    return const_cast<Value*>(std::as_const(*this).find(key));
}

inline const Value* Value::find(std::string_view key) const
{
    return m_kind == ValueKind::Object ? m_object.find(key) : nullptr;
}

inline Value* Value::find(std::string_view key)
{
    return m_kind == ValueKind::Object ? m_object.find(key) : nullptr;
}

inline bool Value::contains(std::string_view key) const { return find(key) != nullptr; }

inline std::size_t Value::size() const
{
    if (m_kind == ValueKind::Array)
        return m_array.size();
    if (m_kind == ValueKind::Object)
        return m_object.size();
    return 0;
}

// release() takes every kind after String for a list or an object.
static_assert(ValueKind::String < ValueKind::Array && ValueKind::Array < ValueKind::Object);

inline void Value::release() noexcept
{
    // Most values of a tree own nothing or a text; only lists and objects leave the inline path.
    if (m_kind == ValueKind::String)
        m_string.~basic_string();
    else if (m_kind > ValueKind::String)
        releaseContainer();
}

inline void Value::destroy() noexcept
{
    release();
    m_kind = ValueKind::Null;
}

template<typename Source>
inline void Value::constructFrom(Source&& other) noexcept(std::is_rvalue_reference_v<Source&&>)
{
    switch (other.m_kind) {
    case ValueKind::Null:
        break;
    case ValueKind::Bool:
        m_bool = other.m_bool;
        break;
    case ValueKind::Integer:
        m_integer = other.m_integer;
        break;
    case ValueKind::Double:
        m_double = other.m_double;
        break;
    case ValueKind::String:
        new (&m_string) std::string(std::forward<Source>(other).m_string);
        break;
    case ValueKind::Array:
        new (&m_array) Array(std::forward<Source>(other).m_array);
        break;
    case ValueKind::Object:
        new (&m_object) Object(std::forward<Source>(other).m_object);
        break;
    }
    m_kind = other.m_kind;
}

// Expects this value to be destroyed (or fresh); leaves other null.
inline void Value::moveFrom(Value&& other) noexcept
{
    constructFrom(std::move(other));
    other.destroy();
}

inline Value::Value(Value&& other) noexcept
{
    moveFrom(std::move(other));
}

inline double Value::asDouble() const
{
    if (m_kind == ValueKind::Double)
        return m_double;
    if (m_kind == ValueKind::Integer)
        return static_cast<double>(m_integer);
    return 0;
}

}
