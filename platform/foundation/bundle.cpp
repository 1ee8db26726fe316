/*
 * Finds read-only resource files in one folder and serves user-facing texts from a key-to-text
 * table parsed on first use. The table lives in a function-local optional: the first lookup fills
 * it, and the test setter replaces or clears it so that the next lookup reads the resource again.
 */
#include "platform/foundation/bundle.h"

#include "platform/foundation/files.h"
#include "platform/foundation/value.h"

#include <cstdlib>

namespace platform::bundle {

namespace {

std::optional<Value>& localizedTable()
{
    static std::optional<Value> table;
    return table;
}

const Value& loadedTable()
{
    auto& table = localizedTable();
    if (!table) {
        auto parsed = Value::parse(textResource("Localizable", "json"));
        // A missing file, text that does not parse or a non-object all leave an empty object, so
        // every key comes back as itself and the file is not read again.
        table = parsed && parsed->isObject() ? *parsed : Value::object();
    }
    return *table;
}

}

std::string resourceDirectory()
{
    // A set but empty PB_RESOURCES is ignored and falls through to the built-in folder.
    if (const char* env = std::getenv("PB_RESOURCES"); env && *env)
        return env;
#ifdef PB_SOURCE_DIR
    return std::string(PB_SOURCE_DIR) + "/resources";
#else
    return "resources";
#endif
}

std::string pathForResource(std::string_view name, std::string_view type)
{
    std::string file(name);
    if (!type.empty())
        file += "." + std::string(type);
    auto path = files::join(resourceDirectory(), file);
    return files::exists(path) ? path : std::string();
}

std::string textResource(std::string_view name, std::string_view type)
{
    auto path = pathForResource(name, type);
    if (path.empty())
        return {};
    // A file that exists but cannot be read gives the same empty text as a missing one.
    return files::readFile(path).value_or(std::string());
}

std::string localizedString(std::string_view key)
{
    const auto& entry = loadedTable()[key];
    return std::string(entry.isString() ? entry.asString() : key);
}

void setLocalizedTableForTests(std::optional<std::string> json)
{
    auto& table = localizedTable();
    table.reset();
    if (json) {
        auto parsed = Value::parse(*json);
        table = parsed && parsed->isObject() ? *parsed : Value::object();
    }
}

}
