#include "platform/ui/recent_pictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A picture of `kilobytes` KB of pixels (256 pixels of 4 bytes a row).
std::shared_ptr<Image> pictureOf(int kilobytes)
{
    return Image::withColor(Color::red(), { 256, static_cast<double>(kilobytes) });
}

using Names = std::vector<std::string>;

}

TEST(RecentPicturesTest, TheLeastRecentlyUsedGoFirstWhenTheBoundIsPassed)
{
    RecentPictures recent(10 * 1024);
    auto a = pictureOf(4);
    auto shownB = pictureOf(3);
    std::weak_ptr<Image> b = shownB;
    recent.use("a", a);
    recent.use("b", shownB);
    recent.use("c", pictureOf(3));
    shownB.reset();
    EXPECT_EQ(recent.names(), (Names { "c", "b", "a" }));
    EXPECT_EQ(recent.bytes(), 10u * 1024);
    EXPECT_FALSE(b.expired());   // held by the set alone

    // Used again, "a" is the most recent: "b" is now the first to go, then "c".
    recent.use("a", a);
    EXPECT_EQ(recent.names(), (Names { "a", "c", "b" }));
    recent.use("d", pictureOf(2));
    EXPECT_EQ(recent.names(), (Names { "d", "a", "c" }));
    EXPECT_EQ(recent.bytes(), 9u * 1024);
    EXPECT_TRUE(b.expired());
    recent.use("e", pictureOf(4));
    EXPECT_EQ(recent.names(), (Names { "e", "d", "a" }));
    EXPECT_EQ(recent.bytes(), 10u * 1024);

    // Another picture under a held name takes its place and its bytes.
    recent.use("a", pictureOf(1));
    EXPECT_EQ(recent.names(), (Names { "a", "e", "d" }));
    EXPECT_EQ(recent.bytes(), 7u * 1024);
    recent.clear();
    EXPECT_TRUE(recent.names().empty());
    EXPECT_EQ(recent.bytes(), 0u);
}

TEST(RecentPicturesTest, APictureLargerThanTheBoundIsNotKeptAndLetsNothingGo)
{
    RecentPictures recent(10 * 1024);
    recent.use("a", pictureOf(4));
    recent.use("b", pictureOf(4));
    auto shownHuge = pictureOf(11);
    std::weak_ptr<Image> huge = shownHuge;
    recent.use("huge", shownHuge);
    shownHuge.reset();
    EXPECT_TRUE(huge.expired());
    EXPECT_EQ(recent.names(), (Names { "b", "a" }));
    EXPECT_EQ(recent.bytes(), 8u * 1024);

    // Replaced by a picture too large, a held one goes.
    recent.use("a", pictureOf(12));
    EXPECT_EQ(recent.names(), (Names { "b" }));
    // One exactly the bound is kept, alone.
    recent.use("whole", pictureOf(10));
    EXPECT_EQ(recent.names(), (Names { "whole" }));
    EXPECT_EQ(recent.bytes(), 10u * 1024);
}
