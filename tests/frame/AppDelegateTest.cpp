/*
 * Tests the app delegate's launches end to end in the page-test world: the first-use guide, the
 * logged-out login page, and the stored-account chain that ends on the main container. That chain
 * runs server time, then login, then start picture. Each test prepares the user defaults and the
 * secure store, launches a fresh delegate, and moves the manual run-loop clock while a scripted
 * transport answers each API path. Other tests cover chain failures and their logout alert,
 * session renewal, the server clock, the progress indicator, push routing and payment callbacks.
 * TearDown resets the shared objects but keeps the transport script.
 */
#include "frame/AppDelegate.h"

#include "frame/BootPageViewController.h"
#include "account/RootViewController.h"
#include "checkout/VornPayEngine.h"
#include "commodity/S_CommodityDetailVC.h"
#include "core/InfoWebViewController.h"
#include "frame/MyShop_1_ViewController.h"
#include "core/SecurityUtil.h"
#include "core/ServerReply.h"
#include "core/UserSqlList.h"
#include "orders/OrderDetailVC.h"
#include "platform/vendors/alipay_client.h"
#include "platform/foundation/crypto.h"
#include "platform/foundation/date_format.h"
#include "platform/ui/image.h"
#include "platform/vendors/push_client.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/vendors/share_kit.h"
#include "platform/foundation/user_defaults.h"
#include "platform/vendors/wechat_client.h"
#include "platform/ui/web_view.h"
#include "support/page_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::Value;
using platform::ScriptedReply;
using ::testing::ElementsAre;

namespace {

// App-clock seconds a step of the app may take at most.
constexpr double kBound = 10;
// Installed as the aes_key setting in SetUp. Replies encrypted with it can then be decrypted by
// the delegate, and the login key it produces can be decrypted to check its content.
constexpr const char* kAESKey = "1029384756102938";
// The same moment in two forms: as the server sends it, and as the fourteen-digit text the
// delegate derives from it. The login key is expected to end with the fourteen-digit form.
constexpr const char* kServerTimeText = "2026-12-13 14:30:05";
constexpr const char* kServerClockText = "20261213143005";
constexpr const char* kUser = "13800138000";
// The quote and the ampersand show that the password reaches the login request unchanged.
constexpr const char* kPassword = "pass\"word&1";
constexpr const char* kNewToken = "token-after-login";

// Action paths as the app names them; apiPath adds the versioned prefix that the transport sees.
const char* kServerTime = "SoapApiServer/AppStart/ServerTime";
const char* kLogin = "StoreServer/Store/VerifyAccount";
const char* kStartPicture = "SoapApiServer/AppStart/GetStartPicture";
const char* kPayCallBack = "PayServer/Pay/PayCallBack";
const char* kVersionCheck = "SoapApiServer/Version/CheckVersionForIos";

std::string apiPath(std::string_view action) { return "/api/1.0/" + std::string(action); }

// Builds the server-time reply the delegate expects: the time text encrypted with kAESKey and
// placed base64-encoded in Data.
std::string encryptedTimeReply(const std::string& timeText)
{
    auto cipher = platform::aes128EcbEncrypt(timeText, kAESKey);
    return R"({"ResultCode":1000,"Message":"","Data":")" + platform::base64Encode(*cipher) + R"("})";
}

// A successful login carrying the given token. Tests can then tell a launch login from a renewal
// by the token that ends up in the store.
std::string loginReply(const std::string& token)
{
    return R"({"ResultCode":1000,"Message":"","Data":{"id":1001,"token":")" + token
        + R"(","storeName":"小贝的店","jpushid":"","jpushGroupId":""}})";
}

const char* kStartPictureReply
    = R"({"ResultCode":1000,"Message":"","Data":{"pic_url":"http://pic.example/start.jpg","target_url":"P:8848"}})";

// Shorthands for the shared stores the delegate reads and writes.
platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
platform::SecureStore& secureStore() { return platform::SecureStore::standard(); }
UserSqlList& store() { return UserSqlList::shareUserSqlList(); }

// The app in the page-test world, its requests answered by the scripted transport, with the manual clock
// at 2026-12-13 06:30:05 UTC in a UTC+8 device zone.
class AppDelegateTest : public test_support::PageTest {
protected:
    // The aes key must be set before any reply is encrypted. The cover pictures must exist before
    // launch picks one by screen height.
    void SetUp() override
    {
        PageTest::SetUp();
        platform::Settings::overrideForTests("aes_key", kAESKey);
        startClock();
        writeCoverPictures();

        // Every launch step gets a successful reply by default; a test overrides a single path to
        // make that step fail or stall.
        transport->setReply(apiPath(kServerTime), ScriptedReply::text(encryptedTimeReply(kServerTimeText)));
        transport->setReply(apiPath(kLogin), ScriptedReply::text(loginReply(kNewToken)));
        transport->setReply(apiPath(kStartPicture), ScriptedReply::text(kStartPictureReply));
        transport->setReply(apiPath(kPayCallBack), ScriptedReply::text(R"({"ResultCode":1000,"Data":""})"));
        // The main container checks the version when it loads; no newer version.
        transport->setReply(apiPath(kVersionCheck), ScriptedReply::text(R"({"ResultCode":1000,"Data":{"status":"0"}})"));
        // Its storefront tabs load their lists: empty successes.
        transport->setDefaultReply(ScriptedReply::text(R"({"ResultCode":1000,"Data":[]})"));
    }

    void TearDown() override
    {
        stopApp();
        PageTest::TearDown();
    }

    // Fixes the device zone, moves the main run loop to a manual clock and runs background work
    // inline. Replies and timers therefore land only when a test advances time. stopApp calls it
    // again after the shared reset.
    void startClock()
    {
        platform::TimeZone::setDeviceForTests(8 * 3600);
        platform::RunLoop::main().useManualClock(1797143405);
        platform::RunLoop::main().setBackgroundInline(true);
    }

    // Cover pictures for every screen height, so that the chosen name can be read back.
    void writeCoverPictures()
    {
        // Each file is a 2x2 white PNG; only the name matters, because the chosen name is read
        // back. Clearing the image cache keeps a picture cached by an earlier test from being
        // reused.
        auto folder = home().file("resources");
        std::filesystem::create_directories(folder);
        for (const char* name : { "launch_4.png", "launch_5.png", "launch_6.png", "launch_6p.png" }) {
            auto data = platform::Image::withColor(platform::Color::white(), { 2, 2 })->pngData();
            std::ofstream(folder + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        }
        platform::Image::setResourceDirectory(folder);
        platform::Image::clearCache();
    }

    // A used device with a saved user and password, so launch skips the guide and starts the login
    // chain.
    void prepareStoredAccount()
    {
        defaults().setBool("ISFIRSTUSE", true);
        defaults().setBool("ISLOGIN", true);
        defaults().setString("USER", kUser);
        secureStore().setString("PASSWORD", kPassword);
    }

    void prepareLoggedOut()
    {
        defaults().setBool("ISFIRSTUSE", true);
        defaults().setBool("ISLOGIN", false);
    }

    // A fresh delegate for every launch. The routing hooks are handed over before launch so the
    // startUp hook sees the launch options.
    void launch(const Value& options = Value::object())
    {
        delegate = std::make_shared<AppDelegate>();
        delegate->pushRouting = routing;
        EXPECT_TRUE(platform::Application::shared().launch(delegate, options));
    }

    // Lets the app go and puts every shared object back, as before the next launch; the script stays.
    void stopApp()
    {
        // Detaching the root first lets the pages go. The shared reset then drops the shared
        // objects, and the transport is put back so the script set by the test still answers.
        if (delegate && delegate->window())
            delegate->window()->setRootViewController(nullptr);
        delegate.reset();
        platform::resetSharedStateForTests();
        platform::HttpClient::shared().setTransport(transport);
        startClock();
    }

    // Delivers what is due, then moves the app clock on in small steps until the condition holds or kBound
    // seconds have passed.
    bool runUntil(const std::function<bool()>& condition)
    {
        // Draining first delivers what is already due without moving the clock. With steps of 0.1
        // s up to kBound, a condition that never holds costs at most 100 steps, and the final
        // check reports whether it held.
        driver.drain();
        for (double waited = 0; !condition() && waited < kBound; waited += 0.1)
            driver.advance(0.1);
        return condition();
    }

    bool chainEnded()
    {
        // True once the delegate has no request under way, whether the chain ended in success,
        // refusal or failure.
        return runUntil([&] { return !delegate->runningRequest(); });
    }

    std::string firstScreen() const
    {
        auto names = driver.navigationClassNames();
        // The bottom page of the navigation stack by class name, or else the root page's class, or
        // an empty text when neither exists.
        return names.empty() ? (driver.rootPage() ? driver.rootPage()->className() : "") : names.front();
    }

    std::vector<std::string> requestPaths() const
    {
        std::vector<std::string> paths;
        for (auto& request : transport->requests())
            paths.push_back(request.path);
        return paths;
    }

    std::shared_ptr<AppDelegate> delegate;
    // Push hooks a test sets before launch; launch copies them into the delegate.
    AppDelegate::PushRouting routing;
};

}

// ---- the three launches ----

TEST_F(AppDelegateTest, FirstLaunchShowsTheGuideAndRemembersTheFirstUse)
{
    Value startUpOptions;
    // The launch options must reach both the startUp hook and the push client's setup unchanged.
    routing.startUp = [&](const Value& options) { startUpOptions = options; };
    auto options = Value::object({ { "remote", Value::object({ { "msgtype", 1 } }) } });
    launch(options);

    EXPECT_EQ(firstScreen(), "BootPageViewController");
    EXPECT_TRUE(driver.navigationController()->isNavigationBarHidden());
    // The first launch writes ISFIRSTUSE true itself.
    EXPECT_TRUE(defaults().boolForKey("ISFIRSTUSE"));
    // The launch asked for the cover, and the guide has shown it.
    EXPECT_EQ(defaults().stringForKey("boot_animation"), "0");
    EXPECT_NE(driver.viewWithTag(BootPageViewController::kCoverTag), nullptr);
    EXPECT_EQ(delegate->HUD()->superview(), driver.rootPage()->view());
    EXPECT_FALSE(delegate->HUD()->isShowing());
    // The guide sends no request at all.
    EXPECT_EQ(transport->requestCount(), 0u);

    // The launch steps before the first screen.
    auto& engine = VornPayEngine::sharedInstance();
    EXPECT_EQ(engine.schema(), "brightstall");
    EXPECT_EQ(engine.partner(), platform::Settings::current().text("alipay_partner"));
    EXPECT_EQ(engine.seller(), platform::Settings::current().text("alipay_seller"));
    EXPECT_FALSE(engine.partner().empty());

    std::vector<platform::SharePlatform> platforms;
    for (auto& connection : platform::ShareKit::shared().connections())
        platforms.push_back(connection.platform);
    using P = platform::SharePlatform;
    // The share platforms must be registered in this order; the index 4 below relies on Sina Weibo
    // being fifth.
    EXPECT_THAT(platforms, ElementsAre(P::WeChatSession, P::WeChatTimeline, P::QZone, P::QQ, P::SinaWeibo,
                               P::TencentWeibo, P::Renren, P::YiXin, P::Douban));
    auto sina = platform::ShareKit::shared().connections()[4];
    EXPECT_EQ(sina.appKey, platform::Settings::current().text("share_sina_weibo_app_key"));
    EXPECT_EQ(sina.redirectUri, platform::Settings::current().text("share_sina_weibo_redirect_uri"));

    auto& push = platform::PushClient::shared();
    auto calls = push.calls();
    // The push client's first three calls come in a fixed order: debug mode, registration, then
    // setup with the launch options.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "setDebugMode");
    EXPECT_EQ(calls[1].name, "registerForRemoteNotificationTypes");
    EXPECT_EQ(platform::intValue(calls[1].argument), 7);
    EXPECT_EQ(calls[2].name, "setupWithOptions");
    EXPECT_EQ(calls[2].argument, options);
    EXPECT_EQ(startUpOptions, options);
    // Launch resets the badge exactly once, leaves it at zero and asks for no tags.
    EXPECT_EQ(push.badgeResets(), 1);
    EXPECT_EQ(push.badge(), 0);
    EXPECT_TRUE(push.tagRequests().empty());
}

TEST_F(AppDelegateTest, LoggedOutLaunchShowsTheLoginPageAndSendsNothing)
{
    prepareLoggedOut();
    launch();
    // A short run lets anything queued at launch happen first, so a stray request would be
    // counted.
    platform::RunLoop::main().runOnce(0.05);

    EXPECT_EQ(firstScreen(), "RootViewController");
    EXPECT_TRUE(driver.navigationController()->isNavigationBarHidden());
    // The login page plays the launch slide itself (its tests follow it).
    EXPECT_EQ(delegate->HUD()->superview(), driver.rootPage()->view());
    EXPECT_EQ(delegate->cover(), nullptr);
    EXPECT_FALSE(delegate->runningRequest());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(AppDelegateTest, PhoneLinksInWebPagesAreCalledAsTheCallButtonsCall)
{
    prepareLoggedOut();
    launch();
    auto web = std::make_shared<platform::WebView>();
    // The web view refuses the tel: navigation, and the app opens a telprompt URL instead, with
    // the dashes dropped: 400-820-8820 becomes 4008208820.
    EXPECT_FALSE(web->simulateNavigation("tel:400-820-8820"));
    EXPECT_EQ(platform::Application::shared().openedURLs(), std::vector<std::string> { "telprompt://4008208820" });
}

TEST_F(AppDelegateTest, StoredAccountLogsInAgainBehindTheCoverAndEndsOnTheMainContainer)
{
    prepareStoredAccount();
    // Recording starts before launch so that the CreateTimerNotification count covers the whole
    // chain.
    driver.recordNotifications();
    launch();

    // The cover and the indicator stand while the chain runs.
    auto cover = delegate->cover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(driver.viewWithTag(AppDelegate::kCoverTag), cover);
    EXPECT_EQ(cover->frame(), platform::Screen::main().bounds());
    // launch_5.png is the picture the parameterised cases tie to a 568-point height.
    EXPECT_EQ(cover->image()->name(), "launch_5.png");
    EXPECT_EQ(cover->superview(), driver.rootPage()->view());
    // The indicator shows on the window itself while the cover lies on the root page.
    EXPECT_TRUE(delegate->HUD()->isShowing());
    EXPECT_EQ(delegate->HUD()->superview(), delegate->window());

    ASSERT_TRUE(runUntil([&] { return firstScreen() == "MyShop_1_ViewController"; }));

    // Then the container checks the version (and the start picture is fetched).
    auto paths = requestPaths();
    ASSERT_GE(paths.size(), 3u);
    // Only the first three requests have a fixed order: server time, login, then start picture.
    // The container's own requests follow them.
    EXPECT_THAT(std::vector(paths.begin(), paths.begin() + 3),
        ElementsAre(apiPath(kServerTime), apiPath(kLogin), apiPath(kStartPicture)));
    auto requests = transport->requests();
    EXPECT_EQ(requests[1].field("username"), kUser);
    EXPECT_EQ(requests[1].field("password"), kPassword);
    auto key = platform::base64Decode(requests[1].field("key").value_or(""));
    ASSERT_TRUE(key);
    // The login key is the user name followed by the fourteen-digit server clock, AES-encrypted
    // with kAESKey and then base64-encoded.
    EXPECT_EQ(SecurityUtil::decryptAESData(*key, kAESKey), std::string(kUser) + kServerClockText);
    // The start-picture request carries the token that login has just returned.
    EXPECT_EQ(requests[2].field("token"), kNewToken);

    EXPECT_EQ(platform::stringOrEmpty(store().m_token), kNewToken);
    EXPECT_EQ(platform::stringOrEmpty(store().m_dictAd["target_url"]), "P:8848");
    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));
    EXPECT_EQ(defaults().stringForKey("boot_animation"), "1");
    // isSession stays false after a launch chain; only a GETSESSION renewal sets it.
    EXPECT_FALSE(delegate->isSession());

    // The delegate's cover is gone; the container lays its own over itself for its first seconds.
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(delegate->cover(), nullptr);
    // The view now found by the cover tag belongs to the container's own view, not to the
    // delegate.
    EXPECT_EQ(driver.viewWithTag(AppDelegate::kCoverTag)->superview(), driver.topPage()->view());
    EXPECT_EQ(delegate->HUD()->superview(), driver.rootPage()->view());
    EXPECT_FALSE(delegate->HUD()->isShowing());
    for (auto& hud : driver.viewsOfType<platform::ProgressHUD>())
        EXPECT_FALSE(hud->isShowing());
    auto posted = driver.postedNotificationNames();
    // Exactly one CreateTimerNotification is posted, because a server time with dashes starts the
    // server clock once.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "CreateTimerNotification"), 1);
}

TEST_F(AppDelegateTest, MainContainerLeavesTheCoverOfAnotherOwnerInPlace)
{
    prepareStoredAccount();
    launch();
    // A page's own view that happens to carry the cover's tag is not the delegate's cover.
    auto other = std::make_shared<platform::View>();
    // A foreign view with the cover tag must survive, so the delegate removes only the cover it
    // holds, not anything that carries the tag.
    other->setTag(AppDelegate::kCoverTag);
    ASSERT_TRUE(delegate->window());
    delegate->window()->addSubview(other);
    ASSERT_TRUE(runUntil([&] { return firstScreen() == "MyShop_1_ViewController"; }));
    EXPECT_EQ(other->superview(), delegate->window());
    EXPECT_EQ(delegate->cover(), nullptr);
}

class CoverPictureTest
    : public AppDelegateTest
    , public ::testing::WithParamInterface<std::pair<double, const char*>> {
};

TEST_P(CoverPictureTest, CoverPictureFollowsTheScreenHeight)
{
    auto [height, name] = GetParam();
    // A stalled server time keeps the chain at its first step, so the cover stays up to be
    // inspected.
    transport->setReply(apiPath(kServerTime), ScriptedReply::stall());
    // The width is 320 for the two shorter screens and 375 otherwise; only the height picks the
    // picture.
    platform::Screen::main().setSize({ height == 480 || height == 568 ? 320.0 : 375.0, height });
    prepareStoredAccount();
    launch();
    ASSERT_NE(delegate->cover(), nullptr);
    EXPECT_EQ(delegate->cover()->image()->name(), name);
    EXPECT_EQ(delegate->cover()->frame().size().height, height);
}

INSTANTIATE_TEST_SUITE_P(Heights, CoverPictureTest,
    ::testing::Values(std::pair { 480.0, "launch_4.png" }, std::pair { 568.0, "launch_5.png" },
        std::pair { 667.0, "launch_6.png" }, std::pair { 736.0, "launch_6p.png" },
        std::pair { 812.0, "launch_6p.png" }));

TEST_F(AppDelegateTest, StartPictureWithoutPictureOrRefusedStillShowsTheMainContainer)
{
    // An empty Data, a refused reply and an unknown code all count as "no start picture", not as a
    // failure of the chain.
    for (const char* reply : {
             R"({"ResultCode":1000,"Message":"","Data":""})",
             R"({"ResultCode":1009,"Message":"会话过期","Data":{"pic_url":"x"}})",
             R"({"ResultCode":3001,"Message":"没有启动图"})",
         }) {
        SCOPED_TRACE(reply);
        transport->setReply(apiPath(kStartPicture), ScriptedReply::text(reply));
        prepareStoredAccount();
        launch();
        ASSERT_TRUE(runUntil([&] { return firstScreen() == "MyShop_1_ViewController"; }));
        // Without a picture, boot_animation stays "0" and no ad target is stored.
        EXPECT_EQ(defaults().stringForKey("boot_animation"), "0");
        EXPECT_TRUE(store().m_dictAd.isNull());
        // Neither the delegate's cover nor the container's.
        EXPECT_EQ(driver.viewWithTag(AppDelegate::kCoverTag), nullptr);
        EXPECT_TRUE(driver.alerts().empty());
        // Each round stops the app and clears the recorded requests, so the next launch starts
        // over against the same script.
        stopApp();
        transport->clearRequests();
    }
}

TEST_F(AppDelegateTest, ServerTimeWithoutDashGoesToTheLoginUnchangedAndStartsNoClock)
{
    // Here the server sends the time already in fourteen-digit form, and the login key must use it
    // unchanged.
    transport->setReply(apiPath(kServerTime), ScriptedReply::text(encryptedTimeReply(kServerClockText)));
    prepareStoredAccount();
    driver.recordNotifications();
    launch();
    ASSERT_TRUE(runUntil([&] { return firstScreen() == "MyShop_1_ViewController"; }));

    auto key = platform::base64Decode(transport->requestsTo(apiPath(kLogin)).at(0).field("key").value_or(""));
    ASSERT_TRUE(key);
    EXPECT_EQ(SecurityUtil::decryptAESData(*key, kAESKey), std::string(kUser) + kServerClockText);
    auto posted = driver.postedNotificationNames();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "CreateTimerNotification"), 0);
    // Three seconds later the server clock still reads nothing, because no clock was started.
    platform::RunLoop::main().advance(3);
    EXPECT_EQ(delegate->getDateFromServertime(), std::nullopt);
}

TEST_F(AppDelegateTest, RefusedLoginShowsTheLoginPageAndKeepsTheStoredAccount)
{
    // A refused login, unlike a transport failure, returns to the login page without an alert and
    // leaves the stored account untouched.
    transport->setReply(apiPath(kLogin), ScriptedReply::text(R"({"ResultCode":2001,"Message":"密码错误"})"));
    prepareStoredAccount();
    launch();
    ASSERT_TRUE(runUntil([&] { return firstScreen() == "RootViewController"; }));
    EXPECT_TRUE(chainEnded());

    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));
    EXPECT_EQ(secureStore().stringForKey("PASSWORD"), kPassword);
    // After the refusal nothing more is sent: only server time and login were requested.
    EXPECT_THAT(requestPaths(), ElementsAre(apiPath(kServerTime), apiPath(kLogin)));
    EXPECT_TRUE(driver.alerts().empty());
    // The delegate's cover is gone; the login page's own launch slide ends within its 0.8 seconds.
    EXPECT_EQ(delegate->cover(), nullptr);
    // One second outlasts the login page's 0.8-second slide; after it, no view carries the cover
    // tag.
    platform::RunLoop::main().advance(1);
    EXPECT_EQ(driver.viewWithTag(AppDelegate::kCoverTag), nullptr);
    EXPECT_EQ(delegate->HUD()->superview(), driver.rootPage()->view());
    for (auto& hud : driver.viewsOfType<platform::ProgressHUD>())
        EXPECT_FALSE(hud->isShowing());
}

// ---- failures of the chain ----

TEST_F(AppDelegateTest, FailureOnTheChainShowsTheNetworkAlertWhoseButtonLogsOut)
{
    struct Case {
        const char* what;
        const char* action;
        ScriptedReply reply;
    };
    // One failure per step and kind: an HTTP error, a dropped connection, a reply missing the
    // expected text or object, a refusal, data that does not decrypt, and text that is not UTF-8.
    // Every one must end on the same alert.
    std::vector<Case> cases {
        { "server time: HTTP 500", kServerTime, ScriptedReply::withStatus(500) },
        { "server time: connection dropped", kServerTime, ScriptedReply::connectionLost() },
        { "server time: no text", kServerTime, ScriptedReply::text(R"({"ResultCode":1000,"Data":{"t":1}})") },
        { "server time: refused", kServerTime, ScriptedReply::text(R"({"ResultCode":1009,"Message":"x"})") },
        { "server time: not decryptable", kServerTime, ScriptedReply::text(R"({"ResultCode":1000,"Data":"AAAA"})") },
        { "login: HTTP 502", kLogin, ScriptedReply::withStatus(502) },
        { "login: no object", kLogin, ScriptedReply::text(R"({"ResultCode":1000,"Data":"ok"})") },
        { "login: not UTF-8", kLogin, ScriptedReply::text("{\"ResultCode\":1000,\"Data\":{\"token\":\"\xff\"}}") },
        { "start picture: dropped", kStartPicture, ScriptedReply::connectionLost() },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three good replies are restored every round, because the previous case overrode one
        // of them.
        transport->setReply(apiPath(kServerTime), ScriptedReply::text(encryptedTimeReply(kServerTimeText)));
        transport->setReply(apiPath(kLogin), ScriptedReply::text(loginReply(kNewToken)));
        transport->setReply(apiPath(kStartPicture), ScriptedReply::text(kStartPictureReply));
        transport->setReply(apiPath(c.action), c.reply);
        prepareStoredAccount();
        launch();

        ASSERT_TRUE(runUntil([&] { return !driver.alerts().empty(); }));
        auto alert = driver.topAlert();
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), "网络不太给力,请稍后重试～");
        EXPECT_EQ(alert->tag(), AppDelegate::kFailureAlertTag);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
        EXPECT_EQ(driver.viewWithTag(AppDelegate::kCoverTag), nullptr);
        EXPECT_FALSE(delegate->HUD()->isShowing());
        EXPECT_NE(firstScreen(), "MyShop_1_ViewController");

        // The alert's only button logs out: ISLOGIN is written false and the password is removed,
        // but the user name is kept.
        ASSERT_TRUE(driver.tapAlertButton(0));
        EXPECT_EQ(firstScreen(), "RootViewController");
        EXPECT_FALSE(defaults().boolForKey("ISLOGIN"));
        // hasKey shows that ISLOGIN was set to false rather than removed.
        EXPECT_TRUE(defaults().hasKey("ISLOGIN"));
        EXPECT_EQ(secureStore().stringForKey("PASSWORD"), std::nullopt);
        EXPECT_EQ(defaults().stringForKey("USER"), kUser);
        EXPECT_EQ(delegate->HUD()->superview(), driver.rootPage()->view());
        EXPECT_TRUE(driver.alerts().empty());

        // Written through: a fresh read of the files agrees.
        platform::UserDefaults::standard().reloadForTests();
        platform::SecureStore::standard().reloadForTests();
        EXPECT_FALSE(defaults().boolForKey("ISLOGIN"));
        EXPECT_EQ(secureStore().stringForKey("PASSWORD"), std::nullopt);

        stopApp();
        transport->clearRequests();
    }
}

// ---- session renewal ----

TEST_F(AppDelegateTest, BurstOfSessionPostsRenewsOnceInTheBackground)
{
    prepareStoredAccount();
    launch();
    ASSERT_TRUE(runUntil([&] { return firstScreen() == "MyShop_1_ViewController"; }));
    auto container = driver.rootPage();
    transport->clearRequests();
    // The server time is delayed by 0.2 s so that all three GETSESSION posts arrive while the
    // renewal is still running.
    transport->setReply(apiPath(kServerTime), ScriptedReply::text(encryptedTimeReply("2026-12-13 15:00:00")).after(0.2));
    transport->setReply(apiPath(kLogin), ScriptedReply::text(loginReply("renewed-token")));

    auto& center = platform::NotificationCenter::defaultCenter();
    center.post("GETSESSION");
    center.post("GETSESSION");
    center.post("GETSESSION");
    // The first post sets isSession; the other two join the same renewal instead of starting new
    // ones.
    EXPECT_TRUE(delegate->isSession());

    ASSERT_TRUE(runUntil([&] { return !transport->requestsTo(apiPath(kLogin)).empty() && !delegate->runningRequest(); }));
    EXPECT_EQ(transport->requestsTo(apiPath(kLogin)).size(), 1u);
    // A renewal logs in again but fetches no start picture.
    EXPECT_TRUE(transport->requestsTo(apiPath(kStartPicture)).empty());
    EXPECT_EQ(platform::stringOrEmpty(store().m_token), "renewed-token");
    auto key = platform::base64Decode(transport->requestsTo(apiPath(kLogin))[0].field("key").value_or(""));
    ASSERT_TRUE(key);
    // The key carries the new server time, so the renewal asked for the time again instead of
    // reusing the launch's.
    EXPECT_EQ(SecurityUtil::decryptAESData(*key, kAESKey), std::string(kUser) + "20261213150000");

    // The first screen stays, with no cover of the delegate over it.
    EXPECT_EQ(driver.rootPage(), container);
    EXPECT_TRUE(driver.alerts().empty());
    EXPECT_EQ(delegate->cover(), nullptr);
}

TEST_F(AppDelegateTest, RefusedRenewalShowsTheLoginPage)
{
    prepareStoredAccount();
    launch();
    ASSERT_TRUE(runUntil([&] { return firstScreen() == "MyShop_1_ViewController"; }));
    transport->clearRequests();
    // A refused renewal falls back to the login page while ISLOGIN stays true.
    transport->setReply(apiPath(kLogin), ScriptedReply::text(R"({"ResultCode":2001,"Message":"密码错误"})"));
    platform::NotificationCenter::defaultCenter().post("GETSESSION");
    ASSERT_TRUE(chainEnded());
    EXPECT_EQ(firstScreen(), "RootViewController");
    EXPECT_EQ(transport->requestsTo(apiPath(kLogin)).size(), 1u);
    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));
}

// ---- server clock ----

TEST_F(AppDelegateTest, ServerClockCountsTicksFromTheAnnouncedTime)
{
    prepareLoggedOut();
    launch();
    // Recording starts after launch, so only the announcement below is counted.
    driver.recordNotifications();

    EXPECT_EQ(delegate->getDateFromServertime(), std::nullopt);
    // backYMDStrWithDateStr turns the dashed time into fourteen digits, posts them as the userInfo
    // of one notification, and returns them.
    EXPECT_EQ(delegate->backYMDStrWithDateStr(kServerTimeText), kServerClockText);
    ASSERT_EQ(platform::NotificationCenter::defaultCenter().recorded().size(), 1u);
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().recorded()[0].userInfo, Value(kServerClockText));

    // The clock counts whole ticks. Before the first full second it reads nothing; after one
    // second 143005 has become 143006, and after four more seconds 143010.
    EXPECT_EQ(delegate->getDateFromServertime(), std::nullopt);
    platform::RunLoop::main().advance(0.5);
    EXPECT_EQ(delegate->getDateFromServertime(), std::nullopt);
    platform::RunLoop::main().advance(0.5);
    EXPECT_EQ(delegate->getDateFromServertime(), "20261213143006");
    platform::RunLoop::main().advance(4);
    EXPECT_EQ(delegate->getDateFromServertime(), "20261213143010");

    // A new announcement restarts the count; texts that are no server time change nothing.
    EXPECT_EQ(delegate->backYMDStrWithDateStr("20261213150000"), "20261213150000");
    EXPECT_EQ(delegate->backYMDStrWithDateStr("2026-13-40 99:00:00"), "2026-13-40 99:00:00");
    // A timer notification whose userInfo is not text is ignored, and the running clock keeps its
    // value.
    platform::NotificationCenter::defaultCenter().post("CreateTimerNotification", {}, Value(42));
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().recorded().size(), 2u);
    EXPECT_EQ(delegate->getDateFromServertime(), "20261213143010");

    // Text userInfo restarts the clock from that time; it reads nothing until the next full
    // second, then counts on from there.
    platform::NotificationCenter::defaultCenter().post("CreateTimerNotification", {}, Value("20270101000000"));
    EXPECT_EQ(delegate->getDateFromServertime(), std::nullopt);
    platform::RunLoop::main().advance(2);
    EXPECT_EQ(delegate->getDateFromServertime(), "20270101000002");
}

// ---- progress indicator ----

TEST_F(AppDelegateTest, IndicatorFollowsThePostsAndMovesWithTheFirstScreen)
{
    prepareLoggedOut();
    launch();
    auto first = delegate->HUD();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post("HUD_SHOW_NOTIFICATION");
    EXPECT_TRUE(first->isShowing());
    center.post("HUD_HIDDEN_NOTIFICATION");
    EXPECT_FALSE(first->isShowing());

    auto loginPage = driver.rootPage();
    // reLogin builds a new login page with a new indicator on it. The old indicator is taken off,
    // so exactly one remains among the views.
    delegate->reLogin();
    EXPECT_EQ(firstScreen(), "RootViewController");
    EXPECT_NE(driver.rootPage(), loginPage);
    EXPECT_NE(delegate->HUD(), first);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(delegate->HUD()->superview(), driver.rootPage()->view());
    EXPECT_EQ(driver.viewsOfType<platform::ProgressHUD>().size(), 1u);
}

// ---- push ----

TEST_F(AppDelegateTest, PushPayloadWaitsUntilTheMainContainerStands)
{
    std::vector<Value> routed;
    std::vector<std::pair<std::string, std::string>> tokens;
    routing.didReceiveRemoteNotification = [&](const Value& payload) { routed.push_back(payload); };
    routing.didRegisterDeviceToken = [&](const std::string& token, const std::string& service) {
        tokens.emplace_back(token, service);
    };
    prepareLoggedOut();
    launch();
    auto& app = platform::Application::shared();
    auto payload = Value::object({ { "msgtype", 1 }, { "objectid", "A100" } });

    // Before the main container stands, the payload is only saved under rn_last_news, not routed.
    delegate->didReceiveRemoteNotification(app, payload);
    EXPECT_TRUE(routed.empty());
    EXPECT_EQ(defaults().objectForKey("rn_last_news"), payload);

    defaults().removeObjectForKey("rn_last_news");
    // With m_bIsLaunched set, the payload goes straight to the routing hook and nothing is saved.
    // The push client has still received both payloads.
    store().m_bIsLaunched = true;
    delegate->didReceiveRemoteNotification(app, payload);
    EXPECT_THAT(routed, ElementsAre(payload));
    EXPECT_FALSE(defaults().hasKey("rn_last_news"));
    EXPECT_EQ(platform::PushClient::shared().receivedPayloads().size(), 2u);

    // The hook receives the token as raw bytes with an empty service name, while the push client
    // keeps it as lowercase hex: bytes 0x01 0xab become "01ab".
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(app, std::string("\x01\xab", 2));
    EXPECT_THAT(tokens, ElementsAre(std::pair<std::string, std::string>(std::string("\x01\xab", 2), "")));
    EXPECT_EQ(platform::PushClient::shared().deviceToken(), "01ab");

    delegate->didRegisterUserNotificationSettings(app);
    EXPECT_EQ(app.remoteNotificationRegistrations(), 1);
}

TEST_F(AppDelegateTest, PushPageOpenerOpensOnlyUsableTargets)
{
    prepareLoggedOut();
    launch();
    auto root = driver.rootPage();
    struct Case {
        const char* what;
        bool loggedIn;
        Value gotoPage;
        const char* key;
        Value target;
        const char* opens;   // class of the page presented (inside a navigation stack for 1 and 2), or ""
    };
    // gotoPage may be a number or text. 5 opens a web page only for an absolute http(s) address
    // with a host. 2 opens a product and 1 an order, only with a non-empty id, which may be text
    // or a number. Any other value, or being logged out, opens nothing.
    std::vector<Case> cases {
        { "web page", true, 5, "rn_news_url", "https://m.pockabell.example/news/7?a=1", "InfoWebViewController" },
        { "web page without scheme", true, 5, "rn_news_url", "m.pockabell.example/http", "" },
        { "web page, other scheme", true, 5, "rn_news_url", "javascript:alert('http')", "" },
        { "web page, no host", true, 5, "rn_news_url", "http:///news", "" },
        { "product", true, 2, "rn_new_and_hot_id", "8848", "S_CommodityDetailVC" },
        { "product id as number", true, "2", "rn_new_and_hot_id", 8848, "S_CommodityDetailVC" },
        { "product, empty id", true, 2, "rn_new_and_hot_id", "", "" },
        { "product, no id", true, 2, "", Value(), "" },
        { "order", true, 1, "rn_order_no", "20261213001", "OrderDetailVC" },
        { "order, empty number", true, 1, "rn_order_no", "", "" },
        { "order, no number", true, 1, "", Value(), "" },
        { "other page", true, 3, "rn_order_no", "20261213001", "" },
        { "logged out", false, 2, "rn_new_and_hot_id", "8848", "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three target keys are cleared every round so a target left over from an earlier case
        // cannot be opened.
        for (const char* key : { "rn_news_url", "rn_new_and_hot_id", "rn_order_no" })
            defaults().removeObjectForKey(key);
        defaults().setBool("ISLOGIN", c.loggedIn);
        defaults().setValue("gotoPage", c.gotoPage);
        if (*c.key)
            defaults().setValue(c.key, c.target);
        platform::Application::shared().setApplicationIconBadgeNumber(3);

        platform::NotificationCenter::defaultCenter().post("RemoteNotificationResult");

        // A logged-in result clears the badge; a logged-out one leaves it at 3.
        EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), c.loggedIn ? 0 : 3);
        auto presented = root->presentedViewController();
        if (!*c.opens) {
            EXPECT_EQ(presented, nullptr);
            EXPECT_FALSE(delegate->HUD()->isShowing());
            continue;
        }
        ASSERT_NE(presented, nullptr);
        // A web page is presented on its own without the indicator. Product and order pages come
        // inside a navigation stack with its bar hidden, and show the indicator.
        if (auto web = std::dynamic_pointer_cast<InfoWebViewController>(presented)) {
            EXPECT_EQ(std::string(c.opens), "InfoWebViewController");
            EXPECT_EQ(web->discountUrl, c.target.asString());
            EXPECT_TRUE(web->isDismiss);
            EXPECT_TRUE(web->isHideRightBtn);
        } else {
            auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(presented);
            ASSERT_NE(navigation, nullptr);
            EXPECT_TRUE(navigation->isNavigationBarHidden());
            ASSERT_EQ(navigation->viewControllers().size(), 1u);
            auto page = navigation->viewControllers()[0];
            EXPECT_EQ(page->className(), c.opens);
            EXPECT_TRUE(delegate->HUD()->isShowing());
            if (auto product = std::dynamic_pointer_cast<S_CommodityDetailVC>(page)) {
                EXPECT_EQ(product->m_commodityId, "8848");
                EXPECT_TRUE(product->isDismiss);
            }
            if (auto order = std::dynamic_pointer_cast<OrderDetailVC>(page)) {
                ASSERT_NE(order->orderModel, nullptr);
                EXPECT_EQ(platform::stringOrEmpty(order->orderModel->orderNo), "20261213001");
                EXPECT_TRUE(order->isDismiss);
            }
        }
        // Time is advanced before and after the dismissal so any delayed step runs before the next
        // case starts.
        platform::RunLoop::main().advance(1);
        root->dismissViewControllerAnimated(false);
        delegate->HUDHidden();
        platform::RunLoop::main().advance(1);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

// ---- payment results ----

TEST_F(AppDelegateTest, WeChatGatePassesOnePayResponseAndReportsTheOrder)
{
    prepareLoggedOut();
    launch();
    driver.recordNotifications();
    auto& wechat = platform::WeChatApi::shared();
    auto& app = platform::Application::shared();
    // The order to report, with the gate flag open.
    store()._orderDic = Value::object({ { "orderNo", "P20261213" }, { "total_fee", "1990" } });
    store().m_isWeixinPayResultCalled = false;

    // A share response does not touch the gate.
    wechat.queueResponse({ platform::WeChatResponse::Type::Other, 0, {} });
    EXPECT_TRUE(delegate->openURL(app, "wx0123://platformId=wechat", "com.tencent.xin", Value()));
    EXPECT_FALSE(store().m_isWeixinPayResultCalled);
    EXPECT_TRUE(driver.postedNotificationNames().empty());

    // The first pay response with code 0 closes the gate, marks the payment successful and posts
    // pay_result once.
    wechat.queueResponse({ platform::WeChatResponse::Type::Pay, 0, {} });
    EXPECT_TRUE(delegate->openURL(app, "wx0123://pay/?returnKey=&ret=0", "com.tencent.xin", Value()));
    EXPECT_TRUE(store().m_isWeixinPayResultCalled);
    EXPECT_TRUE(store().m_bSuccessfulPayment);
    EXPECT_THAT(driver.postedNotificationNames(), ElementsAre("pay_result"));
    // Both URLs reached the share kit, the second one with its source application and the WeChat
    // delegate.
    ASSERT_EQ(platform::ShareKit::shared().handledURLs().size(), 2u);
    EXPECT_EQ(platform::ShareKit::shared().handledURLs()[1].sourceApplication, "com.tencent.xin");
    EXPECT_TRUE(platform::ShareKit::shared().handledURLs()[1].withWeChatDelegate);

    // A second response to the same payment is ignored.
    EXPECT_TRUE(wechat.deliverResponse({ platform::WeChatResponse::Type::Pay, -2, "用户取消" }));
    EXPECT_TRUE(store().m_bSuccessfulPayment);
    EXPECT_EQ(driver.postedNotificationNames().size(), 1u);

    ASSERT_TRUE(chainEnded());
    auto callbacks = transport->requestsTo(apiPath(kPayCallBack));
    ASSERT_EQ(callbacks.size(), 1u);
    std::vector<std::string> names;
    for (auto& field : callbacks[0].fields())
        names.push_back(field.first);
    // The callback's last three fields are orderNo, total_fee and trade_status, in that order;
    // trade_status is "1" for the successful payment.
    EXPECT_THAT(std::vector<std::string>(names.end() - 3, names.end()), ElementsAre("orderNo", "total_fee", "trade_status"));
    EXPECT_EQ(callbacks[0].field("trade_status"), "1");
    EXPECT_EQ(callbacks[0].field("orderNo"), "P20261213");

    // The next payment opens the gate again; a failed one reports nothing to the transport->
    store().m_isWeixinPayResultCalled = false;
    // Calling onResp directly with the gate open: a failed payment marks failure and posts, but
    // starts no callback request.
    delegate->onResp({ platform::WeChatResponse::Type::Pay, -1, "签名错误" });
    EXPECT_FALSE(store().m_bSuccessfulPayment);
    EXPECT_EQ(driver.postedNotificationNames().size(), 2u);
    EXPECT_FALSE(delegate->runningRequest());
}

TEST_F(AppDelegateTest, PayCallBackTransportFailureShowsTheNetworkAlert)
{
    prepareLoggedOut();
    launch();
    // A transport failure of the callback shows the same failure alert as the launch chain.
    transport->setReply(apiPath(kPayCallBack), ScriptedReply::withStatus(500));
    store()._orderDic = Value::object({ { "orderNo", "P1" } });
    delegate->sendResultOrder();
    ASSERT_TRUE(runUntil([&] { return !driver.alerts().empty(); }));
    EXPECT_EQ(driver.topAlert()->tag(), AppDelegate::kFailureAlertTag);
}

TEST_F(AppDelegateTest, AlipayResultLeadsToThePayResultOneSecondLater)
{
    prepareLoggedOut();
    launch();
    driver.recordNotifications();
    auto& alipay = platform::AlipayClient::shared();
    auto& app = platform::Application::shared();
    auto& loop = platform::RunLoop::main();

    for (auto [status, succeeded] : { std::pair { "9000", true }, std::pair { "6001", false }, std::pair { "", false } }) {
        SCOPED_TRACE(status);
        // Status 9000 means success; any other status, including an empty one, means failure. The
        // flag is preset to the opposite value so that every case must change it.
        store().m_bSuccessfulPayment = !succeeded;
        auto before = driver.postedNotificationNames().size();
        EXPECT_TRUE(delegate->openURL(app, "brightstall://safepay/?%7B%22memo%22%7D", "com.alipay.safepayclient", Value()));
        ASSERT_TRUE(alipay.completeOldest(platform::AlipayClient::resultDictionary(status, "memo", "result")));
        // pay_result is posted only after one full second, not at half a second.
        loop.advance(0.5);
        EXPECT_EQ(driver.postedNotificationNames().size(), before);
        loop.advance(0.5);
        ASSERT_EQ(driver.postedNotificationNames().size(), before + 1);
        EXPECT_EQ(driver.postedNotificationNames().back(), "pay_result");
        EXPECT_EQ(store().m_bSuccessfulPayment, succeeded);
    }

    // The older Alipay client, another host and other sources: accepted, nothing processed.
    EXPECT_TRUE(delegate->openURL(app, "brightstall://safepay/?x", "com.alipay.iphoneclient", Value()));
    EXPECT_EQ(alipay.processedURLs().size(), 4u);
    EXPECT_TRUE(delegate->openURL(app, "brightstall://platformapi/?x", "com.alipay.iphoneclient", Value()));
    EXPECT_TRUE(delegate->openURL(app, "brightstall://safepay/?x", "com.example.other", Value()));
    // The other host and the other source leave the processed count as it was, and the share kit
    // saw none of these URLs.
    EXPECT_EQ(alipay.processedURLs().size(), 4u);
    EXPECT_TRUE(platform::ShareKit::shared().handledURLs().empty());
}

TEST_F(AppDelegateTest, OlderOpenCallAcceptsTheOwnSchemeAndHandsTheRestToTheShareKit)
{
    prepareLoggedOut();
    launch();
    auto& app = platform::Application::shared();
    auto& share = platform::ShareKit::shared();

    // handleOpenURL accepts the app's own scheme in any letter case and keeps it away from the
    // share kit.
    EXPECT_TRUE(delegate->handleOpenURL(app, "brightstall://anything"));
    EXPECT_TRUE(delegate->handleOpenURL(app, "BrightStall:x"));
    EXPECT_TRUE(share.handledURLs().empty());

    // Other schemes go to the share kit and its answer is returned: false at first, then true once
    // setOpenURLAnswer(true) is set.
    EXPECT_FALSE(delegate->handleOpenURL(app, "tencent1100000000://qzapp"));
    share.setOpenURLAnswer(true);
    EXPECT_TRUE(delegate->handleOpenURL(app, "wb3000000000://response"));
    ASSERT_EQ(share.handledURLs().size(), 2u);
    EXPECT_EQ(share.handledURLs()[0].url, "tencent1100000000://qzapp");
    EXPECT_TRUE(share.handledURLs()[0].withWeChatDelegate);

    app.setApplicationIconBadgeNumber(5);
    // Entering the foreground clears the badge.
    delegate->willEnterForeground(app);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}
