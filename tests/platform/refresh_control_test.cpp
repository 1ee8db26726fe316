/*
 * Tests pull-to-refresh header and footer controls attached to a table view. It checks where they
 * sit around the content, how a drag past a threshold arms them and a release starts them, and how
 * the table's content inset and offset change while one refreshes and after it ends. It also
 * covers a slim footer, a hidden footer, freed controls, and a released page or table. The fixture
 * builds a 20-row table in the test window, attaches one header and one footer with a PullPage
 * delegate, and runs a display pass so frames are laid out before each test.
 */
#include "platform/ui/display_pass.h"
#include "table_test_support.h"

#include "platform/testing/scroll_driver.h"

#include <gtest/gtest.h>

using namespace platform;
using scroll_test::ListPage;

namespace {

// A page that is the delegate of both pull controls and writes down which control began.
class PullPage : public RefreshBaseViewDelegate {
public:
    // The address of each control that begins is stored, so tests can check which of the two began
    // and in what order.
    void refreshViewBeginRefreshing(RefreshBaseView& control) override { began.push_back(&control); }
    std::vector<RefreshBaseView*> began;
};

// A 400-point table of 20 rows of 44 (880 points of content) with a header and a footer.
class RefreshTest : public scroll_test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        list = std::make_shared<ListPage>();
        list->heights = { std::vector<double>(20, 44) };
        table = std::make_shared<TableView>(Rect { 0, 64, 320, 400 });
        table->setDataSource(list);
        table->setDelegate(list);
        window->addSubview(table);
        page = std::make_shared<PullPage>();
        header = RefreshHeaderView::header();
        // Both controls are attached before the display pass, because their frames depend on the
        // table's laid-out content size.
        header->setScrollView(table);
        header->setDelegate(page);
        footer = RefreshFooterView::footer();
        footer->setScrollView(table);
        footer->setDelegate(page);
        platform::DisplayPass::run();
    }

    std::shared_ptr<ListPage> list;
    std::shared_ptr<TableView> table;
    std::shared_ptr<PullPage> page;
    std::shared_ptr<RefreshHeaderView> header;
    std::shared_ptr<RefreshFooterView> footer;
};

}

TEST_F(RefreshTest, ControlsRideAboveAndBelowTheContent)
{
    EXPECT_EQ(refreshHeaderOf(*table), header);
    EXPECT_EQ(refreshFooterOf(*table), footer);
    // The header sits one 64-point control height above the content, and the footer starts at the
    // content bottom, 20 × 44 = 880.
    EXPECT_EQ(header->frame(), (Rect { 0, -64, 320, 64 }));
    EXPECT_EQ(footer->frame(), (Rect { 0, 880, 320, 64 }));
    EXPECT_EQ(header->statusText(), "下拉刷新");
    EXPECT_TRUE(footer->hasArrow());

    // A short list: the footer waits at the bottom of the view.
    list->heights = { { 44, 44 } };
    table->reloadData();
    // Two rows make 88 points of content, shorter than the 400-point view, so the footer sits at
    // the view's height instead of at the content end.
    EXPECT_EQ(footer->frame().y, 400);
}

TEST_F(RefreshTest, ShortPullDoesNothing)
{
    // A 50-point pull stays short of the arming distance (in the next test 60 points is Normal and
    // 70 is Pulling), so nothing starts and neither inset nor offset changes.
    pullDownToRefresh(*table, 50);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_TRUE(page->began.empty());
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->contentInset().top, 0);
}

TEST_F(RefreshTest, PullDownBeginsOnceAndEndRefreshingStopsIt)
{
    int callbacks = 0;
    header->beginRefreshingCallback = [&](RefreshBaseView& control) {
        EXPECT_EQ(&control, header.get());
        // The delegate is told before the callback runs, so page->began already holds one more
        // entry than callbacks has counted.
        EXPECT_EQ(page->began.size(), static_cast<size_t>(callbacks + 1)) << "the delegate hears first";
        ++callbacks;
    };
    // Armed while the finger is still down.
    table->beginDragging();
    table->dragBy({ 0, 70 });
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    EXPECT_EQ(header->statusText(), "松开刷新");
    // Easing back from 70 to 60 points disarms the header; the state follows the current distance
    // while the finger is down, and only the release decides.
    table->dragBy({ 0, -10 });
    EXPECT_EQ(header->state(), RefreshState::Normal);
    table->dragBy({ 0, 20 });
    table->endDragging();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(page->began, (std::vector<RefreshBaseView*> { header.get() }));
    // While refreshing, the table rests scrolled up by the header height, 64 points, keeping the
    // header in view.
    EXPECT_EQ(table->contentOffset().y, -64);

    // A second pull and a beginRefreshing call made while already refreshing do not start it
    // again, so the callback count stays 1.
    pullDownToRefresh(*table, 120);
    header->beginRefreshing();
    EXPECT_EQ(callbacks, 1);

    // endRefreshing removes the top inset at once, but the offset returns to 0 only after
    // animation time passes.
    header->endRefreshing();
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(table->contentInset().top, 0);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, 0);
    header->endRefreshing();

    pullDownToRefresh(*table, 80);
    EXPECT_EQ(callbacks, 2);
}

TEST_F(RefreshTest, BeginRefreshingFromCodeShowsTheHeader)
{
    header->beginRefreshing();
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(page->began.size(), 1u);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, -64);
    EXPECT_EQ(header->statusText(), "正在刷新…");
}

TEST_F(RefreshTest, PullUpAtTheEndBeginsTheFooter)
{
    // Pulling up past the end starts only the footer. The bottom inset grows by the footer height
    // so the footer stays in view, which puts the offset at 880 + 64 − 400 = 544.
    pullUpToLoad(*table, 80);
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_TRUE(isFooterRefreshing(*table));
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(page->began, (std::vector<RefreshBaseView*> { footer.get() }));
    EXPECT_EQ(table->contentInset().bottom, 64);
    // It rests with the footer in view under the last row.
    EXPECT_EQ(table->contentOffset().y, 880 + 64 - 400);

    footer->endRefreshing();
    EXPECT_EQ(table->contentInset().bottom, 0);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, 880 - 400);
}

TEST_F(RefreshTest, HiddenFooterIsNeverArmed)
{
    // A hidden footer does not arm however far the pull goes, and the table springs back to its
    // normal maximum offset, 880 − 400 = 480.
    footer->setHidden(true);
    EXPECT_TRUE(isFooterHidden(*table));
    pullUpToLoad(*table, 150);
    EXPECT_FALSE(footer->isRefreshing());
    EXPECT_TRUE(page->began.empty());
    EXPECT_EQ(table->contentOffset().y, 880 - 400);
}

TEST_F(RefreshTest, SlimFooterSitsOverTheLastRows)
{
    bool slim = true;
    // The query is installed before the new footer is created; changing the flag later and running
    // a layout switches the form.
    RefreshFooterView::setSlimFormQuery([&] { return slim; });
    auto compact = RefreshFooterView::footer();
    // The old footer is freed first, so only the compact one is attached to the table.
    footer->free();
    compact->setScrollView(table);
    compact->setDelegate(page);
    EXPECT_FALSE(compact->hasArrow());
    EXPECT_TRUE(compact->isSlim());
    // The slim form is 30 points high and overlaps the last rows, ending at the content bottom
    // (850 + 30 = 880). It has no background colour, and the row under it still takes the tap.
    EXPECT_EQ(compact->frame(), (Rect { 0, 850, 320, 30 }));
    EXPECT_FALSE(compact->backgroundColor());
    // The rows under it still take taps.
    tapTableRow(*table, 0, 19);
    EXPECT_EQ(list->selected.size(), 1u);

    pullUpToLoad(*table, 40);
    EXPECT_TRUE(compact->isRefreshing());
    // While refreshing, the slim footer adds only 20 points of bottom inset, not its full height.
    EXPECT_EQ(table->contentInset().bottom, 20);
    compact->endRefreshing();
    EXPECT_EQ(table->contentInset().bottom, 0);

    // The form follows the query at each layout.
    slim = false;
    compact->setNeedsLayout();
    platform::DisplayPass::run();
    EXPECT_FALSE(compact->isSlim());
    EXPECT_EQ(compact->frame(), (Rect { 0, 880, 320, 64 }));
}

TEST_F(RefreshTest, FreedControlsCallNobody)
{
    int callbacks = 0;
    header->beginRefreshingCallback = [&](RefreshBaseView&) { ++callbacks; };
    header->beginRefreshing();
    EXPECT_EQ(table->contentInset().top, 64);

    // Teardown: the page detaches its controls while one is refreshing.
    header->free();
    footer->free();
    EXPECT_FALSE(header->superview());
    EXPECT_FALSE(refreshHeaderOf(*table));
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_FALSE(header->isRefreshing());
    pullDownToRefresh(*table, 100);
    pullUpToLoad(*table, 100);
    header->beginRefreshing();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(page->began.size(), 1u);
}

TEST_F(RefreshTest, GonePageAndGoneTableAreSafe)
{
    // With the delegate released, a pull still starts the header refreshing.
    page.reset();
    pullDownToRefresh(*table, 100);
    EXPECT_TRUE(header->isRefreshing());

    table->removeFromSuperview();
    // Once the table is released, the header's scrollView reads empty; ending, beginning and
    // advancing time are then exercised without a table.
    table.reset();
    EXPECT_FALSE(header->scrollView());
    header->endRefreshing();
    footer->beginRefreshing();
    EXPECT_TRUE(footer->isRefreshing());
    advance(1);
}
