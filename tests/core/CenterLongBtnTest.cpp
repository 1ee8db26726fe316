/*
 * Checks that CenterLongBtn uses a 14-point font, a white title and a clear background. Its image
 * and title frames depend only on the content size, not its origin.
 */
#include "core/CenterLongBtn.h"

#include "core/UIImageKRB.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CenterLongBtnTest, ImageOnTheLeftTitleOnTheRight)
{
    auto button = std::make_shared<CenterLongBtn>(Rect { 0, 0, 130, 40 });
    EXPECT_EQ(button->font(), Font::systemFont(14));
    EXPECT_EQ(button->titleColorForState(ControlState::Normal), Color::white());
    EXPECT_EQ(button->backgroundColor(), Color::clear());

    // For 130 by 40, the image is a 20-point square at x 13 and the title starts at 37, 70 wide;
    // both sit 10 from the top.
    EXPECT_EQ(button->imageRectForContentRect({ 0, 0, 130, 40 }), (Rect { 13, 10, 20, 20 }));
    EXPECT_EQ(button->titleRectForContentRect({ 0, 0, 130, 40 }), (Rect { 37, 10, 70, 20 }));
    // The content rectangle's origin is not added.
    EXPECT_EQ(button->imageRectForContentRect({ 5, 5, 130, 40 }), (Rect { 13, 10, 20, 20 }));

    button->setImage(imageWithColor(Color::red(), { 30, 30 }));
    button->setTitle("我的店铺");
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), (Rect { 13, 10, 20, 20 }));
    EXPECT_EQ(button->titleLabel()->frame(), (Rect { 37, 10, 70, 20 }));
}
