/*
 * Keeps one model's entries in a dictionary value, reads and writes them by key, and parses
 * archives from JSON bytes.
 */
#include "core/KeyedCoder.h"

#include <utility>

KeyedCoder::KeyedCoder(platform::Value archive)
{
    // A non-dictionary leaves the default empty dictionary in place, so later sets and lookups
    // still work.
    if (archive.isObject())
        m_archive = std::move(archive);
}

std::optional<KeyedCoder> KeyedCoder::fromData(std::string_view bytes)
{
    auto parsed = platform::Value::parse(bytes);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return KeyedCoder(std::move(*parsed));
}

void KeyedCoder::encodeObject(std::string_view key, const platform::Value& value)
{
    // Erasing rather than storing null keeps containsValueForKey() false for that key.
    if (value.isNull())
        m_archive.erase(key);
    else
        m_archive.set(key, value);
}

void KeyedCoder::encodeDouble(std::string_view key, double value)
{
    m_archive.set(key, value);
}

platform::Value KeyedCoder::decodeObjectForKey(std::string_view key) const
{
    return m_archive[key];
}

double KeyedCoder::decodeDoubleForKey(std::string_view key) const
{
    return m_archive[key].asDouble();
}
