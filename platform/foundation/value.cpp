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
#include <stdexcept>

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

std::uint32_t checkedLength(std::size_t length)
{
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("platform::Value: text or container too long");
    return static_cast<std::uint32_t>(length);
}

// First byte in [p, end) that ends a plain run inside a string: a quote, a backslash and, when strict,
// a control character. end when there is none. `isQuote` tells whether it is the quote, without a second
// look at the byte.
template<bool Lenient>
[[gnu::always_inline]] inline const char* findStringSpecial(const char* p, const char* end, bool& isQuote)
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

// ---- arenas ----

namespace detail {

// The memory of a tree read from text: chunks of containers, long texts and long keys.
struct Chunk {
    Chunk* next;
};

void retain(Arena* arena) noexcept
{
    arena->references.fetch_add(1, std::memory_order_relaxed);
}

void release(Arena* arena) noexcept
{
    if (arena->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    for (Chunk* chunk = arena->chunks; chunk;)
        ::operator delete(std::exchange(chunk, chunk->next));
    delete arena;
}

}

// ---- MemberKey ----

MemberKey::MemberKey(std::string_view text)
{
    setText(text);
}

void MemberKey::setText(std::string_view text)
{
    if (text.size() <= kInlineMax) {
        *this = inlined(text);
        return;
    }
    std::uint32_t length = checkedLength(text.size());
    auto* made = static_cast<Record*>(::operator new(offsetof(Record, bytes) + length));
    made->length = length;
    std::memcpy(made->bytes, text.data(), length);
    m_bits = reinterpret_cast<std::uintptr_t>(made) | kOwned;
}

MemberKey::MemberKey(const MemberKey& other)
{
    // A key borrowed from an arena is copied out: the copy may outlive the arena.
    if (other.m_bits & kInline)
        m_bits = other.m_bits;
    else
        setText(other.view());
}

MemberKey& MemberKey::operator=(const MemberKey& other)
{
    if (this != &other) {
        MemberKey copy(other);
        *this = std::move(copy);
    }
    return *this;
}

MemberKey& MemberKey::operator=(MemberKey&& other) noexcept
{
    if (this != &other) {
        release();
        m_bits = std::exchange(other.m_bits, kInline);
    }
    return *this;
}

// ---- blocks ----

// What the containers share: making and copying blocks.
struct detail::ValueAccess {

static detail::ArrayBlock* newArrayBlock(std::size_t capacity, detail::Arena* arena)
{
    std::uint32_t checked = checkedLength(capacity);
    auto* block = static_cast<detail::ArrayBlock*>(::operator new(sizeof(detail::ArrayBlock) + capacity * sizeof(Value)));
    block->arena = arena;
    block->size = 0;
    block->capacity = checked;
    if (arena)
        detail::retain(arena);
    return block;
}

static detail::ObjectBlock* newObjectBlock(std::size_t capacity, detail::Arena* arena)
{
    std::uint32_t checked = checkedLength(capacity);
    auto* block = static_cast<detail::ObjectBlock*>(
        ::operator new(sizeof(detail::ObjectBlock) + capacity * (sizeof(Value) + sizeof(MemberKey))));
    block->arena = arena;
    block->size = 0;
    block->capacity = checked;
    block->keys = reinterpret_cast<MemberKey*>(block->items() + capacity);
    if (arena)
        detail::retain(arena);
    return block;
}

// An owned copy of any block (its own or an arena's), with room for `capacity` values; it refers to the
// source's arena, so values borrowed from that arena are taken as they are.
static detail::ArrayBlock* copyArrayBlock(const detail::ArrayBlock* source, std::size_t capacity)
{
    auto* block = newArrayBlock(capacity, source->arena);
    try {
        copyValuesInto(block->items(), const_cast<detail::ArrayBlock*>(source)->items(), source->size);
    } catch (...) {
        if (block->arena)
            detail::release(block->arena);
        ::operator delete(block);
        throw;
    }
    block->size = source->size;
    return block;
}

static detail::ObjectBlock* copyObjectBlock(const detail::ObjectBlock* source, std::size_t capacity)
{
    auto* block = newObjectBlock(capacity, source->arena);
    const MemberKey* fromKeys = source->keys;
    const Value* fromValues = source->items();
    try {
        for (std::uint32_t i = 0; i < source->size; ++i) {
            MemberKey* key = block->keys + i;
            if (fromKeys[i].isBorrowed())
                new (key) MemberKey(MemberKey::borrowing(fromKeys[i].record()));
            else
                new (key) MemberKey(fromKeys[i]);
            try {
                copyValuesInto(block->items() + i, fromValues + i, 1);
            } catch (...) {
                key->~MemberKey();
                throw;
            }
            block->size = i + 1;
        }
    } catch (...) {
        Object owner;
        owner.m_block = block;   // frees the members copied so far
        throw;
    }
    return block;
}

// Copies `count` values into fresh slots of a block that refers to the same arena as the source block:
// borrowed values keep pointing into that arena, everything else is copied as it would be on its own.
static void copyValuesInto(Value* to, const Value* from, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        new (to + i) Value();
        try {
            if (from[i].m_tag & Value::kBorrowed)
                to[i].copyBits(from[i]);
            else
                to[i].copyFrom(from[i]);
        } catch (...) {
            for (std::size_t k = 0; k <= i; ++k)
                to[k].~Value();
            throw;
        }
    }
}
};

using Blocks = detail::ValueAccess;

Array::Array(std::initializer_list<Value> values)
{
    insert(end(), values.begin(), values.end());
}

Array::Array(const Array& other)
{
    if (other.m_block && other.m_block->size > 0)
        m_block = Blocks::copyArrayBlock(other.m_block, other.m_block->size);
}

Array& Array::operator=(const Array& other)
{
    if (this != &other) {
        Array copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Array& Array::operator=(Array&& other) noexcept
{
    if (this != &other) {
        destroyBlock();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

void Array::destroyBlock() noexcept
{
    if (!m_block)
        return;
    Value* items = m_block->items();
    for (std::uint32_t i = 0; i < m_block->size; ++i)
        items[i].~Value();
    if (m_block->arena)
        detail::release(m_block->arena);
    ::operator delete(m_block);
    m_block = nullptr;
}

void Array::reserve(size_type count)
{
    if (count <= capacity())
        return;
    auto* block = Blocks::newArrayBlock(count, m_block ? m_block->arena : nullptr);
    if (m_block) {
        // Values move bitwise: borrowed ones stay with the same arena, which the new block refers to.
        std::memcpy(static_cast<void*>(block->items()), m_block->items(), m_block->size * sizeof(Value));
        block->size = m_block->size;
        m_block->size = 0;
        destroyBlock();
    }
    m_block = block;
}

void Array::clear() noexcept
{
    if (!m_block)
        return;
    Value* items = m_block->items();
    for (std::uint32_t i = 0; i < m_block->size; ++i)
        items[i].~Value();
    m_block->size = 0;
}

Value* Array::openGap(const_iterator position, size_type extra)
{
    std::size_t offset = static_cast<std::size_t>(position - begin());
    std::size_t count = size();
    if (count + extra > capacity())
        reserve(std::max<std::size_t>({ count + extra, capacity() * 2, 4 }));
    Value* items = m_block->items();
    std::memmove(static_cast<void*>(items + offset + extra), items + offset, (count - offset) * sizeof(Value));
    m_block->size = static_cast<std::uint32_t>(count + extra);
    return items + offset;
}

void Array::push_back(const Value& value)
{
    Value copy(value);   // value may be part of this list
    push_back(std::move(copy));
}

void Array::push_back(Value&& value)
{
    Value taken(std::move(value));
    Value* slot = openGap(end(), 1);
    new (slot) Value();
    slot->copyBits(taken);
    new (&taken) Value();
}

Array::iterator Array::insert(const_iterator position, Value value)
{
    Value taken(std::move(value));
    Value* slot = openGap(position, 1);
    new (slot) Value();
    slot->copyBits(taken);
    new (&taken) Value();
    return slot;
}

Array::iterator Array::erase(const_iterator first, const_iterator last)
{
    std::size_t offset = static_cast<std::size_t>(first - begin());
    std::size_t count = static_cast<std::size_t>(last - first);
    if (count == 0)
        return begin() + offset;
    Value* items = m_block->items();
    for (std::size_t i = offset; i < offset + count; ++i)
        items[i].~Value();
    std::memmove(static_cast<void*>(items + offset), items + offset + count, (m_block->size - offset - count) * sizeof(Value));
    m_block->size -= static_cast<std::uint32_t>(count);
    return items + offset;
}

void Array::resize(size_type count)
{
    if (count <= size()) {
        erase(begin() + count, end());
        return;
    }
    std::size_t from = size();
    Value* slots = openGap(end(), count - from);
    for (std::size_t i = 0; i < count - from; ++i)
        new (slots + i) Value();
}

Value& Array::at(size_type index)
{
    if (index >= size())
        throw std::out_of_range("platform::Array::at");
    return (*this)[index];
}

const Value& Array::at(size_type index) const
{
    if (index >= size())
        throw std::out_of_range("platform::Array::at");
    return (*this)[index];
}

bool Array::operator==(const Array& other) const
{
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

// ---- Object ----

Object::Object(std::initializer_list<std::pair<std::string_view, Value>> members)
{
    reserve(members.size());
    for (const auto& member : members)
        set(member.first, member.second);
}

Object::Object(const Object& other)
{
    if (other.m_block && other.m_block->size > 0)
        m_block = Blocks::copyObjectBlock(other.m_block, other.m_block->size);
}

Object& Object::operator=(const Object& other)
{
    if (this != &other) {
        Object copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept
{
    if (this != &other) {
        destroyBlock();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

void Object::destroyBlock() noexcept
{
    if (!m_block)
        return;
    clear();
    if (m_block->arena)
        detail::release(m_block->arena);
    ::operator delete(m_block);
    m_block = nullptr;
}

void Object::clear() noexcept
{
    if (!m_block)
        return;
    Value* items = m_block->items();
    for (std::uint32_t i = 0; i < m_block->size; ++i) {
        m_block->keys[i].~MemberKey();
        items[i].~Value();
    }
    m_block->size = 0;
}

void Object::reserve(std::size_t count)
{
    if (count <= (m_block ? m_block->capacity : 0))
        return;
    auto* block = Blocks::newObjectBlock(count, m_block ? m_block->arena : nullptr);
    if (m_block) {
        std::memcpy(static_cast<void*>(block->items()), m_block->items(), m_block->size * sizeof(Value));
        std::memcpy(static_cast<void*>(block->keys), m_block->keys, m_block->size * sizeof(MemberKey));
        block->size = m_block->size;
        m_block->size = 0;
        destroyBlock();
    }
    m_block = block;
}

Value& Object::append(std::string_view key)
{
    MemberKey made(key);
    std::size_t count = size();
    if (!m_block || count == m_block->capacity)
        reserve(std::max<std::size_t>(count * 2, 4));
    new (m_block->keys + count) MemberKey(std::move(made));
    Value* slot = new (m_block->items() + count) Value();
    ++m_block->size;
    return *slot;
}

void Object::set(std::string_view key, Value value)
{
    Value taken(std::move(value));   // value may be part of this object
    Value* slot = find(key);
    if (!slot)
        slot = &append(key);
    *slot = std::move(taken);
}

bool Object::erase(std::string_view key)
{
    if (!m_block)
        return false;
    MemberKey* keys = m_block->keys;
    Value* items = m_block->items();
    for (std::size_t i = 0; i < m_block->size; ++i) {
        if (keys[i].equals(key)) {
            keys[i].~MemberKey();
            items[i].~Value();
            std::size_t after = m_block->size - i - 1;
            std::memmove(static_cast<void*>(keys + i), keys + i + 1, after * sizeof(MemberKey));
            std::memmove(static_cast<void*>(items + i), items + i + 1, after * sizeof(Value));
            --m_block->size;
            return true;
        }
    }
    return false;
}

Value& Object::operator[](std::string_view key)
{
    if (Value* existing = find(key))
        return *existing;
    return append(key);
}

const Value& Object::operator[](std::string_view key) const
{
    const Value* existing = find(key);
    return existing ? *existing : sharedNull();
}

bool Object::operator==(const Object& other) const
{
    if (size() != other.size())
        return false;
    // Usually both sides have the same order; compare pairwise until they differ, then look up the rest.
    const_iterator mine = begin();
    const_iterator theirs = other.begin();
    std::size_t i = 0;
    for (; i < size(); ++i) {
        if (!(mine[i].first == theirs[i].first))
            break;
        if (!(mine[i].second == theirs[i].second))
            return false;
    }
    for (; i < size(); ++i) {
        const Value* match = other.find(mine[i].first);
        if (!match || !(mine[i].second == *match))
            return false;
    }
    return true;
}

// ---- Value: life cycle ----

Value::Value(unsigned long long u) noexcept : Value()
{
    if (u <= static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        setScalar(ValueKind::Integer, static_cast<std::int64_t>(u));
    else
        setScalar(ValueKind::Double, static_cast<double>(u));
}

Value::Value(const char* text) : Value()
{
    if (text)
        setText(text);
}

Value::Value(std::string_view text) : Value()
{
    setText(text);
}

Value::Value(Array array) noexcept : Value()
{
    new (m_storage) Array(std::move(array));
    m_tag = static_cast<std::uint8_t>(ValueKind::Array);
}

Value::Value(Object object) noexcept : Value()
{
    new (m_storage) Object(std::move(object));
    m_tag = static_cast<std::uint8_t>(ValueKind::Object);
}

// Expects this value to hold nothing.
void Value::setText(std::string_view text)
{
    if (text.size() <= kInlineText) {
        setInlineText(text);
        return;
    }
    std::uint32_t length = checkedLength(text.size());
    char* bytes = static_cast<char*>(::operator new(length));
    std::memcpy(bytes, text.data(), length);
    setLongText(bytes, length);
}

detail::Arena* Value::arena() const noexcept
{
    return isArray() ? arrayRef().m_block->arena : objectRef().m_block->arena;
}

void Value::releaseOwned() noexcept
{
    switch (kind()) {
    case ValueKind::String:
        ::operator delete(const_cast<char*>(load<const char*>()));
        break;
    case ValueKind::Array:
    case ValueKind::Object:
        if (m_tag & kShared)
            detail::release(arena());
        else if (isArray())
            arrayRef().~Array();
        else
            objectRef().~Object();
        break;
    default:
        break;
    }
}

void Value::copyFrom(const Value& other)
{
    if (other.m_tag < static_cast<std::uint8_t>(ValueKind::String) || (other.m_tag & kInlineFlag)) {
        copyBits(other);
        return;
    }
    if (other.isString()) {
        setText(other.asString());
        return;
    }
    if (other.inArena()) {
        // A container of an arena: a reference to the arena instead of a copy.
        detail::retain(other.arena());
        copyBits(other);
        m_tag = static_cast<std::uint8_t>(other.kind()) | kShared;
        return;
    }
    if (other.isArray())
        new (m_storage) Array(other.arrayRef());
    else
        new (m_storage) Object(other.objectRef());
    m_tag = other.m_tag;
}

void Value::moveFrom(Value&& other) noexcept
{
    if (other.m_tag & kBorrowed) {
        // Borrowed values own nothing: the source can be left null once copied. noexcept: only a failed
        // allocation can throw here, which ends the program.
        copyFrom(other);
        other.m_small = 0;
        other.m_tag = 0;
        return;
    }
    copyBits(other);
    other.m_small = 0;
    other.m_tag = 0;
}

Value::Value(const Value& other) : Value()
{
    copyFrom(other);
}

Value::Value(Value&& other) noexcept : Value()
{
    moveFrom(std::move(other));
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

void Value::detach()
{
    if (!inArena() || !(isArray() || isObject()))
        return;
    bool shared = m_tag & kShared;
    detail::Arena* from = arena();
    Value owned;
    if (isArray()) {
        const detail::ArrayBlock* block = arrayRef().m_block;
        new (owned.m_storage) Array();
        owned.arrayRef().m_block = Blocks::copyArrayBlock(block, std::max<std::size_t>(block->size, 4));
    } else {
        const detail::ObjectBlock* block = objectRef().m_block;
        new (owned.m_storage) Object();
        owned.objectRef().m_block = Blocks::copyObjectBlock(block, std::max<std::size_t>(block->size, 4));
    }
    owned.m_tag = static_cast<std::uint8_t>(kind());
    if (shared)
        detail::release(from);
    copyBits(owned);
    owned.m_tag = 0;
}

Value Value::object(std::initializer_list<std::pair<std::string_view, Value>> members)
{
    return Value(Object(members));
}

Value Value::array(std::initializer_list<Value> elements)
{
    return Value(Array(elements));
}

// ---- Value: access ----

const Array& Value::asArray() const noexcept
{
    static const Array empty;
    return isArray() ? arrayRef() : empty;
}

const Object& Value::asObject() const noexcept
{
    static const Object empty;
    return isObject() ? objectRef() : empty;
}

Array& Value::makeArray()
{
    if (!isArray()) {
        destroy();
        new (m_storage) Array();
        m_tag = static_cast<std::uint8_t>(ValueKind::Array);
    }
    detach();
    return arrayRef();
}

Object& Value::makeObject()
{
    if (!isObject()) {
        destroy();
        new (m_storage) Object();
        m_tag = static_cast<std::uint8_t>(ValueKind::Object);
    }
    detach();
    return objectRef();
}

Value* Value::find(std::string_view key)
{
    if (!isObject())
        return nullptr;
    if (inArena() && !objectRef().find(key))
        return nullptr;   // nothing to change: no copy needed
    return makeObject().find(key);
}

const Value& Value::operator[](std::string_view key) const
{
    const Value* member = find(key);
    return member ? *member : sharedNull();
}

const Value& Value::operator[](std::size_t index) const
{
    if (isArray() && index < arrayRef().size())
        return arrayRef()[index];
    return sharedNull();
}

Value& Value::operator[](std::string_view key)
{
    if (isNull() && this != &scratchSlot())
        makeObject();
    if (isObject())
        return makeObject()[key];
    return scratchNull();
}

Value& Value::operator[](std::size_t index)
{
    if (isArray() && index < arrayRef().size())
        return makeArray()[index];
    return scratchNull();
}

void Value::set(std::string_view key, Value v)
{
    Value taken(std::move(v));   // v may live inside this value
    makeObject().set(key, std::move(taken));
}

void Value::erase(std::string_view key)
{
    if (isObject() && objectRef().contains(key))
        makeObject().erase(key);
}

void Value::push_back(Value v)
{
    Value taken(std::move(v));
    makeArray().push_back(std::move(taken));
}

bool Value::operator==(const Value& other) const
{
    if (kind() != other.kind()) {
        if (isInteger() && other.isDouble())
            return sameNumber(asInteger(), other.asDouble());
        if (isDouble() && other.isInteger())
            return sameNumber(other.asInteger(), asDouble());
        return false;
    }
    switch (kind()) {
    case ValueKind::Null:
        return true;
    case ValueKind::Bool:
        return asBool() == other.asBool();
    case ValueKind::Integer:
        return asInteger() == other.asInteger();
    case ValueKind::Double:
        return asDouble() == other.asDouble();
    case ValueKind::String:
        return asString() == other.asString();
    case ValueKind::Array:
        return arrayRef() == other.arrayRef();
    case ValueKind::Object:
        return objectRef() == other.objectRef();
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

// The tape of the first pass: one token per value and key, in document order.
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

// The reader's buffers, one set per thread and shared by both modes, kept from one read to the next: a
// large reply read again and again (a list refreshed, a page of 100,000 rows) then finds its tape already
// mapped instead of taking fresh pages from the system on every read, which costs more than the reading
// itself. What is kept is bounded twice: a tape of more than kMaxKeptTokens tokens (64 MB, enough for a
// 40 MB reply of 100,000 rows) or as many bytes of decoded text is not kept, and a tape that recent reads
// used less than a quarter of goes after kQuietReads such reads, so one large reply does not hold its
// memory while the app goes on with small ones. Up to kKeptTokens (1 MB) of tape and kKeptDecoded of
// decoded text are always kept.
struct ReaderScratch {
    static constexpr std::size_t kKeptTokens = std::size_t(1) << 16;
    static constexpr std::size_t kMaxKeptTokens = std::size_t(1) << 22;
    static constexpr std::size_t kKeptDecoded = std::size_t(1) << 20;
    static constexpr int kQuietReads = 4;

    std::unique_ptr<Token[]> tape;
    std::size_t capacity { 0 };
    std::string decoded;   // the decoded contents of strings with escapes, one after another
    std::vector<MemberKey> keys;   // the keys of the objects being built, innermost last
    int quietReads { 0 };

    static ReaderScratch& forThisThread()
    {
        thread_local ReaderScratch buffers;
        return buffers;
    }

    // Room for `tokens` tokens without copying the tape on the way; the room is not touched (and so takes
    // no memory) until tokens are written.
    void reserve(std::size_t tokens)
    {
        if (tokens <= capacity)
            return;
        tape.reset();
        tape.reset(new Token[tokens]);
        capacity = tokens;
    }

    // After a read that wrote `used` tokens.
    void settle(std::size_t used)
    {
        if (capacity <= kKeptTokens && decoded.capacity() <= kKeptDecoded)
            return;
        quietReads = used * 4 < capacity ? quietReads + 1 : 0;
        if (capacity > kMaxKeptTokens || decoded.capacity() > kMaxKeptTokens * sizeof(Token) || quietReads >= kQuietReads) {
            if (capacity > kKeptTokens) {
                tape.reset();
                capacity = 0;
            }
            if (decoded.capacity() > kKeptDecoded)
                std::string().swap(decoded);
            quietReads = 0;
        }
    }
};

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
        , m_scratch(ReaderScratch::forThisThread())
    {
        m_scratch.decoded.clear();
        m_scratch.keys.clear();
        // A large text's tape at once: replies have one token per 11 to 14 bytes of text; a denser text
        // grows the tape as it goes.
        m_scratch.reserve(std::max<std::size_t>(256, text.size() / 10));
        m_out = m_scratch.tape.get();
        m_outEnd = m_out + m_scratch.capacity;
    }

    ~JsonParser()
    {
        if (m_arena)
            detail::release(m_arena);   // only when building failed
        m_scratch.settle(tokenCount());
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

        m_token = m_scratch.tape.get();
        m_decoded = m_scratch.decoded.data();
        std::optional<Value> result(std::in_place);
        Tag rootTag = m_token->tag;
        if (rootTag != Tag::Array && rootTag != Tag::Object) {
            // A lone scalar or text needs no arena.
            if (rootTag == Tag::Text || rootTag == Tag::Decoded)
                *result = Value(tokenText(*m_token));
            else
                buildValue(*result);
            return result;
        }
        // The root value holds the one reference to the arena.
        m_arena = new detail::Arena();
        detail::retain(m_arena);
        m_arenaLeft = m_nodeBytes + m_textBytes + std::min(m_keyBytes, kSpareChunkSize);
        buildValue(*result);
        if (result->m_tag & Value::kBorrowed) {
            result->m_tag = static_cast<std::uint8_t>(result->kind()) | Value::kShared;
            m_arena = nullptr;
        }
        return result;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    [[gnu::always_inline]] inline void skipWhitespace()
    {
        // Compact replies have none: one comparison for the usual case.
        if (m_p < m_end && static_cast<unsigned char>(*m_p) > ' ')
            return;
        skipSpaces();
    }

    [[gnu::noinline]] void skipSpaces()
    {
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
        // Grown without clearing the new room: the tokens are written before they are read.
        std::size_t used = static_cast<std::size_t>(m_out - m_scratch.tape.get());
        std::size_t capacity = std::max<std::size_t>(256, m_scratch.capacity * 2);
        std::unique_ptr<Token[]> grown(new Token[capacity]);
        if (used > 0)
            std::memcpy(grown.get(), m_scratch.tape.get(), used * sizeof(Token));
        m_scratch.tape = std::move(grown);
        m_scratch.capacity = capacity;
        m_out = m_scratch.tape.get() + used;
        m_outEnd = m_scratch.tape.get() + capacity;
    }

    std::size_t tokenCount() const { return static_cast<std::size_t>(m_out - m_scratch.tape.get()); }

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
            return scanString<false>();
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
        m_nodeBytes += sizeof(detail::ArrayBlock) + count * sizeof(Value);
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
                if (!scanString<true>())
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
        m_nodeBytes += sizeof(detail::ObjectBlock) + count * sizeof(Value);
        return true;
    }

    // Room in the arena for a value's text that does not fit inside the value (keys go elsewhere).
    template<bool IsKey>
    void countText(std::size_t length)
    {
        if (IsKey && length > MemberKey::kInlineMax)
            m_keyBytes += offsetof(MemberKey::Record, bytes) + length + 3;   // at most: most keys repeat
        else if (!IsKey && length > Value::kInlineText)
            m_textBytes += length;
    }

    // At the opening quote.
    template<bool IsKey>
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
            countText<IsKey>(length);
            m_p = special + 1;
            return true;
        }
        return scanEscapedString<IsKey>(special);
    }

    // The rest of a string that has escapes (or, when strict, a raw control character) at `special`,
    // decoded into the side buffer; m_p is at the start of its contents.
    template<bool IsKey>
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
        countText<IsKey>(length);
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

    // One value into a fresh slot (raw memory of the arena, or a null value for the root). Inlined into
    // the container loops; only nested containers are calls.
    [[gnu::always_inline]] inline void buildValue(Value& slot)
    {
        const Token& token = *m_token++;
        new (&slot) Value();
        switch (token.tag) {
        case Tag::Null:
            return;
        case Tag::EmptyString:
            slot.m_tag = static_cast<std::uint8_t>(ValueKind::String) | Value::kInlineFlag;
            return;
        case Tag::True:
        case Tag::False:
            slot.setScalar(ValueKind::Bool, token.tag == Tag::True);
            return;
        case Tag::Integer:
            slot.setScalar(ValueKind::Integer, token.integer);
            return;
        case Tag::Double:
            slot.setScalar(ValueKind::Double, token.real);
            return;
        case Tag::Text:
        case Tag::Decoded: {
            std::string_view text = tokenText(token);
            if (text.size() <= Value::kInlineText) {
                slot.setInlineText(text);
                return;
            }
            char* bytes = take(text.size(), 1);
            std::memcpy(bytes, text.data(), text.size());
            slot.setLongText(bytes, static_cast<std::uint32_t>(text.size()));
            slot.m_tag |= Value::kBorrowed;
            return;
        }
        case Tag::Array:
            buildArray(slot, token.size);
            return;
        case Tag::Object:
            buildObject(slot, token.size);
            return;
        }
    }

    template<typename Block>
    Block* takeBlock(std::size_t itemSize, std::uint32_t count)
    {
        auto* block = reinterpret_cast<Block*>(take(sizeof(Block) + itemSize * count, alignof(Block)));
        block->arena = m_arena;
        block->size = 0;
        block->capacity = count;
        return block;
    }

    [[gnu::noinline]] void buildArray(Value& slot, std::uint32_t count)
    {
        if (count == 0) {
            // An empty list owns nothing and needs no block.
            new (slot.m_storage) Array();
            slot.m_tag = static_cast<std::uint8_t>(ValueKind::Array);
            return;
        }
        auto* block = takeBlock<detail::ArrayBlock>(sizeof(Value), count);
        Value* items = block->items();
        for (std::uint32_t i = 0; i < count; ++i)
            buildValue(items[i]);
        block->size = count;
        new (slot.m_storage) Array();
        slot.arrayRef().m_block = block;
        slot.m_tag = static_cast<std::uint8_t>(ValueKind::Array) | Value::kBorrowed;
    }

    static unsigned keyBit(std::string_view key)
    {
        unsigned hash = static_cast<unsigned>(key.size()) * 31u;
        if (!key.empty())
            hash += static_cast<unsigned char>(key.front()) * 7u + static_cast<unsigned char>(key.back());
        return hash & 63u;
    }

    // A key of the tree: short ones inside the key, long ones once per reply in the arena's key chunks
    // (the same key in every row of a list is kept once, as far as a small cache of recent keys finds it).
    MemberKey makeKey(std::string_view text)
    {
        if (text.size() <= MemberKey::kInlineMax)
            return MemberKey::inlined(text);
        unsigned slot = (static_cast<unsigned>(text.size()) * 31u + static_cast<unsigned char>(text.front()) * 7u
                            + static_cast<unsigned char>(text[text.size() / 2]) * 13u + static_cast<unsigned char>(text.back()))
            & (kKeyCacheSize - 1);
        const MemberKey::Record* cached = m_keyCache[slot];
        if (cached && cached->length == text.size() && sameBytes(cached->bytes, text.data(), text.size()))
            return MemberKey::borrowing(cached);
        auto* record = reinterpret_cast<MemberKey::Record*>(take(offsetof(MemberKey::Record, bytes) + text.size(), alignof(MemberKey::Record)));
        record->length = static_cast<std::uint32_t>(text.size());
        std::memcpy(record->bytes, text.data(), text.size());
        m_keyCache[slot] = record;
        return MemberKey::borrowing(record);
    }

    std::string_view keyText(const Token& token) const
    {
        return token.tag == Tag::EmptyString ? std::string_view() : tokenText(token);
    }

    template<typename Word>
    static Word loadWord(const char* p) noexcept
    {
        Word word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    // Equal bytes, for the short texts of keys: words instead of a call to memcmp. Reads only inside
    // [a, a + n) and [b, b + n).
    static bool sameBytes(const char* a, const char* b, std::size_t n) noexcept
    {
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8) {
                if (loadWord<std::uint64_t>(a + i) != loadWord<std::uint64_t>(b + i))
                    return false;
            }
            return loadWord<std::uint64_t>(a + n - 8) == loadWord<std::uint64_t>(b + n - 8);
        }
        if (n >= 4)
            return loadWord<std::uint32_t>(a) == loadWord<std::uint32_t>(b) && loadWord<std::uint32_t>(a + n - 4) == loadWord<std::uint32_t>(b + n - 4);
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    static bool sameKeyText(const MemberKey& key, std::string_view text) noexcept
    {
        std::string_view mine = key.view();
        return mine.size() == text.size() && sameBytes(mine.data(), text.data(), text.size());
    }

    static unsigned keyListSlot(std::uint32_t count, std::string_view firstKey)
    {
        return (count * 31u + keyBit(firstKey)) & (kKeyListCacheSize - 1);
    }

    // A key of a key list: the same bits, as key lists of an arena are never freed one by one.
    static MemberKey sameKey(const MemberKey& key) noexcept
    {
        MemberKey same;
        same.m_bits = key.m_bits;
        return same;
    }

    // An object's values go into its block; its keys into a key list of the arena, which the next objects
    // with the same keys in the same order (the rows of a list) share. The list of the last object of
    // each size and first key is tried first, key by key; an object that differs from it gets a list of
    // its own.
    [[gnu::noinline]] void buildObject(Value& slot, std::uint32_t count)
    {
        if (count == 0) {
            new (slot.m_storage) Object();
            slot.m_tag = static_cast<std::uint8_t>(ValueKind::Object);
            return;
        }
        auto* block = takeBlock<detail::ObjectBlock>(sizeof(Value), count);
        new (slot.m_storage) Object();
        slot.objectRef().m_block = block;
        slot.m_tag = static_cast<std::uint8_t>(ValueKind::Object) | Value::kBorrowed;
        Value* values = block->items();

        std::string_view key = keyText(*m_token++);
        // A copy: objects nested in this one may put their own list in the same place.
        unsigned slotOfList = keyListSlot(count, key);
        const KeyList known = m_keyLists[slotOfList];
        std::uint32_t matched = 0;
        if (known.size == count && sameKeyText(known.keys[0], key)) {
            for (;;) {
                buildValue(values[matched]);
                if (++matched == count) {
                    block->keys = known.keys;
                    block->size = count;
                    return;
                }
                key = keyText(*m_token++);
                if (!sameKeyText(known.keys[matched], key))
                    break;
            }
        }

        // The keys of this object so far go onto the key stack; nested objects use the room above them.
        std::vector<MemberKey>& stack = m_scratch.keys;
        std::size_t base = stack.size();
        for (std::uint32_t i = 0; i < matched; ++i)
            stack.push_back(sameKey(known.keys[i]));
        std::uint32_t size = matched;
        std::uint64_t keysSeen = 0;   // one bit per key hash: a repeated key is looked for only on a hit
        for (std::uint32_t i = 0; i < matched; ++i)
            keysSeen |= std::uint64_t(1) << keyBit(known.keys[i].view());
        for (std::uint32_t i = matched;;) {
            std::uint64_t bit = std::uint64_t(1) << keyBit(key);
            Value* repeated = nullptr;
            if (keysSeen & bit) {
                for (std::uint32_t k = 0; k < size && !repeated; ++k) {
                    if (stack[base + k].equals(key))
                        repeated = values + k;
                }
            }
            keysSeen |= bit;
            if (repeated) {
                // A repeated key keeps its first place and takes the last value (the earlier one is part
                // of the arena and needs no freeing).
                Value value;
                buildValue(value);
                repeated->copyBits(value);
            } else {
                stack.push_back(makeKey(key));
                buildValue(values[size]);
                ++size;
            }
            if (++i == count)
                break;
            key = keyText(*m_token++);
        }

        auto* keys = reinterpret_cast<MemberKey*>(take(size * sizeof(MemberKey), alignof(MemberKey)));
        std::memcpy(static_cast<void*>(keys), stack.data() + base, size * sizeof(MemberKey));
        stack.resize(base);   // keys of the arena or inline: nothing to free
        block->keys = keys;
        block->size = size;
        if (size == count)
            m_keyLists[slotOfList] = KeyList { keys, size };
    }

    static constexpr std::size_t kKeyCacheSize = 256;
    static constexpr std::size_t kKeyListCacheSize = 64;
    struct KeyList {
        MemberKey* keys { nullptr };
        std::uint32_t size { 0 };
    };
    // Chunks of moderate size come from memory the allocator already has at hand; one block for a large
    // reply would be fresh pages from the system each time, and mapping them costs more than reading.
    static constexpr std::size_t kChunkSize = std::size_t(64) << 10;
    static constexpr std::size_t kSpareChunkSize = std::size_t(1) << 10;

    // `size` bytes aligned to `align` in the arena's current chunk or a new one. The first pass counted
    // what the tree needs (keys at most), so a small tree takes one chunk of its size.
    char* take(std::size_t size, std::size_t align)
    {
        auto at = (reinterpret_cast<std::uintptr_t>(m_chunkNext) + align - 1) & ~(align - 1);
        if (!m_chunkNext || at + size > reinterpret_cast<std::uintptr_t>(m_chunkEnd))
            return takeFromNewChunk(size, align);
        m_chunkNext = reinterpret_cast<char*>(at + size);
        return reinterpret_cast<char*>(at);
    }

    [[gnu::noinline]] char* takeFromNewChunk(std::size_t size, std::size_t align)
    {
        // Past the counted room (alignment, chunk ends left unused, key lists) small chunks take the rest,
        // each twice the one before.
        std::size_t spare = m_spareChunkSize;
        if (m_arenaLeft == 0)
            m_spareChunkSize = std::min(m_spareChunkSize * 2, kChunkSize - sizeof(detail::Chunk));
        std::size_t room = std::max(size + align, m_arenaLeft > 0 ? std::min(m_arenaLeft, kChunkSize - sizeof(detail::Chunk)) : spare);
        auto* chunk = static_cast<detail::Chunk*>(::operator new(sizeof(detail::Chunk) + room));
        chunk->next = m_arena->chunks;
        m_arena->chunks = chunk;
        m_arenaLeft -= std::min(m_arenaLeft, room);
        m_chunkNext = reinterpret_cast<char*>(chunk + 1);
        m_chunkEnd = m_chunkNext + room;
        return take(size, align);
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    ReaderScratch& m_scratch;
    Token* m_out;      // the next token the first pass writes; the tape's size is its room
    Token* m_outEnd;
    const Token* m_token { nullptr };     // the next token the second pass takes
    const char* m_decoded { nullptr };   // the decoded buffer, once the first pass is done
    std::size_t m_nodeBytes { 0 };       // arena room for containers, counted by the first pass
    std::size_t m_textBytes { 0 };       // arena room for long texts
    std::size_t m_keyBytes { 0 };        // arena room for long keys if none repeated
    std::size_t m_arenaLeft { 0 };       // what the chunks to come are sized by
    std::size_t m_spareChunkSize { kSpareChunkSize };   // once that is used up
    detail::Arena* m_arena { nullptr };  // while the second pass builds
    char* m_chunkNext { nullptr };
    char* m_chunkEnd { nullptr };
    std::array<const MemberKey::Record*, kKeyCacheSize> m_keyCache {};
    std::array<KeyList, kKeyListCacheSize> m_keyLists {};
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
