// The activity page with the real web engine: whatever the page's content navigates to, the page's
// loading indicator goes away, no phone call is placed that the user did not tap, and a page that keeps
// sending itself to a huge phone address costs neither memory nor log. Runs under scripts/web_test.sh (a
// virtual display and PB_WEB_TEST), skipped elsewhere.

#include "core/PreviewViewController.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/web_view.h"
#include "support/local_pages.h"
#include "support/web_navigation_cases.h"
#include "web_page_fixture.h"

#include <gtest/gtest.h>

#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define PREVIEW_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PREVIEW_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef PREVIEW_TEST_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

#include <atomic>
#include <cstdio>
#include <fstream>

using namespace platform;
using test_support::stackOf;
using testsupport::waitFor;

namespace {

// The memory this process holds for its own data, in bytes. With the address sanitizer, the bytes allocated
// and not freed: its resident size also holds the freed blocks it keeps back to catch late uses (up to
// 256 MB, filled at the pace the process frees), which a process that keeps nothing grows through as
// well. Without it, the resident size (VmRSS): the engine's own allocator is invisible to malloc's counts.
std::size_t heldBytes()
{
#ifdef PREVIEW_TEST_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
#endif
}

// While it lives, the log's lines are counted instead of written.
class LogBytes {
public:
    LogBytes()
    {
        cookie_io_functions_t counting {};
        counting.write = [](void* bytes, const char*, std::size_t size) -> ssize_t {
            static_cast<std::atomic<std::size_t>*>(bytes)->fetch_add(size);
            return static_cast<ssize_t>(size);
        };
        m_file = fopencookie(&m_bytes, "w", counting);
        m_previous = SystemLog::shared().output();
        SystemLog::shared().setOutput(m_file);
    }
    ~LogBytes()
    {
        SystemLog::shared().setOutput(m_previous);
        std::fclose(m_file);
    }
    std::size_t written()
    {
        SystemLog::shared().flush();
        return m_bytes;
    }

private:
    std::atomic<std::size_t> m_bytes { 0 };
    std::FILE* m_file { nullptr };
    std::FILE* m_previous { nullptr };
};

class WebEngineActivityPageTest : public test_support::WebPageTest {
protected:
    void SetUp() override
    {
        if (!testsupport::webEngineTestsWanted())
            GTEST_SKIP() << "needs a display and PB_WEB_TEST (scripts/web_test.sh)";
        // Before the page test's own home folder: the engine keeps the folder it starts with.
        testsupport::startEngine();
        WebPageTest::SetUp();
        WebView::setPhoneLinkHandler([this](const std::string&) { ++calls; });
    }
    void TearDown() override
    {
        WebView::useEngine(false);
        SystemLog::shared().stopCapture();
        if (testsupport::webEngineTestsWanted())
            WebPageTest::TearDown();
    }

    std::shared_ptr<PreviewViewController> openActivity(const std::string& address)
    {
        auto page = std::make_shared<PreviewViewController>();
        page->discountUrl = address;
        open(page);
        return page;
    }

    // Turns the loop until the page's load has ended and been drawn.
    static bool loaded(const PreviewViewController& page)
    {
        return waitFor([&] {
            return !page.loadingHud()->isShowing() && !page.webView()->isLoading() && WebView::busyCount() == 0;
        });
    }

    int calls { 0 };
};

TEST_F(WebEngineActivityPageTest, EveryNavigationOfThePageEndsItsLoadingIndicator)
{
    std::unique_ptr<testsupport::LocalPages> pages(testsupport::servedNavigationPages());
    for (const auto& c : testsupport::navigationCases()) {
        SCOPED_TRACE(c.what);
        calls = 0;
        auto page = openActivity(pages->url("/start"));
        ASSERT_TRUE(loaded(*page));

        SystemLog::shared().startCapture();
        if (c.tap)
            driver.tapPoint(*c.tap);
        else
            page->webView()->stringByEvaluatingJavaScriptFromString(c.script);
        // Only the page's own load shows the indicator (which would take the next tap); a frame's
        // navigation, even one that never answers, shows none.
        auto seen = testsupport::whileAsked(c, *page->loadingHud());
        ASSERT_TRUE(seen.asked);
        if (!c.loadsPage)
            EXPECT_FALSE(seen.indicatorShown);
        EXPECT_TRUE(waitFor([&] { return !page->loadingHud()->isShowing(); }, 1));
        EXPECT_EQ(calls, c.calls);

        // The page still follows its next link.
        driver.tapPoint(testsupport::kNextLinkPoint);
        EXPECT_TRUE(waitFor([&] {
            return page->webView()->requestURL() == pages->url("/next") && !page->webView()->isLoading()
                && !page->loadingHud()->isShowing();
        }, 5));
        SystemLog::shared().stopCapture();
        nav->popToRootViewControllerAnimated(false);
        driver.drain();
    }
}

// A page that sends itself to a 100 KB phone address every 10 ms, for 20 seconds. Measured after its
// first 2 seconds, when the engine's own first-use allocations are done: a page that keeps nothing stays
// within a few MB, one that keeps every address grows by hundreds.
TEST_F(WebEngineActivityPageTest, APageCallingAHugePhoneAddressOverAndOverCostsNeitherMemoryNorLog)
{
    testsupport::LocalPages pages({ { "/hostile", testsupport::blockPage(300, "#eeeeee",
        "<script>setInterval(function () { location.href = 'tel:' + '1'.repeat(100000); }, 10);</script>") } });
    LogBytes log;
    // From before the page opens: a first page costs its web view and pictures, not tens of MB.
    const auto heldBefore = static_cast<long long>(heldBytes());
    const auto loggedBefore = static_cast<long long>(log.written());
    auto page = openActivity(pages.url("/hostile"));
    waitFor([] { return false; }, 20);
    const long long grown = static_cast<long long>(heldBytes()) - heldBefore;
    const long long logged = static_cast<long long>(log.written()) - loggedBefore;
    RecordProperty("held_growth_bytes", std::to_string(grown));
    RecordProperty("log_bytes", std::to_string(logged));
    std::cout << "held growth " << grown << " bytes, log " << logged << " bytes\n";

    ASSERT_GT(heldBefore, 0);
    EXPECT_LE(grown, 8ll * 1024 * 1024);
    EXPECT_LE(logged, 4ll * 1024 * 1024);
    EXPECT_EQ(calls, 0);

    // The back arrow still leads home.
    driver.tapPoint({ 26, 42 });
    driver.advance(ViewController::transitionDuration);
    driver.drain();
    EXPECT_EQ(nav->viewControllers(), stackOf({ root }));
}

}
