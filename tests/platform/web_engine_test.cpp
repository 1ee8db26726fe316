// The web view with the real engine on a display: pages served from inside the test load, draw, answer
// scripts, ask the delegate with the right kind of navigation, fail when nothing answers, walk their
// history and take clicks, drags and typed text. scripts/web_test.sh runs them under Xvfb with PB_WEB_TEST
// set; elsewhere they are skipped (see tests/support/local_pages.h).

#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/testing/process_tree.h"
#include "platform/ui/graphics.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch.h"
#include "platform/ui/web_engine.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"
#include "support/local_pages.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

using namespace platform;
using testsupport::blockPage;
using testsupport::waitFor;

namespace {

struct Navigation {
    std::string url;
    WebViewNavigationType type;
};

class Recorder : public WebViewDelegate {
public:
    bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType type) override
    {
        asked.push_back({ url, type });
        return refused.empty() || url.find(refused) == std::string::npos;
    }
    void webViewDidStartLoad(WebView&) override
    {
        ++started;
        lastHeard = "start";
    }
    void webViewDidFinishLoad(WebView&) override
    {
        ++finished;
        lastHeard = "finish";
    }
    void didFailLoadWithError(WebView&, const WebLoadError& error) override
    {
        failures.push_back(error);
        lastHeard = "fail";
    }

    std::vector<Navigation> asked;
    std::string refused;
    int started { 0 };
    int finished { 0 };
    std::vector<WebLoadError> failures;
    std::string lastHeard;
};

// An address on 127.0.0.1 where nothing listens: a port that was free a moment ago.
std::string closedPortAddress()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// The engine's web processes running below this one (inside the sandbox's own processes).
std::vector<pid_t> webProcesses() { return processtree::webProcesses(getpid()); }

// Whether a process runs (one that has ended but is not reaped yet runs nothing).
bool processExists(pid_t pid) { return processtree::of(pid).processes > 0; }

// Links and a form filling the top of the page, each 100 CSS pixels high, then a long block.
const std::string kLinksPage = blockPage(2000, "#eeeeee",
    "<a href=\"/short\" style=\"display:block;height:100px\">下一页</a>"
    "<form action=\"/short\" method=\"get\" style=\"margin:0\"><input name=\"q\" id=\"q\" style=\"display:block;"
    "height:100px;width:300px\"><button type=\"submit\" style=\"display:block;height:100px;width:300px\">提交</button>"
    "</form>");

// Links to addresses the engine does not load, each 100 CSS pixels high.
const std::string kOtherSchemesPage = blockPage(300, "#eeeeee",
    "<a href=\"tel:400-820-8820\" style=\"display:block;height:100px\">客服电话</a>"
    "<a href=\"weixin://dl/business/?t=1\" style=\"display:block;height:100px\">微信</a>"
    "<a href=\"data:text/plain,hello\" style=\"display:block;height:100px\">资料</a>");

// An in-page link to the top filling the first 100 CSS pixels, then a link to another page.
const std::string kAnchorsPage = blockPage(1000, "#eeeeee",
    "<a id=\"top\" href=\"#top\" style=\"display:block;height:100px\">顶部</a>"
    "<a href=\"/short\" style=\"display:block;height:100px\">下一页</a>");

class WebEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::webEngineTestsWanted())
            return;
        testsupport::startEngine();
        s_pages = new testsupport::LocalPages({
            { "/tall", blockPage(1500, "#cc2222") },
            { "/short", blockPage(300) },
            { "/refused", blockPage(200) },
            { "/links", kLinksPage },
            { "/other-schemes", kOtherSchemesPage },
            { "/stalled", blockPage(300, "#eeeeee", "<img src=\"/never.png\" width=\"10\" height=\"10\">") },
            { "/anchors", kAnchorsPage },
            { "/data-frame", blockPage(300, "#eeeeee", "<iframe src=\"data:text/html,hi\" width=\"10\" height=\"10\"></iframe>") },
        }, { "/never.png" },
            {
                { "/to-tel", "tel:400-820-8820" },
                { "/to-app", "weixin://dl/business/?t=1" },
                { "/to-refused", "/refused" },
            });
    }
    static void TearDownTestSuite()
    {
        delete s_pages;
        s_pages = nullptr;
    }

    void SetUp() override
    {
        if (!testsupport::webEngineTestsWanted())
            GTEST_SKIP() << "needs a display and PB_WEB_TEST (scripts/web_test.sh)";
        Screen::main().setSize({ 375, 667 });
        WebView::useEngine(true);
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        web = std::make_shared<WebView>(Rect { 0, 0, 375, 600 });
        web->setDelegate(recorder);
        window->addSubview(web);
    }
    void TearDown() override
    {
        web.reset();
        window.reset();
        WebView::useEngine(false);
        WebView::setPhoneLinkHandler(nullptr);
        Settings::clearOverrideForTests("request_timeout");
    }

    static std::string url(const std::string& path) { return s_pages->url(path); }

    bool loadAndWait(const std::string& address)
    {
        int before = recorder->finished;
        web->loadRequest(address);
        return waitFor([&] { return recorder->finished > before; }) && waitFor([] { return WebView::busyCount() == 0; });
    }

    // A second web view in the window with the page at `path` loaded; null when it did not load.
    std::shared_ptr<WebView> secondViewShowing(const std::string& path)
    {
        auto other = std::make_shared<WebView>(Rect { 0, 0, 375, 300 });
        auto otherRecorder = std::make_shared<Recorder>();
        other->setDelegate(otherRecorder);
        window->addSubview(other);
        other->loadRequest(url(path));
        bool loaded = waitFor([&] { return otherRecorder->finished > 0 && WebView::busyCount() == 0; });
        return loaded ? other : nullptr;
    }

    // The picture the view draws, or null.
    std::shared_ptr<const Image> drawnPicture()
    {
        Graphics graphics;
        web->drawRect(graphics, web->bounds());
        for (auto& op : graphics.ops()) {
            if (op.kind == DrawOp::Kind::Image)
                return op.image;
        }
        return nullptr;
    }

    static inline testsupport::LocalPages* s_pages { nullptr };
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<Window> window;
    std::shared_ptr<WebView> web;
};

TEST_F(WebEngineTest, APageLoadsDrawsAndAnswersScripts)
{
    ASSERT_TRUE(loadAndWait(url("/tall")));
    ASSERT_TRUE(web->hasEngine());
    EXPECT_EQ(recorder->started, recorder->finished);
    EXPECT_TRUE(recorder->failures.empty());
    EXPECT_EQ(web->requestURL(), url("/tall"));
    EXPECT_FALSE(web->isLoading());

    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "1500");
    // No value, an exception and a syntax error all read as empty text.
    for (const char* script : { "undefined", "null", "throw new Error('x')", "((" })
        EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(script), "") << script;
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("'页' + (1 + 1)"), "页2");

    // The view draws the page's picture at the screen's scale: the red block fills it.
    auto picture = drawnPicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(375 * Screen::main().scale()));
    EXPECT_EQ(picture->pixelHeight(), static_cast<int>(600 * Screen::main().scale()));
    Color pixel = picture->pixelColor(100, 100);
    EXPECT_NEAR(pixel.r, 0.8, 0.02);
    EXPECT_NEAR(pixel.g, 0.133, 0.02);
}

TEST_F(WebEngineTest, RefusedAndUnsupportedAddressesNeverLoad)
{
    recorder->refused = "/refused";
    web->loadRequest(url("/refused"));
    ASSERT_TRUE(waitFor([&] { return !recorder->asked.empty(); }));
    // Give a wrongly started load the time to show.
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(recorder->started, 0);
    EXPECT_EQ(recorder->finished, 0);
    EXPECT_TRUE(recorder->failures.empty());

    // An address of another scheme is asked about but fails instead of reaching the engine.
    for (std::string address : { "file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)" }) {
        recorder->failures.clear();
        web->loadRequest(address);
        ASSERT_EQ(recorder->failures.size(), 1u) << address;
        EXPECT_EQ(recorder->failures[0].code, WebView::kUnsupportedAddress) << address;
    }
    EXPECT_EQ(recorder->finished, 0);
}

TEST_F(WebEngineTest, ClicksInThePageAskWithTheirKindOfNavigation)
{
    struct Case {
        Point tap;
        WebViewNavigationType type;
        std::string address;
    };
    // The link, then the form's button (points of the view = CSS pixels here).
    const Case cases[] = {
        { { 50, 50 }, WebViewNavigationType::LinkClicked, "/short" },
        { { 50, 250 }, WebViewNavigationType::FormSubmitted, "/short?q=" },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(loadAndWait(url("/links")));
        recorder->asked.clear();
        int before = recorder->finished;
        tapAt(*window, c.tap);
        ASSERT_TRUE(waitFor([&] { return recorder->finished > before; })) << c.address;
        ASSERT_FALSE(recorder->asked.empty());
        EXPECT_EQ(recorder->asked[0].url, url(c.address));
        EXPECT_EQ(recorder->asked[0].type, c.type) << c.address;
    }
}

TEST_F(WebEngineTest, TypedTextGoesToTheClickedField)
{
    ASSERT_TRUE(loadAndWait(url("/links")));
    tapAt(*window, { 50, 150 });
    EXPECT_EQ(WebView::focusedWebView(), web);
    ASSERT_TRUE(waitFor([&] { return web->stringByEvaluatingJavaScriptFromString("document.activeElement.id") == "q"; }));
    web->typeText("手机 12");
    web->pressKey(WebKey::Backspace);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.getElementById('q').value"), "手机 1");
    // Return in a form's field sends the form.
    recorder->asked.clear();
    web->pressKey(WebKey::Enter);
    ASSERT_TRUE(waitFor([&] { return !recorder->asked.empty(); }));
    EXPECT_EQ(recorder->asked[0].type, WebViewNavigationType::FormSubmitted);
}

TEST_F(WebEngineTest, DragsScrollThePageUnlessItsScrollingIsOff)
{
    ASSERT_TRUE(loadAndWait(url("/tall")));
    dispatchTouch(*window, { { 100, 400 }, { { 100, 350 }, { 100, 300 } }, { 100, 300 }, 0, 1, false });
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("window.scrollY"), "100");
    EXPECT_TRUE(web->scrollContentBy(0, 50));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("window.scrollY"), "150");

    web->setScrollEnabled(false);
    EXPECT_FALSE(web->scrollContentBy(0, 50));
    dispatchTouch(*window, { { 100, 400 }, { { 100, 300 } }, { 100, 300 }, 0, 1, false });
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("window.scrollY"), "150");
}

TEST_F(WebEngineTest, AClosedPortFailsTheLoad)
{
    web->loadRequest(closedPortAddress() + "/");
    ASSERT_TRUE(waitFor([&] { return !recorder->failures.empty(); }));
    EXPECT_EQ(recorder->finished, 0);
    EXPECT_FALSE(recorder->failures[0].description.empty());
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebEngineTest, BackAndForwardWalkTheHistory)
{
    EXPECT_FALSE(web->canGoBack());
    ASSERT_TRUE(loadAndWait(url("/tall")));
    ASSERT_TRUE(loadAndWait(url("/short")));
    ASSERT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    recorder->asked.clear();
    int before = recorder->finished;
    web->goBack();
    ASSERT_TRUE(waitFor([&] { return recorder->finished > before; }));
    EXPECT_EQ(web->requestURL(), url("/tall"));
    ASSERT_FALSE(recorder->asked.empty());
    EXPECT_EQ(recorder->asked[0].type, WebViewNavigationType::BackForward);
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());

    before = recorder->finished;
    web->goForward();
    ASSERT_TRUE(waitFor([&] { return recorder->finished > before; }));
    EXPECT_EQ(web->requestURL(), url("/short"));

    recorder->asked.clear();
    before = recorder->finished;
    web->reload();
    ASSERT_TRUE(waitFor([&] { return recorder->finished > before; }));
    ASSERT_FALSE(recorder->asked.empty());
    EXPECT_EQ(recorder->asked[0].type, WebViewNavigationType::Reload);
}

TEST_F(WebEngineTest, StopDropsTheLoadSilently)
{
    web->loadRequest(url("/tall"));
    ASSERT_TRUE(waitFor([&] { return recorder->started > 0; }));
    web->stopLoading();
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_TRUE(recorder->failures.empty());
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebEngineTest, CookiesAndStorageStayWithTheOwner)
{
    ASSERT_TRUE(loadAndWait(url("/short")));
    web->stringByEvaluatingJavaScriptFromString("document.cookie='a=1; max-age=3600'; localStorage.setItem('k','v'); 1");
    std::string data = files::join(testsupport::useEngineHome(), "Library/WebKit");
    struct stat info {};
    ASSERT_EQ(stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(files::join(data, "cookies.sqlite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}

TEST_F(WebEngineTest, LinksTheEngineDoesNotLoadEndAtOnce)
{
    std::vector<std::string> numbers;
    WebView::setPhoneLinkHandler([&](const std::string& number) { numbers.push_back(number); });
    struct Case {
        Point tap;
        std::string address;
        // Another app's address fails as not loaded; content of the page's own making loads nothing and
        // finishes.
        bool fails;
    };
    const Case cases[] = {
        { { 50, 50 }, "tel:400-820-8820", true },
        { { 50, 150 }, "weixin://dl/business/?t=1", true },
        { { 50, 250 }, "data:text/plain,hello", false },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(loadAndWait(url("/other-schemes")));
        recorder->asked.clear();
        recorder->failures.clear();
        int started = recorder->started;
        int finished = recorder->finished;
        tapAt(*window, c.tap);
        // Whatever the delegate shows for an allowed navigation goes away again: it starts and ends.
        ASSERT_TRUE(waitFor([&] { return !recorder->failures.empty() || recorder->finished > finished; })) << c.address;
        ASSERT_FALSE(recorder->asked.empty());
        EXPECT_EQ(recorder->asked.back().url, c.address);
        if (c.fails) {
            ASSERT_EQ(recorder->failures.size(), 1u) << c.address;
            EXPECT_EQ(recorder->failures[0].code, WebView::kUnsupportedAddress) << c.address;
        } else {
            EXPECT_TRUE(recorder->failures.empty()) << c.address;
        }
        EXPECT_EQ(recorder->started, started + 1) << c.address;
        EXPECT_EQ(web->requestURL(), url("/other-schemes"));
        EXPECT_FALSE(web->isLoading());
    }
    EXPECT_EQ(numbers, std::vector<std::string> { "400-820-8820" });
}

TEST_F(WebEngineTest, ALoadThatDoesNotEndInTimeFailsAsATimeOut)
{
    Settings::overrideForTests("request_timeout", 1);
    web->loadRequest(url("/stalled"));
    ASSERT_TRUE(waitFor([&] { return recorder->started > 0; }));
    // Until its first picture the page is white: no placeholder text with its address.
    Graphics graphics;
    web->drawRect(graphics, web->bounds());
    for (auto& op : graphics.ops())
        EXPECT_NE(op.kind, DrawOp::Kind::Text);

    ASSERT_TRUE(waitFor([&] { return !recorder->failures.empty(); }, 30));
    EXPECT_EQ(recorder->failures[0].code, WebView::kTimedOut);
    EXPECT_TRUE(waitFor([&] { return !web->isLoading(); }, 20));
    // The engine's own end of the given-up load is not reported.
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(recorder->failures.size(), 1u);
    EXPECT_EQ(recorder->finished, 0);
}

TEST_F(WebEngineTest, WebViewsShareOneWebProcessThatOutlivesThem)
{
    ASSERT_TRUE(loadAndWait(url("/tall")));
    auto other = secondViewShowing("/short");
    ASSERT_TRUE(other);
    auto shared = webProcesses();
    ASSERT_EQ(shared.size(), 1u);
    // Each view still shows its own page.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "1500");
    EXPECT_EQ(other->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "300");

    // With every view gone, the next one's page is shown by the same process.
    other->removeFromSuperview();
    other.reset();
    web->removeFromSuperview();
    web.reset();
    web = std::make_shared<WebView>(Rect { 0, 0, 375, 600 });
    web->setDelegate(recorder);
    window->addSubview(web);
    ASSERT_TRUE(loadAndWait(url("/short")));
    EXPECT_EQ(webProcesses(), shared);
}

TEST_F(WebEngineTest, APageShowsBeforeItsLoadEnds)
{
    // A page whose image is held back until the test lets it go: the load cannot end before that.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    httplib::Server server;
    const std::string text(400, 'x');
    server.Get("/held-page", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(blockPage(600, "#cc2222", "<p style=\"margin:0;height:40px;overflow:hidden\">" + text
                                 + "</p><img src=\"/held-image\" width=\"10\" height=\"10\">"),
            "text/html; charset=utf-8");
    });
    server.Get("/held-image", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
        response.status = 404;
    });
    server.set_keep_alive_timeout(1);
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    auto release = [&] {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    };

    web->loadRequest("http://127.0.0.1:" + std::to_string(port) + "/held-page");
    bool shown = waitFor([&] {
        auto picture = drawnPicture();
        return picture && picture->pixelColor(100, 200).r > 0.7 && picture->pixelColor(100, 200).g < 0.3;
    });
    bool loading = web->isLoading();
    int finished = recorder->finished;
    release();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(loading);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(waitFor([&] { return recorder->finished > 0; }));
    server.stop();
    serving.join();
}

TEST_F(WebEngineTest, AfterTheWebProcessDiesPagesLoadAgainInOneNewProcess)
{
    ASSERT_TRUE(loadAndWait(url("/short")));
    auto before = webProcesses();
    ASSERT_EQ(before.size(), 1u);
    int started = recorder->started;
    ASSERT_EQ(kill(before[0], SIGKILL), 0);
    // The view that lost its page loads it again, then another, and a new view joins it in one new process.
    ASSERT_TRUE(waitFor([&] { return recorder->started > started && recorder->finished == recorder->started; }));
    ASSERT_TRUE(loadAndWait(url("/tall")));
    auto other = secondViewShowing("/short");
    ASSERT_TRUE(other);
    auto after = webProcesses();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after, before);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "1500");
}

namespace {

// What one navigation reported: loads started, finished and failed.
struct Ends {
    int started { 0 };
    int finished { 0 };
    int failed { 0 };
    bool operator==(const Ends&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ends& ends)
{
    return out << "started " << ends.started << ", finished " << ends.finished << ", failed " << ends.failed;
}

}

// Navigations that load nothing of the page, or are cut short, end for the page at once and once: a
// delegate that shows an indicator while a navigation it allowed is under way never keeps it.
TEST_F(WebEngineTest, EveryNavigationThePageAllowsEndsAtOnceAndOnce)
{
    std::vector<std::string> numbers;
    WebView::setPhoneLinkHandler([&](const std::string& number) { numbers.push_back(number); });
    const std::string addFrame = "var f=document.createElement('iframe');f.src=%s;document.body.appendChild(f);0";
    auto frameScript = [&](const std::string& source) {
        std::string script = addFrame;
        script.replace(script.find("%s"), 2, source);
        return script;
    };
    struct Case {
        const char* what;
        // A script run in the page, or else an address loaded.
        std::string script;
        std::string load;
        // Whether the delegate is asked, and what it hears after.
        bool asked;
        Ends ends;
    };
    const Case cases[] = {
        { "in-page link", "document.getElementById('top').click();0", "", true, { 1, 1, 0 } },
        { "location.hash", "location.hash='#screen2';0", "", true, { 1, 1, 0 } },
        { "pushState", "history.pushState({},'','/anchors/pushed');0", "", false, {} },
        { "replaceState", "history.replaceState({},'','/anchors/replaced');0", "", false, {} },
        { "frame added after the load", frameScript("'/short'"), "", true, { 1, 1, 0 } },
        { "data: frame", frameScript("'data:text/html,hi'"), "", true, { 1, 1, 0 } },
        { "blob: frame", frameScript("URL.createObjectURL(new Blob(['x'],{type:'text/html'}))"), "", true, { 1, 1, 0 } },
        { "about: frame", frameScript("'about:blank'"), "", true, { 1, 1, 0 } },
        { "another app's frame", frameScript("'weixin://dl/business/?t=1'"), "", true, { 1, 0, 1 } },
        { "main-frame about:", "location.href='about:blank';0", "", true, { 1, 1, 0 } },
        { "redirect to tel:", "", "/to-tel", true, { 1, 0, 1 } },
        { "redirect to another app", "", "/to-app", true, { 1, 0, 1 } },
        { "redirect the page refuses", "", "/to-refused", true, { 1, 0, 1 } },
    };
    recorder->refused = "/refused";
    // A second failure one time-out later would show within the wait below. (The page itself loads with the
    // usual time-out: a busy machine may take longer than that to load it.)
    constexpr double kShortTimeout = 3;
    for (const auto& c : cases) {
        Settings::clearOverrideForTests("request_timeout");
        ASSERT_TRUE(loadAndWait(url("/anchors"))) << c.what;
        Settings::overrideForTests("request_timeout", kShortTimeout);
        recorder->asked.clear();
        recorder->failures.clear();
        Ends before { recorder->started, recorder->finished, 0 };
        if (!c.script.empty())
            web->stringByEvaluatingJavaScriptFromString(c.script);
        else
            web->loadRequest(url(c.load));
        auto seen = [&] {
            return Ends { recorder->started - before.started, recorder->finished - before.finished,
                static_cast<int>(recorder->failures.size()) };
        };
        waitFor([&] { return seen() == c.ends; }, 20);
        // Then nothing more: no second end, also not when a load's time-out would have passed.
        RunLoop::main().runUntil([] { return false; }, c.load.empty() ? 0.3 : kShortTimeout + 0.2);
        EXPECT_EQ(seen(), c.ends) << c.what;
        // The first address asked is the page's own for a load.
        EXPECT_EQ(recorder->asked.size() > (c.load.empty() ? 0u : 1u), c.asked) << c.what;
        EXPECT_FALSE(web->isLoading()) << c.what;
        if (c.ends.failed)
            EXPECT_EQ(recorder->failures[0].code == WebView::kUnsupportedAddress, c.load != "/to-refused") << c.what;
    }
    // Nothing of it was the user's tap: no call.
    EXPECT_TRUE(numbers.empty());
}

TEST_F(WebEngineTest, AfterAnInPageLinkTheNextLinkStillLoads)
{
    ASSERT_TRUE(loadAndWait(url("/anchors")));
    int finished = recorder->finished;
    tapAt(*window, { 50, 50 });
    ASSERT_TRUE(waitFor([&] { return recorder->finished > finished; }));
    EXPECT_EQ(recorder->started, recorder->finished);

    finished = recorder->finished;
    tapAt(*window, { 50, 150 });
    ASSERT_TRUE(waitFor([&] { return recorder->finished > finished && web->requestURL() == url("/short"); }));
    EXPECT_TRUE(recorder->failures.empty());
}

TEST_F(WebEngineTest, AFrameInAPageThatLoadsNeitherStartsNorEndsItsLoad)
{
    ASSERT_TRUE(loadAndWait(url("/data-frame")));
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(recorder->started, 1);
    EXPECT_EQ(recorder->finished, 1);
    EXPECT_TRUE(recorder->failures.empty());
}

TEST_F(WebEngineTest, OnlyTheUsersTapPlacesACall)
{
    std::vector<std::string> numbers;
    WebView::setPhoneLinkHandler([&](const std::string& number) { numbers.push_back(number); });
    ASSERT_TRUE(loadAndWait(url("/other-schemes")));
    // The page dials by itself: once at once, once later from a timer.
    web->stringByEvaluatingJavaScriptFromString("location.href='tel:110';0");
    web->stringByEvaluatingJavaScriptFromString("setTimeout(function(){location.href='tel:120'},10);0");
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_TRUE(numbers.empty());

    // One tap, one call; a page that dials again right after gets nothing.
    tapAt(*window, { 50, 50 });
    ASSERT_TRUE(waitFor([&] { return !numbers.empty(); }));
    web->stringByEvaluatingJavaScriptFromString("location.href='tel:119';0");
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(numbers, std::vector<std::string> { "400-820-8820" });
}

TEST_F(WebEngineTest, APageOnScreenLoadsAgainWhenItsWebProcessEnds)
{
    ASSERT_TRUE(loadAndWait(url("/short")));
    auto processes = webProcesses();
    ASSERT_EQ(processes.size(), 1u);
    int started = recorder->started;
    SystemLog::shared().startCapture();
    ASSERT_EQ(kill(processes[0], SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return recorder->started > started && recorder->finished == recorder->started; }));
    auto lines = SystemLog::shared().captured();
    SystemLog::shared().stopCapture();
    EXPECT_TRUE(recorder->failures.empty());
    EXPECT_EQ(web->requestURL(), url("/short"));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "300");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("web process stopped") != std::string::npos && line.find(url("/short")) != std::string::npos;
    }));
}

TEST_F(WebEngineTest, APageBehindLoadsAgainWhenItNextShows)
{
    ASSERT_TRUE(loadAndWait(url("/tall")));
    auto front = secondViewShowing("/short");
    ASSERT_TRUE(front);
    // This one is behind: off the window.
    web->removeFromSuperview();
    auto processes = webProcesses();
    ASSERT_EQ(processes.size(), 1u);
    int started = recorder->started;
    ASSERT_EQ(kill(processes[0], SIGKILL), 0);
    // The front page loads again; the one behind waits.
    ASSERT_TRUE(waitFor([&] { return front->isLoading() || WebView::busyCount() > 0; }));
    ASSERT_TRUE(waitFor([&] { return WebView::busyCount() == 0; }));
    EXPECT_EQ(recorder->started, started);
    EXPECT_TRUE(recorder->failures.empty());

    window->addSubview(web);
    ASSERT_TRUE(waitFor([&] { return recorder->finished == recorder->started && recorder->started > started; }));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "1500");
}

TEST_F(WebEngineTest, AReloadAfterTheWebProcessEndedThatFailsIsAFailedLoad)
{
    auto pages = std::make_unique<testsupport::LocalPages>(std::map<std::string, std::string> { { "/gone", blockPage(200) } });
    int before = recorder->finished;
    web->loadRequest(pages->url("/gone"));
    ASSERT_TRUE(waitFor([&] { return recorder->finished > before; }));
    pages.reset();
    auto processes = webProcesses();
    ASSERT_EQ(processes.size(), 1u);
    ASSERT_EQ(kill(processes[0], SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return !recorder->failures.empty(); }));
    EXPECT_EQ(recorder->started, recorder->finished + 1);
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(recorder->failures.size(), 1u);
}

namespace {

// A page that sends itself to the address `target` (a script expression) every 10 ms, and asks its server
// for a small picture ("/beacon") at once and every 100 ms, for as long as it runs.
std::string loopPage(const std::string& target)
{
    return blockPage(300, "#eeeeee", "<script>var n=0;function beacon(){new Image().src='/beacon?'+(n++);}beacon();"
        "setInterval(beacon,100);var s=" + target + ";setInterval(function(){location.href=s},10);</script>");
}

// A page with a marker paragraph that runs `script` once it has loaded.
std::string pageRunning(const std::string& script)
{
    return blockPage(300, "#eeeeee", "<p id=\"mark\">内容</p><script>onload=function(){" + script + "};</script>");
}

// Whether the page in `view` still shows its marker paragraph (a page busy with its frames on a busy machine
// may answer scripts late).
bool showsItsMark(const std::shared_ptr<WebView>& view)
{
    return waitFor([&] {
        return view->stringByEvaluatingJavaScriptFromString("document.getElementById('mark') ? 'shown' : 'gone'") == "shown";
    });
}

std::size_t stopLines(const std::vector<std::string>& lines)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("web page stopped:", 0) == 0; }));
}

std::vector<WebLoadError> stopFailures(const Recorder& recorder)
{
    std::vector<WebLoadError> stops;
    std::copy_if(recorder.failures.begin(), recorder.failures.end(), std::back_inserter(stops),
        [](const WebLoadError& error) { return error.code == WebView::kPageStopped; });
    return stops;
}

}

// A page that sends itself over and over to addresses that are refused or not loaded (the engine keeps
// something of each) is stopped: its engine page is replaced by an empty one and the web process that ran
// it ends, which ends its scripts and loads for good however busy it keeps that process. The delegate hears
// one failure naming the page, the log one line; from a second after the stop nothing of the page reaches
// its server, the web process that follows is idle, and the view goes on: scripts answer and the next page
// loads. Some loops run more than once, as they did not always stop before.
TEST_F(WebEngineTest, APageThatKeepsSendingItselfNowhereIsStoppedAtOnceAndForGood)
{
    const std::string longNumber = "tel:" + std::string(100000, '1');
    testsupport::LocalPages pages({
        { "/tel-loop", loopPage("'tel:'+'1'.repeat(100000)") },
        // An address that answers with a redirect to a 100 KB phone address.
        { "/redirect-loop", loopPage("'/to-long-tel?'+'x'.repeat(6000)") },
        { "/loop-to-refused", loopPage("'/refused?'+'x'.repeat(1000)") },
        { "/app-loop", loopPage("'weixin://dl/business/?t=1'") },
    }, {}, { { "/to-long-tel", longNumber } });
    recorder->refused = "/refused";
    struct Case {
        const char* path;
        int runs;
    };
    for (auto [path, runs] : { Case { "/tel-loop", 3 }, { "/redirect-loop", 2 }, { "/loop-to-refused", 1 }, { "/app-loop", 1 } }) {
        for (int run = 0; run < runs; ++run) {
            SCOPED_TRACE(std::string(path) + " run " + std::to_string(run + 1));
            recorder->failures.clear();
            SystemLog::shared().startCapture();
            int started = recorder->started;
            web->loadRequest(pages.url(path));
            ASSERT_TRUE(waitFor([&] { return recorder->started > started; }));
            auto ranThePage = webProcesses();
            // (On a machine so busy that the app answers the engine's questions about once a second, the page
            // sends itself on no faster, and takes minutes to pass the bounds.)
            ASSERT_TRUE(waitFor([&] { return !stopFailures(*recorder).empty(); }, 300));
            auto stoppedAt = std::chrono::steady_clock::now();
            auto heard = [&] {
                return std::tuple(recorder->asked.size(), recorder->started, recorder->finished, recorder->failures.size());
            };
            auto heardAtStop = heard();
            RunLoop::main().runUntil([] { return false; }, 1);
            auto lines = SystemLog::shared().captured();
            SystemLog::shared().stopCapture();

            // Nothing of the page is heard again.
            EXPECT_EQ(heard(), heardAtStop);
            auto stops = stopFailures(*recorder);
            ASSERT_EQ(stops.size(), 1u);
            EXPECT_NE(stops[0].description.find(pages.url(path)), std::string::npos) << stops[0].description;
            EXPECT_EQ(stopLines(lines), 1u);
            // The page's loads ended (a load the next one replaced reports nothing more).
            EXPECT_EQ(recorder->lastHeard, "fail");
            EXPECT_FALSE(web->isLoading());
            // The web process that ran the page has ended.
            EXPECT_TRUE(waitFor([&] { return std::none_of(ranThePage.begin(), ranThePage.end(), processExists); }, 20));
            // The view goes on: the app's scripts run in the empty page (in a new web process, which a busy
            // machine may take a few seconds to start), and the next page loads.
            EXPECT_TRUE(waitFor([&] { return web->stringByEvaluatingJavaScriptFromString("6 * 7") == "42"; }));
            EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.scripts.length"), "0");
            ASSERT_TRUE(loadAndWait(url("/short")));
            EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "300");

            // The web process showing it is idle: a flooded one kept a core busy and grew by megabytes a second.
            auto now = webProcesses();
            ASSERT_EQ(now.size(), 1u);
            double cpuBefore = processtree::cpuSeconds(now[0]);
            double memoryBefore = processtree::of(now[0]).rssMb;
            RunLoop::main().runUntil([] { return false; }, 1);
            EXPECT_LT(processtree::cpuSeconds(now[0]) - cpuBefore, 0.5);
            EXPECT_LT(processtree::of(now[0]).rssMb - memoryBefore, 20);
            // And from a second after the stop, the stopped page asked its server for nothing.
            EXPECT_EQ(pages.requestsFor("/beacon", stoppedAt + std::chrono::seconds(1)), 0u);
        }
    }
    EXPECT_GT(pages.requestsFor("/beacon"), 0u);
}

// A stop ends the web process the other pages share too: each comes back by loading its address again,
// and a web view made after it loads its page.
TEST_F(WebEngineTest, PagesBesideAStoppedOneComeBackAndNewOnesLoad)
{
    testsupport::LocalPages pages({ { "/tel-loop", loopPage("'tel:'+'1'.repeat(100000)") } });
    auto beside = std::make_shared<WebView>(Rect { 0, 300, 375, 300 });
    auto besideHeard = std::make_shared<Recorder>();
    beside->setDelegate(besideHeard);
    window->addSubview(beside);
    beside->loadRequest(url("/tall"));
    ASSERT_TRUE(waitFor([&] { return besideHeard->finished == 1 && WebView::busyCount() == 0; }));

    web->loadRequest(pages.url("/tel-loop"));
    ASSERT_TRUE(waitFor([&] { return !stopFailures(*recorder).empty(); }));
    ASSERT_TRUE(waitFor([&] { return besideHeard->finished == 2; }));
    EXPECT_EQ(besideHeard->started, 2);
    EXPECT_TRUE(besideHeard->failures.empty());
    EXPECT_TRUE(stopFailures(*besideHeard).empty());
    EXPECT_EQ(beside->requestURL(), url("/tall"));
    EXPECT_EQ(beside->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "1500");
    EXPECT_TRUE(secondViewShowing("/short"));
    EXPECT_EQ(webProcesses().size(), 1u);
}

// Going back from a stopped page, or from the next page after it, reaches the pages shown before it.
TEST_F(WebEngineTest, GoingBackAfterAStopReachesThePagesBeforeIt)
{
    testsupport::LocalPages pages({ { "/tel-loop", loopPage("'tel:'+'1'.repeat(100000)") } });
    ASSERT_TRUE(loadAndWait(url("/tall")));
    ASSERT_TRUE(loadAndWait(url("/short")));
    web->loadRequest(pages.url("/tel-loop"));
    ASSERT_TRUE(waitFor([&] { return !stopFailures(*recorder).empty(); }));

    struct Step {
        std::string shown;
        bool canGoBackAfter;
    };
    const Step steps[] = {
        { "/short", true },
        { "/tall", false },
    };
    ASSERT_TRUE(web->canGoBack());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        int before = recorder->finished;
        web->goBack();
        ASSERT_TRUE(waitFor([&] { return recorder->finished > before; }));
        EXPECT_EQ(web->requestURL(), url(step.shown));
        EXPECT_EQ(web->canGoBack(), step.canGoBackAfter);
    }
    // The way back is heard as going back, and counts for no runaway page.
    EXPECT_EQ(recorder->asked.back().type, WebViewNavigationType::BackForward);

    // A page loaded after a stop goes back past it: the stopped page does not run again.
    web->loadRequest(pages.url("/tel-loop"));
    ASSERT_TRUE(waitFor([&] { return stopFailures(*recorder).size() == 2; }));
    ASSERT_TRUE(loadAndWait(url("/links")));
    int before = recorder->finished;
    web->goBack();
    ASSERT_TRUE(waitFor([&] { return recorder->finished > before; }));
    EXPECT_EQ(web->requestURL(), url("/tall"));
    EXPECT_TRUE(web->canGoForward());
    before = recorder->finished;
    web->goForward();
    ASSERT_TRUE(waitFor([&] { return recorder->finished > before; }));
    EXPECT_EQ(web->requestURL(), url("/links"));
    EXPECT_EQ(stopFailures(*recorder).size(), 2u);
}

// The app's own loads never count toward stopping a page, also when the engine writes their address its
// own way (a bare host with a query gains a "/") and they fail.
TEST_F(WebEngineTest, TheAppsOwnLoadsNeverStopAPage)
{
    const std::string closed = closedPortAddress();

    ASSERT_TRUE(loadAndWait(url("/short")));
    for (int i = 0; i < 30; ++i)
        web->loadRequest(closed + "?x=" + std::to_string(i));
    ASSERT_TRUE(waitFor([&] { return !recorder->failures.empty() && !web->isLoading(); }));
    RunLoop::main().runUntil([] { return false; }, 1.2);
    EXPECT_TRUE(stopFailures(*recorder).empty());
    // (A stopped page would be empty.)
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "300");
}

// A page that sends itself nowhere a few times, one after the other, goes on.
TEST_F(WebEngineTest, APageThatSendsItselfNowhereAFewTimesGoesOn)
{
    ASSERT_TRUE(loadAndWait(url("/short")));
    for (size_t i = 1; i <= 5; ++i) {
        web->stringByEvaluatingJavaScriptFromString("location.href='weixin://dl/business/?t=" + std::to_string(i) + "';0");
        ASSERT_TRUE(waitFor([&] { return recorder->failures.size() == i; })) << i;
    }
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(stopFailures(*recorder).empty());
    EXPECT_EQ(web->requestURL(), url("/short"));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "300");
}

// Frames of the page's own content and navigations inside its document never count toward stopping it,
// at any number or size. Each page shows in a web view of its own, all at once.
TEST_F(WebEngineTest, FramesOfThePagesOwnContentNeverStopIt)
{
    const std::string frames = "function frame(src,attrs){var f=document.createElement('iframe');"
                               "if(src!==null)f.src=src;for(var k in attrs||{})f.setAttribute(k,attrs[k]);"
                               "document.body.appendChild(f);return f;}";
    const std::map<std::string, std::string> honest {
        { "/ad-slots", pageRunning(frames + "for(var i=0;i<25;i++)frame('data:text/html,<b>'+i+'</b>',{width:1,height:1});") },
        { "/widgets", pageRunning(frames + "for(var i=0;i<25;i++)frame(null,{sandbox:'',srcdoc:'<p>'+i+'</p>'});") },
        { "/rotating-frames", pageRunning(frames + "var l=[];setInterval(function(){l.push(frame('about:blank'));"
                                                   "if(l.length>3)l.shift().remove();},80);") },
        { "/slide-show", pageRunning(frames + "for(var i=0;i<15;i++){frame('about:blank');frame('data:text/html,'+i);}"
                                              "var n=0;setInterval(function(){location.hash='#s'+(n++%5);},100);") },
        { "/big-frame", pageRunning(frames + "frame('data:text/html,'+'<p>'+'x'.repeat(800*1024)+'</p>');") },
        { "/blank-frames", pageRunning(frames + "for(var i=0;i<25;i++)frame('about:blank');") },
    };
    testsupport::LocalPages pages(honest);
    SystemLog::shared().startCapture();
    std::vector<std::pair<std::shared_ptr<WebView>, std::shared_ptr<Recorder>>> views;
    double top = 0;
    for (auto& [path, html] : honest) {
        auto view = std::make_shared<WebView>(Rect { 0, top, 375, 100 });
        auto heard = std::make_shared<Recorder>();
        view->setDelegate(heard);
        window->addSubview(view);
        view->loadRequest(pages.url(path));
        views.emplace_back(view, heard);
        top += 100;
    }
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(views.begin(), views.end(), [](auto& view) { return view.second->finished > 0; });
    }));
    // Longer than the window in which 20 such navigations would stop a page.
    RunLoop::main().runUntil([] { return false; }, 3);
    auto lines = SystemLog::shared().captured();
    SystemLog::shared().stopCapture();
    EXPECT_EQ(stopLines(lines), 0u);
    for (auto& [view, heard] : views) {
        SCOPED_TRACE(view->requestURL());
        EXPECT_TRUE(stopFailures(*heard).empty());
        EXPECT_TRUE(showsItsMark(view));
        EXPECT_GT(heard->asked.size(), 1u);
    }
}

// Frames of other origins never stop an honest page however they load: through a click tracker's
// redirect, from a slow server, from a server that is down, or moving inside their own documents. Each
// page re-makes many long-addressed frames all the time (more than a megabyte of addresses within a few
// seconds, which a page flooding the engine passes within two); all show side by side for six seconds.
TEST_F(WebEngineTest, FramesOfAnyOriginNeverStopAnHonestPage)
{
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(128); };
    server.Get("/track", [](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "/ad");
    });
    server.Get("/ad", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<p>ad</p>", "text/html");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.set_content("<p>slow</p>", "text/html");
    });
    server.Get("/widget", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<p>widget</p><script>var n=0;setInterval(function(){location.hash='#s'+(n++%5)},100);</script>",
            "text/html");
    });
    // Twenty 6 KB frames every half second, each replacing one of the twenty before.
    auto adPage = [](const std::string& origin, const std::string& path) {
        return pageRunning("var l=[],n=0;setInterval(function(){for(var i=0;i<20;i++){var f=document.createElement('iframe');"
                           "f.width=1;f.height=1;f.src='" + origin + path + "?n='+(n++)+'&t='+'q'.repeat(6000);"
                           "document.body.appendChild(f);l.push(f);if(l.length>20)l.shift().remove();}},500);");
    };
    const std::string down = closedPortAddress();
    int port = server.bind_to_any_port("127.0.0.1");
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    for (auto& [path, html] : std::map<std::string, std::string> {
             { "/click-tracker", adPage(origin, "/track") },
             { "/slow-ads", adPage(origin, "/slow") },
             { "/ads-down", adPage(down, "/ad") },
             { "/widget-page", pageRunning("var f=document.createElement('iframe');f.src='" + origin + "/widget?'+'w'.repeat(6000);"
                                           "document.body.appendChild(f);") },
         }) {
        server.Get(path, [html = html](const httplib::Request&, httplib::Response& response) {
            response.set_content(html, "text/html; charset=utf-8");
        });
    }
    server.set_keep_alive_timeout(1);
    std::thread serving([&] { server.listen_after_bind(); });

    SystemLog::shared().startCapture();
    std::vector<std::pair<std::shared_ptr<WebView>, std::shared_ptr<Recorder>>> views;
    double top = 0;
    for (const char* path : { "/click-tracker", "/slow-ads", "/ads-down", "/widget-page" }) {
        auto view = std::make_shared<WebView>(Rect { 0, top, 375, 150 });
        auto heard = std::make_shared<Recorder>();
        view->setDelegate(heard);
        window->addSubview(view);
        view->loadRequest(origin + path);
        views.emplace_back(view, heard);
        top += 150;
    }
    bool loaded = waitFor([&] {
        return std::all_of(views.begin(), views.end(), [](auto& view) { return view.second->finished > 0; });
    });
    if (loaded)
        RunLoop::main().runUntil([] { return false; }, 6);
    auto lines = SystemLog::shared().captured();
    SystemLog::shared().stopCapture();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(stopLines(lines), 0u);
    for (auto& [view, heard] : views) {
        SCOPED_TRACE(view->requestURL());
        EXPECT_TRUE(stopFailures(*heard).empty());
        EXPECT_TRUE(showsItsMark(view));
        // (Each page's frames, or the widget's moves, were asked about all along.)
        EXPECT_GT(heard->asked.size(), 10u);
    }
    views.clear();
    server.stop();
    serving.join();
}

// When the web process ends in the middle of a load on screen, the load goes on as the load again: the
// delegate hears it start once and end once.
TEST_F(WebEngineTest, AWebProcessEndingDuringALoadOnScreenLeavesOneStartAndOneEnd)
{
    testsupport::LocalPages pages(
        { { "/held", blockPage(300, "#cc2222", "<img src=\"/held.png\" width=\"10\" height=\"10\">") } }, { "/held.png" });
    web->loadRequest(pages.url("/held"));
    ASSERT_TRUE(waitFor([&] { return recorder->started == 1; }));
    auto processes = webProcesses();
    ASSERT_EQ(processes.size(), 1u);
    ASSERT_EQ(kill(processes[0], SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] {
        auto now = webProcesses();
        return now.size() == 1 && now != processes && web->isLoading();
    }));
    pages.releaseStalled();
    ASSERT_TRUE(waitFor([&] { return recorder->finished > 0 || !recorder->failures.empty(); }));
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(recorder->started, 1);
    EXPECT_EQ(recorder->finished, 1);
    EXPECT_TRUE(recorder->failures.empty());
}

// When the web process ends again while the page loads again, the page is not loaded a third time: it
// shows nothing of itself any more and ends as a failed load.
TEST_F(WebEngineTest, APageWhoseWebProcessEndsAgainWhileItLoadsAgainShowsNothingOfItAndFails)
{
    testsupport::LocalPages pages(
        { { "/held", blockPage(300, "#cc2222", "<img src=\"/held.png\" width=\"10\" height=\"10\">") } }, { "/held.png" });
    // (Right after a web process has ended in the middle of a load, as in the test before, the engine's
    // next page in the new process now and then commits but never draws nor asks for its picture; a page
    // loaded first takes that away.)
    ASSERT_TRUE(loadAndWait(url("/short")));
    const int startedBefore = recorder->started;
    const int finishedBefore = recorder->finished;
    web->loadRequest(pages.url("/held"));
    ASSERT_TRUE(waitFor([&] { return drawnPicture() != nullptr; }));
    auto first = webProcesses();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(kill(first[0], SIGKILL), 0);
    // The new process has started when it answers scripts in the page it loads again (a process killed
    // while it starts takes the engine down with it).
    std::vector<pid_t> second;
    ASSERT_TRUE(waitFor([&] {
        second = webProcesses();
        return second.size() == 1 && second != first
            && !web->stringByEvaluatingJavaScriptFromString("document.readyState").empty();
    }));
    ASSERT_EQ(kill(second[0], SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return !recorder->failures.empty(); }));
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(recorder->started - startedBefore, 1);
    EXPECT_EQ(recorder->finished - finishedBefore, 0);
    EXPECT_EQ(recorder->failures.size(), 1u);
    EXPECT_FALSE(drawnPicture());
    pages.releaseStalled();
    ASSERT_TRUE(loadAndWait(url("/short")));
}
