/*
 * Checks AreaList. provinces() gives the bundled tree of provinces, cities and districts, and
 * parse builds the same tree from JSON text: areaname becomes name, areacode becomes code and
 * countryCode becomes children. The tests cover the shipped order and codes, how parse treats
 * malformed entries, and that the rules text is read as a bundle resource.
 */
#include "core/AreaList.h"

#include "platform/foundation/bundle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(AreaListTest, TheShippedListHasProvincesCitiesAndDistrictsInDisplayOrder)
{
    const auto& provinces = AreaList::provinces();
    ASSERT_GE(provinces.size(), 31u);
    EXPECT_EQ(provinces.front().name, "北京市");
    EXPECT_EQ(provinces.front().code, "110000");
    ASSERT_FALSE(provinces.front().children.empty()) << "the first province has a city";
    const auto& firstCity = provinces.front().children.front();
    ASSERT_FALSE(firstCity.children.empty());
    EXPECT_EQ(firstCity.children.front().name, "东城区");

    auto guangdong = std::find_if(provinces.begin(), provinces.end(), [](const Area& a) { return a.code == "440000"; });
    ASSERT_NE(guangdong, provinces.end());
    EXPECT_EQ(guangdong->name, "广东省");
    auto shenzhen = std::find_if(guangdong->children.begin(), guangdong->children.end(),
        [](const Area& a) { return a.name == "深圳市"; });
    ASSERT_NE(shenzhen, guangdong->children.end());
    EXPECT_FALSE(shenzhen->children.empty());
    for (const auto& province : provinces) {
        EXPECT_FALSE(province.name.empty());
        EXPECT_EQ(province.code.size(), 6u) << province.name;
    }
}

// The numeric name and the bare string are dropped. Among the first province's cities, the one
// without a name is dropped, the one without a code keeps an empty code, and a countryCode that is
// not an array gives no children.
TEST(AreaListTest, ParsingSkipsEntriesWithoutANameAndToleratesMissingParts)
{
    auto areas = AreaList::parse(R"([
        {"areaname":"甲省","areacode":"100000","countryCode":[
            {"areaname":"乙市","areacode":"100100"},
            {"areacode":"100200"},
            {"areaname":"丙市","countryCode":[{"areaname":"丁区","areacode":"100301"}]}]},
        {"areaname":7},
        "text",
        {"areaname":"戊省","countryCode":"none"}
    ])");
    ASSERT_EQ(areas.size(), 2u);
    ASSERT_EQ(areas[0].children.size(), 2u);
    EXPECT_TRUE(areas[0].children[0].children.empty());
    EXPECT_EQ(areas[0].children[1].code, "");
    EXPECT_EQ(areas[0].children[1].children.at(0).name, "丁区");
    EXPECT_EQ(areas[1].name, "戊省");
    EXPECT_TRUE(areas[1].children.empty());

    // Both empty text and a top-level object instead of an array give an empty list.
    EXPECT_TRUE(AreaList::parse("").empty());
    EXPECT_TRUE(AreaList::parse(R"({"areaname":"x"})").empty());
}

TEST(AreaListTest, TheRulesTextIsAResource)
{
    auto rules = platform::bundle::textResource("rule", "txt");
    EXPECT_NE(rules.find("返利"), std::string::npos);
    EXPECT_NE(rules.find("Kelva币"), std::string::npos);
}

}
