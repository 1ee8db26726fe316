#pragma once

// The app's home folder and small file helpers. Paths are plain text.
//
// The home folder is the setting "home" (see platform/foundation/settings.h); the app keeps its data in
// <home>/Library/Preferences (user defaults), <home>/Library/Private (secure store) and <home>/Library/Caches
// (SQLite cache, photos, downloaded pictures). Everything in the home is the owner's alone: folders are
// made with mode 0700 and files with 0600 unless a caller asks otherwise, and prepareHome() corrects what an
// older run or another program left open.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::files {

std::string home();
// Makes the home folder (0700) when it is missing and gives the home, and every folder and file under
// <home>/Library, owner-only modes (0700 folders, 0600 files); links are left alone and never followed.
// The home folder's own mode is left as it is when it is the user's home folder or a shared (sticky) one. True when the home
// folder exists afterwards.
bool prepareHome();
// <home>/Library/Caches, created (0700) when missing.
std::string cachesFolder();
// The user's pictures folder: the one `xdg-user-dir PICTURES` names (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), else ~/Pictures. A setting that names
// the home folder itself counts as none. It may not exist.
std::string userPicturesFolder();
// The user's own home folder ($HOME, else the password database's entry).
std::string userHome();

// The user's file-mode mask: the one the app was started with, which main records before it gives the
// process its own mask of 077. What the user asks for outside the home (F12 pictures, a tour's pictures) and
// the programs the app starts for the user get it back. Until one is recorded (tests, tools): the process's
// own mask.
void recordUserUmask(mode_t mask);
mode_t userUmask();
// The modes of a new file and a new folder under the user's mask: 0644 and 0755 under the usual 022.
mode_t userFileMode();
mode_t userFolderMode();

// Joins two path pieces with exactly one '/'.
std::string join(std::string_view folder, std::string_view name);

bool exists(const std::string& path);
// Creates the folder and its missing parents; new folders get exactly `mode`, whatever the process's mask.
// True when the folder exists afterwards.
bool makeFolders(const std::string& path, mode_t mode = 0700);

// Writes the whole file or leaves the old one untouched: a temporary file next to `path` with `mode`,
// flushed to disk, then renamed over `path`. Missing parent folders are created (mode 0700).
bool atomicWrite(const std::string& path, std::string_view bytes, mode_t mode = 0600);
// The whole file; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// True when the file is gone afterwards (also when it never existed).
bool removeFile(const std::string& path);

}
