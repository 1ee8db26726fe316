// The outside apps' stand-ins: the share kit's shares and edit view, the UnionPay plug-in, and the
// payment stand-ins answering by themselves when their setting asks for it.

#include "platform/foundation/settings.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "platform/vendors/alipay_client.h"
#include "platform/vendors/share_kit.h"
#include "platform/vendors/stand_in_answers.h"
#include "platform/vendors/unionpay_plugin.h"
#include "platform/vendors/wechat_client.h"
#include "platform/ui/web_view.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// One entry per share callback, in the order the callbacks arrive; only the error's code is kept,
// so tests compare platform, state and code.
struct ShareReport {
    SharePlatform platform;
    ShareState state;
    int code;
};

// Each test gets a fresh TestEnvironment whose window shows `page`, so presented view controllers
// can be looked up from it.
class StandInsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<TestEnvironment>();
        page = std::make_shared<ViewController>();
        environment->window()->setRootViewController(page);
    }
    void TearDown() override { environment.reset(); }

    // The callback captures `this` and appends to `reports`, so it must not run after the fixture
    // is gone.
    ShareResultCallback recorder()
    {
        return [this](SharePlatform platform, ShareState state, const ShareError& error) {
            reports.push_back({ platform, state, error.code });
        };
    }

    TestDriver& driver() { return environment->driver(); }

    std::unique_ptr<TestEnvironment> environment;
    std::shared_ptr<ViewController> page;
    std::vector<ShareReport> reports;
};

// Where the pictures go: the build folder (the tests run from <build>/tests).
std::string renderPath(const std::string& name)
{
    // The executable path is read from /proc/self/exe, which exists only on Linux; two parent_path
    // steps go from the binary's folder up one more. For example, <build>/tests/platform_tests
    // with "share-edit-view.png" gives <build>/share-edit-view.png.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / name).string();
}

// The first text becomes the edit view's initial text and the URL is passed through unchanged to
// the recorded call; both are checked in the edit-view test.
ShareContent sampleContent(ShareImage image = {})
{
    return ShareKit::content("小贝的店 品质生活", "默认文字", std::move(image), "小贝的店",
        "http://m.example.com/s?id=1&isshared=ios", "描述", ShareMediaType::News);
}

TEST_F(StandInsTest, DirectAndClientSharesWaitAndReportTheirEndOnce)
{
    auto& kit = ShareKit::shared();
    kit.shareContent(SharePlatform::WeChatSession, sampleContent(ShareImage::fromURL("http://pic.example/a.jpg")), recorder());
    kit.clientShareContent(SharePlatform::SinaWeibo, sampleContent(ShareImage::fromPngData({ 0x89, 'P' })), recorder());
    ASSERT_EQ(kit.shareCalls().size(), 2u);
    EXPECT_EQ(kit.shareCalls()[0].route, ShareRoute::Direct);
    EXPECT_EQ(kit.shareCalls()[0].content.image.url, "http://pic.example/a.jpg");
    EXPECT_EQ(kit.shareCalls()[0].content.mediaType, ShareMediaType::News);
    EXPECT_EQ(kit.shareCalls()[1].route, ShareRoute::Client);
    EXPECT_EQ(kit.shareCalls()[1].content.image.pngData.size(), 2u);
    EXPECT_TRUE(reports.empty());
    // Ten seconds pass with no answer, because neither completeOldestShare nor kShareResult was
    // used.
    driver().advance(10);
    EXPECT_TRUE(reports.empty()) << "no answer without a test or the setting";

    // Pending shares are answered oldest first, and Begin leaves the oldest pending. Traced: Begin
    // goes to the WeChatSession call, Success ends it, Fail with 20003 ends SinaWeibo, and a
    // fourth call finds nothing and returns false.
    EXPECT_TRUE(kit.completeOldestShare(ShareState::Begin));
    EXPECT_TRUE(kit.completeOldestShare(ShareState::Success));
    EXPECT_TRUE(kit.completeOldestShare(ShareState::Fail, { 20003, "网络错误" }));
    EXPECT_FALSE(kit.completeOldestShare(ShareState::Success));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].state, ShareState::Begin);
    EXPECT_EQ(reports[1].platform, SharePlatform::WeChatSession);
    EXPECT_EQ(reports[1].state, ShareState::Success);
    EXPECT_EQ(reports[2].platform, SharePlatform::SinaWeibo);
    EXPECT_EQ(reports[2].code, 20003);
}

TEST_F(StandInsTest, EditViewSendsTheEditedTextOrCancelsAndGoesAway)
{
    auto& kit = ShareKit::shared();
    kit.showShareView(SharePlatform::TencentWeibo, sampleContent(), { "内容分享", false }, recorder());
    // Advancing by the transition duration lets the presentation finish before the presented
    // controller is read.
    driver().advance(ViewController::transitionDuration);
    auto editor = std::dynamic_pointer_cast<ShareEditViewController>(page->presentedViewController());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(driver().viewWithText("内容分享"));
    EXPECT_TRUE(driver().viewWithText("分享到：腾讯微博"));
    EXPECT_EQ(editor->text(), "小贝的店 品质生活");
    EXPECT_TRUE(driver().writePng(renderPath("share-edit-view.png")));
    EXPECT_TRUE(kit.shareCalls().empty()) << "nothing goes out before the user sends";

    // Sending dismisses the editor and only then records one call on the EditView route.
    driver().tapTag(ComposePage::kSendButtonTag);
    driver().advance(ViewController::transitionDuration);
    EXPECT_FALSE(page->presentedViewController());
    ASSERT_EQ(kit.shareCalls().size(), 1u);
    EXPECT_EQ(kit.shareCalls()[0].route, ShareRoute::EditView);
    EXPECT_EQ(kit.shareCalls()[0].options.title, "内容分享");
    EXPECT_EQ(kit.shareCalls()[0].content.url, "http://m.example.com/s?id=1&isshared=ios");
    // This empties the queue so the cancel case below starts with nothing pending.
    EXPECT_TRUE(kit.completeOldestShare(ShareState::Success));

    kit.showShareView(SharePlatform::Renren, sampleContent(), { "内容分享", true }, recorder());
    driver().advance(ViewController::transitionDuration);
    driver().tapTag(ComposePage::kCancelButtonTag);
    driver().advance(ViewController::transitionDuration);
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(kit.shareCalls().size(), 1u);
    // Cancel adds a report but no share call. It is report 1 because the Success above was report
    // 0.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].platform, SharePlatform::Renren);
    EXPECT_EQ(reports[1].state, ShareState::Cancel);
}

TEST_F(StandInsTest, ClientChecksAnswerWhatTheTestSays)
{
    auto& kit = ShareKit::shared();
    EXPECT_TRUE(kit.isQQInstalled() && kit.isQQSupportApi() && kit.isYiXinInstalled());
    kit.setQQInstalled(false);
    kit.setQQSupportApi(false);
    kit.setYiXinInstalled(false);
    EXPECT_FALSE(kit.isQQInstalled() || kit.isQQSupportApi() || kit.isYiXinInstalled());
    // The setters change state shared across tests; these checks report true again only after this
    // reset.
    resetSharedStateForTests();
    EXPECT_TRUE(kit.isQQInstalled() && kit.isQQSupportApi() && kit.isYiXinInstalled());
}

// Records each plug-in result string in the order it arrives.
class PayReceiver final : public UPPayPluginDelegate {
public:
    void UPPayPluginResult(const std::string& result) override { results.push_back(result); }
    std::vector<std::string> results;
};

TEST_F(StandInsTest, UnionPayStartsOnlyWithANumberAndAPageAndReportsToLiveReceivers)
{
    auto receiver = std::make_shared<PayReceiver>();
    // A call with an empty transaction number or a null page returns false and is not recorded,
    // which is why startCalls holds one entry after three calls.
    EXPECT_FALSE(UPPayPlugin::startPay("", "00", page, receiver));
    EXPECT_FALSE(UPPayPlugin::startPay("201612131430", "00", nullptr, receiver));
    EXPECT_TRUE(UPPayPlugin::startPay("201612131430", "00", page, receiver));
    ASSERT_EQ(UPPayPlugin::startCalls().size(), 1u);
    EXPECT_EQ(UPPayPlugin::startCalls()[0].transactionNumber, "201612131430");
    EXPECT_EQ(UPPayPlugin::startCalls()[0].mode, "00");
    // The presenting page is held weakly, so lock() is used to compare it.
    EXPECT_EQ(UPPayPlugin::startCalls()[0].presentingPage.lock(), page);
    driver().advance(10);
    EXPECT_TRUE(receiver->results.empty());
    EXPECT_TRUE(UPPayPlugin::finishOldest("success"));
    EXPECT_EQ(receiver->results, std::vector<std::string> { "success" });

    {
        auto gone = std::make_shared<PayReceiver>();
        EXPECT_TRUE(UPPayPlugin::startPay("2", "00", page, gone));
    }
    // The receiver went out of scope, yet finishOldest still consumes that call and returns true;
    // nobody hears the result, and the queue is then empty.
    EXPECT_TRUE(UPPayPlugin::finishOldest("fail"));
    EXPECT_FALSE(UPPayPlugin::finishOldest("fail"));
}

// Plays the app for the WeChat return trip: openURL logs "source url" and passes the URL to
// WeChatApi, with weakSelf as the delegate that receives onResp.
class AppReturn final : public ApplicationDelegate, public WeChatApiDelegate {
public:
    bool openURL(Application&, const std::string& url, const std::string& source, const Value&) override
    {
        opened.push_back(source + " " + url);
        return WeChatApi::shared().handleOpenURL(url, weakSelf);
    }
    void onResp(const WeChatResponse& response) override { codes.push_back(response.errCode); }

    std::weak_ptr<AppReturn> weakSelf;
    std::vector<std::string> opened;
    std::vector<int> codes;
};

TEST_F(StandInsTest, WithTheirSettingsThePaymentStandInsAnswerByThemselves)
{
    Settings::overrideForTests(stand_ins::kAlipayResult, "9000");
    Settings::overrideForTests(stand_ins::kWeChatPayResult, "-2");
    Settings::overrideForTests(stand_ins::kUnionPayResult, "success");
    Settings::overrideForTests(stand_ins::kShareResult, "fail");
    Settings::overrideForTests("share_wechat_app_id", "wx42");

    std::vector<std::string> alipay;
    AlipayClient::shared().payOrder("order", "brightstall",
        [&](const Value& result) { alipay.emplace_back(result["resultStatus"].asString()); });
    auto app = std::make_shared<AppReturn>();
    // weakSelf can only be set once the shared_ptr exists; without it handleOpenURL gets an empty
    // delegate and `codes` stays empty.
    app->weakSelf = app;
    Application::shared().setDelegate(app);
    EXPECT_TRUE(WeChatApi::shared().isInstalled());
    EXPECT_TRUE(WeChatApi::shared().sendPayRequest({}));
    auto receiver = std::make_shared<PayReceiver>();
    UPPayPlugin::startPay("tn", "00", page, receiver);
    ShareKit::shared().shareContent(SharePlatform::QZone, sampleContent(), recorder());

    // Stopping 0.1 short of the pause shows that nothing answers early; the next 0.1 reaches it.
    driver().advance(stand_ins::kAnswerPause - 0.1);
    EXPECT_TRUE(alipay.empty());
    driver().advance(0.1);
    EXPECT_EQ(alipay, std::vector<std::string> { "9000" });
    // The WeChat answer arrives as an opened URL from "com.tencent.xin" on scheme wx42, with ret
    // taken from the -2 setting; onResp then gets -2.
    EXPECT_EQ(app->opened, std::vector<std::string> { "com.tencent.xin wx42://pay/?returnKey=&ret=-2" });
    EXPECT_EQ(app->codes, std::vector<int> { -2 });
    EXPECT_EQ(receiver->results, std::vector<std::string> { "success" });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, ShareState::Fail);

    // A call a test has answered already is not answered twice.
    AlipayClient::shared().payOrder("order 2", "brightstall", [&](const Value&) { alipay.push_back("again"); });
    // The test answers order 2 with 6001 first, so the automatic 9000 for it is not added; the
    // list holds "9000" and "again".
    EXPECT_TRUE(AlipayClient::shared().completeOldest(AlipayClient::resultDictionary("6001")));
    driver().advance(stand_ins::kAnswerPause);
    EXPECT_EQ(alipay.size(), 2u);
    // Clears the shared Application's delegate so it does not keep `app` past this test.
    Application::shared().setDelegate(nullptr);
}

}

// Once kUnionPayPage is set, startPay presents a web page instead of waiting for finishOldest, and
// the result comes from the address the page navigates to.
TEST_F(StandInsTest, UnionPayShowsThePaymentPageAndTakesTheResultFromItsReturnAddress)
{
    Settings::overrideForTests(stand_ins::kUnionPayPage, "http://127.0.0.1:9/unionpay/front.html?amount=92.80");
    // Each case gives where the page goes and the result string the receiver should get.
    struct Case {
        const char* leadsTo; // empty: "取消" in the bar
        const char* result;
    };
    for (const Case& c : {
             Case { "http://127.0.0.1:9/unionpay/return?respCode=00&tn=2015%2F1", "success" },
             Case { "http://127.0.0.1:9/unionpay/return?tn=1&respCode=cancel", "cancel" },
             Case { "http://127.0.0.1:9/unionpay/return?respCode=05", "fail" },
             Case { "", "cancel" },
         }) {
        auto receiver = std::make_shared<PayReceiver>();
        ASSERT_TRUE(UPPayPlugin::startPay("2015/1", "00", page, receiver));
        // One second lets the payment page be presented before the view tree is searched.
        driver().advance(1);
        auto payment = page->presentedViewController();
        ASSERT_TRUE(payment) << c.leadsTo;
        auto webs = driver().viewsOfClass("WebView");
        ASSERT_EQ(webs.size(), 1u);
        // The static_cast relies on the assertion above that exactly one WebView was found.
        auto& web = static_cast<WebView&>(*webs.front());
        // The transaction number joins the page's own query.
        EXPECT_EQ(web.requestURL(), "http://127.0.0.1:9/unionpay/front.html?amount=92.80&tn=2015%2F1");
        web.finishLoad();

        // Links inside the page that carry no result stay in the page.
        EXPECT_TRUE(web.simulateNavigation("http://127.0.0.1:9/unionpay/help.html"));
        EXPECT_TRUE(receiver->results.empty());
        // Navigating to a return address returns false: the view does not load it, and the plug-in
        // reads respCode instead. "00" gives success, "cancel" gives cancel wherever it sits in
        // the query, and "05" gives fail.
        if (*c.leadsTo)
            EXPECT_FALSE(web.simulateNavigation(c.leadsTo));
        else
            ASSERT_TRUE(driver().tapText("取消").hitView);
        // One second lets the dismissal and the result delivery finish.
        driver().advance(1);
        EXPECT_EQ(receiver->results, std::vector<std::string> { c.result }) << c.leadsTo;
        EXPECT_FALSE(page->presentedViewController()) << c.leadsTo;
    }
    // Every case ended its call, so nothing stays pending.
    EXPECT_EQ(UPPayPlugin::pendingCount(), 0u);
    // respCode counts only as a query parameter with exactly that name; in the fragment or as part
    // of a longer name there is no result.
    EXPECT_FALSE(UPPayPlugin::resultOfReturnAddress("http://h/unionpay/return#respCode=00"));
    EXPECT_FALSE(UPPayPlugin::resultOfReturnAddress("http://h/unionpay/return?xrespCode=00"));
}
