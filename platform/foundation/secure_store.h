#pragma once

// Storage for secrets (the re-login password under "PASSWORD"): text values under text keys, kept apart
// from the user defaults in <home>/Library/Private/secure.json. The folder has mode 0700 and the file
// mode 0600: set when the store is opened (a file left readable by others is corrected before it is read)
// and at every write. Same key semantics and writing as UserDefaults.
//
// Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/user_defaults.h"

namespace platform {

class SecureStore {
public:
    static SecureStore& standard();

    void setString(std::string_view key, std::string value) { m_store.setString(key, std::move(value)); }
    // Absent: nullopt.
    std::optional<std::string> stringForKey(std::string_view key) const { return m_store.stringForKey(key); }
    void remove(std::string_view key) { m_store.removeObjectForKey(key); }
    bool synchronize() { return m_store.synchronize(); }
    std::string filePath() const { return m_store.filePath(); }

    // Tests: write pending changes, then forget the values in memory; the next use reads the file (under the
    // current home) again.
    void reloadForTests() { m_store.reloadForTests(); }

private:
    SecureStore();
    UserDefaults m_store;
};

}
