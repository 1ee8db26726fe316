/*
 * Checks the main screen's and the current device's starting values. It also checks that setters
 * change those values and that `resetScreenAndDevice` restores them. A second test checks that
 * status bar height changes reach both the `onFrameChange` callback and a recorded notification.
 * Resetting before and after each test keeps one test's values from reaching the next.
 */
#include "platform/foundation/notification_center.h"
#include "platform/ui/screen.h"
#include "platform/foundation/settings.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override { resetScreenAndDevice(); }
    void TearDown() override
    {
        resetScreenAndDevice();
        // Recording is stopped here and not in the test, so it ends even when an assertion returns
        // from the test early.
        NotificationCenter::defaultCenter().stopRecording();
    }
};

}

TEST_F(ScreenFixture, DefaultsAndSettings)
{
    EXPECT_EQ(Screen::main().bounds(), (Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(Screen::main().scale(), 2);
    EXPECT_EQ(Device::current().systemVersion(), "7.0");
    EXPECT_GE(Device::current().systemVersionNumber(), 7);
    EXPECT_EQ(Device::current().firstPreferredLanguage(), "zh-Hans");
    Screen::main().setSize({ 414, 736 });
    Device::current().setSystemVersion("8.1.2");
    Device::current().setPreferredLanguages({ "en" });
    EXPECT_EQ(Screen::main().bounds().height, 736);
    // The version string "8.1.2" is read as the number 8.1.
    EXPECT_EQ(Device::current().systemVersionNumber(), 8.1);
    EXPECT_EQ(Device::current().firstPreferredLanguage(), "en");
    Device::current().setAppShortVersion("9.9.9");
    EXPECT_EQ(Device::current().appShortVersion(), "9.9.9");
    resetScreenAndDevice();
    EXPECT_EQ(Screen::main().bounds().height, 568);
    // After a reset, the app's short version falls back to the one in Settings.
    EXPECT_EQ(Device::current().appShortVersion(), Settings::current().appVersion());
}

TEST_F(ScreenFixture, StatusBarFrameChangesAreReported)
{
    auto& bar = StatusBar::shared();
    EXPECT_EQ(bar.frame(), (Rect { 0, 0, 320, 20 }));
    std::vector<Rect> seen;
    bar.onFrameChange = [&](Rect r) { seen.push_back(r); };
    NotificationCenter::defaultCenter().startRecording();
    bar.setHeight(40);
    // Setting the same height again reports nothing: only real changes reach the callback and the
    // notification center.
    bar.setHeight(40);
    EXPECT_EQ(seen, (std::vector<Rect> { { 0, 0, 320, 40 } }));
    auto& posts = NotificationCenter::defaultCenter().recorded();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].name, StatusBar::frameDidChangeNotification);
    EXPECT_EQ(*std::static_pointer_cast<Rect>(posts[0].object), (Rect { 0, 0, 320, 40 }));
    bar.setHidden(true, true);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(bar.lastChangeAnimated());
    // A hidden status bar reports an empty frame.
    EXPECT_EQ(bar.frame(), Rect {});
}
