// The web view with the real engine on a display: pages served from inside the test load, draw, answer
// scripts, ask the delegate with the right kind of navigation, fail when nothing answers, walk their
// history and take clicks, drags and typed text. scripts/web_test.sh runs them under Xvfb with PB_WEB_TEST
// set; elsewhere they are skipped (see tests/support/local_pages.h).

#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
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

#include <condition_variable>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <mutex>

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
    void webViewDidStartLoad(WebView&) override { ++started; }
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void didFailLoadWithError(WebView&, const WebLoadError& error) override { failures.push_back(error); }

    std::vector<Navigation> asked;
    std::string refused;
    int started { 0 };
    int finished { 0 };
    std::vector<WebLoadError> failures;
};

// The engine's web processes running below this one (inside the sandbox's own processes).
std::vector<pid_t> webProcesses()
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            pid_t pid = std::atoi(entry->d_name);
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            auto close = line.rfind(')');
            if (pid > 0 && close != std::string::npos)
                parents.emplace_back(pid, std::atoi(line.c_str() + close + 4));
        }
        closedir(proc);
    }
    std::vector<pid_t> below { getpid() };
    std::vector<pid_t> found;
    for (size_t i = 0; i < below.size(); ++i) {
        for (auto& [pid, parent] : parents) {
            if (parent != below[i])
                continue;
            below.push_back(pid);
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            std::getline(comm, name);
            if (name.rfind("WebKitWebProces", 0) == 0)
                found.push_back(pid);
        }
    }
    return found;
}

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
    ASSERT_TRUE(waitFor([&] { return web->stringByEvaluatingJavaScriptFromString("document.activeElement.id") == "q"; }, 5));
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
    // A port that was free a moment ago: nothing listens there.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);

    web->loadRequest("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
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

    ASSERT_TRUE(waitFor([&] { return !recorder->failures.empty(); }, 10));
    EXPECT_EQ(recorder->failures[0].code, WebView::kTimedOut);
    EXPECT_TRUE(waitFor([&] { return !web->isLoading(); }, 5));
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
    // A second failure one time-out later would show within the wait below.
    Settings::overrideForTests("request_timeout", 1);
    for (const auto& c : cases) {
        ASSERT_TRUE(loadAndWait(url("/anchors"))) << c.what;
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
        waitFor([&] { return seen() == c.ends; }, 2);
        // Then nothing more: no second end, also not when a load's time-out would have passed.
        RunLoop::main().runUntil([] { return false; }, c.load.empty() ? 0.3 : 1.2);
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

// A page that sends itself to an address that is not loaded over and over (the engine keeps something of
// each) is stopped: replaced by an empty page, which ends its scripts. A page that does so a few times, or
// on the user's taps, goes on.
TEST_F(WebEngineTest, APageThatKeepsSendingItselfNowhereIsStopped)
{
    const std::string hostile = blockPage(300, "#eeeeee",
        "<script>var s='tel:'+'1'.repeat(100000);setInterval(function(){location.href=s},10);</script>");
    const std::string fewTimes = blockPage(300, "#eeeeee",
        "<script>for(var i=0;i<5;i++)setTimeout(function(){location.href='weixin://dl/business/?t=1'},i*200);</script>");
    testsupport::LocalPages pages({ { "/hostile", hostile }, { "/few-times", fewTimes } });

    ASSERT_TRUE(loadAndWait(pages.url("/few-times")));
    // (Apart enough that the engine does not fold one into the next.)
    EXPECT_TRUE(waitFor([&] { return recorder->failures.size() == 5; }, 5)) << recorder->failures.size();
    EXPECT_EQ(web->requestURL(), pages.url("/few-times"));

    SystemLog::shared().startCapture();
    ASSERT_TRUE(loadAndWait(pages.url("/hostile")));
    RunLoop::main().runUntil([] { return false; }, 2);
    size_t asked = recorder->asked.size();
    RunLoop::main().runUntil([] { return false; }, 1);
    auto lines = SystemLog::shared().captured();
    SystemLog::shared().stopCapture();
    // Nothing more is asked: the page's scripts have ended with it.
    EXPECT_EQ(recorder->asked.size(), asked);
    EXPECT_LT(asked, 40u);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body ? document.body.innerHTML : ''"), "");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& line) { return line.rfind("web page stopped:", 0) == 0; }),
        1);
    size_t logged = 0;
    for (auto& line : lines)
        logged += line.size();
    EXPECT_LT(logged, 64u * 1024);
    // Every navigation it was asked about ended; the web view loads again as before.
    EXPECT_EQ(recorder->started, recorder->finished + static_cast<int>(recorder->failures.size()));
    ASSERT_TRUE(loadAndWait(url("/short")));
}
