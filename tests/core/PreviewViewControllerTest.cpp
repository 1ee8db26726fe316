/*
 * Tests PreviewViewController, the page that shows discountUrl in a web view, under WebPageTest's
 * navigation stack, scripted transport and test driver. makePage only sets the address and the
 * recharge flag; each test then opens or pushes the page itself. posted reads the names the
 * notification center recorded since recording last started. The cases cover layout, the share
 * button and share content, navigations that load, close the page or are refused, recharge mode
 * returning to a ZorbViewController with the refreshKelvaBi flag, refused start addresses, masking
 * and clipping of logged addresses, and the loading indicator.
 */
#include "core/PreviewViewController.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress_hud.h"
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

// The usual start address; tests check it only through history and requestURL.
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

    // Notification names in the order they were posted.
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
    // On a 375 by 667 screen with the bar hidden, the page draws its own 64-high title bar, so the
    // content is 667 − 64 = 603 high from y 64.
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
    // Paging is on but scrolling is off; the web view fills the scroll view.
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_FALSE(scroll->isScrollEnabled());
    auto web = page->webView();
    EXPECT_EQ(web->superview(), scroll);
    EXPECT_EQ(web->frame(), (Rect { 0, 0, 375, 603 }));
    EXPECT_TRUE(web->scalesPageToFit());
    EXPECT_EQ(web->dataDetectorTypes(), DataDetectorTypes::All);
    // The history holds only the start address, once.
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
            // The share icon and its button are the title bar's subviews at x 274.
            if (v->frame().x != 274)
                continue;
            if (auto b = std::dynamic_pointer_cast<Button>(v))
                button = b;
            else if (auto i = std::dynamic_pointer_cast<ImageView>(v))
                icon = i;
        }
        // Without a share address neither the icon nor the button is added.
        if (*shareUrl == '\0') {
            EXPECT_FALSE(icon);
            EXPECT_FALSE(button);
            continue;
        }
        ASSERT_TRUE(icon && button);
        // A 21 by 21 icon at y 10 inside a 40 by 40 button at y 2; the icon has a real image, not
        // a placeholder.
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
    // The title joins the shared store's name, fixed text and m_activityName; url is m_shareUrl,
    // and productId and rebates are "0".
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
    // Product-detail addresses are refused without closing; the two payment-return addresses and
    // /ptw/index close the page. The checks are case-sensitive substrings, so lower-case
    // micropayment/return or a capitalised Tessaly path loads like any other page.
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

        // simulateNavigation returns whether the web view let the load go ahead.
        EXPECT_EQ(page->webView()->simulateNavigation(c.address), c.loads);
        // The page's own indicator shows while an allowed page loads, never for a refused one.
        EXPECT_EQ(page->loadingHud()->isShowing(), c.loads);
        // Draining and then advancing one transition lets any pop finish before the checks.
        driver.drain();
        driver.advance(ViewController::transitionDuration);
        EXPECT_FALSE(page->loadingHud()->isShowing());

        // The app's indicator is only hidden (when the page has gone), never shown.
        std::vector<std::string> expected;
        // Only a navigation that closes the page posts the hidden notification.
        if (c.closes)
            expected.push_back("HUD_HIDDEN_NOTIFICATION");
        EXPECT_EQ(posted(), expected);
        // A refused navigation leaves requestURL at the start address.
        EXPECT_EQ(page->webView()->requestURL(), c.loads ? c.address : kActivity);
        EXPECT_EQ(driver.topPage(), c.closes ? std::static_pointer_cast<ViewController>(root) : page);
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PreviewPageTest, ClosesItselfWhenItOpensOnAPaymentReturnPage)
{
    // The middle page gives the pop somewhere to land other than root.
    auto middle = std::make_shared<xBaseViewController>();
    nav->pushViewController(middle, false);
    auto page = makePage("https://pay.example.com/MicroPayment/Return?orderNo=20260101");
    open(page);

    // Opening straight on a payment-return address loads nothing, and the page is pushed and then
    // popped at once.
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
    // The scripted balance reply lets the account page's refresh succeed.
    transport->setReply("PayServer/ZorbPay/GetCurrentZorbBalance", ScriptedReply::text(R"({"ResultCode":1000,"Data":"60.00"})"));
    auto account = std::make_shared<ZorbViewController>();
    auto voucher = std::make_shared<xBaseViewController>();
    nav->pushViewController(account, false);
    nav->pushViewController(voucher, false);
    driver.drain();
    // Counting before the page opens leaves only the request the refresh causes.
    const auto balanceRequests = transport->requestsTo("GetCurrentZorbBalance").size();
    auto page = makePage("https://pay.example.com/MicroPayment/Return?orderNo=1", true);
    open(page);
    driver.drain();

    // The pop goes past the voucher page to the account page under it.
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, account }));
    EXPECT_EQ(driver.topPage(), account);
    // The account page took the request to refresh: one balance request, and the flag is down again,
    // also in the file.
    EXPECT_EQ(transport->requestsTo("GetCurrentZorbBalance").size(), balanceRequests + 1);
    EXPECT_EQ(UserDefaults::standard().stringForKey("refreshKelvaBi"), "0");
    // Reloading the defaults shows the "0" was written to the file, not just kept in memory.
    UserDefaults::standard().reloadForTests();
    EXPECT_EQ(UserDefaults::standard().stringForKey("refreshKelvaBi"), "0");
}

TEST_F(PreviewPageTest, RechargeModeBackArrowGoesToTheLowestAccountPage)
{
    transport->setReply("PayServer/ZorbPay/GetCurrentZorbBalance", ScriptedReply::text(R"({"ResultCode":1000,"Data":"60.00"})"));
    auto first = std::make_shared<ZorbViewController>();
    auto second = std::make_shared<ZorbViewController>();
    nav->pushViewController(first, false);
    nav->pushViewController(second, false);
    auto page = makePage(kActivity, true);
    open(page);
    driver.drain();

    // The back arrow, with two account pages stacked, pops back to the lower one, first. Its
    // refresh stores the scripted balance "60.00" in m_zorbyue.
    driver.tapPoint({ 26, 42 });
    driver.advance(ViewController::transitionDuration);
    driver.drain();
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, first }));
    // The lowest account page was asked to refresh and did.
    EXPECT_EQ(UserDefaults::standard().stringForKey("refreshKelvaBi"), "0");
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_zorbyue, "60.00");
}

TEST_F(PreviewPageTest, RechargeModeWithoutAnAccountPagePopsOnePage)
{
    auto middle = std::make_shared<xBaseViewController>();
    nav->pushViewController(middle, false);
    auto page = makePage(kActivity, true);
    open(page);

    // In recharge mode with no account page in the stack, a closing navigation pops only this
    // page, and refreshKelvaBi is never written.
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

    // The second return navigation comes while the first pop is pending; only this page is
    // removed, and middle stays.
    page->webView()->simulateNavigation("https://pay.example.com/MicroPayment/Return?step=1");
    page->webView()->simulateNavigation("https://pay.example.com/MicroPayment/Return?step=2");
    driver.drain();
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, middle }));
}

TEST_F(PreviewPageTest, UnsafeAddressesAreNotLoaded)
{
    // An empty address, one with no scheme, non-http schemes and an http address with no host are
    // not loaded, and the page stays on top.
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
        EXPECT_FALSE(page->loadingHud()->isShowing());
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PreviewPageTest, LoggedAddressesMaskTheToken)
{
    auto page = makePage(kActivity);
    open(page);
    SystemLog::shared().startCapture();
    // The token value is replaced by *** in the logged line; the rest of the address stays as it
    // is.
    page->webView()->simulateNavigation("https://pay.example.com/ev/pay?token=8F3A9C&amount=50");
    auto lines = SystemLog::shared().captured();
    SystemLog::shared().stopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "前端返回地址：-----https://pay.example.com/ev/pay?token=***&amount=50");
}

TEST_F(PreviewPageTest, AHugeAddressIsLoggedClippedWithItsLength)
{
    auto page = makePage(kActivity);
    open(page);
    const std::string head = "https://pay.example.com/ev/pay?token=8F3A9C&q=";
    // The head is 46 characters, so the address is 46 + 102400 = 102446 bytes long. The line keeps
    // kClipBytes minus 46 'x's, so clipping counts the bytes of the address before masking, then
    // adds "…" and the full length.
    const std::string address = head + std::string(100 * 1024, 'x');
    SystemLog::shared().startCapture();
    page->webView()->simulateNavigation(address);
    auto lines = SystemLog::shared().captured();
    SystemLog::shared().stopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "前端返回地址：-----https://pay.example.com/ev/pay?token=***&q="
            + std::string(SystemLog::kClipBytes - head.size(), 'x') + "…(" + std::to_string(address.size()) + " bytes)");
}

TEST_F(PreviewPageTest, LoadingIndicatorCoversTheContentUntilTheLoadEnds)
{
    // With auto-finish off, a load stays pending until finishLoad or failLoad is called.
    WebView::setAutoFinish(false);
    auto page = makePage(kActivity);
    NotificationCenter::defaultCenter().startRecording();
    // Pushed directly rather than opened, so the indicator can be checked while the first load is
    // still pending. Will-appear posts the hidden notification once.
    nav->pushViewController(page, false);
    // The page's indicator sits on its content, below the title bar; will-appear hides any app indicator
    // left by the page that opened this one.
    auto hud = page->loadingHud();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->superview(), page->contentView());
    EXPECT_EQ(TestDriver::frameInWindow(*hud).y, 64);
    EXPECT_EQ(posted(), std::vector<std::string> { "HUD_HIDDEN_NOTIFICATION" });

    // Both ends of a load hide it.
    ASSERT_TRUE(page->webView()->failLoad(-1009, "offline"));
    EXPECT_FALSE(hud->isShowing());
    page->webView()->simulateNavigation("https://m.example.com/activity/list.html");
    EXPECT_TRUE(hud->isShowing());
    ASSERT_TRUE(page->webView()->finishLoad());
    EXPECT_FALSE(hud->isShowing());

    NotificationCenter::defaultCenter().startRecording();
    // Popping the page posts the hidden notification again.
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(posted(), std::vector<std::string> { "HUD_HIDDEN_NOTIFICATION" });
}

TEST_F(PreviewPageTest, BackArrowLeavesWhileThePageIsLoading)
{
    WebView::setAutoFinish(false);
    auto middle = std::make_shared<xBaseViewController>();
    nav->pushViewController(middle, false);
    auto page = makePage(kActivity);
    open(page);
    ASSERT_TRUE(page->webView()->isLoading());
    ASSERT_TRUE(page->loadingHud()->isShowing());

    // The back arrow at 26,42 pops the page even though its load never ended.
    driver.tapPoint({ 26, 42 });
    driver.advance(ViewController::transitionDuration);
    driver.drain();
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, middle }));
}

TEST_F(PreviewPageTest, APhoneLinkEndsItsLoadingAndLeavesThePageAsItWas)
{
    auto page = makePage(kActivity);
    open(page);
    std::vector<std::string> numbers;
    WebView::setPhoneLinkHandler([&](const std::string& number) { numbers.push_back(number); });

    // A tel: link is refused as a navigation; the handler gets the text after "tel:", the
    // indicator stays hidden, the address is unchanged and the page stays on top.
    EXPECT_FALSE(page->webView()->simulateNavigation("tel:400-820-8820"));
    driver.drain();
    EXPECT_EQ(numbers, std::vector<std::string> { "400-820-8820" });
    EXPECT_FALSE(page->loadingHud()->isShowing());
    EXPECT_EQ(page->webView()->requestURL(), kActivity);
    EXPECT_EQ(driver.topPage(), page);
}
