/*
 * Resolves each setting by key from four layers, first match winning: test overrides, a live `PB_`
 * environment variable, values earlier taken out of the environment, then the JSON settings file
 * read when the singleton is built. The typed readers `text`, `number`, `count` and `home` all go
 * through `lookup` and convert what it returns. `takeSecretsFromEnvironment` moves secret-named
 * `PB_` variables into a mutex-guarded map kept outside the `Settings` object, so it can run
 * before `current()` has been called. The singleton and that map are heap-allocated and never
 * freed.
 */
#include "platform/foundation/settings.h"

#include "platform/foundation/files.h"
#include "platform/foundation/system_log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern char** environ;

#ifndef PB_SOURCE_DIR
#    define PB_SOURCE_DIR "."
#endif

namespace platform {

namespace {

// Example: "app_secret" becomes "PB_APP_SECRET", the only variable name a lookup reads for that
// key.
std::string environmentName(std::string_view key)
{
    std::string name = "PB_";
    for (char c : key)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The key of a PB_ variable ("PB_APP_SECRET=x" -> "app_secret"); empty for any other variable.
std::string keyOfVariable(std::string_view entry)
{
    auto equals = entry.find('=');
    // An entry such as "PB_=x" yields an empty key and is treated like a non-`PB_` variable.
    if (!entry.starts_with("PB_") || equals == std::string_view::npos)
        return {};
    std::string key;
    for (char c : entry.substr(3, equals - 3))
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The values takeSecretsFromEnvironment() took, by key; kept apart from the settings object, which may not
// have been made yet.
struct TakenFromEnvironment {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> values;
};

TakenFromEnvironment& takenFromEnvironment()
{
    static auto* taken = new TakenFromEnvironment;
    return *taken;
}

std::optional<std::string> takenValue(std::string_view key)
{
    auto& taken = takenFromEnvironment();
    std::lock_guard lock(taken.lock);
    if (auto it = taken.values.find(key); it != taken.values.end())
        return it->second;
    return std::nullopt;
}

std::string numberText(double number)
{
    char buffer[64];
    // Without a format argument, `to_chars` writes the shortest text that reads back as the same
    // double, e.g. 0.5 gives "0.5".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

}

Settings::Settings()
{
    load();
}

Settings& Settings::current()
{
    static Settings* settings = new Settings;
    return *settings;
}

void Settings::load()
{
    const char* fromEnvironment = std::getenv("PB_SETTINGS");
    // An empty `PB_SETTINGS` counts as unset and falls back to the file under the source
    // directory.
    m_path = fromEnvironment && *fromEnvironment ? fromEnvironment : PB_SOURCE_DIR "/config/settings.json";
    // Cleared first, so a file that cannot be read or parsed leaves no values from an earlier
    // load.
    m_file = Object();
    auto text = files::readFile(m_path);
    if (!text) {
        SystemLog::shared().write("Settings: cannot read " + m_path);
        return;
    }
    auto parsed = Value::parse(*text);
    if (!parsed || !parsed->isObject()) {
        SystemLog::shared().write("Settings: " + m_path + " is not a JSON object");
        return;
    }
    m_file = parsed->asObject();
}

std::optional<Value> Settings::lookup(std::string_view key) const
{
    std::lock_guard lock(m_lock);
    if (auto it = m_overrides.find(key); it != m_overrides.end())
        return it->second;
    // Read from the environment on every lookup, so a variable set after start takes effect at
    // once.
    if (const char* fromEnvironment = std::getenv(environmentName(key).c_str()))
        return Value(std::string(fromEnvironment));
    if (auto taken = takenValue(key))
        return Value(std::move(*taken));
    // A JSON null in the file counts as absent.
    if (const Value* value = m_file.find(key); value && !value->isNull())
        return *value;
    return std::nullopt;
}

bool Settings::has(std::string_view key) const
{
    return lookup(key).has_value();
}

std::string Settings::text(std::string_view key) const
{
    auto value = lookup(key);
    if (!value)
        return {};
    if (value->isString())
        return std::string(value->asString());
    if (value->isInteger())
        return std::to_string(value->asInteger());
    if (value->isDouble())
        return numberText(value->asDouble());
    if (value->isBool())
        return value->asBool() ? "true" : "false";
    // Arrays and objects come back as their JSON text.
    return value->dump();
}

std::optional<double> Settings::number(std::string_view key) const
{
    auto value = lookup(key);
    if (!value)
        return std::nullopt;
    if (value->isNumber())
        return value->asDouble();
    if (!value->isString())
        return std::nullopt;
    std::string_view text = value->asString();
    double number = 0;
    // The whole string must be the number: "12abc" and " 12" fail, and "inf" parses but is
    // rejected as not finite.
    auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::size_t Settings::count(std::string_view key, std::size_t fallback) const
{
    auto value = number(key);
    if (!value)
        return fallback;
    // Zero and negatives give 0; values at or above 1.8e19 are clamped to `SIZE_MAX` before the
    // cast; fractions are truncated, e.g. 2.9 gives 2.
    if (*value <= 0)
        return 0;
    if (*value >= 1.8e19)
        return SIZE_MAX;
    return static_cast<std::size_t>(*value);
}

std::string Settings::home() const
{
    auto folder = text("home");
    if (folder.empty()) {
        // The user's data folder; a relative XDG_DATA_HOME is ignored, as the base directory rules say.
        const char* data = std::getenv("XDG_DATA_HOME");
        return files::join(data && data[0] == '/' ? std::string(data) : files::join(files::userHome(), ".local/share"), "pockabell");
    }
    // Only "~" and a "~/" prefix are expanded; "~name" is returned as written.
    if (folder == "~")
        return files::userHome();
    if (folder.starts_with("~/"))
        return files::join(files::userHome(), folder.substr(2));
    return folder;
}

bool Settings::isSecretKey(std::string_view key)
{
    constexpr std::string_view kSecretWords[] = { "key", "secret", "password", "passwd", "token" };
    // Checks each '_'-separated word, e.g. "api_token" matches on "token", while "tokens" and
    // "secretary" do not; only the key side is lower-cased, so "APP_TOKEN" matches too.
    while (!key.empty()) {
        auto end = key.find('_');
        auto word = key.substr(0, end);
        for (auto secret : kSecretWords) {
            if (word.size() == secret.size()
                && std::equal(word.begin(), word.end(), secret.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
                return true;
        }
        key = end == std::string_view::npos ? std::string_view() : key.substr(end + 1);
    }
    return false;
}

void Settings::takeSecretsFromEnvironment()
{
    std::vector<std::string> taken;
    {
        auto& store = takenFromEnvironment();
        std::lock_guard lock(store.lock);
        for (char** entry = environ; *entry; ++entry) {
            std::string_view variable = *entry;
            auto key = keyOfVariable(variable);
            // Example: "PB_app_secret=x" gives key "app_secret", but its name differs from
            // "PB_APP_SECRET", so it stays in the environment.
            auto name = variable.substr(0, variable.find('='));
            // Only the names lookups read (upper case) are settings.
            if (key.empty() || !isSecretKey(key) || name != environmentName(key))
                continue;
            // The value is everything after the first '=', so it may itself contain '='.
            store.values[key] = std::string(variable.substr(name.size() + 1));
            taken.emplace_back(name);
        }
    }
    // Removed only once the walk is over: unsetenv moves the entries of `environ`.
    for (const auto& name : taken)
        unsetenv(name.c_str());
}

std::string Settings::filePath() const
{
    std::lock_guard lock(m_lock);
    return m_path;
}

void Settings::overrideForTests(std::string key, Value value)
{
    auto& settings = current();
    // An override beats the environment and the file until it is cleared.
    std::lock_guard lock(settings.m_lock);
    settings.m_overrides[std::move(key)] = std::move(value);
}

void Settings::clearOverrideForTests(std::string_view key)
{
    auto& settings = current();
    std::lock_guard lock(settings.m_lock);
    // Clearing a key that has no override does nothing.
    if (auto it = settings.m_overrides.find(key); it != settings.m_overrides.end())
        settings.m_overrides.erase(it);
}

void Settings::resetForTests()
{
    auto& settings = current();
    std::lock_guard lock(settings.m_lock);
    settings.m_overrides.clear();
    // The file is read again under the lock, and values taken from the environment are forgotten;
    // since those variables were unset, such keys then resolve from the file alone.
    settings.load();
    auto& taken = takenFromEnvironment();
    std::lock_guard takenLock(taken.lock);
    taken.values.clear();
}

}
