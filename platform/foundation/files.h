#pragma once

// The app's home folder and small file helpers. Paths are plain text.
//
// The home folder is the setting "home" (see platform/foundation/settings.h); the app keeps its data in
// <home>/Library/Preferences (user defaults), <home>/Library/Private (secure store, mode 0700) and
// <home>/Library/Caches (SQLite cache, photos).

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::files {

std::string home();
// <home>/Library/Caches, created when missing.
std::string cachesFolder();

// Joins two path pieces with exactly one '/'.
std::string join(std::string_view folder, std::string_view name);

bool exists(const std::string& path);
// Creates the folder and its missing parents; new folders get `mode`. True when the folder exists afterwards.
bool makeFolders(const std::string& path, mode_t mode = 0755);

// Writes the whole file or leaves the old one untouched: a temporary file next to `path` with `mode`,
// flushed to disk, then renamed over `path`. Missing parent folders are created (mode 0755).
bool atomicWrite(const std::string& path, std::string_view bytes, mode_t mode = 0644);
// The whole file; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// True when the file is gone afterwards (also when it never existed).
bool removeFile(const std::string& path);

}
