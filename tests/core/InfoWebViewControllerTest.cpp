/*
 * Tests the in-app web page controller through the shared web-page fixture: which of its three
 * addresses it loads, where its web view sits under the title bar, how the back button walks web
 * history before closing, which page closing returns to, how a modally presented page dismisses
 * itself, and the notification sent as it appears. Each test builds an InfoWebViewController, sets
 * its address fields before showing it, then drives taps and the clock through the fixture's
 * driver. Closing is observed through the navigation stack and the "is_add" user default, which
 * only the final close writes.
 */
#include "commodity/S_CommodityDetailVC.h"
#include "core/InfoWebViewController.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/web_view.h"
#include "web_page_fixture.h"

#include <gtest/gtest.h>

using namespace platform;
using test_support::stackOf;

namespace {

class InfoPageTest : public test_support::WebPageTest {
protected:
    // Taps the bar's back arrow, then drains queued work and advances the clock by one transition
    // length, so any pop or dismissal the tap starts has finished before the caller checks the
    // stack or the presented page.
    void back()
    {
        // The back button covers the arrow at the bar's left.
        EXPECT_TRUE(driver.tapPoint({ 26, 42 }).hitView);
        driver.drain();
        driver.advance(ViewController::transitionDuration);
    }

    // Reads the flag the page writes on closing; an empty optional means it was never written,
    // which is what EXPECT_FALSE checks before the close.
    static std::optional<std::string> isAdd() { return UserDefaults::standard().stringForKey("is_add"); }
};

}

TEST_F(InfoPageTest, LoadsTheFirstUsableOfItsThreeAddresses)
{
    struct Case {
        const char* banner;
        const char* pre;
        const char* discount;
        const char* loaded; // "" : the page stays blank
    };
    for (auto& c : std::initializer_list<Case> {
             { "https://m.example.com/banner/1", "https://m.example.com/pre", "https://m.example.com/d", "https://m.example.com/banner/1" },
             { "", "http://m.example.com/pre", "https://m.example.com/d", "http://m.example.com/pre" },
             // A banner address without "http" in it and no second choice: the fallback.
             { "m.example.com/banner/1", "", "https://m.example.com/d", "https://m.example.com/d" },
             // Containing "http" is not enough.
             { "javascript:location='http://evil.example.com'", "https://m.example.com/pre", "", "https://m.example.com/pre" },
             { "ftp://http.example.com/x", "httpdocs/a.html", "https://m.example.com/d", "https://m.example.com/d" },
             // The fallback is checked too.
             { "", "", "file:///etc/passwd", "" },
             { "", "", "", "" },
         }) {
        // Labels any failure with the three inputs of the row being checked.
        SCOPED_TRACE(testing::Message() << c.banner << " | " << c.pre << " | " << c.discount);
        auto page = std::make_shared<InfoWebViewController>();
        page->bannerUrl = c.banner;
        page->preUrl = c.pre;
        page->discountUrl = c.discount;
        open(page);
        EXPECT_EQ(page->chosenAddress(), c.loaded);
        // When an address was chosen, exactly one load of it is expected; an empty choice must
        // leave the web view with no load at all.
        if (*c.loaded)
            EXPECT_EQ(page->webView()->loadedAddresses(), std::vector<std::string> { c.loaded });
        else
            EXPECT_TRUE(page->webView()->loadedAddresses().empty());
        // Returns to the root without animation so every row starts from the same stack.
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(InfoPageTest, WebViewFillsTheScreenBelowTheTitleBar)
{
    struct Case {
        Size screen;
        const char* version;
        Rect frame;
    };
    // From version 7 the web view starts at y 64 and fills the rest of the screen: 480 - 64 = 416
    // and 736 - 64 = 672. On 6.1 it starts at 44 but keeps the 416 height.
    for (auto& c : std::initializer_list<Case> {
             { { 320, 480 }, "7.0", { 0, 64, 320, 416 } },
             { { 414, 736 }, "8.0", { 0, 64, 414, 672 } },
             // Below version 7 the page starts at the top of the screen but keeps the same height.
             { { 320, 480 }, "6.1", { 0, 44, 320, 416 } },
         }) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height << " on " << c.version);
        // Screen size and system version are set before the page is built, so its layout reads the
        // values of this row.
        startScreen(c.screen);
        Device::current().setSystemVersion(c.version);
        auto page = std::make_shared<InfoWebViewController>();
        page->bannerUrl = "https://m.example.com/news/1";
        window->setRootViewController(page);
        // The title label carries the app's name whatever address is loaded.
        EXPECT_EQ(page->titleLabel()->text(), "Pockabell");
        EXPECT_EQ(page->webView()->superview(), page->view());
        EXPECT_EQ(TestDriver::frameInWindow(*page->webView()), c.frame);
    }
}

TEST_F(InfoPageTest, BackStepsThroughTheHistoryBeforeItCloses)
{
    // A page below this one gives closing somewhere to return to, so the final stack { root,
    // middle } shows the page itself was popped.
    auto middle = std::make_shared<xBaseViewController>();
    nav->pushViewController(middle, false);
    auto page = std::make_shared<InfoWebViewController>();
    page->bannerUrl = "https://m.example.com/news/1";
    open(page);
    auto web = page->webView();
    // Each simulated navigation adds a history entry, so after two of them the index is 2, the
    // third of entries 0 to 2.
    ASSERT_TRUE(web->simulateNavigation("https://m.example.com/news/2"));
    driver.drain();
    ASSERT_TRUE(web->simulateNavigation("https://m.example.com/news/3"));
    driver.drain();
    ASSERT_EQ(web->historyIndex(), 2);

    // With history behind it, back steps the web view one entry back, keeps the page on top and
    // leaves the flag unwritten.
    back();
    EXPECT_EQ(web->requestURL(), "https://m.example.com/news/2");
    EXPECT_EQ(driver.topPage(), page);
    EXPECT_FALSE(isAdd());

    back();
    EXPECT_EQ(web->requestURL(), "https://m.example.com/news/1");
    EXPECT_EQ(driver.topPage(), page);
    EXPECT_FALSE(isAdd());

    // Only the closing tells the goods-choosing pages to reload.
    back();
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, middle }));
    EXPECT_EQ(isAdd(), "1");
    // The flag still reads "1" after the defaults are reloaded, so it does not live only in
    // memory.
    UserDefaults::standard().reloadForTests();
    EXPECT_EQ(isAdd(), "1");
}

TEST_F(InfoPageTest, ClosingReturnsToTheLowestCommodityDetailPage)
{
    // The commodity pages' own loads stay open.
    transport->setReply("ProductServer/Product/GetProductById", platform::ScriptedReply::stall());
    // The stack becomes root, lowest, between, higher, confirm, then the page. Closing pops to the
    // lowest commodity detail page, skipping the nearer one and the plain pages above it.
    auto lowest = std::make_shared<S_CommodityDetailVC>();
    auto between = std::make_shared<xBaseViewController>();
    auto higher = std::make_shared<S_CommodityDetailVC>();
    auto confirm = std::make_shared<xBaseViewController>();
    for (auto& p : stackOf({ lowest, between, higher, confirm }))
        nav->pushViewController(p, false);
    auto page = std::make_shared<InfoWebViewController>();
    page->bannerUrl = "https://m.example.com/notice";
    open(page);

    back();
    EXPECT_EQ(nav->viewControllers(), stackOf({ root, lowest }));
    EXPECT_EQ(driver.topPage(), lowest);
}

TEST_F(InfoPageTest, PresentedModallyItDismissesItself)
{
    auto page = std::make_shared<InfoWebViewController>();
    page->discountUrl = "https://m.example.com/push/42";
    // With isDismiss set, closing dismisses the presented page rather than popping the navigation
    // stack.
    page->isDismiss = true;
    page->isHideRightBtn = true;
    // Presented from the root instead of pushed, so the navigation stack stays { root }
    // throughout.
    root->presentViewController(page, true);
    driver.drain();
    driver.advance(ViewController::transitionDuration);
    ASSERT_EQ(driver.presentedPage(), page);
    ASSERT_TRUE(page->webView()->simulateNavigation("https://m.example.com/push/42/more"));
    driver.drain();

    // The first back undoes the "/more" navigation; the page stays presented and the flag stays
    // unwritten.
    back();
    EXPECT_EQ(driver.presentedPage(), page);
    EXPECT_FALSE(isAdd());

    // The second back has no history left, so it dismisses the page and writes the flag as a pop
    // would.
    back();
    EXPECT_FALSE(driver.presentedPage());
    EXPECT_EQ(nav->viewControllers(), stackOf({ root }));
    EXPECT_EQ(isAdd(), "1");
}

TEST_F(InfoPageTest, HidesTheIndicatorWhenItAppears)
{
    auto page = std::make_shared<InfoWebViewController>();
    page->bannerUrl = "https://m.example.com/news/1";
    // Recording starts before the push, so exactly one recorded notification means the appearance
    // posts the indicator-hiding one and nothing else.
    NotificationCenter::defaultCenter().startRecording();
    nav->pushViewController(page, false);
    auto& recorded = NotificationCenter::defaultCenter().recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "HUD_HIDDEN_NOTIFICATION");
    NotificationCenter::defaultCenter().stopRecording();
}
