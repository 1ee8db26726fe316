/*
 * Tests the UserSqlList option cache, a shared store kept in an SQLite file under the temporary
 * home at Library/Caches/sqlite.sqlite, with its rows in the table color_size_list. Every test
 * resets the shared store and starts log capture in SetUp, and resets it again in TearDown, so no
 * store, rows or log lines reach the next test. Rows are written as optionRow objects through
 * addNewsOneRecord and read back through the title filter and the distinct-by-dimension queries.
 * tableExists opens the file with sqlite3 directly, so table checks never go through the store
 * itself. The cases cover when the file is made, titles with quotes round-tripping, row order and
 * integer stock, filters, distinct order, an emptied table and files that can't be used.
 */
#include "core/UserSqlList.h"
#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

using platform::Value;
using Filter = UserSqlList::OptionFilter;
using Dimension = UserSqlList::OptionDimension;

namespace {

// The twelve option columns in table order. They are used both to compare a read row column by
// column and to build the expected key order, which is "id" followed by these.
const char* const kColumns[] = { "goods_id", "sku_id", "stock", "color_id", "color_title", "color_basetitle",
    "unit_id", "unit_title", "unit_basetitle", "package_id", "package_title", "package_basetitle" };

// One option row as the option picker stores it.
Value optionRow(const std::string& sku, const std::string& color, const std::string& unit,
    const std::string& package, const std::string& stock = "5")
{
    // An empty title gives the id "0"; otherwise the id is the title with a dimension prefix, e.g.
    // color "红" gives color_id "c-红". goods_id is always "900", and each base title is fixed per
    // dimension.
    return Value::object({
        { "goods_id", "900" }, { "sku_id", sku }, { "stock", stock },
        { "color_id", color.empty() ? "0" : "c-" + color }, { "color_title", color }, { "color_basetitle", "颜色" },
        { "unit_id", unit.empty() ? "0" : "u-" + unit }, { "unit_title", unit }, { "unit_basetitle", "尺码" },
        { "package_id", package.empty() ? "0" : "p-" + package }, { "package_title", package },
        { "package_basetitle", "套餐" },
    });
}

// Keeps the row order, so ordering checks compare plain sku strings.
std::vector<std::string> skus(const platform::Array& rows)
{
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.emplace_back(row["sku_id"].asString());
    return result;
}

// Reads the cache file behind the store's back.
bool tableExists(const std::string& path)
{
    // Opens the file read-only, so a missing file is not created by the check. The handle is
    // closed even when opening fails, because sqlite3_open_v2 can hand back a handle on failure.
    sqlite3* db = nullptr;
    bool exists = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from sqlite_master where type='table' and name='color_size_list'",
                -1, &statement, nullptr)
            == SQLITE_OK) {
            // True only when sqlite_master lists exactly one table named color_size_list; a failed
            // prepare or step leaves it false.
            exists = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 1;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return exists;
}

// m_home gives each test its own home folder, so cacheFile is a different path in each test.
class OptionCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dropping the shared store first means the next shareUserSqlList call builds a store
        // against this test's home, not an earlier one.
        UserSqlList::resetSharedForTests();
        platform::SystemLog::shared().startCapture();
    }
    void TearDown() override
    {
        platform::SystemLog::shared().stopCapture();
        // Drops the store before m_home, a member, is destroyed with its folder.
        UserSqlList::resetSharedForTests();
    }

    static UserSqlList& store() { return UserSqlList::shareUserSqlList(); }
    std::string cacheFile() const { return m_home.file("Library/Caches/sqlite.sqlite"); }
    // Matches a whole captured line exactly, not a part of one.
    static bool logged(const std::string& line)
    {
        auto lines = platform::SystemLog::shared().captured();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    test_support::TempHome m_home;
};

TEST_F(OptionCacheTest, FirstUseCreatesTheFileWithTheTable)
{
    // Asserts that no file exists, so the file and table checked below can only come from the
    // first store() call.
    ASSERT_FALSE(platform::files::exists(cacheFile()));
    EXPECT_EQ(store().databasePath, cacheFile());
    EXPECT_TRUE(tableExists(cacheFile()));
}

TEST_F(OptionCacheTest, StartUpMakesTheFileOnTheNextTurnOrAtTheFirstOperation)
{
    // With OnNextTurn the file is not made by this call but by work posted to the main run loop,
    // which drainPosted runs.
    auto& early = UserSqlList::shareUserSqlList(UserSqlList::CacheFile::OnNextTurn);
    EXPECT_FALSE(platform::files::exists(cacheFile()));
    platform::RunLoop::main().drainPosted();
    EXPECT_EQ(early.databasePath, cacheFile());
    EXPECT_TRUE(tableExists(cacheFile()));

    // An operation before that turn makes the file first, and its row lands in the file.
    UserSqlList::resetSharedForTests();
    // Removing the file after the reset means the new store starts with no file, so the insert
    // below has to create the file and table itself.
    ASSERT_TRUE(platform::files::removeFile(cacheFile()));
    auto& store = UserSqlList::shareUserSqlList(UserSqlList::CacheFile::OnNextTurn);
    store.addNewsOneRecord(optionRow("a", "红", "S", ""));
    EXPECT_TRUE(logged("存储记录成功！～"));
    EXPECT_TRUE(tableExists(cacheFile()));
    // Draining after the insert must leave the file the insert made: row "a" is still the only row
    // read back.
    platform::RunLoop::main().drainPosted();
    EXPECT_EQ(skus(store.selectAllNewsRecordByFilter({})), std::vector<std::string> { "a" });
}

TEST_F(OptionCacheTest, AnExistingFileIsLeftAlone)
{
    // An empty file already at the path: the store takes the path but writes nothing into it, so
    // its size stays 0 and it gets no table.
    ASSERT_TRUE(platform::files::atomicWrite(cacheFile(), ""));
    EXPECT_EQ(store().databasePath, cacheFile());
    EXPECT_EQ(std::filesystem::file_size(cacheFile()), 0u);
    EXPECT_FALSE(tableExists(cacheFile()));
}

TEST_F(OptionCacheTest, TitlesWithQuotesAndStatementsRoundTripUnchanged)
{
    // Titles holding quotes, SQL statement text and placeholder-like characters such as %@, ? and
    // :name. Row i gets the title as color, the title plus "-u" as unit and "包 '" plus the title
    // as package, so every text column carries it.
    const std::string hostile[] = {
        "红'; DROP TABLE color_size_list; --",
        "\"蓝\"",
        "It's \"x\"",
        "\"); DELETE FROM color_size_list; --",
        "绿 %@ ? :name",
    };
    for (std::size_t i = 0; i < std::size(hostile); ++i)
        store().addNewsOneRecord(optionRow("sku" + std::to_string(i), hostile[i], hostile[i] + "-u", "包 '" + hostile[i]));
    EXPECT_TRUE(logged("存储记录成功！～"));
    EXPECT_FALSE(logged("存储记录失败！～"));

    for (std::size_t i = 0; i < std::size(hostile); ++i) {
        // Filtering on all three exact titles must find exactly one row, and each of the twelve
        // columns must equal what was inserted.
        auto rows = store().selectAllNewsRecordByFilter({ .colorTitle = hostile[i], .unitTitle = hostile[i] + "-u",
            .packageTitle = "包 '" + hostile[i] });
        ASSERT_EQ(rows.size(), 1u) << hostile[i];
        Value expected = optionRow("sku" + std::to_string(i), hostile[i], hostile[i] + "-u", "包 '" + hostile[i]);
        for (const char* column : kColumns)
            EXPECT_EQ(rows[0][column], expected[column]) << column << " of " << hostile[i];
    }

    // One distinct colour per title, with the first one inserted coming first.
    auto colours = store().selectAllDistinctRecordByDimension(Dimension::Color);
    ASSERT_EQ(colours.size(), std::size(hostile));
    EXPECT_EQ(colours[0]["distinct_title"].asString(), hostile[0]);

    // The table is still there and still works.
    EXPECT_TRUE(tableExists(cacheFile()));
    // After all the queries the table still holds every inserted row.
    EXPECT_EQ(store().selectAllNewsRecordByFilter({}).size(), std::size(hostile));
}

TEST_F(OptionCacheTest, RowsReadBackInInsertionOrderWithIntegerReadings)
{
    // Row s2 has the stock "abc", no package_basetitle key and a numeric goods_id.
    Value odd = optionRow("s2", "红", "", "", "abc");
    odd.erase("package_basetitle");   // missing: stored as "(null)"
    odd.set("goods_id", 900);         // a number: stored as its text
    store().addNewsOneRecord(optionRow("s1", "红", "", "", "12"));
    store().addNewsOneRecord(odd);
    store().addNewsOneRecord(optionRow("s3", "红", "", "", " 7件"));

    // Stock comes back as integer text: "12" stays "12", "abc" gives "0", and " 7件" gives "7", the
    // leading space skipped and reading stopping at the first non-digit. Ids start at "1" in
    // insertion order.
    auto rows = store().selectAllNewsRecordByFilter({});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(skus(rows), (std::vector<std::string> { "s1", "s2", "s3" }));
    EXPECT_EQ(rows[0]["id"], Value("1"));
    EXPECT_EQ(rows[1]["id"], Value("2"));
    EXPECT_EQ(rows[0]["stock"], Value("12"));
    EXPECT_EQ(rows[1]["stock"], Value("0"));
    EXPECT_EQ(rows[2]["stock"], Value("7"));
    // A missing key is stored as the text "(null)", and the number 900 as "900".
    EXPECT_EQ(rows[1]["package_basetitle"], Value("(null)"));
    EXPECT_EQ(rows[1]["goods_id"], Value("900"));
    // Every key of a row, in table order.
    std::vector<std::string> keys;
    // The object keeps the table's column order, so the keys are "id" then kColumns.
    for (const auto& [key, value] : rows[0].asObject())
        keys.push_back(key);
    std::vector<std::string> expectedKeys { "id" };
    expectedKeys.insert(expectedKeys.end(), std::begin(kColumns), std::end(kColumns));
    EXPECT_EQ(keys, expectedKeys);
}

TEST_F(OptionCacheTest, FiltersKeepOnlyRowsWithEveryGivenTitle)
{
    store().addNewsOneRecord(optionRow("a", "红", "S", "单件"));
    store().addNewsOneRecord(optionRow("b", "红", "M", "单件"));
    store().addNewsOneRecord(optionRow("c", "蓝", "S", "两件"));
    store().addNewsOneRecord(optionRow("d", "蓝", "M", "单件"));

    struct Case {
        Filter filter;
        std::vector<std::string> expected;
    };
    // Unset fields don't filter; set fields must match exactly, and all of them together. An empty
    // colour matches no row, since every row has a colour, and a colour holding quoted condition
    // text is compared as a plain title, matching none.
    const Case cases[] = {
        { {}, { "a", "b", "c", "d" } },
        { { .colorTitle = "红" }, { "a", "b" } },
        { { .unitTitle = "S" }, { "a", "c" } },
        { { .colorTitle = "蓝", .unitTitle = "M" }, { "d" } },
        { { .unitTitle = "M", .packageTitle = "单件" }, { "b", "d" } },
        { { .colorTitle = "红", .unitTitle = "S", .packageTitle = "两件" }, {} },
        { { .colorTitle = "" }, {} },
        { { .colorTitle = "红' or '1'='1" }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(skus(store().selectAllNewsRecordByFilter(c.filter)), c.expected)
            << c.filter.colorTitle.value_or("-") << "/" << c.filter.unitTitle.value_or("-") << "/"
            << c.filter.packageTitle.value_or("-");
}

TEST_F(OptionCacheTest, DistinctOptionsComeInOrderOfFirstAppearance)
{
    store().addNewsOneRecord(optionRow("a", "蓝", "M", ""));
    store().addNewsOneRecord(optionRow("b", "红", "S", ""));
    store().addNewsOneRecord(optionRow("c", "蓝", "S", ""));
    store().addNewsOneRecord(optionRow("d", "白", "M", ""));

    auto titles = [](const platform::Array& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows)
            result.emplace_back(row["distinct_title"].asString());
        return result;
    };
    // Colours come in order of first appearance: 蓝 from a, 红 from b, 白 from d; c's 蓝 adds nothing.
    // Each distinct row holds only distinct_id, distinct_title and distinct_basetitle.
    auto colours = store().selectAllDistinctRecordByDimension(Dimension::Color);
    EXPECT_EQ(titles(colours), (std::vector<std::string> { "蓝", "红", "白" }));
    EXPECT_EQ(colours[0], Value::object({ { "distinct_id", "c-蓝" }, { "distinct_title", "蓝" }, { "distinct_basetitle", "颜色" } }));
    EXPECT_EQ(titles(store().selectAllDistinctRecordByDimension(Dimension::Unit)), (std::vector<std::string> { "M", "S" }));
    // Every package title is empty, so the one distinct package has id "0".
    auto packages = store().selectAllDistinctRecordByDimension(Dimension::Package);
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0]["distinct_id"], Value("0"));
}

TEST_F(OptionCacheTest, EmptyTableGivesEmptyLists)
{
    store().addNewsOneRecord(optionRow("a", "红", "S", ""));
    // Deleting all rows leaves every list empty, including the distinct query for each of the
    // three dimensions.
    store().deleteAllNewsRecord();
    EXPECT_TRUE(logged("删除记录成功！～"));
    EXPECT_TRUE(store().selectAllNewsRecordByFilter({}).empty());
    for (auto dimension : { Dimension::Color, Dimension::Unit, Dimension::Package })
        EXPECT_TRUE(store().selectAllDistinctRecordByDimension(dimension).empty());
}

TEST_F(OptionCacheTest, UnusableFileGivesEmptyResultsAndLogLines)
{
    // This insert creates the file and table.
    store().addNewsOneRecord(optionRow("a", "红", "S", ""));

    // Gone: no operation creates a file without its table.
    ASSERT_TRUE(platform::files::removeFile(cacheFile()));
    // With the file removed, an insert returns 0, a query is empty and a delete makes no file; the
    // open-failure line is logged.
    EXPECT_EQ(store().addNewsOneRecord(optionRow("b", "红", "S", "")), 0);
    EXPECT_TRUE(store().selectAllNewsRecordByFilter({}).empty());
    store().deleteAllNewsRecord();
    EXPECT_FALSE(platform::files::exists(cacheFile()));
    EXPECT_TRUE(logged("创建/打开数据库失败"));

    // Not a database.
    ASSERT_TRUE(platform::files::atomicWrite(cacheFile(), std::string(4096, 'x')));
    platform::SystemLog::shared().startCapture();
    store().addNewsOneRecord(optionRow("c", "红", "S", ""));
    EXPECT_TRUE(logged("存储记录失败！～"));
    EXPECT_TRUE(store().selectAllNewsRecordByFilter({ .colorTitle = "红" }).empty());
    EXPECT_TRUE(store().selectAllDistinctRecordByDimension(Dimension::Color).empty());
    store().deleteAllNewsRecord();
    EXPECT_TRUE(logged("删除记录失败！～"));
}

}
