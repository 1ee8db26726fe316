// Row editing of tables: swipe-to-delete, animated row heights, pinned section headers, and the checked
// cell dequeue.

#include "table_test_support.h"

#include "platform/testing/scroll_driver.h"
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;
using scroll_test::ListPage;

namespace {

// An address list: rows can be deleted unless listed as fixed; the delete is only recorded (the row
// stays until the page reloads without it).
class EditablePage : public ListPage {
public:
    bool canEditRowAtIndexPath(TableView&, const IndexPath& ip) override { return ip.row != fixedRow; }
    void commitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath& ip) override
    {
        commits.push_back({ style, ip });
    }
    TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        return ip.row == plainRow ? TableViewCellEditingStyle::None : ListPage::editingStyleForRowAtIndexPath(table, ip);
    }
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        return title.empty() ? ListPage::titleForDeleteConfirmationButtonForRowAtIndexPath(table, ip) : title;
    }

    int fixedRow { -1 };
    int plainRow { -1 };
    std::string title;
    std::vector<std::pair<TableViewCellEditingStyle, IndexPath>> commits;
};

class TableEditingTest : public scroll_test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        window->setFrame({ 0, 0, 320, 480 });
        page = std::make_shared<EditablePage>();
        page->heights = { std::vector<double>(30, 44) };
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 480 });
        table->setDataSource(page);
        table->setDelegate(page);
        window->addSubview(table);
        window->layoutIfNeeded();
    }

    std::shared_ptr<TableViewCell> cell(int row, int section = 0) const
    {
        return table->cellForRowAtIndexPath(IndexPath::forRow(row, section));
    }

    std::shared_ptr<EditablePage> page;
    std::shared_ptr<TableView> table;
};

}

TEST_F(TableEditingTest, SwipingARowLeftShowsTheDeleteButtonWhichCommitsTheDelete)
{
    auto result = swipeTableRow(*table, 0, 3);
    ASSERT_EQ(table->indexPathForSwipedRow(), IndexPath::forRow(3, 0));
    EXPECT_FALSE(result.recognized.empty());
    auto button = table->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除");
    // The button sits at the row's right end, the row slid aside by its width.
    Rect row = table->rectForRowAtIndexPath(IndexPath::forRow(3, 0));
    EXPECT_EQ(button->frame().maxX(), 320);
    EXPECT_EQ(button->frame().y, row.y);
    EXPECT_EQ(button->frame().height, row.height);
    EXPECT_GT(button->frame().width, 40);
    EXPECT_EQ(cell(3)->frame().x, -button->frame().width);
    EXPECT_EQ(cell(2)->frame().x, 0);
    // The swipe selected nothing.
    EXPECT_TRUE(page->selected.empty());

    tapDeleteConfirmation(*table);
    ASSERT_EQ(page->commits.size(), 1u);
    EXPECT_EQ(page->commits[0].first, TableViewCellEditingStyle::Delete);
    EXPECT_EQ(page->commits[0].second, IndexPath::forRow(3, 0));
    // The row closes and stays until the page reloads without it.
    EXPECT_FALSE(table->indexPathForSwipedRow());
    EXPECT_FALSE(table->deleteConfirmationButton());
    EXPECT_EQ(button->superview(), nullptr);
    EXPECT_EQ(cell(3)->frame().x, 0);
    EXPECT_EQ(table->numberOfRowsInSection(0), 30);
    EXPECT_TRUE(page->selected.empty());
}

TEST_F(TableEditingTest, OnlyRowsTheDataSourceEditsWithTheDeleteStyleOpen)
{
    page->fixedRow = 1;
    page->plainRow = 2;
    swipeTableRow(*table, 0, 1);
    EXPECT_FALSE(table->indexPathForSwipedRow());
    swipeTableRow(*table, 0, 2);
    EXPECT_FALSE(table->indexPathForSwipedRow());

    // A data source that edits nothing (the default) never opens a row.
    auto plain = std::make_shared<ListPage>();
    plain->heights = page->heights;
    table->setDataSource(plain);
    table->setDelegate(plain);
    window->layoutIfNeeded();
    swipeTableRow(*table, 0, 4);
    EXPECT_FALSE(table->indexPathForSwipedRow());
    table->setDataSource(page);
    table->setDelegate(page);
    window->layoutIfNeeded();

    page->title = "移除";
    swipeTableRow(*table, 0, 4);
    ASSERT_TRUE(table->deleteConfirmationButton());
    EXPECT_EQ(table->deleteConfirmationButton()->currentTitle(), "移除");
}

TEST_F(TableEditingTest, TheOpenRowClosesOnATouchElsewhereASwipeBackADragOrAReload)
{
    swipeTableRow(*table, 0, 3);
    ASSERT_TRUE(table->indexPathForSwipedRow());
    // A tap on another row only closes the open one.
    tapTableRow(*table, 0, 6);
    EXPECT_FALSE(table->indexPathForSwipedRow());
    EXPECT_TRUE(page->selected.empty());
    tapTableRow(*table, 0, 6);
    EXPECT_EQ(page->selected.size(), 1u);

    swipeTableRow(*table, 0, 3);
    swipeTableRow(*table, 0, 3, SwipeWay::Right);
    EXPECT_FALSE(table->indexPathForSwipedRow());

    // Opening another row closes the first.
    swipeTableRow(*table, 0, 3);
    swipeTableRow(*table, 0, 5);
    EXPECT_EQ(table->indexPathForSwipedRow(), IndexPath::forRow(5, 0));
    EXPECT_EQ(cell(3)->frame().x, 0);

    dragScrollView(*table, { 0, -100 });
    EXPECT_EQ(table->contentOffset().y, 100);
    EXPECT_FALSE(table->indexPathForSwipedRow());

    swipeTableRow(*table, 0, 5);
    ASSERT_TRUE(table->indexPathForSwipedRow());
    table->reloadData();
    EXPECT_FALSE(table->indexPathForSwipedRow());
    EXPECT_FALSE(table->deleteConfirmationButton());
    EXPECT_TRUE(page->commits.empty());
}

TEST_F(TableEditingTest, AnUpAndDownStrokeScrollsInsteadOfOpeningARow)
{
    swipeTableRow(*table, 0, 5, SwipeWay::Up);
    EXPECT_FALSE(table->indexPathForSwipedRow());
    EXPECT_EQ(table->contentOffset().y, 100);
}

TEST_F(TableEditingTest, RowHeightChangesAnimateOnTheAppClock)
{
    tapTableRow(*table, 0, 4);
    int asked = page->cellQuestions;
    auto row2 = cell(2);
    auto row3 = cell(3);

    table->beginUpdates();
    page->heights[0][2] = 144;
    table->beginUpdates();
    table->endUpdates();
    // Nothing happens before the outermost end.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(2, 0)).height, 44);
    table->endUpdates();

    // The rectangles and the content size are final at once; the cells follow in steps.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(3, 0)).y, 232);
    EXPECT_EQ(table->contentSize().height, 30 * 44 + 100);
    EXPECT_TRUE(table->isAnimatingRowHeights());
    EXPECT_EQ(row3->frame().y, 132);
    // Two of the five steps.
    advance(ScrollView::animationDuration * 2 / 5 + 0.01);
    EXPECT_DOUBLE_EQ(row2->frame().height, 84);
    EXPECT_DOUBLE_EQ(row3->frame().y, 172);
    advance(ScrollView::animationDuration);
    EXPECT_FALSE(table->isAnimatingRowHeights());
    EXPECT_EQ(row2->frame().height, 144);
    EXPECT_EQ(row3->frame().y, 232);
    EXPECT_EQ(cell(2), row2);
    // No cell was asked for again for rows that stayed, and the selection stays.
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(4, 0));
    EXPECT_LE(page->cellQuestions, asked + 1);
}

TEST_F(TableEditingTest, ANewRowCountReloadsInsteadOfAnimating)
{
    tapTableRow(*table, 0, 4);
    table->beginUpdates();
    page->heights[0].resize(3, 44);
    table->endUpdates();
    EXPECT_FALSE(table->isAnimatingRowHeights());
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableEditingTest, PlainTablesPinTheHeaderOfTheSectionOnScreen)
{
    page->heights = { std::vector<double>(20, 44), std::vector<double>(20, 44) };
    page->headerHeights = { 30, 30 };
    table->reloadData();
    double section1 = table->rectForHeaderInSection(1).y;
    ASSERT_EQ(section1, 910);

    table->setContentOffset({ 0, 200 });
    ASSERT_TRUE(table->headerViewForSection(0));
    EXPECT_EQ(table->headerViewForSection(0)->frame().y, 200);
    EXPECT_EQ(table->rectForHeaderInSection(0).y, 0);
    // The end of section 0 pushes its header up.
    table->setContentOffset({ 0, section1 - 10 });
    EXPECT_EQ(table->headerViewForSection(0)->frame().y, section1 - 30);
    EXPECT_EQ(table->headerViewForSection(1)->frame().y, section1);
    table->setContentOffset({ 0, section1 + 100 });
    EXPECT_FALSE(table->headerViewForSection(0));
    EXPECT_EQ(table->headerViewForSection(1)->frame().y, section1 + 100);

    // A tap on the pinned header selects no row under it.
    tapAt(*window, { 160, 10 });
    EXPECT_TRUE(page->selected.empty());
    tapAt(*window, { 160, 50 });
    EXPECT_EQ(page->selected.size(), 1u);

    // Grouped tables scroll their headers with the rows.
    auto grouped = std::make_shared<TableView>(Rect { 0, 0, 320, 480 }, TableViewStyle::Grouped);
    grouped->setDataSource(page);
    grouped->setDelegate(page);
    window->addSubview(grouped);
    window->layoutIfNeeded();
    grouped->setContentOffset({ 0, 20 });
    EXPECT_EQ(grouped->headerViewForSection(0)->frame().y, 0);
}

TEST_F(TableEditingTest, TypedDequeueChecksTheCellClass)
{
    class PriceCell : public TableViewCell {
    public:
        using TableViewCell::TableViewCell;
    };
    // The list page pools plain cells under "row".
    page->heights = { std::vector<double>(2, 44) };
    table->reloadData();
    ASSERT_GT(table->reusableCellCount("row"), 0u);
    size_t pooled = table->reusableCellCount("row");
    EXPECT_THROW(table->dequeueReusableCell<PriceCell>("row"), std::logic_error);
    EXPECT_EQ(table->reusableCellCount("row"), pooled);
    EXPECT_TRUE(table->dequeueReusableCell<TableViewCell>("row"));
    EXPECT_FALSE(table->dequeueReusableCell<PriceCell>("nothing pooled"));
}
