/*
 * Drives TableView through its public API with a ListPage as both data source and delegate, inside
 * a window from the screen fixture. Nothing is loaded until show() runs the display pass; after
 * that, setContentOffset, reloadData and the header, footer and separator setters take effect at
 * once, so tests read results straight after those calls. Cells are checked two ways, through
 * visibleCells and by scanning the table's actual subviews, so stray cells left attached would
 * show up. The page's counters and recorded index paths reveal how often and for what the table
 * asked. The last test builds cells on their own, without a table, to check each style's subview
 * frames.
 */
#include "platform/ui/display_pass.h"
#include "table_test_support.h"

#include "platform/ui/image.h"
#include "platform/testing/scroll_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace platform;
using scroll_test::ListPage;

namespace {

// A plain table filling a 320 × 480 window, fed by a list page of one section of 100 rows 44 high.
class TableViewTest : public scroll_test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        window->setFrame({ 0, 0, 320, 480 });
        page = std::make_shared<ListPage>();
        page->heights = { std::vector<double>(100, 44) };
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 480 });
        table->setDataSource(page);
        table->setDelegate(page);
        window->addSubview(table);
    }

    // The end of a loop turn: the display pass lays out the window.
    void show() { platform::DisplayPass::run(); }

    std::vector<std::shared_ptr<TableViewCell>> cellSubviews() const
    {
        std::vector<std::shared_ptr<TableViewCell>> cells;
        for (auto& v : table->subviews()) {
            if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v))
                cells.push_back(cell);
        }
        return cells;
    }

    std::vector<int> visibleRows() const
    {
        std::vector<int> rows;
        for (auto& ip : table->indexPathsForVisibleRows())
            rows.push_back(ip.row);
        return rows;
    }

    std::shared_ptr<ListPage> page;
    std::shared_ptr<TableView> table;
};

// Both ends are included: range(0, 10) has 11 entries.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

}

TEST_F(TableViewTest, LoadsWhenFirstLaidOutAndShowsOnlyRowsOnScreen)
{
    // The table asks nothing until the first layout pass.
    EXPECT_EQ(page->sectionQuestions, 0);
    show();
    EXPECT_EQ(page->sectionQuestions, 1);
    EXPECT_EQ(table->contentSize(), (Size { 320, 4400 }));
    // 480 / 44: rows 0 to 10, the last one cut.
    EXPECT_EQ(visibleRows(), range(0, 10));
    EXPECT_EQ(cellSubviews().size(), 11u);
    // One question per visible row and no more.
    EXPECT_EQ(page->cellQuestions, 11);
    for (auto& cell : table->visibleCells()) {
        auto ip = table->indexPathForCell(*cell);
        ASSERT_TRUE(ip);
        EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*ip));
        EXPECT_EQ(cell->textLabel()->text(), ListPage::rowText(*ip));
    }
    // willDisplayCell ran once for each of the 11 rows.
    EXPECT_EQ(page->displayed.size(), 11u);
}

TEST_F(TableViewTest, RowsThatLeaveGiveTheirCellsToTheRowsThatCome)
{
    show();
    // No show() is needed after this: the offset change lays out at once, and offset 880 with
    // bottom edge 1360 covers rows 20 (top 880) to 30 (top 1320).
    table->setContentOffset({ 0, 44 * 20 });
    EXPECT_EQ(visibleRows(), range(20, 30));
    EXPECT_EQ(cellSubviews().size(), 11u);
    // All 11 cells of rows 0 to 10 went to the pool and came back for rows 20 to 30, leaving it
    // empty.
    EXPECT_EQ(page->cellsMade, 11) << "every new row took a pooled cell";
    EXPECT_EQ(table->reusableCellCount("row"), 0u);
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(3, 0)));

    // Half a row further: row 20 leaves, row 31 comes.
    table->setContentOffset({ 0, 44 * 21 - 10 });
    EXPECT_EQ(visibleRows(), range(20, 31));
    // At 924 row 20's bottom meets the top edge exactly and no longer counts, so its cell is the
    // one waiting in the pool.
    table->setContentOffset({ 0, 44 * 21 });
    EXPECT_EQ(visibleRows(), range(21, 31));
    EXPECT_EQ(table->reusableCellCount("row"), 1u);
}

TEST_F(TableViewTest, ReusedCellKeepsItsOldContent)
{
    // Rows from 20 on keep whatever text their pooled cell had.
    page->fillOnlyFirstRows = 20;
    show();
    std::set<std::string> leaving;
    for (auto& cell : table->visibleCells())
        leaving.insert(cell->textLabel()->text());

    table->setContentOffset({ 0, 44 * 25 });
    auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(25, 0));
    ASSERT_TRUE(cell);
    // At offset 1100 every shown cell came from rows 0 to 10, so row 25 still shows one of their
    // texts.
    EXPECT_TRUE(leaving.count(cell->textLabel()->text())) << cell->textLabel()->text();
    EXPECT_FALSE(cell->isSelected());
}

TEST_F(TableViewTest, CellsWithoutIdentifierAreDroppedWhenTheirRowLeaves)
{
    page->reuseIdentifier.clear();
    show();
    std::weak_ptr<TableViewCell> first = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_FALSE(first.expired());
    // At 1320 rows 30 to 40 are all new: 11 + 11 = 22 cells made, and the expired weak pointer
    // shows the table let go of row 0's cell.
    table->setContentOffset({ 0, 44 * 30 });
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(page->cellsMade, 22);
}

TEST_F(TableViewTest, ReloadDataAsksAgainAtOnce)
{
    show();
    // Section first, then row: this selects row 2 of section 0.
    tapTableRow(*table, 0, 2);
    ASSERT_TRUE(table->indexPathForSelectedRow());

    page->heights = { { 100, 100 }, { 50 } };
    int asked = page->cellQuestions;
    table->reloadData();
    // reloadData asks the data source at once, without waiting for a display pass.
    EXPECT_EQ(page->sectionQuestions, 2);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    // 100 + 100 + 50: this plain table adds no section spacing here.
    EXPECT_EQ(table->contentSize().height, 250);
    EXPECT_EQ(page->cellQuestions - asked, 3);
    EXPECT_EQ(cellSubviews().size(), 3u);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // Section 1 row 0 starts at 200 after the two 100-high rows.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 1)), (Rect { 0, 200, 320, 50 }));

    // No sections: reload leaves no cells behind, neither visible nor attached.
    page->heights.clear();
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().empty());
    EXPECT_TRUE(cellSubviews().empty());
    EXPECT_EQ(table->contentSize().height, 0);
}

TEST_F(TableViewTest, FractionalHeightsAndSectionSpacing)
{
    table->removeFromSuperview();
    auto grouped = std::make_shared<TableView>(Rect { 0, 0, 320, 480 }, TableViewStyle::Grouped);
    page->heights = { { 33.5, 44.25 }, { 60.125 }, { 10 } };
    // 0, 0.01 and 0.1 are how pages ask for no header; 20 is a header.
    page->headerHeights = { 0.01, 20, 0.1 };
    page->footerHeights = { 0, 0.01, 12.5 };
    grouped->setDataSource(page);
    grouped->setDelegate(page);
    window->addSubview(grouped);
    show();

    // Traced: rows 0 and 1 fill 0 to 77.75 with no header above; the 20-point header of section 1
    // runs to 97.75; its row ends at 157.875; the 0.01 footer and 0.1 header add nothing; the last
    // row ends at 167.875 and the 12.5 footer brings the total to 180.375.
    EXPECT_EQ(grouped->rectForRowAtIndexPath(IndexPath::forRow(1, 0)), (Rect { 0, 33.5, 320, 44.25 }));
    EXPECT_EQ(grouped->rectForHeaderInSection(1), (Rect { 0, 77.75, 320, 20 }));
    EXPECT_EQ(grouped->rectForRowAtIndexPath(IndexPath::forRow(0, 1)), (Rect { 0, 97.75, 320, 60.125 }));
    EXPECT_EQ(grouped->rectForHeaderInSection(2).height, 0);
    EXPECT_EQ(grouped->rectForRowAtIndexPath(IndexPath::forRow(0, 2)).y, 157.875);
    EXPECT_EQ(grouped->rectForFooterInSection(2), (Rect { 0, 167.875, 320, 12.5 }));
    EXPECT_DOUBLE_EQ(grouped->contentSize().height, 180.375);
    // Only the one real header was asked for a view.
    EXPECT_EQ(page->headerQuestions, 1);
    auto header = grouped->headerViewForSection(1);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), grouped->rectForHeaderInSection(1));
    EXPECT_EQ(header->superview(), grouped);
}

TEST_F(TableViewTest, SectionHeadersExistOnlyOnScreen)
{
    page->heights = { std::vector<double>(20, 44), std::vector<double>(20, 44) };
    page->headerHeights = { 30, 30 };
    show();
    EXPECT_TRUE(table->headerViewForSection(0));
    // Section 1's header lies past the 880 points of section 0's rows, below the 480-point screen,
    // so its view is not made.
    EXPECT_FALSE(table->headerViewForSection(1));
    EXPECT_EQ(page->headerQuestions, 1);

    table->setContentOffset({ 0, table->rectForHeaderInSection(1).y + 100 });
    EXPECT_FALSE(table->headerViewForSection(0));
    ASSERT_TRUE(table->headerViewForSection(1));
    table->setContentOffset({ 0, 0 });
    EXPECT_TRUE(table->headerViewForSection(0));
    // Header 0, header 1, then header 0 again: a header that left is asked for anew, not kept.
    EXPECT_EQ(page->headerQuestions, 3);
}

TEST_F(TableViewTest, TableHeaderAndFooterViewsAreReplaceable)
{
    page->heights = { { 44, 44 } };
    auto banner = std::make_shared<View>(Rect { 0, 0, 100, 120 });
    table->setTableHeaderView(banner);
    auto more = std::make_shared<View>(Rect { 0, 0, 100, 40 });
    table->setTableFooterView(more);
    show();
    // A table header keeps its height but takes the table's width; the footer follows at 120 + 2 ×
    // 44 = 208.
    EXPECT_EQ(banner->frame(), (Rect { 0, 0, 320, 120 }));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).y, 120);
    EXPECT_EQ(more->frame(), (Rect { 0, 208, 320, 40 }));
    EXPECT_EQ(table->contentSize().height, 248);

    auto smaller = std::make_shared<View>(Rect { 0, 0, 320, 50 });
    // Replacing the header detaches the old one and moves rows and footer up at once: 50 + 88 =
    // 138.
    table->setTableHeaderView(smaller);
    EXPECT_FALSE(banner->superview());
    EXPECT_EQ(smaller->superview(), table);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0))->frame().y, 50);
    EXPECT_EQ(more->frame().y, 138);
    table->setTableFooterView(nullptr);
    EXPECT_FALSE(more->superview());
    EXPECT_EQ(table->contentSize().height, 138);
}

TEST_F(TableViewTest, Separators)
{
    page->heights = { { 44, 44, 44 } };
    show();
    auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(1, 0));
    ASSERT_TRUE(cell->bottomSeparatorView());
    // The default separator starts 15 points in and lies along the last half point of the 44-point
    // row.
    EXPECT_EQ(cell->bottomSeparatorView()->frame(), (Rect { 15, 43.5, 305, 0.5 }));
    EXPECT_EQ(cell->bottomSeparatorView()->backgroundColor(), Color::rgb255(200, 199, 204));
    EXPECT_FALSE(cell->topSeparatorView());

    // Changed inset and color reach cells already on screen.
    table->setSeparatorInset({});
    table->setSeparatorColor(Color::clear());
    EXPECT_EQ(cell->bottomSeparatorView()->frame(), (Rect { 0, 43.5, 320, 0.5 }));
    EXPECT_EQ(cell->bottomSeparatorView()->backgroundColor(), Color::clear());

    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    for (auto& c : table->visibleCells()) {
        EXPECT_FALSE(c->bottomSeparatorView());
        EXPECT_FALSE(c->topSeparatorView());
    }

    // A grouped table gives the first row a top separator and lets the last row's bottom separator
    // run full width.
    auto grouped = std::make_shared<TableView>(Rect { 0, 0, 320, 480 }, TableViewStyle::Grouped);
    grouped->setDataSource(page);
    window->addSubview(grouped);
    show();
    auto first = grouped->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    auto last = grouped->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
    EXPECT_TRUE(first->topSeparatorView());
    EXPECT_EQ(first->bottomSeparatorView()->frame().x, 15);
    EXPECT_FALSE(last->topSeparatorView());
    EXPECT_EQ(last->bottomSeparatorView()->frame().x, 0);
}

TEST_F(TableViewTest, TappingARowSelectsItAndTellsTheDelegate)
{
    show();
    auto result = tapTableRow(*table, 0, 3);
    ASSERT_TRUE(result.hitView);
    // The tap lands on the cell of row 3 or one of its subviews.
    EXPECT_TRUE(result.hitView->isDescendantOf(table->cellForRowAtIndexPath(IndexPath::forRow(3, 0)).get()));
    EXPECT_EQ(page->selected, (std::vector<IndexPath> { IndexPath::forRow(3, 0) }));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(3, 0));
    auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(3, 0));
    EXPECT_TRUE(cell->isSelected());
    // Selected but not highlighted once the touch has ended.
    EXPECT_FALSE(cell->isHighlighted());
    cell->displayIfNeeded();
    // One filled rect while selected; with selection style None in the later test there is none.
    EXPECT_EQ(cell->drawing().count(DrawOp::Kind::FillRect), 1u);

    // Selecting row 5 deselects row 3 and tells the delegate.
    tapTableRow(*table, 0, 5);
    EXPECT_EQ(page->deselected, (std::vector<IndexPath> { IndexPath::forRow(3, 0) }));
    EXPECT_FALSE(cell->isSelected());

    table->deselectRowAtIndexPath(IndexPath::forRow(5, 0), true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(5, 0))->isSelected());
    EXPECT_EQ(page->deselected.size(), 1u) << "deselecting from code tells nobody";
}

TEST_F(TableViewTest, RowsFarDownAreScrolledIntoViewBeforeTheTap)
{
    show();
    tapTableRow(*table, 0, 60);
    EXPECT_EQ(page->selected, (std::vector<IndexPath> { IndexPath::forRow(60, 0) }));
    // Row 60 ends at 44 × 61 = 2684; it is scrolled so that end meets the 480-point screen's
    // bottom, at 2204.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 44 * 61 - 480);
}

TEST_F(TableViewTest, NoSelectionWithoutPermissionNorFromADrag)
{
    show();
    table->setAllowsSelection(false);
    tapTableRow(*table, 0, 1);
    EXPECT_TRUE(page->selected.empty());

    table->setAllowsSelection(true);
    // A drag of 100 points scrolls but neither selects nor leaves any cell highlighted.
    dragScrollView(*table, { 0, -100 });
    EXPECT_TRUE(page->selected.empty());
    EXPECT_EQ(table->contentOffset().y, 100);
    for (auto& cell : table->visibleCells())
        EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(TableViewTest, SelectionStyleNoneSelectsWithoutHighlight)
{
    page->onCell = [](TableView&, TableViewCell& cell, const IndexPath&) {
        cell.setSelectionStyle(TableViewCellSelectionStyle::None);
    };
    show();
    tapTableRow(*table, 0, 0);
    auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    EXPECT_TRUE(cell->isSelected());
    cell->displayIfNeeded();
    EXPECT_EQ(cell->drawing().count(DrawOp::Kind::FillRect), 0u);
}

TEST_F(TableViewTest, ScrollToRowPositions)
{
    show();
    struct Case {
        int row;
        TableViewScrollPosition position;
        double offset;
    };
    // Middle puts row 30's center at 1342 half a screen down: 1342 - 240 = 1102; Bottom puts its
    // end at 1364 - 480 = 884; offsets outside 0 to 3920 are clamped.
    const Case cases[] = {
        { 30, TableViewScrollPosition::Top, 44 * 30 },
        { 30, TableViewScrollPosition::Middle, 44 * 30 + 22 - 240 },
        { 30, TableViewScrollPosition::Bottom, 44 * 31 - 480 },
        { 2, TableViewScrollPosition::Bottom, 0 },   // never above the top
        { 99, TableViewScrollPosition::Top, 4400 - 480 },  // never below the end
    };
    for (const Case& c : cases) {
        table->setContentOffset({ 0, 0 });
        table->scrollToRowAtIndexPath(IndexPath::forRow(c.row, 0), c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << c.row;
        EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(c.row, 0)));
    }
    // Animated: on the clock, as any animated offset.
    table->setContentOffset({ 0, 0 });
    table->scrollToRowAtIndexPath(IndexPath::forRow(40, 0), TableViewScrollPosition::Top, true);
    EXPECT_EQ(table->contentOffset().y, 0);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, 44 * 40);
    // The animated scroll records only an end-animation milestone.
    EXPECT_EQ(page->milestones(), (std::vector<std::string> { "end-animation" }));
}

TEST_F(TableViewTest, ReloadFromInsideTheDataSourceRunsAfterThePass)
{
    int reloads = 0;
    // The first time row 2 is asked for, the hook shrinks the data to 5 rows and reloads; the
    // reload runs once the current pass ends, rows are asked again, and reaching row 2 a second
    // time bumps reloads to 2 without reloading.
    page->onCell = [&](TableView& t, TableViewCell&, const IndexPath& ip) {
        if (ip.row == 2 && reloads++ == 0) {
            page->heights = { std::vector<double>(5, 44) };
            t.reloadData();
        }
    };
    show();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(visibleRows(), range(0, 4));
    EXPECT_EQ(cellSubviews().size(), 5u);
}

TEST_F(TableViewTest, GoneDataSourceAndDelegateAreNotAsked)
{
    show();
    // With the page released, the scroll, tap and reload below must run without it; reload then
    // finds no sections.
    page.reset();
    table->setContentOffset({ 0, 500 });
    tapTableRow(*table, 0, 12);
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->visibleCells().empty());
}

TEST_F(TableViewTest, ScrollingTellsTheDelegateAsAScrollView)
{
    show();
    dragScrollView(*table, { 0, -200 });
    EXPECT_EQ(page->milestones(), (std::vector<std::string> { "begin-drag", "end-drag" }));
    // A drag of 200 ends at offset 200, where row 4 (176 to 220) is the first visible.
    EXPECT_EQ(page->offsets.back(), (Point { 0, 200 }));
    EXPECT_EQ(visibleRows().front(), 4);
}

TEST(TableViewCellTest, StyleViewsAreMadeWhenAskedAndLaidOutInTheContentView)
{
    auto plain = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "plain");
    // A Default cell has no detail label, and the content view holds nothing until a style view is
    // first asked for.
    EXPECT_FALSE(plain->detailTextLabel());
    EXPECT_TRUE(plain->contentView()->subviews().empty());
    plain->setFrame({ 0, 0, 320, 50 });
    plain->imageView()->setImage(Image::withColor(Color::red(), { 30, 30 }));
    plain->textLabel()->setText("设置");
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->contentView()->superview(), plain);
    EXPECT_EQ(plain->contentView()->frame(), (Rect { 0, 0, 320, 50 }));
    // The image sits 15 points in, centered in the 50-point height: (50 - 30) / 2 = 10; the text
    // follows at 15 + 30 + 15 = 60 and stops 15 before the edge, 245 wide.
    EXPECT_EQ(plain->imageView()->frame(), (Rect { 15, 10, 30, 30 }));
    EXPECT_EQ(plain->textLabel()->frame(), (Rect { 60, 0, 245, 50 }));
    EXPECT_EQ(plain->reuseIdentifier(), "plain");

    auto value = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "value");
    value->setFrame({ 0, 0, 320, 44 });
    value->textLabel()->setText("余额");
    value->detailTextLabel()->setText("¥12.50");
    value->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    value->layoutIfNeeded();
    Rect detail = value->detailTextLabel()->frame();
    EXPECT_DOUBLE_EQ(detail.maxX(), 320 - TableViewCell::accessoryWidth - TableViewCell::margin);
    EXPECT_LE(value->textLabel()->frame().maxX(), detail.x);
    EXPECT_EQ(value->detailTextLabel()->textAlignment(), TextAlignment::Right);

    auto subtitle = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "");
    subtitle->setFrame({ 0, 0, 320, 60 });
    subtitle->textLabel()->setText("订单");
    subtitle->detailTextLabel()->setText("三件商品");
    subtitle->layoutIfNeeded();
    // Subtitle labels are stacked with no gap and the pair is centered: the space above equals the
    // space below.
    EXPECT_DOUBLE_EQ(subtitle->textLabel()->frame().maxY(), subtitle->detailTextLabel()->frame().y);
    EXPECT_NEAR(subtitle->textLabel()->frame().y, 60 - subtitle->detailTextLabel()->frame().maxY(), 1e-9);
}
