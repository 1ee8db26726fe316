/*
 * Tests the shared UI helpers: hex colour parsing, the screen scale factors, and scaling of a
 * view's direct subviews. It also covers the input character screen with its alert, and the
 * one-button message alert whose button title follows the preferred language. The fixture clears
 * open alerts, overlay windows and the screen and device settings after each test, because the
 * helpers act on those shared objects.
 */
#include "core/UIHelpers.h"

#include "platform/ui/alert_view.h"
#include "platform/ui/overlay_window.h"
#include "platform/ui/screen.h"

#include <gmock/gmock.h>

using namespace platform;

namespace {

// Divides in float before widening, to match the single-precision channels that colorFromHexString
// produces.
Color rgb(int r, int g, int b)
{
    return { static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1 };
}

class UIHelpersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AlertView::resetForTests();
        OverlayWindow::resetForTests();
        resetScreenAndDevice();
    }
};

}

TEST_F(UIHelpersTest, ColorFromHexString)
{
    struct Case {
        const char* text;
        Color expected;
    };
    // Surrounding whitespace is trimmed, and a 0x prefix and then a # are accepted in that order
    // only. Any length but six digits gives black. Within a pair, reading stops at the first
    // non-hex character: "1G" is 1, "F " is 15 and "H0" is 0.
    for (auto& [text, expected] : std::initializer_list<Case> {
             { "#FF0000", rgb(255, 0, 0) },
             { " 0xff0000 ", rgb(255, 0, 0) },
             { "\n#f02896\r\n", rgb(0xf0, 0x28, 0x96) },
             { "f4f4f4", rgb(0xf4, 0xf4, 0xf4) },
             { "0X#123456", rgb(0x12, 0x34, 0x56) },
             { "#12345", Color::black() },
             { "#1234567", Color::black() },
             { "#0X123456", Color::black() },
             { "0x12345", Color::black() },
             { "", Color::black() },
             { "fff", Color::black() },
             { "GGGGGG", Color::black() },
             { "1G2H3I", rgb(1, 2, 3) },
             { "F G H0", rgb(15, 0, 0) },
             { "红色红色红色", Color::black() },
         }) {
        Color c = colorFromHexString(text);
        EXPECT_EQ(c, expected) << '"' << text << '"';
    }
    // Channels go through single precision.
    EXPECT_EQ(colorFromHexString("f4f4f4").r, static_cast<double>(244.0f / 255.0f));
    EXPECT_NE(colorFromHexString("f4f4f4").r, 244.0 / 255.0);
}

TEST_F(UIHelpersTest, ScreenFactors)
{
    struct Case {
        Size screen;
        double factor;
        double factor375;
    };
    // screenFactor depends on the height: 667 and 736 give width/320 (375/320 = 1.171875, 414/320
    // = 1.29375), while 480, 568 and 812 give 1. screenFactor375 is width/375, for example 414/375
    // = 1.104.
    for (auto& [screen, factor, factor375] : std::initializer_list<Case> {
             { { 320, 480 }, 1, 320.0 / 375.0 },
             { { 320, 568 }, 1, 320.0 / 375.0 },
             { { 375, 667 }, 1.171875, 1 },
             { { 414, 736 }, 1.29375, 1.104 },
             { { 375, 812 }, 1, 1 },
         }) {
        Screen::main().setSize(screen);
        EXPECT_EQ(screenFactor(), factor) << screen.height;
        EXPECT_EQ(screenFactor375(), factor375) << screen.width;
    }
}

TEST_F(UIHelpersTest, ScaleSubviewsForScreenScalesDirectSubviewsInSinglePrecision)
{
    Screen::main().setSize({ 414, 736 });
    View container(Rect { 0, 0, 320, 480 });
    auto child = std::make_shared<View>(Rect { 10, 20.5, 300, 44 });
    auto grandchild = std::make_shared<View>(Rect { 1, 2, 3, 4 });
    child->addSubview(grandchild);
    container.addSubview(child);

    // Only the direct child is scaled, by the float factor 1.29375f. The grandchild and the
    // container keep their frames.
    scaleSubviewsForScreen(container);
    auto single = [](double v) { return static_cast<double>(static_cast<float>(v) * 1.29375f); };
    EXPECT_EQ(child->frame(), (Rect { single(10), single(20.5), single(300), single(44) }));
    EXPECT_EQ(grandchild->frame(), (Rect { 1, 2, 3, 4 }));
    EXPECT_EQ(container.frame(), (Rect { 0, 0, 320, 480 }));

    Screen::main().setSize({ 375, 667 });
    // A second call scales the already scaled frame again, so the factors compound: 300 × 1.29375
    // × 1.171875.
    scaleSubviewsForScreen(container);
    EXPECT_EQ(child->frame().width, single(300) * 1.171875);
}

TEST_F(UIHelpersTest, CheckInputRefusesTheScreenedCharacters)
{
    struct Case {
        const char* text;
        bool passes;
    };
    // Quote, semicolon, apostrophe, ampersand and a double bar each fail and open one alert. A
    // single bar passes, so only || is screened.
    for (auto [text, passes] : std::initializer_list<Case> {
             { "", true },
             { "张三的小店", true },
             { "a|b", true },
             { "password123", true },
             { "say \"hi\"", false },
             { "a;b", false },
             { "it's", false },
             { "A&B", false },
             { "a||b", false },
         }) {
        // Cleared for each case so that the alert count covers only this case.
        AlertView::resetForTests();
        EXPECT_EQ(checkInput(text), passes) << text;
        auto alerts = AlertView::openAlerts();
        if (passes) {
            EXPECT_TRUE(alerts.empty()) << text;
        } else {
            ASSERT_EQ(alerts.size(), 1u) << text;
            EXPECT_EQ(alerts[0]->message(), "您输入了非法字符");
        }
    }
}

TEST_F(UIHelpersTest, MessageAlertButtonFollowsTheLanguage)
{
    presentMessageAlert("您的网络好像不太给力哦～");
    // The first alert took the Chinese button title. Putting English first makes the next alert's
    // button read "OK", and that button is also the cancel button.
    Device::current().setPreferredLanguages({ "en", "zh-Hans" });
    presentMessageAlert("Network down");
    auto alerts = AlertView::openAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0]->title(), "");
    EXPECT_EQ(alerts[0]->message(), "您的网络好像不太给力哦～");
    EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(alerts[1]->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(alerts[1]->cancelButtonIndex(), 0);
}
