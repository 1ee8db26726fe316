#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/web_engine.h"
#include "platform/ui/web_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace platform;

namespace {

const char* typeName(WebViewNavigationType type)
{
    switch (type) {
    case WebViewNavigationType::LinkClicked:
        return "link";
    case WebViewNavigationType::FormSubmitted:
        return "form";
    case WebViewNavigationType::BackForward:
        return "back-forward";
    case WebViewNavigationType::Reload:
        return "reload";
    case WebViewNavigationType::FormResubmitted:
        return "form-again";
    case WebViewNavigationType::Other:
        return "other";
    }
    return "?";
}

// Writes every delegate call into a log and refuses addresses containing any of `refused`.
class RecordingDelegate : public WebViewDelegate {
public:
    bool shouldStartLoadWithRequest(WebView& view, const std::string& url, WebViewNavigationType type) override
    {
        log.push_back("should " + url + " " + typeName(type));
        if (onShouldStart)
            onShouldStart(view, url);
        return std::none_of(refused.begin(), refused.end(),
            [&](const std::string& part) { return url.find(part) != std::string::npos; });
    }
    void webViewDidStartLoad(WebView& view) override { log.push_back("start " + view.requestURL()); }
    void webViewDidFinishLoad(WebView& view) override
    {
        log.push_back("finish " + view.requestURL());
        if (onFinish)
            onFinish(view);
    }
    void didFailLoadWithError(WebView& view, const WebLoadError& error) override
    {
        log.push_back("fail " + view.requestURL() + " " + std::to_string(error.code) + " " + error.description);
    }

    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    std::set<std::string> refused;
    std::function<void(WebView&, const std::string&)> onShouldStart;
    std::function<void(WebView&)> onFinish;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        web = std::make_shared<WebView>(Rect { 0, 64, 320, 504 });
        web->setDelegate(delegate);
    }
    void TearDown() override
    {
        WebView::setAutoFinish(false);
        WebView::setPhoneLinkHandler(nullptr);
        RunLoop::main().resetForTests();
    }

    // Loads an address and finishes it.
    void open(const std::string& url, bool link = true)
    {
        if (link)
            ASSERT_TRUE(web->simulateNavigation(url));
        else
            web->loadRequest(url);
        ASSERT_TRUE(web->finishLoad());
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<WebView> web;
};

}

TEST_F(WebViewTest, RefusedAddressNeverStartsOrFinishes)
{
    delegate->refused = { "tessaly/productdetail.html" };
    WebView::setAutoFinish(true);
    web->loadRequest("https://m.pockabell.cn/act/1.html");
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(delegate->takeLog(),
        (std::vector<std::string> { "should https://m.pockabell.cn/act/1.html other",
            "start https://m.pockabell.cn/act/1.html" }));
    RunLoop::main().drainPosted();
    EXPECT_EQ(delegate->takeLog(), std::vector<std::string> { "finish https://m.pockabell.cn/act/1.html" });

    // A link to a refused address: asked, and nothing after it, however long the loop runs.
    EXPECT_FALSE(web->simulateNavigation("https://m.pockabell.cn/tessaly/productdetail.html?id=9"));
    EXPECT_FALSE(web->isLoading());
    EXPECT_FALSE(web->finishLoad());
    RunLoop::main().drainPosted();
    EXPECT_EQ(delegate->takeLog(),
        std::vector<std::string> { "should https://m.pockabell.cn/tessaly/productdetail.html?id=9 link" });
    EXPECT_EQ(web->requestURL(), "https://m.pockabell.cn/act/1.html");
    EXPECT_EQ(web->loadedAddresses(), std::vector<std::string> { "https://m.pockabell.cn/act/1.html" });
    EXPECT_FALSE(web->canGoBack());

    // Refusing a link while a page loads leaves that load going.
    web->simulateNavigation("https://m.pockabell.cn/act/2.html", WebViewNavigationType::FormSubmitted);
    web->simulateNavigation("https://m.pockabell.cn/tessaly/productdetail.html?id=10");
    EXPECT_TRUE(web->isLoading());
    RunLoop::main().drainPosted();
    EXPECT_EQ(delegate->takeLog(),
        (std::vector<std::string> { "should https://m.pockabell.cn/act/2.html form",
            "start https://m.pockabell.cn/act/2.html",
            "should https://m.pockabell.cn/tessaly/productdetail.html?id=10 link",
            "finish https://m.pockabell.cn/act/2.html" }));
}

TEST_F(WebViewTest, GoBackWalksTheHistory)
{
    open("http://a.cn/1", false);
    open("http://a.cn/2");
    open("http://a.cn/3");
    delegate->takeLog();
    ASSERT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    web->goBack();
    // The earlier page loads again, asked as a back-forward navigation; the position moves when it finishes.
    EXPECT_EQ(web->requestURL(), "http://a.cn/2");
    EXPECT_EQ(web->historyIndex(), 2);
    web->finishLoad();
    EXPECT_EQ(delegate->takeLog(),
        (std::vector<std::string> { "should http://a.cn/2 back-forward", "start http://a.cn/2", "finish http://a.cn/2" }));
    EXPECT_EQ(web->historyIndex(), 1);
    EXPECT_TRUE(web->canGoForward());

    web->goBack();
    web->finishLoad();
    EXPECT_EQ(web->requestURL(), "http://a.cn/1");
    EXPECT_FALSE(web->canGoBack());
    delegate->takeLog();
    web->goBack();
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_FALSE(web->isLoading());

    web->goForward();
    web->finishLoad();
    EXPECT_EQ(web->requestURL(), "http://a.cn/2");
    EXPECT_EQ(web->history(), (std::vector<std::string> { "http://a.cn/1", "http://a.cn/2", "http://a.cn/3" }));

    // A new page from the middle drops the pages after it.
    open("http://a.cn/4");
    EXPECT_EQ(web->history(), (std::vector<std::string> { "http://a.cn/1", "http://a.cn/2", "http://a.cn/4" }));
    EXPECT_FALSE(web->canGoForward());

    // A refused or failed step back leaves the position where it was.
    delegate->refused = { "a.cn/2" };
    web->goBack();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->historyIndex(), 2);
    delegate->refused.clear();
    web->goBack();
    web->failLoad(-1001, "timed out");
    EXPECT_EQ(web->historyIndex(), 2);
    EXPECT_EQ(web->requestURL(), "http://a.cn/4");
}

TEST_F(WebViewTest, FailureReportsTheErrorAndKeepsThePageShown)
{
    open("https://a.cn/home", false);
    delegate->takeLog();
    web->simulateNavigation("https://b.cn/offer");
    EXPECT_EQ(web->requestURL(), "https://b.cn/offer");
    EXPECT_TRUE(web->failLoad(-1009, "The Internet connection appears to be offline."));
    EXPECT_FALSE(web->failLoad(-1, "again"));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(delegate->takeLog(),
        (std::vector<std::string> { "should https://b.cn/offer link", "start https://b.cn/offer",
            "fail https://a.cn/home -1009 The Internet connection appears to be offline." }));
    EXPECT_EQ(web->history(), std::vector<std::string> { "https://a.cn/home" });
    EXPECT_FALSE(web->canGoBack());
    EXPECT_EQ(web->loadedAddresses(), (std::vector<std::string> { "https://a.cn/home", "https://b.cn/offer" }));

    // Stopping reports nothing; reloading asks again for the page shown and keeps the history.
    web->simulateNavigation("https://b.cn/offer");
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    web->reload();
    web->finishLoad();
    EXPECT_EQ(delegate->takeLog(),
        (std::vector<std::string> { "should https://b.cn/offer link", "start https://b.cn/offer",
            "should https://a.cn/home reload", "start https://a.cn/home", "finish https://a.cn/home" }));
    EXPECT_EQ(web->history(), std::vector<std::string> { "https://a.cn/home" });
}

TEST_F(WebViewTest, AddressesThatDoNotParseLoadNothing)
{
    struct Case {
        const char* url;
        bool loads;
    };
    const Case cases[] = {
        { "", false },
        { "www.pockabell.cn/index.html", false },
        { " http://a.cn", false },
        { "http://a.cn/a b", false },
        { "http://例子.cn/", false },
        { "http://a.cn/?q=%zz", false },
        { "http://a.cn/?q=%4", false },
        { "1http://a.cn", false },
        { ":a.cn", false },
        { "http://a.cn/?q=%E4%B8%AD&r=1#top", true },
        { "https://a.cn:8443/x", true },
        { "about:blank", true },
        { "weixin://dl/business", true },
    };
    for (const auto& c : cases) {
        auto view = std::make_shared<WebView>();
        auto recorder = std::make_shared<RecordingDelegate>();
        view->setDelegate(recorder);
        view->loadRequest(c.url);
        EXPECT_EQ(view->isLoading(), c.loads) << c.url;
        EXPECT_EQ(recorder->log.size(), c.loads ? 2u : 0u) << c.url;
        EXPECT_EQ(view->simulateNavigation(c.url), c.loads) << c.url;
    }
}

TEST_F(WebViewTest, AllowedPhoneLinksGoToTheHandlerAndFailAsUnsupported)
{
    std::vector<std::string> numbers;
    WebView::setPhoneLinkHandler([&](const std::string& number) { numbers.push_back(number); });
    open("https://a.cn/contact");
    delegate->takeLog();

    struct Case {
        const char* url;
        const char* number;
    };
    const Case cases[] = {
        { "tel:10086", "10086" },
        { "TEL:400-820-8820", "400-820-8820" },
        { "tel://4008208820", "4008208820" },
        { "telprompt:+86%20400%20820", "+86 400 820" },
        { "tel:10086;ext=12", "10086" },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(web->simulateNavigation(c.url)) << c.url;
        EXPECT_EQ(numbers.back(), c.number) << c.url;
        // Asked, started and failed; the page shown stays.
        EXPECT_EQ(delegate->takeLog(),
            (std::vector<std::string> { std::string("should ") + c.url + " link", "start https://a.cn/contact",
                "fail https://a.cn/contact -1002 unsupported address: " + std::string(c.url) }));
        EXPECT_FALSE(web->isLoading());
    }
    EXPECT_EQ(web->history(), std::vector<std::string> { "https://a.cn/contact" });

    // A refused phone link goes nowhere; without a handler an allowed one still ends.
    delegate->refused = { "tel:" };
    EXPECT_FALSE(web->simulateNavigation("tel:10000"));
    EXPECT_EQ(numbers.size(), std::size(cases));
    EXPECT_EQ(delegate->takeLog(), std::vector<std::string> { "should tel:10000 link" });
    delegate->refused.clear();
    WebView::setPhoneLinkHandler(nullptr);
    web->simulateNavigation("tel:10000");
    EXPECT_EQ(delegate->takeLog().size(), 3u);
}

TEST_F(WebViewTest, APhoneLinkThePageFollowsByItselfPlacesNoCallButStillEnds)
{
    std::vector<std::string> numbers;
    WebView::setPhoneLinkHandler([&](const std::string& number) { numbers.push_back(number); });
    open("https://a.cn/contact");
    delegate->takeLog();
    EXPECT_FALSE(web->simulateNavigation("tel:10086", WebViewNavigationType::Other));
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(delegate->takeLog().size(), 3u);
    // The app's own load of a phone address is the user's choice.
    web->loadRequest("tel:10010");
    EXPECT_EQ(numbers, std::vector<std::string> { "10010" });
}

TEST_F(WebViewTest, LoadedAddressesKeepOnlyTheLatest)
{
    for (int i = 0; i < 150; ++i)
        web->loadRequest("https://a.cn/p" + std::to_string(i));
    ASSERT_EQ(web->loadedAddresses().size(), 100u);
    EXPECT_EQ(web->loadedAddresses().front(), "https://a.cn/p50");
    EXPECT_EQ(web->loadedAddresses().back(), "https://a.cn/p149");
    // Long addresses are bounded by their bytes too; the newest is always kept.
    const std::string longAddress = "https://a.cn/" + std::string(100 * 1024, 'x');
    for (int i = 0; i < 10; ++i)
        web->loadRequest(longAddress);
    EXPECT_LE(web->loadedAddresses().size(), 3u);
    EXPECT_EQ(web->loadedAddresses().back(), longAddress);
    const std::string hugeAddress = "https://a.cn/" + std::string(300 * 1024, 'y');
    web->loadRequest(hugeAddress);
    EXPECT_EQ(web->loadedAddresses(), std::vector<std::string> { hugeAddress });
}

TEST_F(WebViewTest, ScriptsReturnWhatTheDriverSet)
{
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "");
    web->setScriptResult("document.body.scrollHeight", "1280");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"), "1280");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "");
    EXPECT_EQ(web->evaluatedScripts(),
        (std::vector<std::string> { "document.body.scrollHeight", "document.body.scrollHeight", "document.title" }));
}

TEST_F(WebViewTest, ANewLoadReplacesTheOneInProgress)
{
    WebView::setAutoFinish(true);
    web->loadRequest("http://a.cn/1");
    web->loadRequest("http://a.cn/2");
    RunLoop::main().drainPosted();
    EXPECT_EQ(delegate->takeLog(),
        (std::vector<std::string> { "should http://a.cn/1 other", "start http://a.cn/1", "should http://a.cn/2 other",
            "start http://a.cn/2", "finish http://a.cn/2" }));
    EXPECT_EQ(web->history(), std::vector<std::string> { "http://a.cn/2" });

    // A delegate that sends the view elsewhere while being asked: only the new address loads.
    delegate->onShouldStart = [](WebView& view, const std::string& url) {
        if (url == "http://a.cn/old")
            view.loadRequest("http://a.cn/new");
    };
    EXPECT_FALSE(web->simulateNavigation("http://a.cn/old"));
    RunLoop::main().drainPosted();
    EXPECT_EQ(delegate->takeLog(),
        (std::vector<std::string> { "should http://a.cn/old link", "should http://a.cn/new other",
            "start http://a.cn/new", "finish http://a.cn/new" }));
}

TEST_F(WebViewTest, OwnerMayDropTheViewFromItsDelegateCalls)
{
    // A page that closes on a return address and releases its web view while being asked.
    delegate->onShouldStart = [this](WebView&, const std::string& url) {
        if (url.find("MicroPayment/Return") != std::string::npos)
            web.reset();
    };
    delegate->refused = { "MicroPayment/Return" };
    std::weak_ptr<WebView> watch = web;
    web->loadRequest("http://pay.cn/MicroPayment/Return?ok=1");
    EXPECT_TRUE(watch.expired());

    web = std::make_shared<WebView>();
    web->setDelegate(delegate);
    delegate->onFinish = [this](WebView&) { web.reset(); };
    web->loadRequest("http://a.cn/");
    web->finishLoad();
    EXPECT_EQ(web, nullptr);

    // A view gone before its automatic finish: nothing is reported.
    WebView::setAutoFinish(true);
    web = std::make_shared<WebView>();
    web->setDelegate(delegate);
    web->loadRequest("http://a.cn/later");
    web.reset();
    delegate->takeLog();
    RunLoop::main().drainPosted();
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(WebViewTest, WorksWithoutADelegateAndDrawsItsAddress)
{
    auto bare = std::make_shared<WebView>(Rect { 0, 0, 320, 400 });
    bare->setScalesPageToFit(true);
    bare->setDataDetectorTypes(DataDetectorTypes::All);
    bare->setScrollEnabled(false);
    bare->loadRequest("https://m.pockabell.cn/help.html");
    EXPECT_TRUE(bare->finishLoad());
    {
        auto gone = std::make_shared<RecordingDelegate>();
        bare->setDelegate(gone);
    }
    bare->simulateNavigation("https://m.pockabell.cn/faq.html");
    EXPECT_TRUE(bare->finishLoad());
    EXPECT_TRUE(bare->canGoBack());

    bare->displayIfNeeded();
    const auto& ops = bare->drawing().ops();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, DrawOp::Kind::FillRect);
    EXPECT_EQ(ops[0].color, Color::white());
    EXPECT_EQ(ops[1].kind, DrawOp::Kind::Text);
    EXPECT_EQ(ops[1].text.string(), "https://m.pockabell.cn/faq.html");
    EXPECT_EQ(ops[1].textOptions.defaultColor, Color::gray());
}

// ---- with the engine on ----

namespace {

using Kind = WebEngineEvent::Kind;

const std::string kPage = "http://shop.test/page";
const std::string kNext = "http://shop.test/next";

// An engine view that fetches nothing: the test plays the events of its pages. Each event is stamped with
// the page it comes from, the one shown unless the test plays a replaced page's late event. As the engine
// does, it marks the navigation of the app's own load as the app's when it is asked about.
class FakeEngineView : public WebEngineView {
public:
    explicit FakeEngineView(WebView& owner) : m_owner(owner) { }

    bool send(const WebEngineEvent& event) { return sendFrom(m_page, event); }
    bool sendFrom(unsigned page, WebEngineEvent event)
    {
        event.page = page;
        if (page == m_page) {
            if (event.kind == Kind::Started || event.kind == Kind::Committed)
                m_url = event.url;
            if (event.kind == Kind::Started)
                m_loading = true;
            if (event.kind == Kind::Finished || event.kind == Kind::Failed)
                m_loading = false;
            if (event.kind == Kind::Decide && !event.redirect && !m_appLoad.empty() && event.url == m_appLoad) {
                event.byApp = true;
                m_appLoad.clear();
            }
        }
        return deliver(m_owner, event);
    }

    void load(const std::string& url) override
    {
        loads.push_back(url);
        m_url = url;
        m_appLoad = url;
    }
    void stop() override { m_loading = false; }
    void reload() override { }
    void goBack() override { }
    void goForward() override { }
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    std::string url() const override { return m_url; }
    bool isLoading() const override { return m_loading; }
    bool isBusy() const override { return m_loading; }
    // Answers from the main loop, as the engine does, naming the page the script ran in.
    void evaluate(const std::string&, std::function<void(std::optional<std::string>)> done) override
    {
        RunLoop::main().post([done = std::move(done), page = m_page] { done("page " + std::to_string(page)); });
    }
    void setGeometry(Size, double, bool) override { }
    std::shared_ptr<const Image> picture() const override { return nullptr; }
    void didShow() override { }
    void blank() override
    {
        ++blanks;
        ++m_page;
        m_url.clear();
        m_loading = false;
    }
    unsigned page() const override { return m_page; }
    void click(Point) override { }
    void scrollBy(double, double) override { }
    void typeText(const std::string&) override { }
    void pressKey(WebKey) override { }

    std::vector<std::string> loads;
    int blanks { 0 };

private:
    WebView& m_owner;
    unsigned m_page { 0 };
    std::string m_url;
    std::string m_appLoad;
    bool m_loading { false };
};

WebEngineEvent decide(std::string url, bool redirect = false)
{
    return { .kind = Kind::Decide, .url = std::move(url), .redirect = redirect };
}

// The loads the delegate heard end: how many started and finished, and each failure as "code description".
struct Heard {
    int starts { 0 };
    int finishes { 0 };
    std::vector<std::string> failures;
};

Heard heardIn(const std::vector<std::string>& log)
{
    Heard heard;
    for (const auto& line : log) {
        if (line.starts_with("start "))
            ++heard.starts;
        else if (line.starts_with("finish "))
            ++heard.finishes;
        else if (line.starts_with("fail "))
            heard.failures.push_back(line.substr(line.find(' ', 5) + 1));   // after "fail <address> "
    }
    return heard;
}

bool everyEndHasItsStart(const Heard& heard)
{
    return heard.starts == heard.finishes + static_cast<int>(heard.failures.size());
}

int stoppedFailures(const Heard& heard)
{
    return static_cast<int>(std::count_if(heard.failures.begin(), heard.failures.end(),
        [](const std::string& failure) { return failure.starts_with(std::to_string(WebView::kPageStopped) + " "); }));
}

class WebViewEngineRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useManualClock(1000);
        WebView::useEngine(true);
        web_engine::setViewMakerForTests([this](WebView& owner) -> std::unique_ptr<WebEngineView> {
            auto view = std::make_unique<FakeEngineView>(owner);
            engine = view.get();
            return view;
        });
        freshView();
    }
    void TearDown() override
    {
        web.reset();
        SystemLog::shared().stopCapture();
        WebView::useEngine(false);
        web_engine::setViewMakerForTests(nullptr);
        RunLoop::main().resetForTests();
    }

    // A new view with a new delegate, and the log captured from here (each case of a table starts so).
    void freshView()
    {
        delegate = std::make_shared<RecordingDelegate>();
        web = std::make_shared<WebView>(Rect { 0, 64, 320, 504 });
        web->setDelegate(delegate);
        ASSERT_TRUE(web->hasEngine());
        SystemLog::shared().stopCapture();
        SystemLog::shared().startCapture();
    }

    // The page comes as the engine brings it: asked, started, its document committed, finished.
    void showPage(const std::string& url)
    {
        ASSERT_TRUE(engine->send(decide(url)));
        engine->send({ .kind = Kind::Started, .url = url });
        engine->send({ .kind = Kind::Committed, .url = url });
        engine->send({ .kind = Kind::Finished });
    }

    // The next page is asked for and starts loading; it does not end yet.
    void startLoading(const std::string& url)
    {
        ASSERT_TRUE(engine->send(decide(url)));
        engine->send({ .kind = Kind::Started, .url = url });
    }

    // The page shown now sends itself somewhere `times` times, `spacing` seconds apart. Returns the one that
    // stopped it (from 1), else 0; whatever follows the stop is the stopped page's late events.
    int sendItself(const WebEngineEvent& event, int times, double spacing)
    {
        return sendItself([&](unsigned page) { engine->sendFrom(page, event); }, times, spacing);
    }
    // The same with what the engine reports each time played by `send` (given the page's number).
    int sendItself(const std::function<void(unsigned page)>& send, int times, double spacing)
    {
        const unsigned page = engine->page();
        const int blanksBefore = engine->blanks;
        int stoppedAt = 0;
        for (int i = 1; i <= times; ++i) {
            send(page);
            if (!stoppedAt && engine->blanks > blanksBefore)
                stoppedAt = i;
            RunLoop::main().advance(spacing);
        }
        return stoppedAt;
    }

    // The page was stopped so many times: its engine page replaced, a log line and a failure each.
    void expectStopped(int times) const
    {
        EXPECT_EQ(engine->blanks, times);
        EXPECT_EQ(stopLines(), times);
        EXPECT_EQ(stoppedFailures(heardIn(delegate->log)), times);
    }

    int stopLines() const
    {
        auto lines = SystemLog::shared().captured();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
            [](const std::string& line) { return line.starts_with("web page stopped:"); }));
    }

    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<WebView> web;
    FakeEngineView* engine { nullptr };
};

}

TEST_F(WebViewEngineRulesTest, OnlyAddressesThePageCannotHaveCountTowardStoppingIt)
{
    const std::string bigData = "data:text/plain," + std::string(800 * 1024, 'x');
    struct Case {
        const char* what;
        std::string url;
        int times;
        const char* refused;
        // Sent while the next page loads, as redirects of that load or not.
        bool whileLoading;
        bool redirect;
        // The navigation that stops the page, counting from 1; 0 for never.
        int stopsAt;
    };
    const Case cases[] = {
        { "about:blank", "about:blank", 60, "", false, false, 0 },
        { "about:srcdoc", "about:srcdoc", 60, "", false, false, 0 },
        { "a data: address", "data:text/html,%3Cp%3Ehi", 60, "", false, false, 0 },
        { "an 800 KB data: address", bigData, 3, "", false, false, 0 },
        { "a blob: address", "blob:http://shop.test/x", 60, "", false, false, 0 },
        { "a place in the page", kPage + "#s3", 60, "", false, false, 0 },
        { "a refused about:blank", "about:blank", 60, "about:", false, false, 0 },
        { "a refused 800 KB data: address", bigData, 3, "data:", false, false, 0 },
        { "a refused place in the page", kPage + "#s3", 60, "#s3", false, false, 0 },
        { "a blob: address while the next page loads", "blob:http://shop.test/x", 60, "", true, false, 0 },
        { "a phone link", "tel:10086", 60, "", false, false, 21 },
        { "another app's scheme", "weixin://dl/x", 60, "", false, false, 21 },
        { "a refused web address", "http://ads.test/x", 60, "ads.test", false, false, 21 },
        { "a phone link while the next page loads", "tel:10086", 60, "", true, false, 21 },
        // A redirect counts with the load it ends (see below), not by itself.
        { "a redirect to a phone link", "tel:10086", 60, "", true, true, 0 },
        { "a redirect to a refused web address", "http://ads.test/x", 60, "ads.test", true, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshView();
        showPage(kPage);
        if (c.whileLoading)
            startLoading(kNext);
        if (*c.refused)
            delegate->refused = { c.refused };
        // All of them within 2 s.
        EXPECT_EQ(sendItself(decide(c.url, c.redirect), c.times, 0.03), c.stopsAt);
        expectStopped(c.stopsAt ? 1 : 0);
    }
}

// A web address the page sends itself to is allowed and loads; it counts when its load fails or the next one
// replaces it before its document comes (a redirect to an address not loaded ends it so), unless the app
// itself asked for it.
TEST_F(WebViewEngineRulesTest, LoadsThePageSendsItselfToCountWhenTheyLoadNothing)
{
    const std::string redirected = "http://shop.test/to-phone?" + std::string(6000, 'x');
    struct Case {
        const char* what;
        std::function<void(unsigned page)> send;
        int stopsAt;
    };
    auto loadStarts = [&](unsigned page, const std::string& url) {
        engine->sendFrom(page, decide(url));
        engine->sendFrom(page, { .kind = Kind::Started, .url = kPage });
    };
    const Case cases[] = {
        { "a load that redirects to a phone link and fails", [&](unsigned page) {
             loadStarts(page, redirected);
             engine->sendFrom(page, decide("tel:" + std::string(100 * 1024, '1'), true));
             engine->sendFrom(page, { .kind = Kind::Failed, .code = 34, .description = "Header too big" });
         }, 10 },
        { "a load that fails", [&](unsigned page) {
             loadStarts(page, "http://shop.test/gone");
             engine->sendFrom(page, { .kind = Kind::Failed, .code = 404, .description = "gone" });
         }, 21 },
        { "a load the next one replaces", [&](unsigned page) { loadStarts(page, "http://shop.test/again"); }, 22 },
        { "a load whose document comes", [&](unsigned page) {
             loadStarts(page, "http://shop.test/again");
             engine->sendFrom(page, { .kind = Kind::Committed, .url = "http://shop.test/again" });
         }, 0 },
        { "the app's own load that fails", [&](unsigned page) {
             web->loadRequest("http://shop.test/gone");
             loadStarts(page, "http://shop.test/gone");
             engine->sendFrom(page, { .kind = Kind::Failed, .code = 404, .description = "gone" });
         }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshView();
        showPage(kPage);
        EXPECT_EQ(sendItself(c.send, 40, 0.03), c.stopsAt);
        expectStopped(c.stopsAt ? 1 : 0);
    }
}

// A web address the page sends itself to that shows within a second neither a load of the page nor a
// frame's answer nor a redirect was dropped by the engine (the page sent itself on before it began loading,
// as a busy machine shows) or is a frame that is slow or never answers: its bytes count while it was sent
// within 2 s of the latest. A page flooding the engine passes a megabyte so; frames that answer, at once or
// late, count nothing, and frames that never answer count only their few bytes.
TEST_F(WebViewEngineRulesTest, WebAddressesThatNeverShowWhetherTheyLoadCountTheirBytesWhileTheyFlood)
{
    const std::string longAddress = "http://shop.test/r?" + std::string(100 * 1024, 'p');
    struct Case {
        const char* what;
        std::string url;
        double spacing;
        // When the frame answers, in seconds after it was sent; below 0 for never.
        double answersAfter;
        bool stops;
    };
    const Case cases[] = {
        { "100 KB addresses 0.1 s apart that never load", longAddress, 0.1, -1, true },
        { "100 KB addresses 0.25 s apart that never load", longAddress, 0.25, -1, false },
        { "100 KB frames 0.1 s apart that answer", longAddress, 0.1, 0, false },
        { "100 KB frames 0.1 s apart that answer 1.5 s late", longAddress, 0.1, 1.5, false },
        { "short frames 0.1 s apart that never answer", "http://ads.test/slot", 0.1, -1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshView();
        showPage(kPage);
        // Thirty of them (as many as 12 and as few as 9 within 2 s): never more than 20 navigations
        // within 2 s with the slower ones.
        const unsigned page = engine->page();
        std::multimap<double, std::string> answers;
        auto answerDue = [&] {
            for (auto due = answers.begin(); due != answers.end() && due->first <= RunLoop::main().now() + 1e-9;
                 due = answers.erase(due))
                engine->sendFrom(page, { .kind = Kind::FrameAnswered, .url = due->second });
        };
        sendItself([&](unsigned) {
            answerDue();
            engine->sendFrom(page, decide(c.url));
            if (c.answersAfter >= 0)
                answers.emplace(RunLoop::main().now() + c.answersAfter, c.url);
        }, 30, c.spacing);
        // The last answers come, then the last unsettled ones are overdue.
        for (int tick = 0; tick < 30; ++tick) {
            answerDue();
            RunLoop::main().advance(0.1);
        }
        expectStopped(c.stops ? 1 : 0);
    }
}

// Honest pages with frames show however long they do: ad frames re-made every second that load directly,
// through a click tracker's redirect, late or never, a slow frame with a changing address, and a widget
// that moves inside its own document. Played for ten minutes; a page flooding the engine with web
// addresses that never show is stopped all the same.
TEST_F(WebViewEngineRulesTest, HonestPagesWithFramesAreNeverStoppedHoweverLongTheyShow)
{
    enum class Answer { AtOnce, AfterARedirect, Late, Never, MovesInside };
    struct Case {
        const char* what;
        double spacing;
        int framesEachTime;
        std::size_t bytes;
        Answer answer;
        // Late answers come this long after the frame was sent, plus up to `lateSpread` more.
        double lateBy;
        double lateSpread;
        bool stops;
    };
    const Case cases[] = {
        { "ten 4 KB ad frames a second that answer", 1, 10, 4096, Answer::AtOnce, 0, 0, false },
        { "ten 4 KB ad frames a second through a click tracker", 1, 10, 4096, Answer::AfterARedirect, 0, 0, false },
        { "ten 4 KB ad frames a second answered 1.5 to 3 s late", 1, 10, 4096, Answer::Late, 1.5, 1.5, false },
        { "ten 4 KB ad frames a second whose server is down", 1, 10, 4096, Answer::Never, 0, 0, false },
        { "a 2 KB frame every 0.5 s answered 2 s late", 0.5, 1, 2048, Answer::Late, 2, 0, false },
        { "a 32 KB frame every 2 s answered 1.5 s late", 2, 1, 32 * 1024, Answer::Late, 1.5, 0, false },
        { "an 8 KB widget moving inside its document every 0.1 s", 0.1, 1, 8192, Answer::MovesInside, 0, 0, false },
        { "100 KB addresses every 10 ms that never show", 0.01, 1, 100 * 1024, Answer::Never, 0, 0, true },
    };
    constexpr double kShowsFor = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshView();
        showPage(kPage);
        const unsigned page = engine->page();
        auto address = [&](const std::string& host, int n) {
            std::string url = "http://" + host + "/slot?n=" + std::to_string(n) + "&t=";
            return url + std::string(c.bytes > url.size() ? c.bytes - url.size() : 0, 'q');
        };
        const std::string widget = address("widgets.test", 0);
        if (c.answer == Answer::MovesInside) {
            engine->send(decide(widget));
            engine->send({ .kind = Kind::FrameAnswered, .url = widget });
        }
        std::multimap<double, std::string> answers;
        int sent = 0;
        const int rounds = static_cast<int>(kShowsFor / c.spacing);
        for (int round = 0; round < rounds && engine->blanks == 0; ++round) {
            double now = RunLoop::main().now();
            for (auto due = answers.begin(); due != answers.end() && due->first <= now + 1e-9; due = answers.erase(due))
                engine->sendFrom(page, { .kind = Kind::FrameAnswered, .url = due->second });
            for (int frame = 0; frame < c.framesEachTime; ++frame, ++sent) {
                if (c.answer == Answer::MovesInside) {
                    engine->sendFrom(page, decide(widget + "#slide" + std::to_string(sent % 5)));
                    continue;
                }
                std::string url = address("ads.test", sent);
                engine->sendFrom(page, decide(url));
                if (c.answer == Answer::AtOnce) {
                    engine->sendFrom(page, { .kind = Kind::FrameAnswered, .url = url });
                } else if (c.answer == Answer::AfterARedirect) {
                    std::string target = "http://cdn.test/ad" + std::to_string(sent) + ".html";
                    engine->sendFrom(page, decide(target, true));
                    engine->sendFrom(page, { .kind = Kind::FrameAnswered, .url = target });
                } else if (c.answer == Answer::Late) {
                    answers.emplace(now + c.lateBy + c.lateSpread * (sent % 4) / 3, url);
                }
            }
            RunLoop::main().advance(c.spacing);
        }
        RunLoop::main().advance(3);
        expectStopped(c.stops ? 1 : 0);
        if (!c.stops)
            EXPECT_EQ(web->requestURL(), kPage);
    }
}

TEST_F(WebViewEngineRulesTest, RefusedPlacesInThePageShownNeverCountWhileTheNextPageLoads)
{
    // Until the next page's document commits, the one shown is still the page's: a script of it that keeps
    // moving to a place in it (location.hash), refused each time, loads nothing and keeps nothing.
    showPage(kPage);
    startLoading(kNext);
    delegate->refused = { "#s3" };
    EXPECT_EQ(sendItself(decide(kPage + "#s3"), 60, 0.03), 0);
    EXPECT_EQ(engine->blanks, 0);
    EXPECT_EQ(stopLines(), 0);
    EXPECT_EQ(stoppedFailures(heardIn(delegate->log)), 0);
}

TEST_F(WebViewEngineRulesTest, AddressesPastAMegabyteStopThePageUntilANewDocumentComes)
{
    // Half a second apart, so that the count within 2 s never trips: only the bytes can.
    const std::string phoneLink = "tel:" + std::string(100 * 1024, '1');
    struct Case {
        const char* what;
        // Runs of phone links; a new document commits between two runs.
        std::vector<int> runs;
        // The phone link that stops the page, counting from 1 over all runs; 0 for never.
        int stopsAt;
    };
    const Case cases[] = {
        { "ten stay under a megabyte", { 10 }, 0 },
        { "the eleventh passes it", { 11 }, 11 },
        { "a new document starts the bytes again", { 6, 6 }, 0 },
        { "the new document's own eleventh passes it", { 6, 11 }, 17 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshView();
        showPage(kPage);
        int sent = 0;
        int stoppedAt = 0;
        for (size_t run = 0; run < c.runs.size(); ++run) {
            if (run > 0)
                showPage(kNext);
            if (int stopper = sendItself(decide(phoneLink), c.runs[run], 0.5); stopper && !stoppedAt)
                stoppedAt = sent + stopper;
            sent += c.runs[run];
        }
        EXPECT_EQ(stoppedAt, c.stopsAt);
        EXPECT_EQ(engine->blanks, c.stopsAt ? 1 : 0);
        EXPECT_EQ(stopLines(), c.stopsAt ? 1 : 0);
    }
}

TEST_F(WebViewEngineRulesTest, AStoppedPageIsHeardNoMoreAndTheNextLoadLoads)
{
    struct Case {
        const char* what;
        bool whileLoading;
        // What the delegate hears of the stop: a start only when no load was under way.
        int startsOfTheStop;
    };
    const Case cases[] = {
        { "stopped while idle", false, 1 },
        { "stopped while the next page loads", true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshView();
        showPage(kPage);
        if (c.whileLoading)
            startLoading(kNext);
        auto heardBefore = delegate->takeLog();

        delegate->refused = { "ads.test" };
        const unsigned page = engine->page();
        ASSERT_EQ(sendItself(decide("http://ads.test/x"), 21, 0), 21);
        auto heardOfTheStop = delegate->takeLog();
        Heard stop = heardIn(heardOfTheStop);
        EXPECT_EQ(stop.starts, c.startsOfTheStop);
        EXPECT_EQ(stop.finishes, 0);
        // The failure names the document the page showed, not where it was going.
        EXPECT_EQ(stop.failures,
            std::vector<std::string> { std::to_string(WebView::kPageStopped) + " the web page was stopped: " + kPage });

        // The old page's events still on their way reach nothing, in whatever order they come.
        std::vector<WebEngineEvent> late = {
            { .kind = Kind::Started, .url = kNext },
            { .kind = Kind::Committed, .url = kNext },
            { .kind = Kind::Finished },
            { .kind = Kind::Failed, .code = -1009, .description = "offline" },
            { .kind = Kind::FrameAnswered, .url = kNext },
            decide("http://shop.test/late"),
        };
        for (int round = 0; round < 2; ++round) {
            for (const auto& event : late)
                EXPECT_FALSE(engine->sendFrom(page, event)) << static_cast<int>(event.kind);
            std::reverse(late.begin(), late.end());
        }
        // Past the request timeout and the frame settle time: no timer of the old page speaks either.
        RunLoop::main().advance(60);
        EXPECT_EQ(delegate->log, std::vector<std::string> {});
        EXPECT_EQ(stopLines(), 1);
        EXPECT_EQ(engine->blanks, 1);

        // The view stays usable: scripts run in the new, empty page, and the next load is heard.
        EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "page " + std::to_string(page + 1));
        const std::string again = "http://shop.test/again";
        delegate->refused.clear();
        web->loadRequest(again);
        EXPECT_EQ(engine->loads, std::vector<std::string> { again });
        showPage(again);
        auto heardAfter = delegate->takeLog();
        EXPECT_EQ(heardAfter,
            (std::vector<std::string> { "should " + again + " other", "start " + again, "finish " + again }));
        EXPECT_EQ(engine->blanks, 1);

        auto all = heardBefore;
        all.insert(all.end(), heardOfTheStop.begin(), heardOfTheStop.end());
        all.insert(all.end(), heardAfter.begin(), heardAfter.end());
        EXPECT_TRUE(everyEndHasItsStart(heardIn(all)));
    }
}

TEST_F(WebViewEngineRulesTest, ALoadStartsOnceForTheDelegateAndEveryEndHasItsStart)
{
    const WebEngineEvent starts { .kind = Kind::Started, .url = kNext };
    const WebEngineEvent goesOn { .kind = Kind::Started, .url = kNext, .continues = true };
    const WebEngineEvent finishes { .kind = Kind::Finished };
    const WebEngineEvent fails { .kind = Kind::Failed, .code = -1009, .description = "offline" };
    struct Case {
        const char* what;
        std::vector<WebEngineEvent> events;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        { "a load that goes on after the web process ended, then finishes", { starts, goesOn, finishes },
            { "start " + kNext, "finish " + kNext } },
        { "a load that goes on after the web process ended, then fails", { starts, goesOn, fails },
            { "start " + kNext, "fail " + kNext + " -1009 offline" } },
        { "a load that says it goes on when none is open", { goesOn, finishes },
            { "start " + kNext, "finish " + kNext } },
        { "a failure with no load open", { fails }, { "start " + kPage, "fail " + kPage + " -1009 offline" } },
        { "a failure after the load finished", { starts, finishes, fails },
            { "start " + kNext, "finish " + kNext, "start " + kNext, "fail " + kNext + " -1009 offline" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshView();
        showPage(kPage);
        delegate->takeLog();
        for (const auto& event : c.events)
            EXPECT_TRUE(engine->send(event));
        EXPECT_EQ(delegate->log, c.heard);
        EXPECT_TRUE(everyEndHasItsStart(heardIn(delegate->log)));
    }
}
