/*
 * Turns the area JSON into a tree of Area records. parse reads the text, readLevel walks each
 * array level recursively, and provinces parses the bundled resource on first use and keeps the
 * result.
 */
#include "core/AreaList.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/value.h"

namespace {

std::vector<Area> readLevel(const platform::Value& list)
{
    std::vector<Area> areas;
    if (!list.isArray())
        return areas;
    for (const auto& entry : list.asArray()) {
        const auto& name = entry["areaname"];
        if (!name.isString())
            continue;
        const auto& code = entry["areacode"];
        // Each entry's "countryCode" holds the next level down and is read by this same function,
        // so provinces, cities and districts share one shape.
        areas.push_back({ std::string(name.asString()), std::string(code.asString()),
            readLevel(entry["countryCode"]) });
    }
    return areas;
}

}

std::vector<Area> AreaList::parse(std::string_view json)
{
    auto value = platform::Value::parse(json);
    return value ? readLevel(*value) : std::vector<Area>();
}

const std::vector<Area>& AreaList::provinces()
{
    static const std::vector<Area> list = parse(platform::bundle::textResource("areaCode", "json"));
    return list;
}
