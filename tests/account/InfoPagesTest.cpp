/*
 * Tests the about, help and feedback pages: their layout on several screen sizes, the hotline
 * dialling, the join page and the status bar each leaves behind. openOn starts a screen of the
 * given size, makes a new navigation controller on root for it and pushes the page. TearDown
 * removes the hotline override so later tests see the normal setting.
 */
#include "account/AboutUsViewController.h"
#include "account/FeedbackViewController.h"
#include "account/HelpViewController.h"
#include "account_fixture.h"
#include "core/PreviewViewController.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

#include <gmock/gmock.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

class InfoPagesTest : public test_support::AccountPageTest {
protected:
    void TearDown() override
    {
        Settings::clearOverrideForTests("service_hotline");
        AccountPageTest::TearDown();
    }

    template<typename Page>
    std::shared_ptr<Page> openOn(Size screen)
    {
        startScreen(screen);
        nav = NavigationController::create(root);
        window->setRootViewController(nav);
        auto page = std::make_shared<Page>();
        open(page);
        return page;
    }
};

}

TEST_F(InfoPagesTest, AboutShowsTheAppPictureScaledAndTheVersionWithItsDots)
{
    Device::current().setAppShortVersion("2.1.0");
    struct Case {
        Size screen;
        Rect picture;
    };
    // Picture frames scale with screen width against the 320 layout: at 375 the factor is
    // 1.171875, so 117 becomes 137.109375 and 88.5 becomes 103.7109375; at 414 it is 1.29375, so
    // 117 becomes 151.36875.
    for (auto& c : std::initializer_list<Case> {
             { { 320, 568 }, { 117, 80, 88.5, 88.5 } },
             { { 375, 667 }, { 137.109375, 93.75, 103.7109375, 103.7109375 } },
             { { 414, 736 }, { 151.36875, 103.5, 114.496875, 114.496875 } },
         }) {
        SCOPED_TRACE(c.screen.height);
        auto page = openOn<AboutUsViewController>(c.screen);
        EXPECT_EQ(page->titleLabel()->text(), "版本信息");
        EXPECT_EQ(page->appPicture()->frame(), c.picture);
        EXPECT_EQ(page->appPicture()->image()->name(), "登陆界面.png");
        EXPECT_EQ(page->versionLabel()->text(), "V2.1.0");
        // The version line sits 64 + 100 = 164 above the bottom of the screen, full width and 17
        // high, and shows the short version after a V.
        EXPECT_EQ(page->versionLabel()->frame(), (Rect { 0, c.screen.height - 64 - 100, c.screen.width, 17 }));
        EXPECT_FALSE(StatusBar::shared().isHidden());
    }
    nav->popViewControllerAnimated(false);
    // Once the about page is popped the status bar is hidden again.
    EXPECT_TRUE(StatusBar::shared().isHidden());
}

TEST_F(InfoPagesTest, HelpScrollsThroughOneTallPictureOnEveryScreen)
{
    for (auto screen : { Size { 320, 480 }, Size { 414, 736 } }) {
        auto page = openOn<HelpViewController>(screen);
        EXPECT_EQ(page->titleLabel()->text(), "新手帮助");
        // The help picture is 1397 high on every screen, full width, and the scroll content
        // matches it exactly.
        EXPECT_EQ(page->picture()->frame(), (Rect { 0, 0, screen.width, 1397 }));
        EXPECT_EQ(page->picture()->image()->name(), "th_help_bg.jpg");
        EXPECT_EQ(page->my_scroll()->contentSize(), (Size { screen.width, 1397 }));
    }
}

TEST_F(InfoPagesTest, FeedbackButtonsGrowWithTheScreenAndOpenTheJoinPage)
{
    Settings::overrideForTests("service_hotline", "400 820 8820");
    auto page = openOn<FeedbackViewController>({ 375, 667 });
    EXPECT_EQ(page->titleLabel()->text(), "反馈咨询");
    EXPECT_TRUE(driver.viewWithText("订单、返利、积分、发货、售后等问题请联系微信"));
    EXPECT_TRUE(driver.viewWithText("服务号“Pockabell”进行查询和处理。"));
    EXPECT_EQ(page->hotlineButton()->currentTitle(), "咨询热线：400 820 8820");
    // The join button grows by 375 / 320 = 1.171875, worked in single precision, so the expected
    // values are float products widened to double.
    EXPECT_DOUBLE_EQ(page->joinButton()->frame().y, static_cast<double>(165.0f * 1.171875f));
    EXPECT_DOUBLE_EQ(page->joinButton()->frame().width, static_cast<double>(262.0f * 1.171875f));

    ASSERT_TRUE(driver.tap(*page->joinButton()).hitView);
    settle();
    auto web = std::dynamic_pointer_cast<PreviewViewController>(driver.topPage());
    ASSERT_TRUE(web);
    // The join page is a preview page pointed at the merchant web base URL with the join
    // description path appended.
    EXPECT_EQ(web->discountUrl, Settings::current().text("merchant_web_base_url") + "/html/JoinDescription.html");
}

TEST_F(InfoPagesTest, HotlineDialsDigitsOnlyAndNeverOnDevicesThatCannotCall)
{
    struct Case {
        const char* model;
        const char* number;
        const char* opened; // "" : nothing
        bool sorry;
    };
    // Spaces and dashes are dropped while digits and '+' are kept ("+86-400-820" dials +86400820);
    // "400;call" and " - " open nothing; an iPad, an iPod touch or the simulator gets the sorry
    // alert instead of dialling.
    for (auto& c : std::initializer_list<Case> {
             { "iPhone", "400 820 8820", "telprompt://4008208820", false },
             { "iPhone", "+86-400-820", "telprompt://+86400820", false },
             { "iPhone", "400;call", "", false },
             { "iPhone", " - ", "", false },
             { "iPad", "400 820 8820", "", true },
             { "iPod touch", "400 820 8820", "", true },
             { "iPhone Simulator", "400 820 8820", "", true },
         }) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.number);
        // Opened URLs are cleared each round so the check sees only this round's dial.
        Application::shared().resetForTests();
        Device::current().setModel(c.model);
        Settings::overrideForTests("service_hotline", c.number);
        auto page = std::make_shared<FeedbackViewController>();
        open(page);
        page->btnCallAction();
        if (*c.opened)
            EXPECT_THAT(Application::shared().openedURLs(), ElementsAre(c.opened));
        else
            EXPECT_TRUE(Application::shared().openedURLs().empty());
        if (c.sorry) {
            EXPECT_EQ(alertTitle(), "对不起");
            EXPECT_EQ(alertMessage(), "您的设备不支持电话功能");
        }
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(InfoPagesTest, FeedbackHidesTheStatusBarWhenItGoes)
{
    auto page = std::make_shared<FeedbackViewController>();
    open(page);
    EXPECT_FALSE(StatusBar::shared().isHidden());
    nav->popToRootViewControllerAnimated(false);
    // The bar stays shown after the pop while the test still holds the page; it is hidden only
    // once the page is destroyed.
    EXPECT_FALSE(StatusBar::shared().isHidden());
    page.reset();
    settle();
    EXPECT_TRUE(StatusBar::shared().isHidden());
}
