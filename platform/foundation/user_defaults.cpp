/*
 * Keeps a store's values in an Object loaded on first use from its JSON file, and writes them back
 * atomically. Each change marks the store dirty, adds it to a process-wide set of pending stores
 * and posts at most one write to the main run loop. The posted task checks a shared alive flag and
 * a generation number, so it does nothing once the store is destroyed or reset for tests. An exit
 * hook, registered on the first change, synchronizes every store still in that set.
 */
#include "platform/foundation/user_defaults.h"

#include "platform/foundation/files.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sys/stat.h>

namespace platform {

namespace {

std::string parentOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Stores with changes not yet written; a normal exit writes them.
std::set<UserDefaults*>& storesWithPendingWrites()
{
    // Allocated and never freed, so the set stays usable from the exit hook and from store
    // destructors that run during exit.
    static auto* stores = new std::set<UserDefaults*>;
    return *stores;
}

void writePendingStoresAtExit()
{
    // A copy: synchronize() ends in save(), which erases the store from the set while the loop
    // walks it.
    auto stores = storesWithPendingWrites();
    for (UserDefaults* store : stores)
        store->synchronize();
}

// Gives an existing file or folder the mode the store wants; links and other kinds are left alone.
void correctMode(const std::string& path, mode_t wanted, bool folder)
{
    struct stat info {};
    // lstat rather than stat, so a symbolic link is seen as a link and its target's mode is left
    // alone.
    if (lstat(path.c_str(), &info) != 0)
        return;
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return;
    // Only the permission bits are compared, and chmod runs only when they differ; a failure is
    // logged and loading goes on.
    if ((info.st_mode & 07777) != wanted && chmod(path.c_str(), wanted) != 0)
        SystemLog::shared().write("UserDefaults: cannot set the mode of " + path);
}

}

UserDefaults& UserDefaults::standard()
{
    // Owner-only: the defaults hold the user's phone number.
    static UserDefaults* defaults
        = new UserDefaults([] { return files::join(files::home(), "Library/Preferences/defaults.json"); }, 0600, 0700);
    return *defaults;
}

UserDefaults::UserDefaults(std::function<std::string()> path, mode_t fileMode, mode_t folderMode)
    : m_path(std::move(path))
    , m_fileMode(fileMode)
    , m_folderMode(folderMode)
{
}

UserDefaults::~UserDefaults()
{
    *m_alive = false;
    synchronize();
    storesWithPendingWrites().erase(this);
}

void UserDefaults::ensureLoaded() const
{
    if (m_loaded)
        return;
    // Set before reading, so a missing or damaged file is not read again on every call.
    m_loaded = true;
    m_values = Object();
    // The path is asked once per load and kept, so save() writes to the file that was read even if
    // the path function would now answer differently.
    m_file = m_path();
    const auto& path = m_file;
    correctMode(parentOf(path), m_folderMode, true);
    correctMode(path, m_fileMode, false);
    auto text = files::readFile(path);
    if (!text)
        return;   // no file yet
    auto parsed = Value::parse(*text);
    if (parsed && parsed->isObject()) {
        m_values = parsed->asObject();
        return;
    }
    auto aside = path + ".corrupt-" + std::to_string(std::time(nullptr));
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        SystemLog::shared().write("UserDefaults: damaged file " + path + " moved to " + aside + "; starting empty");
    else
        SystemLog::shared().write("UserDefaults: damaged file " + path + " could not be moved aside; starting empty");
}

bool UserDefaults::save()
{
    ensureLoaded();
    const auto& path = m_file;
    auto folder = parentOf(path);
    // The grandparent is made with default modes, the store's own folder with the store's mode;
    // chmod also forces that mode on a folder that already existed. On failure the store stays
    // dirty and in the pending set, so a later synchronize() or the exit hook tries again.
    if (!files::makeFolders(parentOf(folder)) || !files::makeFolders(folder, m_folderMode) || chmod(folder.c_str(), m_folderMode) != 0
        || !files::atomicWrite(path, Value(m_values).dump(2), m_fileMode)) {
        SystemLog::shared().write("UserDefaults: cannot write " + path);
        m_dirty = true;
        return false;
    }
    m_dirty = false;
    storesWithPendingWrites().erase(this);
    return true;
}

void UserDefaults::scheduleWrite()
{
    m_dirty = true;
    // A static local, so the exit hook is registered only once for the whole process.
    static const bool exitHook = std::atexit(writePendingStoresAtExit) == 0;
    (void)exitHook;
    storesWithPendingWrites().insert(this);
    // A write is already posted: a burst of changes costs one write.
    if (m_writeScheduled)
        return;
    m_writeScheduled = true;
    std::weak_ptr<bool> alive = m_alive;
    // The task holds `this` as a raw pointer; the weak alive flag and the generation decide
    // whether it may still use it.
    RunLoop::main().post([this, alive, generation = m_writeGeneration] {
        auto living = alive.lock();
        if (!living || !*living || generation != m_writeGeneration)
            return;
        m_writeScheduled = false;
        // synchronize() may have written the changes already.
        if (m_dirty)
            save();
    });
}

void UserDefaults::setValue(std::string_view key, Value value)
{
    ensureLoaded();
    const Value* existing = m_values.find(key);
    if (value.isNull()) {
        if (!existing)
            return;
        m_values.erase(key);
    } else {
        // The kind is compared too because Value's == counts integer 1 and double 1.0 as equal;
        // changing 1 to 1.0 still writes.
        if (existing && *existing == value && existing->kind() == value.kind())
            return;
        m_values.set(key, std::move(value));
    }
    scheduleWrite();
}

void UserDefaults::setString(std::string_view key, std::string value) { setValue(key, Value(std::move(value))); }
void UserDefaults::setBool(std::string_view key, bool value) { setValue(key, Value(value)); }
void UserDefaults::setInteger(std::string_view key, std::int64_t value) { setValue(key, Value(static_cast<long long>(value))); }
void UserDefaults::setDouble(std::string_view key, double value) { setValue(key, Value(value)); }
void UserDefaults::removeObjectForKey(std::string_view key) { setValue(key, Value()); }

const Value* UserDefaults::find(std::string_view key) const
{
    ensureLoaded();
    return std::as_const(m_values).find(key);
}

Value UserDefaults::objectForKey(std::string_view key) const
{
    const Value* value = find(key);
    return value ? *value : Value();
}

bool UserDefaults::hasKey(std::string_view key) const
{
    return find(key) != nullptr;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    const Value* found = find(key);
    if (!found)
        return std::nullopt;
    const Value& value = *found;
    switch (value.kind()) {
    case ValueKind::String: return std::string(value.asString());
    case ValueKind::Integer: return std::to_string(value.asInteger());
    case ValueKind::Bool: return std::string(value.asBool() ? "1" : "0");
    case ValueKind::Double: {
        char buffer[64];
        // Shortest text that reads back to the same double: 0.5 gives "0.5", 1.0 gives "1".
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble());
        return std::string(buffer, result.ptr);
    }
    default: return std::nullopt;
    }
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    const Value* value = find(key);
    return value && boolValue(*value);
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const
{
    const Value* value = find(key);
    return value ? integerValue(*value) : 0;
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    const Value* value = find(key);
    return value ? doubleValue(*value) : 0;
}

bool UserDefaults::synchronize()
{
    // Nothing pending counts as up to date without touching the file.
    if (!m_dirty)
        return true;
    return save();
}

void UserDefaults::reloadForTests()
{
    synchronize();
    // A write posted earlier may have been dropped with the loop's tasks; the next change posts a new one.
    ++m_writeGeneration;
    m_writeScheduled = false;
    m_loaded = false;
    m_dirty = false;
    m_values = Object();
    m_file.clear();
    storesWithPendingWrites().erase(this);
}

}
