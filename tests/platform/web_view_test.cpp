#include "platform/foundation/run_loop.h"
#include "platform/ui/web_view.h"

#include <gtest/gtest.h>

#include <algorithm>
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
