/*
 * Tests the animation clock against the fixture's driver. Changes run inside animate, while each
 * completion, logged by name through note, fires in order of its end time as the driver advances.
 * A zero duration waits for the next loop turn, instant mode finishes inside the call, a gone
 * owner gets nothing, and finishAll flushes everything.
 */
#include "ui_screen_fixture.h"

#include "platform/ui/animation.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class AnimationTest : public ScreenTest {
protected:
    // Each completion appends its name to log, plus " unfinished" when passed false, so the log's
    // order is what every test compares.
    std::function<void(bool)> note(const std::string& name)
    {
        return [this, name](bool finished) { log.push_back(name + (finished ? "" : " unfinished")); };
    }
    std::vector<std::string> log;
};

}

TEST_F(AnimationTest, ChangesApplyAtOnceAndCompletionsRunInOrderOnTheClock)
{
    auto view = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    Animation::animate(0.5, [&] { view->setAlpha(0); }, note("fade"));
    EXPECT_EQ(view->alpha(), 0);
    Animation::animate(0.25, {}, note("short"));
    Animation::animate(0.25, {}, note("short too"));
    // A quarter second of delay plus a quarter of duration ends at 0.5 together with fade, and
    // fade, started first, logs first.
    Animation::animate(0.25, AnimationOptions { 0.25, AnimationCurve::Linear }, {}, note("delayed"));
    EXPECT_EQ(Animation::runningCount(), 4u);

    driver.advance(0.125);
    EXPECT_THAT(log, IsEmpty());
    // At 0.25 both short animations end at once and log in the order they were started.
    driver.advance(0.125);
    EXPECT_THAT(log, ElementsAre("short", "short too"));
    driver.advance(0.25);
    EXPECT_THAT(log, ElementsAre("short", "short too", "fade", "delayed"));
    EXPECT_EQ(Animation::runningCount(), 0u);
}

TEST_F(AnimationTest, ZeroDurationCompletesOnTheNextLoopTurn)
{
    Animation::animate(0, {}, note("now"));
    log.push_back("after the call");
    driver.drain();
    EXPECT_THAT(log, ElementsAre("after the call", "now"));
}

TEST_F(AnimationTest, InstantModeCompletesInsideTheCall)
{
    Animation::setInstant(true);
    Animation::animate(1, [&] { log.push_back("changes"); }, note("done"));
    log.push_back("after the call");
    EXPECT_THAT(log, ElementsAre("changes", "done", "after the call"));
}

TEST_F(AnimationTest, AGoneOwnerGetsNoCompletion)
{
    auto owner = std::make_shared<int>(0);
    Animation::animate(1, {}, note("owned"), owner);
    // Once owner is gone both animations, the zero-length one too, leave the running count, and
    // neither advance nor finishAll logs them.
    Animation::animate(0, {}, note("owned now"), owner);
    owner.reset();
    EXPECT_EQ(Animation::runningCount(), 0u);
    driver.advance(2);
    Animation::finishAll();
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(AnimationTest, FinishAllRunsPendingCompletionsInClockOrder)
{
    Animation::animate(2, {}, [this](bool) {
        log.push_back("long");
        // Started from a completion during finishAll, yet it still completes within that same
        // call, so advancing afterwards adds nothing.
        Animation::animate(1, {}, note("chained"));
    });
    Animation::animate(1, {}, note("short"));
    Animation::finishAll();
    EXPECT_THAT(log, ElementsAre("short", "long", "chained"));
    driver.advance(5);
    EXPECT_EQ(log.size(), 3u);
}
