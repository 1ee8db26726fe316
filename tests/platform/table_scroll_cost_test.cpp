/*
 * Checks how a 320 × 568 plain table behaves while scrolling: whether cells that stay on screen
 * are laid out again after tiny offset changes, and whether the visible-row list matches an
 * overlap rule computed here for rows of mixed and zero heights. The fixture makes a ListPage both
 * data source and delegate before each test. The first test swaps in its own data source but keeps
 * the page as delegate, so row heights still come from page->heights. Every offset change is
 * followed by window->layoutIfNeeded so the table's layout runs before anything is read.
 */
#include "table_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace platform;
using scroll_test::ListPage;

namespace {

// Counts how often it is laid out.
class CountingCell : public TableViewCell {
public:
    // The reuse identifier must match the one the test's data source dequeues with, so pooled
    // cells come back as these counting cells.
    CountingCell()
        : TableViewCell(TableViewCellStyle::Default, "counting")
    {
    }
    void layoutSubviews() override
    {
        ++layouts;
        TableViewCell::layoutSubviews();
    }
    int layouts { 0 };
};

class TableScrollCostTest : public scroll_test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        page = std::make_shared<ListPage>();
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 568 });
        table->setDataSource(page);
        table->setDelegate(page);
        window->addSubview(table);
    }

    std::shared_ptr<ListPage> page;
    std::shared_ptr<TableView> table;
};

TEST_F(TableScrollCostTest, ScrollingDoesNotLayOutCellsThatStayOnScreen)
{
    // Heights still come from the page, which stays the delegate after the data source is replaced
    // below; 1000 rows of 44 make 44000 points of content.
    page->heights = { std::vector<double>(1000, 44) };
    std::vector<std::shared_ptr<CountingCell>> made;
    // Hand out counting cells through the reuse pool.
    struct Source : TableViewDataSource {
        std::vector<std::shared_ptr<CountingCell>>* made;
        int numberOfRowsInSection(TableView&, int) override { return 1000; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath&) override
        {
            if (auto cell = t.dequeueReusableCellWithIdentifier("counting"))
                return cell;
            // Only newly made cells are recorded, so made holds every cell the table ever got.
            made->push_back(std::make_shared<CountingCell>());
            return made->back();
        }
    };
    auto source = std::make_shared<Source>();
    source->made = &made;
    table->setDataSource(source);
    window->layoutIfNeeded();
    ASSERT_FALSE(made.empty());

    table->setContentOffset({ 0, 4400 });
    window->layoutIfNeeded();
    std::vector<int> before;
    for (auto& cell : made)
        before.push_back(cell->layouts);
    // Small steps that bring no row in or out (rows 100 to 112 stay): none is laid out again.
    for (int y = 4401; y <= 4403; ++y) {
        // At 4403 the screen's bottom edge is 4971, still above row 113's top at 4972, and row 100
        // (4400 to 4444) still overlaps the top edge.
        table->setContentOffset({ 0, static_cast<double>(y) });
        window->layoutIfNeeded();
    }
    EXPECT_EQ(made.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(made[i]->layouts, before[i]) << "cell " << i;
}

TEST_F(TableScrollCostTest, VisibleRowsMatchEveryRowThatOverlapsTheScreen)
{
    // Mixed heights with empty rows, also right at the top edge of the screen.
    std::vector<double> heights;
    for (int i = 0; i < 400; ++i)
        heights.push_back(i % 7 == 0 ? 0 : i % 5 == 0 ? 120.5 : 30);
    page->heights = { heights };
    window->layoutIfNeeded();

    std::vector<double> ys;
    double y = 0;
    for (double h : heights) {
        ys.push_back(y);
        y += h;
    }
    // ys[70] equals ys[71] because row 70 is empty; ys[140] - 0.25 puts the empty row 140 a
    // quarter point below the top edge.
    for (double top : { 0.0, 30.0, 150.5, 1000.0, ys[70], ys[71], ys[140] - 0.25, y - 568 }) {
        table->setContentOffset({ 0, top });
        window->layoutIfNeeded();
        std::vector<int> expected;
        for (size_t r = 0; r < heights.size(); ++r) {
            double bottom = top + 568;
            // A row with height counts when its span overlaps the screen; an empty row counts when
            // its y lies in [top, bottom), so row 0 at offset 0 is shown.
            bool shown = heights[r] > 0 ? ys[r] < bottom && ys[r] + heights[r] > top : ys[r] >= top && ys[r] < bottom;
            if (shown)
                expected.push_back(static_cast<int>(r));
        }
        auto visible = table->indexPathsForVisibleRows();
        std::vector<int> shownRows(visible.size());
        std::transform(visible.begin(), visible.end(), shownRows.begin(), [](const IndexPath& ip) { return ip.row; });
        EXPECT_EQ(shownRows, expected) << "top " << top;
    }
}

}
