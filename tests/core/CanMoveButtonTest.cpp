#include "core/CanMoveButton.h"

#include "platform/ui/touch.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CanMoveButtonTest, FollowsTheFingerKeepingTheGrabOffsetAndSendsNoTaps)
{
    auto root = std::make_shared<View>(Rect { 0, 0, 320, 568 });
    auto box = std::make_shared<View>(Rect { 20, 50, 300, 500 });
    root->addSubview(box);
    auto button = std::make_shared<CanMoveButton>(Rect { 80, 80, 40, 40 });
    box->addSubview(button);
    int taps = 0;
    button->addTarget(ControlEvent::AllTouchEvents, [&](Control&) { ++taps; });

    // Grabbed 10 points right of its centre (100, 100 in the box), dragged around.
    TouchPath path { { 130, 150 }, { { 150, 200 }, { 60, 300 } }, { 60, 300 } };
    dispatchTouch(*root, path);
    EXPECT_EQ(button->xDistance(), -10);
    EXPECT_EQ(button->yDistance(), 0);
    // The last finger point is (40, 250) in the box.
    EXPECT_EQ(button->center(), (Point { 30, 250 }));
    EXPECT_EQ(taps, 0);

    tapView(*button);
    EXPECT_EQ(taps, 0);
}
