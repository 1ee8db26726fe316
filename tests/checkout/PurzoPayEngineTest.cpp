// The wallet's cashier with the real web engine: whatever the cashier's content navigates to, the page's
// loading indicator goes away and a load that ended is not reported failed again later; a cashier that
// loaded logs no failure. Runs under scripts/web_test.sh (a virtual display and PB_WEB_TEST), skipped
// elsewhere.

#include "checkout_fixture.h"

#include "checkout/PurzoPayViewController.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/web_view.h"
#include "support/local_pages.h"
#include "support/web_navigation_cases.h"

#include <gtest/gtest.h>

using namespace checkout_test;
using namespace platform;
using testsupport::waitFor;

namespace {

class WebEngineCashierTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        if (!testsupport::webEngineTestsWanted())
            GTEST_SKIP() << "needs a display and PB_WEB_TEST (scripts/web_test.sh)";
        // Before the page test's own home folder: the engine keeps the folder it starts with.
        testsupport::startEngine();
        CheckoutTest::SetUp();
        WebView::setPhoneLinkHandler([this](const std::string&) { ++calls; });
    }
    void TearDown() override
    {
        WebView::useEngine(false);
        SystemLog::shared().stopCapture();
        if (testsupport::webEngineTestsWanted())
            CheckoutTest::TearDown();
    }

    // The cashier pushed over the confirm order page, as the wallet flow opens it.
    std::shared_ptr<PurzoPayViewController> openCashier(const std::string& address)
    {
        auto nav = show(std::make_shared<StartPage>("ConfirmOrderViewController"));
        // As in the app: the pages draw their own title bars.
        nav->setNavigationBarHidden(true, false);
        auto cashier = std::make_shared<PurzoPayViewController>();
        cashier->discountUrl = address;
        cashier->payflowid = "P1";
        cashier->isFromPurzo = true;
        nav->pushViewController(cashier, false);
        driver.drain();
        return cashier;
    }

    // Turns the loop until the cashier's load has ended and been drawn.
    static bool loaded(const PurzoPayViewController& cashier)
    {
        return waitFor([&] {
            return !cashier.loadingHud()->isShowing() && !cashier.webView()->isLoading() && WebView::busyCount() == 0;
        });
    }

    // The captured lines that report a failed load: all but the addresses the cashier was asked about.
    static std::vector<std::string> loggedFailures()
    {
        std::vector<std::string> failures;
        for (auto& line : SystemLog::shared().captured()) {
            if (line.rfind("前端返回地址：-----", 0) != 0)
                failures.push_back(line);
        }
        return failures;
    }

    int calls { 0 };
};

TEST_F(WebEngineCashierTest, EveryNavigationOfTheCashierEndsItsLoadingIndicatorOnce)
{
    std::unique_ptr<testsupport::LocalPages> pages(testsupport::servedNavigationPages());
    for (const auto& c : testsupport::navigationCases()) {
        SCOPED_TRACE(c.what);
        calls = 0;
        auto cashier = openCashier(pages->url("/start"));
        ASSERT_TRUE(loaded(*cashier));

        SystemLog::shared().startCapture();
        if (c.tap)
            driver.tapPoint(*c.tap);
        else
            cashier->webView()->stringByEvaluatingJavaScriptFromString(c.script);
        // Only the page's own load shows the indicator (which would take the next tap); a frame's
        // navigation, even one that never answers, shows none.
        auto seen = testsupport::whileAsked(c, *cashier->loadingHud());
        ASSERT_TRUE(seen.asked);
        if (!c.loadsPage)
            EXPECT_FALSE(seen.indicatorShown);
        EXPECT_TRUE(waitFor([&] { return !cashier->loadingHud()->isShowing(); }, 1));
        EXPECT_EQ(calls, c.calls);
        // A navigation that ended is not failed again when the request timeout passes.
        driver.advance(Settings::current().requestTimeout() + 1);
        EXPECT_LE(loggedFailures().size(), 1u) << testing::PrintToString(loggedFailures());

        // The cashier still follows its next link.
        driver.tapPoint(testsupport::kNextLinkPoint);
        EXPECT_TRUE(waitFor([&] {
            return cashier->webView()->requestURL() == pages->url("/next") && !cashier->webView()->isLoading()
                && !cashier->loadingHud()->isShowing();
        }, 5));
        SystemLog::shared().stopCapture();
    }
}

TEST_F(WebEngineCashierTest, ACashierThatLoadsLogsNoFailure)
{
    // A data: frame in the cashier's own page, loaded with it.
    testsupport::LocalPages pages({ { "/cashier", testsupport::blockPage(300, "#eeeeee",
        "<iframe src=\"data:text/html,<p>x</p>\" width=\"100\" height=\"50\"></iframe>") } });
    SystemLog::shared().startCapture();
    auto cashier = openCashier(pages.url("/cashier"));
    ASSERT_TRUE(loaded(*cashier));
    // Give a late report the time to come.
    waitFor([] { return false; }, 0.5);
    EXPECT_EQ(loggedFailures(), std::vector<std::string> {});
    EXPECT_FALSE(cashier->loadingHud()->isShowing());
    EXPECT_EQ(cashier->webView()->requestURL(), pages.url("/cashier"));
}

}
