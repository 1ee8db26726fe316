#pragma once

// The desktop keyring through the Secret Service (D-Bus), for the secure store: secrets under the schema
// "pockabell" with two attributes, "account" (the store's key, e.g. "PASSWORD") and "home" (the app's home
// folder, so that two homes of one user keep their own secrets).
//
// Every call is bounded in time: a keyring that does not answer (missing, or locked and waiting for a
// password prompt nobody answers) is given up after kKeyringTimeout seconds and the call fails. The calls
// block the calling thread meanwhile.

#include <map>
#include <optional>
#include <string>

namespace platform::keyring {

inline constexpr double kKeyringTimeout = 5;

// Whether a session bus can be reached without starting one: DBUS_SESSION_BUS_ADDRESS is set, or
// $XDG_RUNTIME_DIR/bus exists. Nothing is asked of the keyring without one.
bool sessionBusPresent();

// Every secret stored for `home`, by account; nullopt (and the reason in `error`) when no keyring answered.
std::optional<std::map<std::string, std::string>> secretsOf(const std::string& home, std::string& error);
// Stores or replaces one secret; false with the reason in `error` when the keyring did not take it.
bool store(const std::string& home, const std::string& account, const std::string& secret, std::string& error);
// Removes one secret (also true when there was none); false with the reason in `error`.
bool erase(const std::string& home, const std::string& account, std::string& error);

}
