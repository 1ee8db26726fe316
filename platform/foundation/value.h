#pragma once

// Value: one ordered JSON value, used for server replies, request parameters, user-defaults dictionaries
// and models.
//
// Reading never throws: a missing key, an index out of range or a value of another kind gives a shared
// null value (or the fallback of the as...() accessor), so chains like
//     reply["Data"]["list"][0]["name"].asString()
// are always safe. Objects keep their members in insertion order.
//
// Layout: a value is 16 bytes. Texts of up to 14 bytes are kept inside the value, longer ones in a block
// of their own; a list is one block of values, an object one block of values and a list of its keys,
// searched linearly (replies have small objects). Keys of up to 7 bytes are kept inside the 8-byte key.
//
// A tree read from text lives in one arena per reply: its containers, long texts and keys, in a few chunks
// shared read-only by every value that refers to it and freed with the last of them. Objects of such a tree
// with the same keys in the same order (the rows of a list) share one key list. Copying a list or
// object of such a tree therefore only takes a reference; the first change through a non-const accessor
// gives the changed container a block of its own. Texts are copied out when a value is copied.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

enum class ValueKind : std::uint8_t { Null, Bool, Integer, Double, String, Array, Object };

class Value;
class Array;
class Object;

namespace detail {
template<bool Lenient>
class JsonParser;
struct Arena;
struct ArrayBlock;
struct ObjectBlock;
struct ValueAccess;
template<bool Const>
class ObjectIterator;
}

static_assert(std::endian::native == std::endian::little, "MemberKey and Value keep short texts in place of their payload");

// An object member's key: 8 bytes. Up to 7 bytes are kept inside; longer keys are a pointer to a
// length-prefixed record, owned or part of a reply's arena.
class MemberKey {
public:
    MemberKey() noexcept = default;
    explicit MemberKey(std::string_view text);
    MemberKey(const MemberKey& other);
    MemberKey(MemberKey&& other) noexcept : m_bits(std::exchange(other.m_bits, kInline)) { }
    MemberKey& operator=(const MemberKey& other);
    MemberKey& operator=(MemberKey&& other) noexcept;
    ~MemberKey() { release(); }

    std::string_view view() const noexcept;
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }
    const char* data() const noexcept { return view().data(); }

    bool equals(std::string_view text) const noexcept;
    friend bool operator==(const MemberKey& a, const MemberKey& b) noexcept { return a.equals(b.view()); }
    friend bool operator==(const MemberKey& a, std::string_view b) noexcept { return a.equals(b); }
    friend bool operator==(const MemberKey& a, const std::string& b) noexcept { return a.equals(b); }
    friend bool operator==(const MemberKey& a, const char* b) noexcept { return a.equals(b); }

private:
    friend class Object;
    friend struct detail::ValueAccess;
    template<bool>
    friend class detail::JsonParser;

    struct Record {
        std::uint32_t length;
        char bytes[4];   // `length` bytes in fact
    };
    // The low two bits tell the form: 0b10 inline (length in bits 2-4, bytes from the second byte on),
    // 0b01 an owned record, 0b00 a record in an arena (freed with the arena).
    static constexpr std::uint64_t kInline = 2;
    static constexpr std::uint64_t kOwned = 1;
    static constexpr std::size_t kInlineMax = 7;

    bool isBorrowed() const noexcept { return (m_bits & 3) == 0; }
    const Record* record() const noexcept { return reinterpret_cast<const Record*>(static_cast<std::uintptr_t>(m_bits & ~std::uint64_t(3))); }
    static MemberKey borrowing(const Record* record) noexcept
    {
        MemberKey key;
        key.m_bits = reinterpret_cast<std::uintptr_t>(record);
        return key;
    }
    void release() noexcept;
    void setText(std::string_view text);
    // A key of up to kInlineMax bytes.
    static MemberKey inlined(std::string_view text) noexcept
    {
        MemberKey key;
        key.m_bits = kInline | text.size() << 2;
        if (!text.empty())
            std::memcpy(reinterpret_cast<char*>(&key.m_bits) + 1, text.data(), text.size());
        return key;
    }

    std::uint64_t m_bits { kInline };
};

// A list of values with the parts of std::vector's interface that callers use.
class Array {
public:
    using value_type = Value;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Value&;
    using const_reference = const Value&;
    using pointer = Value*;
    using const_pointer = const Value*;
    using iterator = Value*;
    using const_iterator = const Value*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    Array() noexcept = default;
    Array(std::initializer_list<Value> values);
    template<typename It>
    Array(It first, It last) { insert(end(), first, last); }
    explicit Array(const std::vector<Value>& values) : Array(values.begin(), values.end()) { }
    Array(const Array& other);
    Array(Array&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) { }
    Array& operator=(const Array& other);
    Array& operator=(Array&& other) noexcept;
    ~Array() { destroyBlock(); }

    iterator begin() noexcept;
    iterator end() noexcept;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept;
    reverse_iterator rend() noexcept;
    const_reverse_iterator rbegin() const noexcept;
    const_reverse_iterator rend() const noexcept;
    Value* data() noexcept { return begin(); }
    const Value* data() const noexcept { return begin(); }

    size_type size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    size_type capacity() const noexcept;

    Value& operator[](size_type index) noexcept;
    const Value& operator[](size_type index) const noexcept;
    // Throws std::out_of_range past the end, as std::vector::at does.
    Value& at(size_type index);
    const Value& at(size_type index) const;
    Value& front() noexcept { return (*this)[0]; }
    const Value& front() const noexcept { return (*this)[0]; }
    Value& back() noexcept { return (*this)[size() - 1]; }
    const Value& back() const noexcept { return (*this)[size() - 1]; }

    void reserve(size_type count);
    void clear() noexcept;
    void push_back(const Value& value);
    void push_back(Value&& value);
    template<typename... Args>
    Value& emplace_back(Args&&... args);
    iterator insert(const_iterator position, Value value);
    template<typename It>
    iterator insert(const_iterator position, It first, It last);
    template<typename It>
    void assign(It first, It last)
    {
        clear();
        insert(end(), first, last);
    }
    iterator erase(const_iterator position);
    iterator erase(const_iterator first, const_iterator last);
    void pop_back();
    void resize(size_type count);

    bool operator==(const Array& other) const;

private:
    friend class Value;
    friend struct detail::ValueAccess;
    template<bool>
    friend class detail::JsonParser;

    // Room for `extra` more values at `position`, which is returned; the new slots hold no values.
    Value* openGap(const_iterator position, size_type extra);
    // Frees the block and what it owns (a block in an arena is never destroyed through here).
    void destroyBlock() noexcept;

    detail::ArrayBlock* m_block { nullptr };
};

// An object member as iteration gives it: references to its key and its value, so that
//     for (const auto& [key, value] : object)
// and it->first / it->second read as they do for a map.
template<bool Const>
struct ObjectMemberRef {
    const MemberKey& first;
    std::conditional_t<Const, const Value&, Value&> second;
};

// Ordered object: members keep the order in which they were first set.
class Object {
public:
    using Member = ObjectMemberRef<false>;
    using iterator = detail::ObjectIterator<false>;
    using const_iterator = detail::ObjectIterator<true>;

    Object() noexcept = default;
    // A repeated key keeps its first place and its last value.
    Object(std::initializer_list<std::pair<std::string_view, Value>> members);
    Object(const Object& other);
    Object(Object&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) { }
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object() { destroyBlock(); }

    iterator begin() noexcept;
    iterator end() noexcept;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;

    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const Value* find(std::string_view key) const noexcept;
    Value* find(std::string_view key) noexcept;

    // Replaces the value of an existing member in place, or appends a new member.
    void set(std::string_view key, Value value);
    // Removes the member; false when there was none.
    bool erase(std::string_view key);
    // The member's value; a missing member is appended as null first.
    Value& operator[](std::string_view key);
    // The member's value, or the shared null value when missing.
    const Value& operator[](std::string_view key) const;

    void reserve(std::size_t count);
    void clear() noexcept;

    // Same members with equal values; the order of the members does not matter.
    bool operator==(const Object& other) const;

private:
    friend class Value;
    friend struct detail::ValueAccess;
    template<bool>
    friend class detail::JsonParser;

    // Appends the key with a null value, and gives the value.
    Value& append(std::string_view key);
    void destroyBlock() noexcept;

    detail::ObjectBlock* m_block { nullptr };
};

class Value {
public:
    Value() noexcept : m_storage {}, m_small(0), m_tag(0) { }
    Value(std::nullptr_t) noexcept : Value() { }
    Value(bool b) noexcept : Value() { setScalar(ValueKind::Bool, b); }
    Value(int i) noexcept : Value(static_cast<long long>(i)) { }
    Value(long i) noexcept : Value(static_cast<long long>(i)) { }
    Value(long long i) noexcept : Value() { setScalar(ValueKind::Integer, static_cast<std::int64_t>(i)); }
    Value(unsigned u) noexcept : Value(static_cast<long long>(u)) { }
    Value(unsigned long u) noexcept : Value(static_cast<unsigned long long>(u)) { }
    Value(unsigned long long u) noexcept;   // above the int64 range: stored as a double
    Value(double d) noexcept : Value() { setScalar(ValueKind::Double, d); }
    Value(const char* text);                // a null pointer gives a null value
    Value(const std::string& text) : Value(std::string_view(text)) { }
    Value(std::string_view text);
    Value(Array array) noexcept;
    Value(Object object) noexcept;
    // Any other pointer would silently become a bool.
    template<typename T>
    Value(const T*) = delete;

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() { release(); }

    // Ordered object from (key, value) pairs; a repeated key keeps its first place and its last value.
    static Value object(std::initializer_list<std::pair<std::string_view, Value>> members = {});
    static Value array(std::initializer_list<Value> elements = {});

    ValueKind kind() const noexcept { return static_cast<ValueKind>(m_tag & kKindMask); }
    bool isNull() const noexcept { return kind() == ValueKind::Null; }
    bool isBool() const noexcept { return kind() == ValueKind::Bool; }
    bool isNumber() const noexcept { return kind() == ValueKind::Integer || kind() == ValueKind::Double; }
    bool isInteger() const noexcept { return kind() == ValueKind::Integer; }
    bool isDouble() const noexcept { return kind() == ValueKind::Double; }
    bool isString() const noexcept { return kind() == ValueKind::String; }
    bool isArray() const noexcept { return kind() == ValueKind::Array; }
    bool isObject() const noexcept { return kind() == ValueKind::Object; }

    // Exact-kind access: a value of another kind gives false, 0, or an empty text, list or object.
    // asDouble() also reads integers; asInteger() does not read doubles (see integerValue() for readings
    // across kinds). The text is valid while the value is neither changed nor destroyed.
    bool asBool() const noexcept { return isBool() && m_storage[0] != 0; }
    std::int64_t asInteger() const noexcept { return isInteger() ? load<std::int64_t>() : 0; }
    double asDouble() const noexcept;
    std::string_view asString() const noexcept;
    const Array& asArray() const noexcept;
    const Object& asObject() const noexcept;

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

    const Value* find(std::string_view key) const noexcept;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
    // Elements of a list or members of an object, else 0.
    std::size_t size() const noexcept;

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
    // Texts of up to this many bytes are kept inside the value.
    static constexpr std::size_t kInlineText = 14;

private:
    friend class Array;
    friend class Object;
    friend struct detail::ValueAccess;
    template<bool>
    friend class detail::JsonParser;

    // The tag byte: the kind in the low bits, and how the payload is held.
    static constexpr std::uint8_t kKindMask = 7;
    static constexpr std::uint8_t kInlineFlag = 8;   // a text inside the value (length in m_small)
    static constexpr std::uint8_t kBorrowed = 16;    // a text or container in an arena, without a reference
    static constexpr std::uint8_t kShared = 32;      // a container in an arena, holding a reference to it

    template<typename T>
    T load() const noexcept
    {
        T out;
        std::memcpy(&out, m_storage, sizeof out);
        return out;
    }
    template<typename T>
    void store(T in) noexcept
    {
        std::memcpy(m_storage, &in, sizeof in);
    }
    std::uint32_t textLength() const noexcept
    {
        std::uint32_t length;
        std::memcpy(&length, m_storage + 8, sizeof length);
        return length;
    }
    template<typename T>
    void setScalar(ValueKind kind, T payload) noexcept
    {
        store(payload);
        m_tag = static_cast<std::uint8_t>(kind);
    }
    Array& arrayRef() noexcept { return *std::launder(reinterpret_cast<Array*>(m_storage)); }
    const Array& arrayRef() const noexcept { return *std::launder(reinterpret_cast<const Array*>(m_storage)); }
    Object& objectRef() noexcept { return *std::launder(reinterpret_cast<Object*>(m_storage)); }
    const Object& objectRef() const noexcept { return *std::launder(reinterpret_cast<const Object*>(m_storage)); }

    bool inArena() const noexcept { return (m_tag & (kBorrowed | kShared)) != 0; }
    // The arena of a container value that lives in one.
    detail::Arena* arena() const noexcept;
    // Texts and containers that live in an arena are never changed in place: the container gets a block
    // of its own first.
    void detach();

    void setText(std::string_view text);
    // Expect this value to hold nothing: a text of up to kInlineText bytes; the owned or borrowed bytes of
    // a longer one (the caller adds kBorrowed).
    void setInlineText(std::string_view text) noexcept
    {
        if (!text.empty())
            std::memcpy(m_storage, text.data(), text.size());
        m_small = static_cast<std::uint8_t>(text.size());
        m_tag = static_cast<std::uint8_t>(ValueKind::String) | kInlineFlag;
    }
    void setLongText(const char* bytes, std::uint32_t length) noexcept
    {
        store(bytes);
        std::memcpy(m_storage + 8, &length, sizeof length);
        m_tag = static_cast<std::uint8_t>(ValueKind::String);
    }
    // Frees what the value owns (or drops its reference) and leaves the bytes as they are.
    void release() noexcept;
    void releaseOwned() noexcept;
    // Frees what the value owns and leaves it null.
    void destroy() noexcept
    {
        release();
        m_small = 0;
        m_tag = 0;
    }
    // Expects this value to hold nothing; copies other so that the result stands on its own (a text of an
    // arena is copied, a container of an arena referenced).
    void copyFrom(const Value& other);
    // The same for moving: other is left null.
    void moveFrom(Value&& other) noexcept;
    // Copies the bytes of other, for values that stay inside the same arena's reach.
    void copyBits(const Value& other) noexcept { std::memcpy(static_cast<void*>(this), &other, sizeof *this); }

    alignas(8) unsigned char m_storage[14];
    std::uint8_t m_small;   // length of an inline text
    std::uint8_t m_tag;     // kind and flags
};

static_assert(sizeof(Value) == 16);
static_assert(sizeof(MemberKey) == 8);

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

// ---- blocks ----

namespace detail {

// The shared memory of a tree read from text: chunks holding its containers, long texts and long keys.
// Freed when the last value referring to it goes.
struct Arena {
    std::atomic<std::uint32_t> references { 0 };
    struct Chunk* chunks { nullptr };
};

void retain(Arena* arena) noexcept;
void release(Arena* arena) noexcept;

// A list's values follow its header; a block in an arena has size == capacity.
struct ArrayBlock {
    Arena* arena;   // the arena that borrowed values in this block live in (with a reference when owned)
    std::uint32_t size;
    std::uint32_t capacity;
    Value* items() noexcept { return reinterpret_cast<Value*>(this + 1); }
};

// An object's values follow its header; its keys are `keys`, in the same order. An owned block keeps
// `capacity` keys after its values; a block in an arena has size == capacity and its keys in the arena,
// in a list that other objects with the same keys share.
struct ObjectBlock {
    Arena* arena;
    std::uint32_t size;
    std::uint32_t capacity;
    MemberKey* keys;
    Value* items() noexcept { return reinterpret_cast<Value*>(this + 1); }
    const Value* items() const noexcept { return reinterpret_cast<const Value*>(this + 1); }
};

static_assert(sizeof(ArrayBlock) == 16 && sizeof(ObjectBlock) == 24);

// Walks an object's keys and values side by side.
template<bool Const>
class ObjectIterator {
public:
    using ValuePointer = std::conditional_t<Const, const Value*, Value*>;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = ObjectMemberRef<Const>;
    using difference_type = std::ptrdiff_t;
    using reference = const ObjectMemberRef<Const>;   // const: `auto&` binds to it as well
    struct pointer {
        ObjectMemberRef<Const> member;
        const ObjectMemberRef<Const>* operator->() const noexcept { return &member; }
    };

    ObjectIterator() noexcept = default;
    ObjectIterator(const MemberKey* key, ValuePointer value) noexcept : m_key(key), m_value(value) { }
    // An iterator converts to a const_iterator.
    template<bool Other, typename = std::enable_if_t<Const && !Other>>
    ObjectIterator(const ObjectIterator<Other>& other) noexcept : m_key(other.key()), m_value(other.value()) { }

    reference operator*() const noexcept { return { *m_key, *m_value }; }
    pointer operator->() const noexcept { return { { *m_key, *m_value } }; }
    reference operator[](difference_type n) const noexcept { return { m_key[n], m_value[n] }; }
    const MemberKey* key() const noexcept { return m_key; }
    ValuePointer value() const noexcept { return m_value; }

    ObjectIterator& operator++() noexcept
    {
        ++m_key;
        ++m_value;
        return *this;
    }
    ObjectIterator operator++(int) noexcept
    {
        ObjectIterator was = *this;
        ++*this;
        return was;
    }
    ObjectIterator& operator--() noexcept
    {
        --m_key;
        --m_value;
        return *this;
    }
    ObjectIterator operator--(int) noexcept
    {
        ObjectIterator was = *this;
        --*this;
        return was;
    }
    ObjectIterator& operator+=(difference_type n) noexcept
    {
        m_key += n;
        m_value += n;
        return *this;
    }
    ObjectIterator& operator-=(difference_type n) noexcept { return *this += -n; }
    friend ObjectIterator operator+(ObjectIterator it, difference_type n) noexcept { return it += n; }
    friend ObjectIterator operator+(difference_type n, ObjectIterator it) noexcept { return it += n; }
    friend ObjectIterator operator-(ObjectIterator it, difference_type n) noexcept { return it -= n; }
    friend difference_type operator-(const ObjectIterator& a, const ObjectIterator& b) noexcept { return a.m_value - b.m_value; }
    friend bool operator==(const ObjectIterator& a, const ObjectIterator& b) noexcept { return a.m_value == b.m_value; }
    friend auto operator<=>(const ObjectIterator& a, const ObjectIterator& b) noexcept { return a.m_value <=> b.m_value; }

private:
    const MemberKey* m_key { nullptr };
    ValuePointer m_value { nullptr };
};

}

// ---- inline definitions ----

inline std::string_view MemberKey::view() const noexcept
{
    if (m_bits & kInline)
        return std::string_view(reinterpret_cast<const char*>(&m_bits) + 1, (m_bits >> 2) & 7);
    const Record* r = record();
    return std::string_view(r->bytes, r->length);
}

inline bool MemberKey::equals(std::string_view text) const noexcept
{
    std::string_view mine = view();
    return mine.size() == text.size() && std::char_traits<char>::compare(mine.data(), text.data(), text.size()) == 0;
}

inline void MemberKey::release() noexcept
{
    if ((m_bits & 3) == kOwned)
        ::operator delete(const_cast<Record*>(record()));
}

inline Array::iterator Array::begin() noexcept { return m_block ? m_block->items() : nullptr; }
inline Array::iterator Array::end() noexcept { return m_block ? m_block->items() + m_block->size : nullptr; }
inline Array::const_iterator Array::begin() const noexcept { return m_block ? m_block->items() : nullptr; }
inline Array::const_iterator Array::end() const noexcept { return m_block ? m_block->items() + m_block->size : nullptr; }
inline std::size_t Array::size() const noexcept { return m_block ? m_block->size : 0; }
inline std::size_t Array::capacity() const noexcept { return m_block ? m_block->capacity : 0; }
inline Value& Array::operator[](size_type index) noexcept { return m_block->items()[index]; }
inline const Value& Array::operator[](size_type index) const noexcept { return m_block->items()[index]; }
inline Array::iterator Array::erase(const_iterator position) { return erase(position, position + 1); }
inline void Array::pop_back() { erase(end() - 1); }

template<typename... Args>
Value& Array::emplace_back(Args&&... args)
{
    Value made(std::forward<Args>(args)...);
    Value* slot = openGap(end(), 1);
    new (slot) Value(std::move(made));
    return *slot;
}

inline Array::reverse_iterator Array::rbegin() noexcept { return reverse_iterator(end()); }
inline Array::reverse_iterator Array::rend() noexcept { return reverse_iterator(begin()); }
inline Array::const_reverse_iterator Array::rbegin() const noexcept { return const_reverse_iterator(end()); }
inline Array::const_reverse_iterator Array::rend() const noexcept { return const_reverse_iterator(begin()); }

template<typename It>
Array::iterator Array::insert(const_iterator position, It first, It last)
{
    using Category = typename std::iterator_traits<It>::iterator_category;
    if constexpr (std::is_base_of_v<std::forward_iterator_tag, Category>) {
        // Copies first: the range may be part of this list.
        Array copies;
        copies.reserve(static_cast<std::size_t>(std::distance(first, last)));
        for (; first != last; ++first)
            copies.push_back(Value(*first));
        std::size_t count = copies.size();
        std::size_t offset = static_cast<std::size_t>(position - begin());
        if (count == 0)
            return begin() + offset;
        Value* slot = openGap(position, count);
        std::memcpy(static_cast<void*>(slot), copies.begin(), count * sizeof(Value));
        copies.m_block->size = 0;   // moved bitwise: the copies stand on their own
        return slot;
    } else {
        std::size_t offset = static_cast<std::size_t>(position - begin());
        for (std::size_t at = offset; first != last; ++first, ++at)
            insert(begin() + at, Value(*first));
        return begin() + offset;
    }
}

// Removes the values that match, as std::erase_if does for a vector; gives how many went.
template<typename Predicate>
std::size_t erase_if(Array& array, Predicate matches)
{
    Value* kept = std::remove_if(array.begin(), array.end(), matches);
    std::size_t removed = static_cast<std::size_t>(array.end() - kept);
    array.erase(kept, array.end());
    return removed;
}

inline Object::iterator Object::begin() noexcept { return m_block ? iterator(m_block->keys, m_block->items()) : iterator(); }
inline Object::iterator Object::end() noexcept
{
    return m_block ? iterator(m_block->keys + m_block->size, m_block->items() + m_block->size) : iterator();
}
inline Object::const_iterator Object::begin() const noexcept
{
    return m_block ? const_iterator(m_block->keys, m_block->items()) : const_iterator();
}
inline Object::const_iterator Object::end() const noexcept
{
    return m_block ? const_iterator(m_block->keys + m_block->size, m_block->items() + m_block->size) : const_iterator();
}
inline std::size_t Object::size() const noexcept { return m_block ? m_block->size : 0; }

inline const Value* Object::find(std::string_view key) const noexcept
{
    if (!m_block)
        return nullptr;
    const MemberKey* keys = m_block->keys;
    for (std::uint32_t i = 0; i < m_block->size; ++i) {
        if (keys[i].equals(key))
            return m_block->items() + i;
    }
    return nullptr;
}

inline Value* Object::find(std::string_view key) noexcept
{
    return const_cast<Value*>(std::as_const(*this).find(key));
}

inline std::string_view Value::asString() const noexcept
{
    if (!isString())
        return {};
    if (m_tag & kInlineFlag)
        return std::string_view(reinterpret_cast<const char*>(m_storage), m_small);
    return std::string_view(load<const char*>(), textLength());
}

inline const Value* Value::find(std::string_view key) const noexcept
{
    return isObject() ? objectRef().find(key) : nullptr;
}

inline std::size_t Value::size() const noexcept
{
    if (isArray())
        return arrayRef().size();
    if (isObject())
        return objectRef().size();
    return 0;
}

inline void Value::release() noexcept
{
    // Scalars, inline texts and everything borrowed from an arena own nothing.
    if (m_tag < static_cast<std::uint8_t>(ValueKind::String) || (m_tag & (kInlineFlag | kBorrowed)))
        return;
    releaseOwned();
}

inline double Value::asDouble() const noexcept
{
    if (isDouble())
        return load<double>();
    if (isInteger())
        return static_cast<double>(load<std::int64_t>());
    return 0;
}

}
