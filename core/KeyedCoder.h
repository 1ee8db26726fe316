#pragma once

#include "platform/foundation/value.h"

#include <optional>
#include <string>
#include <string_view>

// A keyed archive of one model: entries under text keys in an ordered dictionary, written out as
// JSON bytes. Numbers given to encodeDouble() are kept as doubles (and read back as doubles); objects
// are kept as they are. A null object makes no entry, so it decodes as null again.
class KeyedCoder {
public:
    KeyedCoder() = default;
    // Decodes from an archive dictionary; anything else gives an empty archive.
    explicit KeyedCoder(platform::Value archive);
    // Decodes from the bytes of data(); nothing when they do not hold an archive dictionary.
    static std::optional<KeyedCoder> fromData(std::string_view bytes);

    void encodeObject(std::string_view key, const platform::Value& value);
    void encodeDouble(std::string_view key, double value);

    // The entry, or null when there is none.
    platform::Value decodeObjectForKey(std::string_view key) const;
    // The entry as a number; 0 when there is none or it is not a number.
    double decodeDoubleForKey(std::string_view key) const;
    bool containsValueForKey(std::string_view key) const { return m_archive.contains(key); }

    const platform::Value& archive() const { return m_archive; }
    std::string data() const { return m_archive.dump(); }

private:
    platform::Value m_archive { platform::Object {} };
};
