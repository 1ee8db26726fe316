// The collection view and its flow layout: where items go, which views exist, reuse, selection and the
// checked dequeue.

#include "scroll_test_support.h"

#include "platform/testing/scroll_driver.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/label.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

// A cell whose label fills its content view. The static counter made counts every NumberCell ever
// built, so tests can tell new cells from reused ones. The fixture resets it to zero before each
// test.
class NumberCell : public CollectionViewCell {
public:
    NumberCell()
    {
        label = std::make_shared<Label>();
        contentView()->addSubview(label);
        ++made;
    }

    void layoutSubviews() override
    {
        CollectionViewCell::layoutSubviews();
        // The base layout runs first, so the content view's bounds are current before the label
        // copies them.
        label->setFrame(contentView()->bounds());
    }

    std::shared_ptr<Label> label;
    static inline int made = 0;
};

class OtherCell : public CollectionViewCell { };

// A header with a fixed 200 × 30 label placed 10 points from its left edge. The collection view
// gives the header its own frame, which is 320 wide in the header test.
class TitleHeader : public CollectionReusableView {
public:
    TitleHeader()
    {
        label = std::make_shared<Label>(Rect { 10, 0, 200, 30 });
        addSubview(label);
    }
    std::shared_ptr<Label> label;
};

// A grid page: item counts per section, sizes per item if given, a header per section if given.
class GridPage
    : public CollectionViewDataSource
    , public CollectionViewDelegate
    , public scroll_test::ScrollRecorder {
public:
    int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(counts.size()); }
    // counts is indexed by section without a range check, so the grid must only ask for sections
    // below counts.size().
    int numberOfItemsInSection(CollectionView&, int section) override { return counts[static_cast<size_t>(section)]; }

    // Each call adds one to cellQuestions. With fillOnlyFirst at 0, every cell gets its
    // "section.item" text. Set to 6, only items 0–5 are written, so a reused cell shown for a
    // later item keeps the text it had before.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& ip) override
    {
        ++cellQuestions;
        auto cell = view.dequeueReusableCell<NumberCell>("NumberCell", ip);
        if (!fillOnlyFirst || ip.item() < fillOnlyFirst)
            cell->label->setText(std::to_string(ip.section) + "." + std::to_string(ip.item()));
        return cell;
    }

    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& view,
        const std::string& kind, const IndexPath& ip) override
    {
        auto header = view.dequeueReusableSupplementaryView<TitleHeader>(kind, "Title", ip);
        header->label->setText("第 " + std::to_string(ip.section + 1) + " 组");
        return header;
    }

    // Sizes are looked up by item number alone, so all sections share one list, and it needs an
    // entry for each item of the largest section. When the list is empty, the delegate default is
    // used, which gives the layout's 150 × 195 item size.
    Size sizeForItemAtIndexPath(CollectionView& view, CollectionViewFlowLayout& layout, const IndexPath& ip) override
    {
        if (sizes.empty())
            return CollectionViewDelegate::sizeForItemAtIndexPath(view, layout, ip);
        return sizes[static_cast<size_t>(ip.item())];
    }

    // The width is ignored: header frames in the tests are always the full 320 points wide.
    Size referenceSizeForHeaderInSection(CollectionView&, CollectionViewFlowLayout&, int) override
    {
        return { 0, headerHeight };
    }

    // The default of -1 matches no item number, so every item may be selected until a test sets
    // refused.
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { return ip.item() != refused; }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { selected.push_back(ip); }
    void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { deselected.push_back(ip); }

    // By default there is one section of 20 items. That makes ten lines of 195 points with 10
    // between them, plus the 5-point bottom inset: 1950 + 90 + 5 = 2045 points of content.
    std::vector<int> counts { 20 };
    std::vector<Size> sizes;
    double headerHeight { 0 };
    int refused { -1 };
    int fillOnlyFirst { 0 };
    // Counts calls to cellForItemAtIndexPath, so the reload test can tell whether cells were asked
    // for again.
    int cellQuestions { 0 };
    std::vector<IndexPath> selected;
    std::vector<IndexPath> deselected;
};

// A two-column grid filling a 320 × 480 window: items 150 × 195 with 5-point insets, as a product grid.
class CollectionViewTest : public scroll_test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // made is static and outlives each test, so it is zeroed before the grid builds any cells.
        NumberCell::made = 0;
        window->setFrame({ 0, 0, 320, 480 });
        layout = std::make_shared<CollectionViewFlowLayout>();
        layout->setItemSize({ 150, 195 });
        layout->setSectionInset({ 0, 5, 5, 5 });
        // The grid has the same frame as the window, so its bounds are exactly the screen in the
        // visibility checks.
        grid = std::make_shared<CollectionView>(Rect { 0, 0, 320, 480 }, layout);
        grid->registerClass<NumberCell>("NumberCell");
        grid->registerClass<TitleHeader>(CollectionElementKindSectionHeader, "Title");
        page = std::make_shared<GridPage>();
        grid->setDataSource(page);
        grid->setDelegate(page);
        window->addSubview(grid);
    }

    void show() { window->layoutIfNeeded(); }

    // Keeps only item numbers and drops sections, so it is only meaningful for grids with a single
    // section.
    std::vector<int> visibleItems() const
    {
        std::vector<int> items;
        for (auto& ip : grid->indexPathsForVisibleItems())
            items.push_back(ip.item());
        return items;
    }

    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> grid;
    std::shared_ptr<GridPage> page;
};

}

// Two 150-point items need 300 of the 310 points between the 5-point insets, so the second starts
// at 5 + 150 + 10 = 165. Item 3's line starts at 205, which is 195 plus a 10-point line spacing.
// The content height 610 is the last line's 410, plus 195, plus the 5-point bottom inset. An item
// past the count gets an empty frame, not an error.
TEST_F(CollectionViewTest, TwoItemsALineWithTheFreeWidthBetweenThem)
{
    page->counts = { 5 };
    show();
    // 310 points between the insets hold two items; the 10 left over go between them.
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::forItem(0, 0)), (Rect { 5, 0, 150, 195 }));
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::forItem(1, 0)), (Rect { 165, 0, 150, 195 }));
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::forItem(3, 0)), (Rect { 165, 205, 150, 195 }));
    // The odd one out starts the last line on the left.
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::forItem(4, 0)), (Rect { 5, 410, 150, 195 }));
    EXPECT_EQ(grid->contentSize(), (Size { 320, 610 }));
    EXPECT_TRUE(grid->frameForItemAtIndexPath(IndexPath::forItem(5, 0)).isEmpty());
}

TEST_F(CollectionViewTest, LinesAreFilledJustifiedAndTheLastKeepsTheColumns)
{
    struct Case {
        const char* what;
        std::vector<double> widths;
        double spacing;
        std::vector<double> xs;
        std::vector<double> ys;
    };
    // Each case is traced at 320 points wide. Three 100s with spacing 5 leave no room for a
    // fourth, so the 20 spare points become two 10-point gaps. Two 200s cannot share a line, so
    // the first sits at (320 − 200) / 2 = 60 while the last stays at the left. In the last case,
    // 150 stands alone at 85. Then 200 + 100 fill a line whose 20 spare points all go into its one
    // gap (x 220), and the final 100 starts a third line. Items are 50 high, so each line starts
    // 60 below the last.
    const Case cases[] = {
        { "a full single line is spread", { 100, 100, 100 }, 5, { 0, 110, 220 }, { 0, 0, 0 } },
        { "a short single line keeps the minimum spacing", { 100, 100 }, 10, { 0, 110 }, { 0, 0 } },
        { "the last line takes the spacing of the line above", { 100, 100, 100, 100, 100 }, 5,
            { 0, 110, 220, 0, 110 }, { 0, 0, 0, 60, 60 } },
        { "a lone item inside the section stands in the middle", { 200, 200 }, 10, { 60, 0 }, { 0, 60 } },
        { "wider items start new lines", { 150, 200, 100, 100 }, 10, { 85, 0, 220, 0 }, { 0, 60, 60, 120 } },
    };
    page->counts = { 0 };
    // Zero insets give each line the full 320 points, so the x values above need no offset.
    layout->setSectionInset({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layout->setMinimumInteritemSpacing(c.spacing);
        page->counts = { static_cast<int>(c.widths.size()) };
        page->sizes.clear();
        for (double w : c.widths)
            page->sizes.push_back({ w, 50 });
        // reloadData rebuilds the layout from the new sizes, so frames can be read straight away
        // without a window pass.
        grid->reloadData();
        for (size_t i = 0; i < c.widths.size(); ++i) {
            Rect frame = grid->frameForItemAtIndexPath(IndexPath::forItem(static_cast<int>(i), 0));
            EXPECT_DOUBLE_EQ(frame.x, c.xs[i]) << "item " << i;
            EXPECT_DOUBLE_EQ(frame.y, c.ys[i]) << "item " << i;
        }
    }
}

TEST_F(CollectionViewTest, ItemsOfALineStandInItsMiddleAndSectionsFollowWithHeaders)
{
    page->counts = { 3, 0, 1 };
    page->headerHeight = 30;
    page->sizes = { { 100, 40 }, { 100, 80 }, { 100, 60 } };
    layout->setSectionInset({ 10, 0, 20, 0 });
    show();
    // Section 0: header 0–30, inset to 40, one line 80 high, inset to 140.
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::forItem(0, 0)), (Rect { 0, 60, 100, 40 }));
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::forItem(1, 0)), (Rect { 110, 40, 100, 80 }));
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::forItem(2, 0)), (Rect { 220, 50, 100, 60 }));
    // The empty section has its header but no insets.
    EXPECT_EQ(layout->frameForHeaderInSection(1), (Rect { 0, 140, 320, 30 }));
    EXPECT_EQ(layout->frameForHeaderInSection(2), (Rect { 0, 170, 320, 30 }));
    // Section 2's header ends at 200, and its 10-point top inset puts the item at 210. The item
    // ends at 250, and the 20-point bottom inset brings the content height to 270.
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::forItem(0, 2)), (Rect { 0, 210, 100, 40 }));
    EXPECT_EQ(grid->contentSize().height, 270);

    // The header comes from viewForSupplementaryElementOfKind, whose label counts sections from
    // one, so section 2 shows 3.
    auto header = std::dynamic_pointer_cast<TitleHeader>(
        grid->supplementaryViewForElementKind(CollectionElementKindSectionHeader, 2));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), (Rect { 0, 170, 320, 30 }));
    EXPECT_EQ(header->label->text(), "第 3 组");
    EXPECT_EQ(header->reuseIdentifier(), "Title");
}

TEST_F(CollectionViewTest, OnlyItemsOnScreenHaveCellsWhichAreReusedWithTheirContent)
{
    show();
    // 480 points show lines 0–2 (the third from 410).
    EXPECT_EQ(visibleItems(), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    // One NumberCell is made per visible item; none are built ahead for items off the screen.
    EXPECT_EQ(NumberCell::made, 6);
    // Each visible cell is a direct subview of the grid, placed at the frame the layout gives its
    // index path.
    for (auto& cell : grid->visibleCells()) {
        EXPECT_EQ(cell->superview(), grid);
        EXPECT_EQ(cell->frame(), grid->frameForItemAtIndexPath(*grid->indexPathForCell(*cell)));
    }

    page->fillOnlyFirst = 6;
    grid->setContentOffset({ 0, 615 });
    // Lines 3–5 now; the cells of lines 0 and 1 came back for them, still showing their old numbers.
    EXPECT_EQ(visibleItems(), (std::vector<int> { 6, 7, 8, 9, 10, 11 }));
    EXPECT_LE(NumberCell::made, 8);
    auto reused = std::static_pointer_cast<NumberCell>(grid->cellForItemAtIndexPath(IndexPath::forItem(7, 0)));
    // Item 7 is at or above fillOnlyFirst, so its text is never written, and the reused cell still
    // shows a section-0 label from an earlier item.
    EXPECT_EQ(reused->label->text().substr(0, 2), "0.");
    EXPECT_NE(reused->label->text(), "0.7");
    // Every cell ever made is either on the screen or in the pool; no cell is dropped or counted
    // twice.
    EXPECT_EQ(grid->reusableCellCount("NumberCell") + grid->visibleCells().size(), static_cast<size_t>(NumberCell::made));
}

TEST_F(CollectionViewTest, VisibleItemsAreThoseWhoseFramesMeetTheScreenAtAnyOffset)
{
    // Three sections of lines of uneven heights and widths, with headers and gaps between lines.
    page->counts = { 7, 0, 40 };
    page->headerHeight = 25;
    for (int i = 0; i < 40; ++i)
        page->sizes.push_back({ 60.0 + (i * 37) % 90, 20.0 + (i * 53) % 140 });
    layout->setMinimumLineSpacing(15);
    show();
    // end is the largest offset that keeps the 480-point screen inside the content.
    double end = grid->contentSize().height - 480;
    for (double y : { 0.0, 1.0, 24.5, 25.0, 137.0, 500.0, 612.25, end / 2, end - 1, end }) {
        SCOPED_TRACE(y);
        grid->setContentOffset({ 0, y });
        Rect screen { 0, y, 320, 480 };
        std::vector<IndexPath> expected;
        // A brute-force pass over every item builds the expected list in section-then-item order.
        // The grid's answer must match it exactly, both in its members and in that order.
        for (int s = 0; s < 3; ++s) {
            for (int i = 0; i < page->counts[static_cast<size_t>(s)]; ++i) {
                if (grid->frameForItemAtIndexPath(IndexPath::forItem(i, s)).intersects(screen))
                    expected.push_back(IndexPath::forItem(i, s));
            }
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(grid->indexPathsForVisibleItems(), expected);
    }
}

TEST_F(CollectionViewTest, ReloadAsksAgainAtOnceAndClearsTheSelection)
{
    show();
    // The selection is made before the reload so the test can see the reload clear it.
    tapCollectionItem(*grid, 0, 1);
    ASSERT_EQ(grid->indexPathsForSelectedItems(), (std::vector<IndexPath> { IndexPath::forItem(1, 0) }));
    page->counts = { 3 };
    int asked = page->cellQuestions;
    grid->reloadData();
    EXPECT_EQ(grid->numberOfItemsInSection(0), 3);
    // The reload asks for all three cells at once, with no further layout call.
    EXPECT_EQ(page->cellQuestions, asked + 3);
    EXPECT_TRUE(grid->indexPathsForSelectedItems().empty());
    // Three items make two lines: 195 + 10 + 195 plus the 5-point bottom inset is 405.
    EXPECT_EQ(grid->contentSize().height, 405);
}

TEST_F(CollectionViewTest, TappingAnItemSelectsItAndTellsTheDelegate)
{
    show();
    tapCollectionItem(*grid, 0, 3);
    EXPECT_EQ(page->selected, (std::vector<IndexPath> { IndexPath::forItem(3, 0) }));
    EXPECT_TRUE(grid->cellForItemAtIndexPath(IndexPath::forItem(3, 0))->isSelected());

    // An item far down is scrolled into view first; the one before is deselected.
    tapCollectionItem(*grid, 0, 18);
    EXPECT_EQ(page->selected.back(), IndexPath::forItem(18, 0));
    EXPECT_EQ(page->deselected, (std::vector<IndexPath> { IndexPath::forItem(3, 0) }));
    // Scrolling to item 18 brought its whole frame inside the visible bounds, not just part of it.
    EXPECT_TRUE(grid->bounds().contains(grid->frameForItemAtIndexPath(IndexPath::forItem(18, 0))));

    // A refused item, a drag and a tap between items select nothing.
    page->refused = 19;
    tapCollectionItem(*grid, 0, 19);
    dragScrollView(*grid, { 0, 200 });
    // x = 160 lies in the 10-point gap between the columns (5–155 and 165–315), at the height of
    // item 14's line, so the tap hits no item.
    tapAt(*window, grid->convertPointTo({ 160, grid->frameForItemAtIndexPath(IndexPath::forItem(14, 0)).midY() }, nullptr));
    // Only items 3 and 18 were ever selected; refused item 19 got no further than
    // shouldSelectItemAtIndexPath.
    EXPECT_EQ(page->selected.size(), 2u);
    EXPECT_EQ(grid->indexPathsForSelectedItems(), (std::vector<IndexPath> { IndexPath::forItem(18, 0) }));

    grid->setAllowsSelection(false);
    tapCollectionItem(*grid, 0, 0);
    EXPECT_EQ(page->selected.size(), 2u);
    EXPECT_TRUE(grid->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionViewTest, ItScrollsAsAScrollViewAndTellsItsDelegate)
{
    show();
    dragScrollView(*grid, { 0, -300 });
    EXPECT_EQ(grid->contentOffset().y, 300);
    EXPECT_EQ(page->milestones().front(), "begin-drag");
    EXPECT_GT(page->scrollCount(), 0u);
    EXPECT_EQ(visibleItems().front(), 2);
}

TEST_F(CollectionViewTest, DequeueIsCheckedAgainstTheRegisteredClass)
{
    show();
    // An unregistered identifier and a class other than the registered one are errors, not bad casts.
    EXPECT_THROW(grid->dequeueReusableCellWithReuseIdentifier("Missing", IndexPath::forItem(0, 0)), std::logic_error);
    try {
        grid->dequeueReusableCell<OtherCell>("NumberCell", IndexPath::forItem(0, 0));
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("NumberCell"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("OtherCell"), std::string::npos) << error.what();
    }
    // Also for a pooled cell.
    page->counts = { 2 };
    // The grid showed six cells, and only two items remain after the reload, so the reload has to
    // leave cells in the pool.
    grid->reloadData();
    ASSERT_GT(grid->reusableCellCount("NumberCell"), 0u);
    size_t pooled = grid->reusableCellCount("NumberCell");
    EXPECT_THROW(grid->dequeueReusableCell<OtherCell>("NumberCell", IndexPath::forItem(0, 0)), std::logic_error);
    // A failed typed dequeue leaves the pool as it was, so the mismatch costs no cell.
    EXPECT_EQ(grid->reusableCellCount("NumberCell"), pooled);
    auto cell = grid->dequeueReusableCell<NumberCell>("NumberCell", IndexPath::forItem(0, 0));
    EXPECT_EQ(cell->reuseIdentifier(), "NumberCell");
    // Dequeuing with the registered type takes one cell from the pool instead of building a new
    // one.
    EXPECT_EQ(grid->reusableCellCount("NumberCell"), pooled - 1);
}

TEST_F(CollectionViewTest, PullControlsRideOnTheGrid)
{
    show();
    auto footer = RefreshFooterView::footer();
    footer->setScrollView(grid);
    int loads = 0;
    footer->beginRefreshingCallback = [&](RefreshBaseView&) { ++loads; };
    // Pulling up past the end of the content calls the footer's callback once, and the footer
    // stays refreshing until told otherwise.
    pullUpToLoad(*grid);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(isFooterRefreshing(*grid));
    footer->free();
}
