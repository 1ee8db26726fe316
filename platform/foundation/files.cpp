/*
 * Locates the app's home folder through the current settings and the user's own home and pictures
 * folders through the environment, and provides small path and file helpers built on POSIX calls.
 * prepareHome creates the home with makeFolders, then walks <home>/Library with lstat so
 * makeOwnerOnly can narrow folder and file modes one entry at a time. recordedUmask is the only
 * shared state: recordUserUmask sets it, and userUmask, userFileMode and userFolderMode read it,
 * falling back to the mask in /proc/self/status until it is set. atomicWrite combines makeFolders,
 * a temporary file and rename so readers see either the old content or the new.
 */
#include "platform/foundation/files.h"

#include "platform/foundation/settings.h"

#include "platform/foundation/system_log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::files {

namespace {

constexpr mode_t kOwnerFolder = 0700;
constexpr mode_t kOwnerFile = 0600;

// Gives `path` the owner-only mode of its kind when it is a folder or a plain file that differs.
void makeOwnerOnly(const std::string& path, const struct stat& info)
{
    // A wanted mode of 0 marks anything that is neither a folder nor a plain file (links, sockets,
    // devices), and those are skipped. The comparison covers all 12 mode bits, so a 0700 folder
    // that also has setgid set is still reset. Entries owned by another user are left alone.
    mode_t wanted = S_ISDIR(info.st_mode) ? kOwnerFolder : S_ISREG(info.st_mode) ? kOwnerFile : 0;
    if (wanted == 0 || (info.st_mode & 07777) == wanted || info.st_uid != geteuid())
        return;
    // A failure is only logged, and the caller carries on with the remaining entries.
    if (chmod(path.c_str(), wanted) != 0)
        SystemLog::shared().write("files: cannot make " + path + " owner-only");
}

// The value of `KEY="..."` in a user-dirs.dirs file: "$HOME/x" or an absolute path; anything else is none.
std::string userDirsEntry(const std::string& file, std::string_view key)
{
    auto text = readFile(file);
    if (!text)
        return {};
    std::string_view rest = *text;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The key must be followed directly by `="`, so a line with leading spaces or with a
        // longer key such as XDG_PICTURES_DIR_OLD is skipped. Example:
        // `XDG_PICTURES_DIR="$HOME/Pics"` becomes join(userHome(), "Pics").
        if (!line.starts_with(key) || line.substr(key.size()).substr(0, 2) != "=\"")
            continue;
        line.remove_prefix(key.size() + 2);
        auto close = line.find('"');
        if (close == std::string_view::npos)
            return {};
        std::string_view value = line.substr(0, close);
        if (value.find('\\') != std::string_view::npos)
            return {};   // shell escapes: not a plain path
        if (value == "$HOME" || value == "$HOME/")
            return {};
        // substr(6) drops the six characters of "$HOME/".
        if (value.starts_with("$HOME/"))
            return join(userHome(), value.substr(6));
        if (value.starts_with("/"))
            return std::string(value);
        // The first line whose key matches decides the result, even when its value is rejected.
        // Later lines with the same key are never read.
        return {};
    }
    return {};
}

}

std::string home()
{
    return Settings::current().home();
}

std::string userHome()
{
    // An empty HOME counts as unset, so the password database is tried next, and "/" is the last
    // resort.
    if (const char* folder = std::getenv("HOME"); folder && *folder)
        return folder;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

bool prepareHome()
{
    auto folder = home();
    // makeFolders applies 0700 only to folders it creates; an existing home keeps its mode until
    // the check below.
    if (!makeFolders(folder, kOwnerFolder))
        return false;
    namespace fs = std::filesystem;
    struct stat info {};
    std::error_code same;
    // A shared folder (sticky, like /tmp) or the user's own home folder named as the home keeps its mode.
    if (lstat(folder.c_str(), &info) == 0 && !(info.st_mode & S_ISVTX) && !fs::equivalent(folder, userHome(), same))
        makeOwnerOnly(folder, info);
    auto library = join(folder, "Library");
    // A missing Library is not an error.
    if (lstat(library.c_str(), &info) != 0)
        return true;
    makeOwnerOnly(library, info);
    // A Library that is a link or a file is not walked.
    if (!S_ISDIR(info.st_mode))
        return true;
    std::error_code ec;
    // The iterator does not follow links into other folders; lstat keeps links themselves untouched.
    for (fs::recursive_directory_iterator it(library, ec), end; !ec && it != end; it.increment(ec)) {
        auto path = it->path().string();
        if (lstat(path.c_str(), &info) == 0)
            makeOwnerOnly(path, info);
    }
    return true;
}

std::string cachesFolder()
{
    auto folder = join(home(), "Library/Caches");
    // The result of makeFolders is ignored, so the path is returned even when it could not be
    // created.
    makeFolders(folder);
    return folder;
}

std::string userPicturesFolder()
{
    std::string config;
    // A relative XDG_CONFIG_HOME is ignored and ~/.config is used instead.
    if (const char* folder = std::getenv("XDG_CONFIG_HOME"); folder && folder[0] == '/')
        config = folder;
    else
        config = join(userHome(), ".config");
    auto pictures = userDirsEntry(join(config, "user-dirs.dirs"), "XDG_PICTURES_DIR");
    return pictures.empty() ? join(userHome(), "Pictures") : pictures;
}

namespace {

// -1 until main records the user's mask.
std::atomic<int> recordedUmask { -1 };

// The process's own mask, read without changing it (umask() would, for a moment, for every thread).
mode_t processUmask()
{
    if (auto status = readFile("/proc/self/status")) {
        // "\nUmask:" is seven characters long. strtoul skips the tab that follows and reads the
        // value in octal, so "Umask:\t0027" gives 027. When the file or the field is missing, the
        // result is 022.
        auto at = status->find("\nUmask:");
        if (at != std::string::npos)
            return static_cast<mode_t>(std::strtoul(status->c_str() + at + 7, nullptr, 8) & 0777);
    }
    return 022;
}

}

void recordUserUmask(mode_t mask)
{
    // Masking with 0777 keeps the stored value non-negative, so it can never collide with the -1
    // that means "not recorded".
    recordedUmask = static_cast<int>(mask & 0777);
}

mode_t userUmask()
{
    int recorded = recordedUmask;
    return recorded >= 0 ? static_cast<mode_t>(recorded) : processUmask();
}

mode_t userFileMode()
{
    // Example: under a mask of 027, files get 0640 and folders (below) get 0750.
    return 0666 & ~userUmask();
}

mode_t userFolderMode()
{
    return 0777 & ~userUmask();
}

std::string join(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    // Leading slashes of `name` are dropped but extra trailing ones on `folder` are kept, so
    // join("/a", "/b") gives "/a/b", and an empty folder gives "/b".
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

bool exists(const std::string& path)
{
    struct stat info;
    // stat follows links, so a dangling link counts as missing.
    return stat(path.c_str(), &info) == 0;
}

bool makeFolders(const std::string& path, mode_t mode)
{
    if (path.empty())
        return false;
    std::size_t position = 0;
    while (position != std::string::npos) {
        // The search starts one past the previous slash, so a leading "/" never yields an empty
        // prefix. "/a/b" tries "/a" and then "/a/b"; a trailing slash adds a last attempt on
        // "/a/b/" that ends in EEXIST.
        position = path.find('/', position + 1);
        auto part = path.substr(0, position);
        if (mkdir(part.c_str(), mode) == 0) {
            // mkdir leaves out what the process's mask removes.
            if (chmod(part.c_str(), mode) != 0)
                return false;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // write may take fewer bytes than asked, so the loop continues with the remainder; EINTR
        // retries the same bytes.
        auto written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string parentOf(const std::string& path)
{
    // Examples: "x" gives ".", "/x" gives "/", "a/b/c" gives "a/b".
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

}

bool atomicWrite(const std::string& path, std::string_view bytes, mode_t mode)
{
    auto folder = parentOf(path);
    if (!makeFolders(folder))
        return false;
    std::string temporary = path + ".tmp-XXXXXX";
    // mkostemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
    // name.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);   // created with mode 0600
    if (fd < 0)
        return false;
    // The mode is set on the descriptor before any byte is written, and fsync runs before the
    // rename, so the new name only ever points at complete content.
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    // close runs even after an earlier failure, and a failing close also fails the write.
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        // Every failure, including a failed rename, removes the temporary file and leaves the old
        // file at `path` as it was.
        unlink(name.data());
        return false;
    }
    // Make the rename itself durable.
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to open or fsync the folder is ignored; the write is still reported as done.
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

std::optional<std::string> readFile(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        auto got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return content;
}

bool removeFile(const std::string& path)
{
    // A file that is already missing counts as success; other errors, such as a folder at `path`,
    // give false.
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}
