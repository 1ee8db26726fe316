#pragma once

// The province, city and district list the area pickers show: resource "areaCode.json" (converted once
// from a public list, see resources/README.md), an array of provinces in display order, each with its
// cities, each city with its districts (possibly none). Names and codes are texts. The app reads it once.

#include <string>
#include <string_view>
#include <vector>

struct Area {
    std::string name;
    std::string code;
    std::vector<Area> children; // a province's cities, a city's districts; none for a district
};

class AreaList {
public:
    // The app's list; empty when the resource is missing or unreadable.
    static const std::vector<Area>& provinces();
    // Reads a list in the resource's form: entries without a text "areaname" are skipped, a missing
    // "areacode" reads as empty, a missing "countryCode" as no children.
    static std::vector<Area> parse(std::string_view json);
};
