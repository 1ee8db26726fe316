#pragma once

// User defaults: values under text keys, kept in a JSON file and loaded on first use.
//
// The standard store lives in <home>/Library/Preferences/defaults.json. A change is kept in memory at once
// and written to the file (atomically: temporary file, flush to disk, rename) on the main loop's next turn,
// so a burst of changes costs one write; pending changes are also written when the process exits normally.
// A change to the value a key already has writes nothing. synchronize() writes pending changes now and
// reports whether the file is up to date. A damaged file is moved aside to <file>.corrupt-<unix time> and
// the store starts empty. Opening the store (its first use) sets the file's and folder's modes to the
// store's own when they differ.
//
// Reading never changes the store.
//
// Values are platform::Value: texts, booleans, integers, doubles, lists and dictionaries. There is no
// separate data kind; binary data is stored as base64 text by its owner.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/foundation/value.h"

namespace platform {

class UserDefaults {
public:
    static UserDefaults& standard();

    // A store in the file named by `path` (asked again whenever the store loads). The file gets `fileMode`;
    // its folder is created with `folderMode` and kept at it.
    UserDefaults(std::function<std::string()> path, mode_t fileMode = 0644, mode_t folderMode = 0755);

    void setString(std::string_view key, std::string value);
    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
    void setDouble(std::string_view key, double value);
    // A null value removes the key.
    void setValue(std::string_view key, Value value);
    void removeObjectForKey(std::string_view key);

    // Absent: nullopt. A number reads as its text (true/false as "1"/"0"); a list or dictionary as nullopt.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // The readings of platform/foundation/readings.h (boolValue, integerValue, doubleValue): absent gives false / 0;
    // numbers as numbers (doubles truncated for integers), booleans as 1 / 0, texts by their leading
    // reading ("YES" -> true, "12abc" -> 12), lists and dictionaries false / 0.
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // A copy of the stored value, or null when absent.
    Value objectForKey(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    // Writes pending changes now; true when the file holds the current values.
    bool synchronize();
    std::string filePath() const { return m_path(); }

    // Tests: write pending changes, then forget the values in memory; the next use reads the file (under
    // the current home) again, as a new start of the app would.
    void reloadForTests();

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    void ensureLoaded() const;
    const Value* find(std::string_view key) const;
    void scheduleWrite();
    bool save();

    std::function<std::string()> m_path;
    mode_t m_fileMode;
    mode_t m_folderMode;
    mutable bool m_loaded { false };
    mutable Object m_values;
    mutable std::string m_file;   // the file the values were read from, and are written to
    bool m_dirty { false };
    bool m_writeScheduled { false };
    std::uint64_t m_writeGeneration { 0 };
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };   // posted writes check it
};

}
