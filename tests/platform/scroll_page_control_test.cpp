/*
 * Tests the page control's geometry, colours, page clamping, deferred display and tap handling.
 * dotColors redraws the control and reads back one fill colour per dot, in dot order, so index i
 * holds dot i's colour. Most frames here are 320 wide, so the dots centre on x 160.
 */
#include "platform/ui/page_control.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Stands out from the white used for the other dots, so the current dot can be told apart.
const Color pink = Color::rgb255(240, 40, 150);

std::vector<Color> dotColors(PageControl& control)
{
    // Draws now if needed, so the recorded ops reflect the latest page and colours.
    control.displayIfNeeded();
    std::vector<Color> colors;
    for (auto& op : control.drawing().ops()) {
        if (op.kind == DrawOp::Kind::FillEllipse)
            colors.push_back(op.color);
    }
    return colors;
}

}

// The carousel's dots: 5 across, 10 apart, centred, current page in its own colour.
TEST(ScrollPageControl, DrawsCentredDotsOfSizeAndSpacing)
{
    auto control = std::make_shared<PageControl>(Rect { 0, 0, 320, 20 });
    control->setNumberOfPages(3);
    control->setCurrentPageIndicatorTintColor(pink);
    control->setPageIndicatorTintColor(Color::white());
    auto rects = control->dotRects();
    ASSERT_EQ(rects.size(), 3u);
    // 3 × 5 + 2 × 10 = 35 wide, centred on x 160.
    EXPECT_EQ(rects[0], (Rect { 142.5, 7.5, 5, 5 }));
    EXPECT_EQ(rects[2], (Rect { 172.5, 7.5, 5, 5 }));
    // The current page is 0, so only the first dot is pink.
    EXPECT_EQ(dotColors(*control), (std::vector<Color> { pink, Color::white(), Color::white() }));
    // The size depends on the count alone and not on the 320-point frame.
    EXPECT_EQ(control->sizeForNumberOfPages(3), (Size { 35, 5 }));

    control->setDotSize(8);
    control->setDotSpacing(4);
    // 3 × 8 + 2 × 4 = 32 wide, so the first dot starts at 160 − 16 = 144 and the second at 144 +
    // 12 = 156. Its y is (20 − 8) / 2 = 6.
    EXPECT_EQ(control->dotRects()[1], (Rect { 156, 6, 8, 8 }));
}

// With deferral on, currentPage changes at once, but displayedPage and the drawn dots wait for
// updateCurrentPageDisplay.
TEST(ScrollPageControl, DeferredDisplayWaitsForTheUpdate)
{
    auto control = std::make_shared<PageControl>(Rect { 0, 0, 100, 20 });
    control->setNumberOfPages(4);
    control->setCurrentPageIndicatorTintColor(pink);
    control->setDefersCurrentPageDisplay(true);
    control->setCurrentPage(2);
    EXPECT_EQ(control->currentPage(), 2);
    EXPECT_EQ(control->displayedPage(), 0);
    EXPECT_EQ(dotColors(*control)[0], pink);

    control->updateCurrentPageDisplay();
    EXPECT_EQ(control->displayedPage(), 2);
    EXPECT_EQ(dotColors(*control)[2], pink);

    // Turning deferral off makes the next page change show straight away.
    control->setDefersCurrentPageDisplay(false);
    control->setCurrentPage(3);
    EXPECT_EQ(control->displayedPage(), 3);
}

// With no pages, the page stays 0. Otherwise the page clamps into 0…count − 1: 9 becomes 4 and −1
// becomes 0. Shrinking the count to 2 pulls page 4 down to 1, and the displayed page follows. A
// negative count becomes 0, which leaves no dots.
TEST(ScrollPageControl, PagesStayWithinTheCount)
{
    auto control = std::make_shared<PageControl>(Rect { 0, 0, 100, 20 });
    control->setCurrentPage(3);
    EXPECT_EQ(control->currentPage(), 0);
    control->setNumberOfPages(5);
    control->setCurrentPage(9);
    EXPECT_EQ(control->currentPage(), 4);
    control->setCurrentPage(-1);
    EXPECT_EQ(control->currentPage(), 0);
    control->setCurrentPage(4);
    control->setNumberOfPages(2);
    EXPECT_EQ(control->currentPage(), 1);
    EXPECT_EQ(control->displayedPage(), 1);
    control->setNumberOfPages(-3);
    EXPECT_EQ(control->numberOfPages(), 0);
    EXPECT_TRUE(control->dotRects().empty());
}

TEST(ScrollPageControl, TapsDoNotTurnThePage)
{
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 100 });
    auto control = std::make_shared<PageControl>(Rect { 0, 0, 320, 20 });
    control->setNumberOfPages(3);
    window->addSubview(control);
    // The dots span x 142.5 to 177.5, so x 300 falls to their right, and the page still does not
    // change.
    tapAt(*window, { 300, 10 });
    EXPECT_EQ(control->currentPage(), 0);
}
