#include "core/PreviewViewController.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/web_view.h"
#include "web_page_fixture.h"
#include "wallet/ZorbViewController.h"

#include <gtest/gtest.h>

using namespace platform;
using test_support::stackOf;

namespace {

const char* const kActivity = "https://m.example.com/activity/index.html?id=3";

class PreviewPageTest : public test_support::WebPageTest {
protected:
    std::shared_ptr<PreviewViewController> makePage(std::string address, bool recharge = false)
    {
        auto page = std::make_shared<PreviewViewController>();
        page->discountUrl = std::move(address);
        page->m_isRechargePay = recharge;
        return page;
    }

    std::vector<std::string> posted()
    {
        std::vector<std::string> names;
        for (auto& n : NotificationCenter::defaultCenter().recorded())
            names.push_back(n.name);
        return names;
    }
};

}

TEST_F(PreviewPageTest, ShowsItsAddressInAWebViewBelowTheTitleBar)
{
    startScreen({ 375, 667 });
    nav = NavigationController::create(root);
    nav->setNavigationBarHidden(true, false);
    window->setRootViewController(nav);
    auto page = makePage(kActivity);
    open(page);

    EXPECT_EQ(page->titleLabel()->text(), "Pockabell");
    EXPECT_EQ(TestDriver::frameInWindow(*page->contentView()), (Rect { 0, 64, 375, 603 }));
    EXPECT_EQ(page->contentView()->backgroundColor(), colorFromHexString("f4f4f4"));
    auto scroll = page->my_scroll();
    EXPECT_EQ(scroll->superview(), page->contentView());
    EXPECT_EQ(scroll->frame(), (Rect { 0, 0, 375, 603 }));
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_FALSE(scroll->isScrollEnabled());
    auto web = page->webView();
    EXPECT_EQ(web->superview(), scroll);
    EXPECT_EQ(web->frame(), (Rect { 0, 0, 375, 603 }));
    EXPECT_TRUE(web->scalesPageToFit());
    EXPECT_EQ(web->dataDetectorTypes(), DataDetectorTypes::All);
    EXPECT_EQ(web->history(), std::vector<std::string> { kActivity });
    EXPECT_EQ(driver.topPage(), page);
}

TEST_F(PreviewPageTest, ShareButtonOnlyWithAShareAddress)
{
    for (const char* shareUrl : { "", "https://m.example.com/share/3" }) {
        SCOPED_TRACE(shareUrl);
        auto page = makePage(kActivity);
        page->m_shareUrl = shareUrl;
        page->view();
        auto bar = page->titleBar();
        std::shared_ptr<ImageView> icon;
        std::shared_ptr<Button> button;
        for (auto& v : bar->subviews()) {
            if (v->frame().x != 274)
                continue;
            if (auto b = std::dynamic_pointer_cast<Button>(v))
                button = b;
            else if (auto i = std::dynamic_pointer_cast<ImageView>(v))
                icon = i;
        }
        if (*shareUrl == '\0') {
            EXPECT_FALSE(icon);
            EXPECT_FALSE(button);
            continue;
        }
        ASSERT_TRUE(icon && button);
        EXPECT_EQ(icon->frame(), (Rect { 274, 10, 21, 21 }));
        ASSERT_TRUE(icon->image());
        EXPECT_FALSE(icon->image()->isPlaceholder());
        EXPECT_EQ(icon->backgroundColor(), Color::clear());
        EXPECT_EQ(button->frame(), (Rect { 274, 2, 40, 40 }));
        EXPECT_TRUE(button->hasActions(ControlEvent::TouchUpInside));
    }
}

TEST_F(PreviewPageTest, ShareContentNamesTheStoreAndTheActivity)
{
    UserSqlList::shareUserSqlList().m_storeName = Value("小李的店");
    auto page = makePage(kActivity);
    page->m_shareUrl = "https://m.example.com/share/3";
    page->m_activityName = "春季特卖";

    EXPECT_EQ(page->shareContent(), Value::object({
                                        { "content", "品质生活 无微不至！--Pockabell" },
                                        { "defaultcontent", "品质生活 无微不至！--Pockabell" },
                                        { "image", "icon.png" },
                                        { "title", "小李的店为您推荐！春季特卖" },
                                        { "url", "https://m.example.com/share/3" },
                                        { "description", "品质生活 无微不至！--Pockabell" },
                                        { "productId", "0" },
                                        { "isProudct", false },
                                        { "rebates", "0" },
                                    }));
}

TEST_F(PreviewPageTest, NavigationsInsideThePage)
{
    struct Case {
        const char* address;
        bool loads;
        bool closes;
    };
    for (auto& c : std::initializer_list<Case> {
             { "https://m.example.com/activity/list.html", true, false },
             { "https://m.example.com/tessaly/productdetail.html?id=8", false, false },
             { "https://pay.example.com/MicroPayment/Return?orderNo=1", false, true },
             { "https://pay.example.com/api/payment/qelpay/recharge_return_url_back.aspx?s=1", false, true },
             { "https://m.example.com/ptw/index?from=pay", false, true },
             // The tests are case-sensitive substring tests.
             { "https://pay.example.com/micropayment/return", true, false },
             { "https://m.example.com/Tessaly/ProductDetail.html", true, false },
         }) {
        SCOPED_TRACE(c.address);
        auto page = makePage(kActivity);
        open(page);
        ASSERT_EQ(driver.topPage(), page);
        NotificationCenter::defaultCenter().startRecording();

        EXPECT_EQ(page->webView()->simulateNavigation(c.address), c.loads);
        driver.drain();
        driver.advance(ViewController::transitionDuration);

        // The indicator shows for every request and hides again on every outcome (and once more when
        // the page has gone).
        std::vector<std::string> expected { "HUD_SHOW_NOTIFICATION", "HUD_HIDDEN_NOTIFICATION" };
        if (c.closes)
            expected.push_back("HUD_HIDDEN_NOTIFICATION");
        EXPECT_EQ(posted(), expected);
        EXPECT_EQ(page->webView()->requestURL(), c.loads ? c.address : kActivity);
        EXPECT_EQ(driver.topPage(), c.closes ? std::static_pointer_cast<ViewController>(root) : page);
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PreviewPageTest, ClosesItselfWhenItOpensOnAPaymentReturnPage)
{
    auto middle = std::make_shared<xBaseViewController>();
    nav->pushViewController(middle, false);
    auto page = makePage("https://pay.example.com/MicroPayment/Return?orderNo=20260101");
    open(page);

    EXPECT_TRUE(page->webView()->loadedAddresses().empty());
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, middle }));
    EXPECT_EQ(driver.topPage(), middle);
    // The push and the pop right after it leave the pages in order.
    EXPECT_EQ(middle->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(page->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_TRUE(middle->view()->window());
    EXPECT_FALSE(page->view()->window());
    EXPECT_FALSE(UserDefaults::standard().hasKey("refreshKelvaBi"));
}

TEST_F(PreviewPageTest, RechargeModeLandsOnTheCurrencyAccountPageAndAsksItToRefresh)
{
    auto account = std::make_shared<ZorbViewController>();
    auto voucher = std::make_shared<xBaseViewController>();
    nav->pushViewController(account, false);
    nav->pushViewController(voucher, false);
    auto page = makePage("https://pay.example.com/MicroPayment/Return?orderNo=1", true);
    open(page);

    EXPECT_EQ(nav->viewControllers(), stackOf({ root, account }));
    EXPECT_EQ(driver.topPage(), account);
    EXPECT_EQ(UserDefaults::standard().stringForKey("refreshKelvaBi"), "1");
    // Written through to the file, where the account page reads it on its next start too.
    UserDefaults::standard().reloadForTests();
    EXPECT_EQ(UserDefaults::standard().stringForKey("refreshKelvaBi"), "1");
}

TEST_F(PreviewPageTest, RechargeModeBackArrowGoesToTheLowestAccountPage)
{
    auto first = std::make_shared<ZorbViewController>();
    auto second = std::make_shared<ZorbViewController>();
    nav->pushViewController(first, false);
    nav->pushViewController(second, false);
    auto page = makePage(kActivity, true);
    open(page);

    driver.tapPoint({ 26, 42 });
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, first }));
    EXPECT_EQ(UserDefaults::standard().stringForKey("refreshKelvaBi"), "1");
}

TEST_F(PreviewPageTest, RechargeModeWithoutAnAccountPagePopsOnePage)
{
    auto middle = std::make_shared<xBaseViewController>();
    nav->pushViewController(middle, false);
    auto page = makePage(kActivity, true);
    open(page);

    page->webView()->simulateNavigation("https://m.example.com/ptw/index");
    driver.drain();
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, middle }));
    EXPECT_FALSE(UserDefaults::standard().hasKey("refreshKelvaBi"));
}

TEST_F(PreviewPageTest, TwoReturnPagesInARowCloseOnlyThisPage)
{
    auto middle = std::make_shared<xBaseViewController>();
    nav->pushViewController(middle, false);
    auto page = makePage(kActivity);
    open(page);

    page->webView()->simulateNavigation("https://pay.example.com/MicroPayment/Return?step=1");
    page->webView()->simulateNavigation("https://pay.example.com/MicroPayment/Return?step=2");
    driver.drain();
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, middle }));
}

TEST_F(PreviewPageTest, UnsafeAddressesAreNotLoaded)
{
    for (const char* address : {
             "",
             "m.example.com/activity/index.html",
             "javascript:window.location='http://evil.example.com'",
             "file:///etc/passwd",
             "weixin://dl/business/?t=http",
             "http:///activity/index.html",
         }) {
        SCOPED_TRACE(address);
        NotificationCenter::defaultCenter().startRecording();
        auto page = makePage(address);
        open(page);
        EXPECT_TRUE(page->webView()->loadedAddresses().empty());
        EXPECT_EQ(page->webView()->requestURL(), "");
        EXPECT_EQ(driver.topPage(), page);
        // Nothing asked, so the indicator was never shown.
        for (auto& name : posted())
            EXPECT_NE(name, "HUD_SHOW_NOTIFICATION");
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PreviewPageTest, LoggedAddressesMaskTheToken)
{
    auto page = makePage(kActivity);
    open(page);
    SystemLog::shared().startCapture();
    page->webView()->simulateNavigation("https://pay.example.com/ev/pay?token=8F3A9C&amount=50");
    auto lines = SystemLog::shared().captured();
    SystemLog::shared().stopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "前端返回地址：-----https://pay.example.com/ev/pay?token=***&amount=50");
}

TEST_F(PreviewPageTest, IndicatorIsHiddenAroundThePageAndAfterAFailedLoad)
{
    WebView::setAutoFinish(false);
    auto page = makePage(kActivity);
    NotificationCenter::defaultCenter().startRecording();
    nav->pushViewController(page, false);
    // The first load shows the indicator as the view loads; will-appear then hides any indicator.
    EXPECT_EQ(posted(), (std::vector<std::string> { "HUD_SHOW_NOTIFICATION", "HUD_HIDDEN_NOTIFICATION" }));

    NotificationCenter::defaultCenter().startRecording();
    ASSERT_TRUE(page->webView()->failLoad(-1009, "offline"));
    EXPECT_EQ(posted(), std::vector<std::string> { "HUD_HIDDEN_NOTIFICATION" });

    NotificationCenter::defaultCenter().startRecording();
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(posted(), std::vector<std::string> { "HUD_HIDDEN_NOTIFICATION" });
}
