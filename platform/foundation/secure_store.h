#pragma once

// Storage for secrets (the re-login password under "PASSWORD"): text values under text keys, kept apart
// from the user defaults.
//
// Where they live is decided when the store opens (its first use): in the desktop keyring
// (platform/foundation/keyring.h) when the setting "keyring" is not "off" and a keyring answers on the
// session bus; otherwise in the owner-only file <home>/Library/Private/secure.json (folder 0700, file 0600:
// set when the store is opened and at every write, with the same writing as UserDefaults), and the log says
// so once, when the store opens, whether the setting chose the file or no keyring answered. Moving loses nothing: secrets found in the file when a keyring answers are moved into it and the
// file is removed. When the keyring refuses a secret (no collection to keep it in, locked, no answer), the
// store keeps everything in the file for the rest of the run, and the next start moves it again.
//
// With the keyring, a change is stored at once (the call waits for the keyring, bounded in time); with the
// file, as UserDefaults writes.
//
// Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/user_defaults.h"

namespace platform {

class SecureStore {
public:
    static SecureStore& standard();

    enum class Place { Keyring, File };

    void setString(std::string_view key, std::string value);
    // Absent: nullopt.
    std::optional<std::string> stringForKey(std::string_view key) const;
    void remove(std::string_view key);
    // True when every change is stored.
    bool synchronize();
    // The fallback file (it need not exist).
    std::string filePath() const { return m_file.filePath(); }
    // Where the secrets are kept; opens the store.
    Place place() const;

    // Tests: write pending changes, then forget everything in memory; the next use opens the store again
    // (under the current home and settings), as a new start of the app would.
    void reloadForTests();

private:
    SecureStore();
    void open() const;
    bool storeInKeyring(const std::string& key, const std::string& value) const;
    void fallBackToFile() const;

    mutable UserDefaults m_file;
    mutable bool m_opened { false };
    mutable Place m_place { Place::File };
    mutable std::string m_home;   // the home the keyring's secrets belong to
    mutable std::map<std::string, std::string, std::less<>> m_secrets;   // with the keyring: what it holds
};

}
