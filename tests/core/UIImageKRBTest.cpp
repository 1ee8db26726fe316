/*
 * Checks that imageWithColor makes a picture of the asked size at scale one, with one pixel per
 * point, filled with the colour, and that a half-transparent colour keeps its alpha.
 */
#include "core/UIImageKRB.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UIImageKRBTest, FillsThePictureWithTheColourAtScaleOne)
{
    auto dot = imageWithColor(Color::red(), { 1, 1 });
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), (Size { 1, 1 }));
    EXPECT_EQ(dot->scale(), 1);
    EXPECT_EQ(dot->pixelWidth(), 1);
    EXPECT_EQ(dot->pixelColor(0, 0), Color::red());

    auto bar = imageWithColor(Color::rgb255(255, 102, 0, 0.5), { 30, 2 });
    EXPECT_EQ(bar->size(), (Size { 30, 2 }));
    // Not opaque: the alpha stays.
    EXPECT_NEAR(bar->pixelColor(29, 1).a, 0.5, 0.01);
    EXPECT_NEAR(bar->pixelColor(0, 0).r, 1, 0.01);
}
