#include "platform/foundation/user_defaults.h"

#include "platform/foundation/files.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"

#include <charconv>
#include <cstdio>
#include <sys/stat.h>
#include <ctime>

namespace platform {

namespace {

std::string parentOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* defaults
        = new UserDefaults([] { return files::join(files::home(), "Library/Preferences/defaults.json"); });
    return *defaults;
}

UserDefaults::UserDefaults(std::function<std::string()> path, mode_t fileMode, mode_t folderMode)
    : m_path(std::move(path))
    , m_fileMode(fileMode)
    , m_folderMode(folderMode)
{
}

void UserDefaults::ensureLoaded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_values = Object();
    auto path = m_path();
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
    auto path = m_path();
    auto folder = parentOf(path);
    if (!files::makeFolders(parentOf(folder)) || !files::makeFolders(folder, m_folderMode) || chmod(folder.c_str(), m_folderMode) != 0
        || !files::atomicWrite(path, Value(m_values).dump(2), m_fileMode)) {
        SystemLog::shared().write("UserDefaults: cannot write " + path);
        m_dirty = true;
        return false;
    }
    m_dirty = false;
    return true;
}

void UserDefaults::setValue(std::string_view key, Value value)
{
    ensureLoaded();
    if (value.isNull())
        m_values.erase(key);
    else
        m_values.set(key, std::move(value));
    save();
}

void UserDefaults::setString(std::string_view key, std::string value) { setValue(key, Value(std::move(value))); }
void UserDefaults::setBool(std::string_view key, bool value) { setValue(key, Value(value)); }
void UserDefaults::setInteger(std::string_view key, std::int64_t value) { setValue(key, Value(static_cast<long long>(value))); }
void UserDefaults::setDouble(std::string_view key, double value) { setValue(key, Value(value)); }
void UserDefaults::removeObjectForKey(std::string_view key) { setValue(key, Value()); }

const Value& UserDefaults::objectForKey(std::string_view key) const
{
    ensureLoaded();
    return m_values[key];
}

bool UserDefaults::hasKey(std::string_view key) const
{
    ensureLoaded();
    return m_values.contains(key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    const Value& value = objectForKey(key);
    switch (value.kind()) {
    case ValueKind::String: return value.asString();
    case ValueKind::Integer: return std::to_string(value.asInteger());
    case ValueKind::Bool: return std::string(value.asBool() ? "1" : "0");
    case ValueKind::Double: {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble());
        return std::string(buffer, result.ptr);
    }
    default: return std::nullopt;
    }
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    return boolValue(objectForKey(key));
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const
{
    return integerValue(objectForKey(key));
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    return doubleValue(objectForKey(key));
}

bool UserDefaults::synchronize()
{
    ensureLoaded();
    return m_dirty ? save() : true;
}

void UserDefaults::reloadForTests()
{
    m_loaded = false;
    m_dirty = false;
    m_values = Object();
}

}
