/*
 * Checks the looping carousels: CycleScrollView scrolls horizontally with page dots, and
 * CycleScrollView_up scrolls vertically without them. Each keeps three content slots for the
 * previous, current and next page, and its offset rests on the middle slot. Pages come from the
 * fetch callback, the page count from the count callback, and taps go to the tap callback. A timer
 * with the interval given to create steps one page forward, and dragging pauses it. The fixture
 * records each fetched index and each tap so tests can assert the order of requests.
 */
#include "core/CycleScrollView.h"
#include "core/UIHelpers.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui_screen_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

// Pages that say their index; every request is recorded.
class CarouselTest : public test_support::ScreenTest {
protected:
    template<typename Carousel>
    void feed(Carousel& carousel, std::int64_t count)
    {
        auto size = carousel.bounds().size();
        // Each fetched page is a label the size of the carousel showing its own index, so slots
        // can read back which page sits in each slot.
        carousel.setFetchContentViewAtIndex([this, size](std::int64_t index) {
            asked.push_back(index);
            auto label = std::make_shared<Label>(Rect { 0, 0, size.width, size.height });
            label->setText(std::to_string(index));
            return label;
        });
        carousel.setTotalPagesCount([count] { return count; });
        carousel.setTapActionBlock([this](std::int64_t index) { taps.push_back(index); });
    }

    static std::vector<std::string> slots(const CycleScrollBase& carousel)
    {
        // A slot whose view has no text reads as "?".
        std::vector<std::string> texts;
        for (auto& view : carousel.contentViews())
            texts.push_back(TestDriver::text(*view).value_or("?"));
        return texts;
    }

    std::vector<std::int64_t> asked;
    std::vector<std::int64_t> taps;
};

}

TEST_F(CarouselTest, PagesLoopOnTheTimerWithThePageInTheMiddleSlot)
{
    auto carousel = CycleScrollView::create({ 0, 0, 320, 150 }, 5);
    window->addSubview(carousel);
    feed(*carousel, 3);
    // With three pages at index 0, the slots are fetched as previous (2), current (0) and next
    // (1). The content is three widths wide (960), and an offset of one width (320) shows the
    // middle slot.
    EXPECT_THAT(asked, ElementsAre(2, 0, 1));
    EXPECT_THAT(slots(*carousel), ElementsAre("2", "0", "1"));
    EXPECT_EQ(carousel->scrollView()->contentOffset(), (Point { 320, 0 }));
    EXPECT_EQ(carousel->scrollView()->contentSize(), (Size { 960, 150 }));
    EXPECT_EQ(carousel->contentViews()[2]->frame().x, 640);

    // The interval is 5 seconds. At 4.9 nothing has moved, and at 5.0 the step starts while the
    // dots still show 0. After the scroll animation the slots shift to 0, 1, 2 and the offset
    // snaps back to 320.
    driver.advance(4.9);
    EXPECT_EQ(carousel->currentPageIndex(), 0);
    driver.advance(0.1);
    // The page control follows only once the step is made.
    EXPECT_EQ(carousel->m_page()->displayedPage(), 0);
    driver.advance(ScrollView::animationDuration);
    EXPECT_EQ(carousel->currentPageIndex(), 1);
    EXPECT_THAT(slots(*carousel), ElementsAre("0", "1", "2"));
    EXPECT_EQ(carousel->scrollView()->contentOffset(), (Point { 320, 0 }));
    EXPECT_EQ(carousel->m_page()->currentPage(), 1);
    EXPECT_EQ(carousel->m_page()->displayedPage(), 1);

    // Ten more seconds make two more steps, from 1 to 2 and from 2 back to 0, wrapping past the
    // last page.
    driver.advance(10);
    EXPECT_EQ(carousel->currentPageIndex(), 0);
    EXPECT_THAT(slots(*carousel), ElementsAre("2", "0", "1"));
}

TEST_F(CarouselTest, TwoPagesAskForTheOtherPageTwice)
{
    auto carousel = CycleScrollView::create({ 0, 0, 320, 150 }, 5);
    feed(*carousel, 2);
    // With two pages, page 1 is both the previous and the next neighbour of page 0, so it is
    // fetched twice.
    EXPECT_THAT(asked, ElementsAre(1, 0, 1));
}

TEST_F(CarouselTest, OnePageNeitherScrollsNorAdvances)
{
    // A single page is fetched once into one width of content with no offset. The clock fetches
    // nothing more, and after a drag begins the timer's fire date is infinite.
    auto carousel = CycleScrollView::create({ 0, 0, 320, 150 }, 5);
    feed(*carousel, 1);
    EXPECT_THAT(asked, ElementsAre(0));
    EXPECT_EQ(carousel->scrollView()->contentSize(), (Size { 320, 150 }));
    EXPECT_EQ(carousel->scrollView()->contentOffset(), (Point { 0, 0 }));
    EXPECT_EQ(carousel->m_page()->numberOfPages(), 1);
    driver.advance(20);
    EXPECT_THAT(asked, ElementsAre(0));
    carousel->scrollViewWillBeginDragging(*carousel->scrollView());
    EXPECT_TRUE(std::isinf(carousel->animationTimer()->fireDate()));
}

TEST_F(CarouselTest, DraggingPausesTheTimerAndBackwardsFromTheFirstPageShowsTheLast)
{
    auto carousel = CycleScrollView::create({ 0, 0, 320, 150 }, 5);
    window->addSubview(carousel);
    feed(*carousel, 4);
    auto& scroll = *carousel->scrollView();
    scroll.beginDragging();
    double now = RunLoop::main().now();
    // Eight seconds pass while dragging and no step happens. Dragging 400 points, more than half a
    // width, moves back from page 0 to page 3, the last of four.
    driver.advance(8);
    EXPECT_EQ(carousel->currentPageIndex(), 0);
    scroll.dragBy({ 400, 0 });
    EXPECT_EQ(carousel->currentPageIndex(), 3);
    EXPECT_THAT(slots(*carousel), ElementsAre("2", "3", "0"));
    scroll.endDragging();
    // Ending the drag schedules the next step a full interval later: the start time plus the 8
    // seconds dragged plus 5.
    EXPECT_DOUBLE_EQ(carousel->animationTimer()->fireDate(), now + 8 + 5);
    driver.advance(1);
    EXPECT_EQ(scroll.contentOffset(), (Point { 320, 0 }));
}

TEST_F(CarouselTest, TapsReportTheCurrentIndexFromAnySlot)
{
    auto carousel = CycleScrollView::create({ 0, 0, 320, 150 }, 5);
    window->addSubview(carousel);
    feed(*carousel, 3);
    // At 5.1 the step is still animating, and a tap then reports index 0; once the step ends, a
    // tap reports 1.
    driver.advance(5.1);
    // Mid-step the next page shows, but the index is still the current one.
    ASSERT_TRUE(driver.tapPoint({ 100, 75 }).hitView);
    driver.advance(1);
    ASSERT_TRUE(driver.tapPoint({ 100, 75 }).hitView);
    EXPECT_THAT(taps, ElementsAre(0, 1));

    // An empty tap callback makes later taps report nothing.
    carousel->setTapActionBlock({});
    driver.tapPoint({ 100, 75 });
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(CarouselTest, AShorterListKeepsTheIndexInsideItAndAnEmptyOneAsksNothing)
{
    auto carousel = CycleScrollView::create({ 0, 0, 320, 150 }, 5);
    window->addSubview(carousel);
    feed(*carousel, 5);
    // Four steps of 5.5 seconds reach index 4 of five. Shrinking the count to three clamps the
    // index to the last page, 2, and later fetches stay inside 0 to 2.
    for (int i = 0; i < 4; ++i)
        driver.advance(5.5);
    ASSERT_EQ(carousel->currentPageIndex(), 4);
    asked.clear();
    carousel->setTotalPagesCount([] { return std::int64_t { 3 }; });
    EXPECT_EQ(carousel->currentPageIndex(), 2);
    driver.advance(30);
    for (auto index : asked)
        EXPECT_TRUE(index >= 0 && index < 3) << index;

    asked.clear();
    // A count of zero empties the dots but keeps the three slot views. After that, neither the
    // timer nor a scroll asks for any page.
    carousel->setTotalPagesCount([] { return std::int64_t { 0 }; });
    EXPECT_EQ(carousel->m_page()->numberOfPages(), 0);
    EXPECT_EQ(carousel->contentViews().size(), 3u);
    driver.advance(30);
    carousel->scrollView()->setContentOffset({ 700, 0 });
    EXPECT_TRUE(asked.empty());
}

TEST_F(CarouselTest, TheTimerEndsWithTheCarousel)
{
    auto carousel = CycleScrollView::create({ 0, 0, 320, 150 }, 5);
    feed(*carousel, 3);
    auto timer = carousel->animationTimer();
    // Releasing the last reference to the carousel invalidates its timer, so the clock fetches
    // nothing beyond the first three pages.
    carousel.reset();
    EXPECT_FALSE(timer->isValid());
    driver.advance(20);
    EXPECT_THAT(asked, ElementsAre(2, 0, 1));
}

TEST_F(CarouselTest, TheTickerRunsVerticallyWithoutAPageControl)
{
    // The ticker uses height where the carousel uses width: three 30-point rows give 90 of
    // content, an offset of 30 and the third slot at y 60. Its 3-second interval plus the
    // animation moves it to page 1.
    auto ticker = CycleScrollView_up::create({ 0, 0, 200, 30 }, 3);
    window->addSubview(ticker);
    feed(*ticker, 3);
    EXPECT_EQ(ticker->scrollView()->contentSize(), (Size { 200, 90 }));
    EXPECT_EQ(ticker->scrollView()->contentOffset(), (Point { 0, 30 }));
    EXPECT_EQ(ticker->contentViews()[2]->frame().y, 60);
    driver.advance(3 + ScrollView::animationDuration);
    EXPECT_EQ(ticker->currentPageIndex(), 1);
    EXPECT_TRUE(driver.viewsOfType<PageControl>().empty());
}

TEST_F(CarouselTest, PageControlSitsCentredNearTheBottomInTheAppColours)
{
    // On each screen the dots are centred at half the width, with their centre at y 140, which is
    // 10 above the bottom of the 150-point carousel. Touches don't reach them, and the page they
    // show waits for an explicit update.
    for (auto& [screen, x] : std::initializer_list<std::pair<Size, double>> {
             { { 320, 568 }, 160 }, { { 375, 667 }, 187.5 }, { { 414, 736 }, 207 } }) {
        startScreen(screen);
        auto carousel = CycleScrollView::create({ 0, 0, screen.width, 150 }, 5);
        feed(*carousel, 3);
        auto dots = carousel->m_page();
        EXPECT_DOUBLE_EQ(dots->center().x, x);
        EXPECT_DOUBLE_EQ(dots->center().y, 140);
        EXPECT_EQ(dots->currentPageIndicatorTintColor(), colorFromHexString("f02896"));
        EXPECT_EQ(dots->pageIndicatorTintColor(), colorFromHexString("ffffff"));
        EXPECT_EQ(dots->dotSize(), 5);
        EXPECT_EQ(dots->dotSpacing(), 10);
        EXPECT_FALSE(dots->isUserInteractionEnabled());
        EXPECT_TRUE(dots->defersCurrentPageDisplay());
    }
}
