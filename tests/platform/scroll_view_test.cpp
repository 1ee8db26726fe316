/*
 * Tests the scroll view against a horizontal pager of four pages, so content is 1280 wide and the
 * largest resting offset is 1280 − 320 = 960. Offsets are set directly, animated on the manual
 * clock, or driven by drags and flings from scroll_driver. The recorder then checks the order of
 * delegate calls and the offsets reported. Several tests reset the offset from inside did-scroll
 * to check that this re-entry wins, ends cleanly and does not loop. Other tests cover paging,
 * nested views, lifetimes, hit testing and insets.
 */
#include "scroll_test_support.h"

#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/testing/scroll_driver.h"

#include <gtest/gtest.h>

using namespace platform;
using scroll_test::ScrollRecorder;

namespace {

// A horizontal pager of four 320-point pages at the top of the window, with a recording delegate.
class ScrollViewTest : public scroll_test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        scroll = std::make_shared<ScrollView>(Rect { 0, 0, 320, 200 });
        scroll->setContentSize({ 1280, 200 });
        window->addSubview(scroll);
        recorder = std::make_shared<ScrollRecorder>();
        scroll->setDelegate(recorder);
    }

    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> recorder;
};

}

TEST_F(ScrollViewTest, AnimatedOffsetReportsOnTheWayAndAtTheEnd)
{
    // An animated set does not move the view inside the call. Halfway through, every reported
    // offset lies strictly between the start and the target.
    scroll->setContentOffset({ 640, 0 }, true);
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 0 }));
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(scroll->isAnimatingOffset());

    advance(ScrollView::animationDuration / 2);
    ASSERT_FALSE(recorder->offsets.empty());
    for (auto& p : recorder->offsets) {
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, 640);
    }
    EXPECT_TRUE(recorder->milestones().empty());

    advance(ScrollView::animationDuration);
    EXPECT_EQ(scroll->contentOffset(), (Point { 640, 0 }));
    EXPECT_FALSE(scroll->isAnimatingOffset());
    // A full run reports exactly animationSteps did-scrolls, ending on the target, and then
    // end-animation once.
    EXPECT_EQ(recorder->scrollCount(), static_cast<size_t>(ScrollView::animationSteps));
    EXPECT_EQ(recorder->offsets.back(), (Point { 640, 0 }));
    EXPECT_EQ(recorder->milestones(), (std::vector<std::string> { "end-animation" }));
    // Subviews move with the offset: the bounds' origin is the offset.
    EXPECT_EQ(scroll->bounds().origin(), (Point { 640, 0 }));
}

TEST_F(ScrollViewTest, AnimatedChangeThatEndsAtOnceStillReports)
{
    scroll->setContentOffset({ 320, 0 });
    recorder->clear();

    // Even an animation to the current offset reports one scroll and end-animation, but only once
    // the loop turns. With instant animations, both reports come inside the call.
    scroll->setContentOffset({ 320, 0 }, true);
    EXPECT_TRUE(recorder->events.empty()) << "reported on the loop's next turn, not inside the call";
    drain();
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "scroll", "end-animation" }));

    recorder->clear();
    Animation::setInstant(true);
    scroll->setContentOffset({ 960, 0 }, true);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "scroll", "end-animation" }));
    EXPECT_EQ(scroll->contentOffset(), (Point { 960, 0 }));
}

// The carousel's page step: when an animated change reaches the third slot, the delegate puts the view
// back on the middle slot from inside did-scroll.
TEST_F(ScrollViewTest, OffsetSetAgainInsideDidScrollWins)
{
    // Three 320-point slots. The hook puts the view back on the middle slot when it reaches x 640,
    // which happens only at the animation's last step, so each animated turn counts one step and
    // still ends with end-animation.
    scroll->setContentSize({ 960, 200 });
    scroll->setContentOffset({ 320, 0 });
    int pageSteps = 0;
    recorder->onScroll = [&](ScrollView& s) {
        if (static_cast<int>(s.contentOffset().x) >= 640) {
            ++pageSteps;
            s.setContentOffset({ 320, 0 });
        }
    };
    recorder->clear();

    scroll->setContentOffset({ 640, 0 }, true);
    advance(1);
    EXPECT_EQ(pageSteps, 1);
    EXPECT_EQ(scroll->contentOffset(), (Point { 320, 0 }));
    EXPECT_EQ(recorder->milestones(), (std::vector<std::string> { "end-animation" }));

    // Three turns of the carousel in a row.
    for (int i = 0; i < 3; ++i) {
        scroll->setContentOffset({ 640, 0 }, true);
        advance(1);
    }
    EXPECT_EQ(pageSteps, 4);
    EXPECT_EQ(scroll->contentOffset(), (Point { 320, 0 }));
}

TEST_F(ScrollViewTest, AnimatedChangeStartedInsideDidScrollReplacesTheRunningOne)
{
    bool redirected = false;
    // The first step starts a new animation towards 960. The view ends there and reports only one
    // end-animation, so the replaced run does not report its own end.
    recorder->onScroll = [&](ScrollView& s) {
        if (!redirected && s.contentOffset().x > 0) {
            redirected = true;
            s.setContentOffset({ 960, 0 }, true);
        }
    };
    scroll->setContentOffset({ 320, 0 }, true);
    advance(2);
    EXPECT_EQ(scroll->contentOffset(), (Point { 960, 0 }));
    EXPECT_EQ(recorder->milestones(), (std::vector<std::string> { "end-animation" }));
}

TEST_F(ScrollViewTest, PlainSetStopsAnAnimatedChange)
{
    scroll->setContentOffset({ 960, 0 }, true);
    advance(ScrollView::animationDuration / 2);
    // A plain set cancels the running animation. No further steps and no end-animation follow.
    scroll->setContentOffset({ 100, 0 });
    recorder->clear();
    advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point { 100, 0 }));
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_FALSE(scroll->isAnimatingOffset());
}

TEST_F(ScrollViewTest, SettingTheSameOffsetReportsNothing)
{
    scroll->setContentOffset({ 50, 0 });
    scroll->setContentOffset({ 50, 0 });
    EXPECT_EQ(recorder->scrollCount(), 1u);
    // A delegate that pins the vertical offset on every did-scroll does not loop.
    recorder->onScroll = [](ScrollView& s) { s.setContentOffset({ s.contentOffset().x, 0 }); };
    // The hook turns (70, 30) into (70, 0). That reports again, and the hook then sets (70, 0)
    // once more, which is equal and reports nothing, so the chain stops.
    scroll->setContentOffset({ 70, 30 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 70, 0 }));
}

TEST_F(ScrollViewTest, FinishAllEndsARunningChange)
{
    scroll->setContentOffset({ 640, 0 }, true);
    // finishAll jumps to the target and reports the end at once, leaving nothing for the clock to
    // deliver.
    Animation::finishAll();
    EXPECT_EQ(scroll->contentOffset(), (Point { 640, 0 }));
    EXPECT_EQ(recorder->milestones(), (std::vector<std::string> { "end-animation" }));
    recorder->clear();
    advance(1);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ScrollViewTest, DragPastTheEndBouncesBack)
{
    scroll->setContentOffset({ 960, 0 });
    recorder->clear();
    // The guide leaves when the last page is dragged more than 10 points further.
    double furthest = 0;
    recorder->onScroll = [&](ScrollView& s) { furthest = std::max(furthest, s.contentOffset().x); };

    // From 960, a 40-point pull reaches 1000 one-for-one during the drag, then decelerates back to
    // 960.
    dragScrollView(*scroll, { -40, 0 });
    EXPECT_DOUBLE_EQ(furthest, 1000);
    EXPECT_EQ(scroll->contentOffset(), (Point { 960, 0 }));
    EXPECT_EQ(recorder->milestones(),
        (std::vector<std::string> { "begin-drag", "end-drag(decelerate)", "end-decelerating" }));
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, WithoutBouncesADragStopsAtTheEnds)
{
    scroll->setBounces(false);
    double least = 0;
    recorder->onScroll = [&](ScrollView& s) { least = std::min(least, s.contentOffset().x); };
    // Dragging right from 0 would go to −60. Without bounce the offset never goes below 0, and the
    // drag ends without decelerating.
    dragScrollView(*scroll, { 60, 0 });
    EXPECT_EQ(least, 0);
    EXPECT_EQ(recorder->milestones(), (std::vector<std::string> { "begin-drag", "end-drag" }));
}

TEST_F(ScrollViewTest, DragsFollowTheFingerOnlyAlongScrollableAxes)
{
    // Only x follows the finger. y stays 0, because the 200-high content fills the view.
    dragScrollView(*scroll, { -100, -30 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 100, 0 }));

    // A mainly vertical drag on a view that only scrolls sideways is no drag at all.
    recorder->clear();
    dragScrollView(*scroll, { 5, -80 });
    EXPECT_TRUE(recorder->events.empty());

    // Always-bounce makes the vertical axis draggable, but the view settles back at y 0 and x
    // stays at 100.
    scroll->setAlwaysBounceVertical(true);
    dragScrollView(*scroll, { 0, -80 });
    EXPECT_EQ(recorder->milestones(),
        (std::vector<std::string> { "begin-drag", "end-drag(decelerate)", "end-decelerating" }));
    EXPECT_EQ(scroll->contentOffset(), (Point { 100, 0 }));
}

TEST_F(ScrollViewTest, ScrollingOffIgnoresDragsButNotCode)
{
    // Disabling scrolling blocks drags and flings, while setContentOffset still moves the view.
    scroll->setScrollEnabled(false);
    dragScrollView(*scroll, { -200, 0 });
    flingScrollView(*scroll, { 2000, 0 });
    EXPECT_TRUE(recorder->events.empty());
    scroll->setContentOffset({ 320, 0 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 320, 0 }));
}

TEST_F(ScrollViewTest, PagingSnapsToAPage)
{
    scroll->setPagingEnabled(true);
    struct Case {
        double start;
        double finger;
        double velocity;
        double page;
    };
    // The turning point is half a page, 160 points. From 0, −100 ends at 100 and falls back, while
    // −170 ends at 170 and moves on. From 320, +140 ends at 180 and stays, while +200 ends at 120
    // and goes back to 0. Pulling the last page further settles on 960.
    const Case cases[] = {
        { 0, -100, 0, 0 },       // less than half a page: back
        { 0, -170, 0, 320 },     // more than half: on
        { 320, 140, 0, 320 },
        { 320, 200, 0, 0 },
        { 960, -100, 0, 960 },   // the last page stays the last
        { 0, 0, 1000, 320 },     // a fling goes one page on
        { 640, 0, -1000, 320 },  // and back
        { 960, 0, 3000, 960 },
        { 320, 0, 100, 320 },    // a slow fling settles on the nearest page
    };
    for (const Case& c : cases) {
        scroll->setContentOffset({ c.start, 0 });
        recorder->clear();
        if (c.velocity != 0)
            flingScrollView(*scroll, { c.velocity, 0 });
        else
            dragScrollView(*scroll, { c.finger, 0 });
        EXPECT_EQ(scroll->contentOffset().x, c.page) << "from " << c.start << " by " << c.finger << " at " << c.velocity;
        EXPECT_EQ(recorder->milestones().back(), "end-decelerating");
    }
}

TEST_F(ScrollViewTest, FlingDeceleratesWithinTheContent)
{
    // The flick itself moves a twentieth of the velocity, the deceleration carries on from there.
    flingScrollView(*scroll, { 600, 0 });
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 30 + 600 * ScrollView::decelerationTime);
    flingScrollView(*scroll, { 100000, 0 });
    // A huge fling stops at the largest resting offset, 1280 − 320 = 960.
    EXPECT_EQ(scroll->contentOffset().x, 960);
    EXPECT_EQ(recorder->milestones().back(), "end-decelerating");
}

TEST_F(ScrollViewTest, PlainSetInsideDidScrollStopsTheDeceleration)
{
    // The carousel re-centres as soon as a drag reaches the third slot.
    scroll->setContentSize({ 960, 200 });
    // From 320, a 200-point pull ends the drag at 520, and paging then decelerates towards 640.
    // The hook reacts only once the drag is over, and its plain set to 320 ends the deceleration
    // with the usual end-decelerating.
    scroll->setPagingEnabled(true);
    scroll->setContentOffset({ 320, 0 });
    recorder->onScroll = [](ScrollView& s) {
        if (!s.isDragging() && s.contentOffset().x >= 640)
            s.setContentOffset({ 320, 0 });
    };
    recorder->clear();
    dragScrollView(*scroll, { -200, 0 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 320, 0 }));
    EXPECT_EQ(recorder->milestones(),
        (std::vector<std::string> { "begin-drag", "end-drag(decelerate)", "end-decelerating" }));
}

TEST_F(ScrollViewTest, SubviewsScrollForHitTestingAndConversion)
{
    // The button sits past the first page, at x 340 in content coordinates.
    auto second = std::make_shared<Button>(Rect { 340, 20, 100, 50 });
    scroll->addSubview(second);
    EXPECT_NE(window->hitTest({ 40, 40 }), second);
    scroll->setContentOffset({ 320, 0 });
    // At offset 320, the button shows at window x 20 to 120 and y 20 to 70, so (40, 40) hits it,
    // and its origin converts to (20, 20).
    EXPECT_EQ(window->hitTest({ 40, 40 }), second);
    EXPECT_EQ(second->convertPointTo({ 0, 0 }, nullptr), (Point { 20, 20 }));
}

TEST_F(ScrollViewTest, DragThatStartsOnAButtonCancelsItsTap)
{
    auto button = std::make_shared<Button>(Rect { 100, 50, 120, 100 });
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    scroll->addSubview(button);

    tapView(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(recorder->events.empty());

    // The drag begins on the button and is cancelled there, so the button neither fires nor stays
    // highlighted, while the view moves 120 points.
    auto result = dragScrollView(*scroll, { -120, 0 });
    EXPECT_EQ(result.hitView, button);
    EXPECT_TRUE(result.cancelledInView);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scroll->contentOffset(), (Point { 120, 0 }));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ScrollViewTest, InnerScrollViewTakesOnlyDragsAlongItsOwnAxis)
{
    // A vertical list fills the pager's first page.
    auto list = std::make_shared<ScrollView>(Rect { 0, 0, 320, 200 });
    list->setContentSize({ 320, 1000 });
    scroll->addSubview(list);
    auto listRecorder = std::make_shared<ScrollRecorder>();
    list->setDelegate(listRecorder);

    // A vertical drag moves only the list. A horizontal drag on the list goes to the outer pager
    // instead.
    dragScrollView(*list, { 0, -150 });
    EXPECT_EQ(list->contentOffset(), (Point { 0, 150 }));
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 0 }));

    dragScrollView(*list, { -150, 0 });
    EXPECT_EQ(list->contentOffset(), (Point { 0, 150 }));
    EXPECT_EQ(scroll->contentOffset(), (Point { 150, 0 }));
}

TEST_F(ScrollViewTest, GoneDelegateAndGoneViewHearNothing)
{
    // The animation finishes and the drag runs with no delegate left, and the drag still moves the
    // view from 640 to 740.
    scroll->setContentOffset({ 640, 0 }, true);
    recorder.reset();
    advance(1);
    dragScrollView(*scroll, { -100, 0 });
    EXPECT_EQ(scroll->contentOffset().x, 740);

    auto other = std::make_shared<ScrollRecorder>();
    scroll->setDelegate(other);
    scroll->setContentOffset({ 0, 0 }, true);
    // The new delegate hears nothing from an animation that was pending when the view was removed
    // and released.
    scroll->removeFromSuperview();
    scroll.reset();
    advance(1);
    drain();
    EXPECT_TRUE(other->events.empty());
}

TEST_F(ScrollViewTest, RestingRangeFollowsInsets)
{
    // From the minimum offset below, the inset order is top 10, left 5, bottom 20, right 15. The
    // maximum is content + far inset − view size: 1280 + 15 − 320 = 975 and 200 + 20 − 200 = 20.
    scroll->setContentInset({ 10, 5, 20, 15 });
    EXPECT_EQ(scroll->minimumContentOffset(), (Point { -5, -10 }));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point { 1280 + 15 - 320, 200 + 20 - 200 }));
    scroll->setContentSize({ 100, 100 });
    // When the content is smaller than the view, the maximum falls back to the minimum.
    EXPECT_EQ(scroll->maximumContentOffset(), (Point { -5, -10 }));
}
