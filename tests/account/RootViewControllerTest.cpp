/*
 * Drives the login page end to end through a scripted transport and a UI driver: each test opens a
 * RootViewController on the fixture's navigation stack, fills its two text fields, taps a button
 * and lets the manual clock run with settle. SetUp scripts the three exchanges an accepted login
 * walks through in order: server time, account verification, then device announcement, after which
 * the main container is pushed. Tests then read recorded request fields, the defaults and secure
 * store, posted notifications, alerts and the navigation stack. Failure tests replace one scripted
 * reply and check that the page ends idle with nothing stored.
 */
#include "account/ForgetPasswordViewController.h"
#include "account/Register_1_ViewController.h"
#include "account/RootViewController.h"
#include "account_fixture.h"
#include "frame/AppDelegate.h"
#include "frame/MyShop_1_ViewController.h"
#include "core/UIHelpers.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/screen.h"
#include "storefront/SeeViewController.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using test_support::serverSecret;
using ::testing::ElementsAre;

namespace {

// Request keys as the scripted transport records them; reply(), field() and pageFieldNames() all
// look requests up by these.
constexpr const char* kServerTime = "SoapApiServer/AppStart/ServerTime";
constexpr const char* kLogin = "StoreServer/Store/VerifyAccount";
constexpr const char* kPushDevice = "SoapApiServer/Version/PushDevice";
constexpr const char* kUser = "13800138000";
// The '&' in the password shows the login field arrives exactly as typed, since the password field
// is later compared for equality.
constexpr const char* kPassword = "secret&12";

// Login reply data. Its token is what the push-device request must carry afterwards and what must
// never show up in the captured log.
const std::string kLoginData = R"({"id":1001,"token":"new-token","storeName":"小贝的店","jpushid":"","jpushGroupId":""})";

class LoginPageTest : public test_support::AccountPageTest {
protected:
    void SetUp() override
    {
        AccountPageTest::SetUp();
        // The server time comes back as a quoted base64 string encrypted under the test key, so
        // the page has to decrypt it before it can build the login key.
        reply(kServerTime, okReply("\"" + serverSecret("2026-12-13 10:20:30") + "\""));
        reply(kLogin, okReply(kLoginData));
        reply(kPushDevice, okReply());
        // The main container's tabs load their lists once it opens: empty successes.
        transport->setDefaultReply(ScriptedReply::text(R"({"ResultCode":1000,"Data":[]})"));
    }

    // open() pushes with animation and settles, so whatever the page sends at load is already
    // recorded when the page is returned.
    std::shared_ptr<RootViewController> openLoginPage()
    {
        auto page = std::make_shared<RootViewController>();
        open(page);
        return page;
    }

    // hitView is empty when no view with that text takes the tap, so a missing login button fails
    // here.
    void logIn(RootViewController& page, const std::string& user = kUser, const std::string& password = kPassword)
    {
        page.firstTextField()->setText(user);
        page.secondTextField()->setText(password);
        ASSERT_TRUE(driver.tapText("登 录").hitView);
    }

    // HUD() is checked first because the page may not have created an indicator yet.
    bool hudShowing(const RootViewController& page) const { return page.HUD() && page.HUD()->isShowing(); }
};

}

TEST_F(LoginPageTest, AcceptedLoginStoresTheAccountAnnouncesTheDeviceAndOpensTheMainContainer)
{
    // The stored device token is what the push-device request must send as iosToken.
    defaults().setString("deviceToken", "device-77");
    // The main container's version check finds the app up to date.
    transport->setReply("SoapApiServer/Version/CheckVersionForIos", ScriptedReply::text(R"({"ResultCode":1000,"Data":{"status":"0"}})"));
    auto page = openLoginPage();
    // Capture starts after the page is open, so only lines logged during the login exchange are
    // checked below.
    SystemLog::shared().startCapture();
    logIn(*page);

    // Right after the tap the indicator is already up with its loading text; the requests
    // themselves go out only once settle drains the run loop.
    EXPECT_TRUE(hudShowing(*page));
    EXPECT_EQ(page->HUD()->labelText(), "登录中...");
    settle();

    // The server-time request carries nothing beyond the common signed fields.
    EXPECT_TRUE(test_support::AccountPageTest::pageFieldNames(kServerTime).empty());
    EXPECT_THAT(pageFieldNames(kLogin), ElementsAre("username", "password", "key"));
    EXPECT_EQ(field(kLogin, "username"), kUser);
    EXPECT_EQ(field(kLogin, "password"), kPassword);
    // The key decrypts to the user name followed by the server time with its dashes, space and
    // colons dropped, so a time of the form YYYY-MM-DD hh:mm:ss is appended as YYYYMMDDhhmmss.
    EXPECT_EQ(test_support::decryptField(field(kLogin, "key")), std::string(kUser) + "20261213102030");
    // A server time in dashed form is also announced through CreateTimerNotification; compare the
    // undashed case further down, which posts nothing.
    EXPECT_TRUE(posted("CreateTimerNotification"));

    // Stored: the user name in the defaults, the password only in the secure store.
    EXPECT_EQ(defaults().stringForKey("USER"), kUser);
    EXPECT_EQ(secureStore().stringForKey("PASSWORD"), kPassword);
    EXPECT_FALSE(defaults().stringForKey("PASSWORD"));
    // Reloading the defaults rereads them from storage, so the password is absent from what was
    // persisted as well as from the in-memory copy.
    defaults().reloadForTests();
    EXPECT_FALSE(defaults().stringForKey("PASSWORD"));
    EXPECT_EQ(stringOrEmpty(UserSqlList::shareUserSqlList().m_token), "new-token");
    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));

    EXPECT_THAT(pageFieldNames(kPushDevice), ElementsAre("token", "iosToken", "version"));
    EXPECT_EQ(field(kPushDevice, "token"), "new-token");
    EXPECT_EQ(field(kPushDevice, "iosToken"), "device-77");
    EXPECT_EQ(field(kPushDevice, "version"), "210");

    // The fixture's base page stays at the root, the login page remains under the pushed main
    // container.
    EXPECT_THAT(driver.navigationClassNames(), ElementsAre("xBaseViewController", "RootViewController",
                                                   "MyShop_1_ViewController"));
    EXPECT_FALSE(hudShowing(*page));
    EXPECT_TRUE(driver.alerts().empty());

    // No password, key or token in the log.
    for (auto& line : SystemLog::shared().captured()) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        EXPECT_EQ(line.find("new-token"), std::string::npos) << line;
        // Searches for a 20-character prefix of the sent key, so a line holding at least that
        // start of the key fails the test.
        EXPECT_EQ(line.find(field(kLogin, "key").substr(0, 20)), std::string::npos) << line;
    }
    SystemLog::shared().stopCapture();
}

TEST_F(LoginPageTest, TheMainContainerOpensBeforeTheDeviceAnswerAndADeviceFailureShowsNothing)
{
    defaults().setString("deviceToken", "device-77");
    // The main container's version check finds the app up to date.
    transport->setReply("SoapApiServer/Version/CheckVersionForIos", ScriptedReply::text(R"({"ResultCode":1000,"Data":{"status":"0"}})"));
    // The push-device request fails with no connection only after 2 clock seconds, so it is still
    // running when the main container is already on top.
    transport->setReply(kPushDevice, ScriptedReply::noConnection().after(2));
    auto page = openLoginPage();
    logIn(*page);
    settle();
    EXPECT_EQ(driver.topPage()->className(), "MyShop_1_ViewController");
    // The page's running request at this point is the device announcement, recognised by its tag.
    EXPECT_EQ(page->runningRequest()->tag, RootViewController::kPushDeviceTag);
    // Three more seconds pass the 2-second delay; the failed announcement must raise no alert and
    // leave the indicator hidden.
    settle(3);
    EXPECT_TRUE(driver.alerts().empty());
    EXPECT_FALSE(hudShowing(*page));
}

TEST_F(LoginPageTest, WithoutADeviceTokenThePushRequestCarriesTheTokenAlone)
{
    auto page = openLoginPage();
    logIn(*page);
    settle();
    // With no deviceToken in the defaults, only the session token follows the common signed
    // fields.
    EXPECT_THAT(pageFieldNames(kPushDevice), ElementsAre("token"));
}

TEST_F(LoginPageTest, AServerTimeWithoutDashIsTheKeySuffixAsItIsAndNotAnnounced)
{
    // An undashed server time is appended to the key unchanged and posts no
    // CreateTimerNotification.
    reply(kServerTime, okReply("\"" + serverSecret("20261213102030") + "\""));
    auto page = openLoginPage();
    logIn(*page);
    settle();
    EXPECT_EQ(test_support::decryptField(field(kLogin, "key")), std::string(kUser) + "20261213102030");
    EXPECT_FALSE(posted("CreateTimerNotification"));
}

TEST_F(LoginPageTest, RefusedLoginKeepsTheStoredAccountAndSessionAndHidesTheIndicator)
{
    // A previous account and session are seeded so the test can show a refused login leaves each
    // of them untouched.
    defaults().setString("USER", "13900000000");
    secureStore().setString("PASSWORD", "old-pass");
    UserSqlList::shareUserSqlList().m_token = "old-token";
    reply(kLogin, refusal("密码错误"));
    auto page = openLoginPage();
    // The user field is filled from the stored USER value when the page opens.
    EXPECT_EQ(page->firstTextField()->text(), "13900000000");
    logIn(*page);
    settle();

    EXPECT_EQ(alertMessage(), "密码错误");
    EXPECT_EQ(defaults().stringForKey("USER"), "13900000000");
    EXPECT_EQ(secureStore().stringForKey("PASSWORD"), "old-pass");
    EXPECT_EQ(stringOrEmpty(UserSqlList::shareUserSqlList().m_token), "old-token");
    EXPECT_FALSE(hudShowing(*page));
    EXPECT_EQ(driver.topPage(), page);
    // The typed password stays in its field after the refusal.
    EXPECT_EQ(page->secondTextField()->text(), kPassword);
    // A refused login never reaches the device announcement.
    EXPECT_TRUE(transport->requestsTo(kPushDevice).empty());
}

TEST_F(LoginPageTest, EveryFailureOfTheExchangeEndsIdleWithNothingStored)
{
    struct Expect {
        const char* alert; // nullptr: no alert
        bool session;
    };
    // Each failure reply is tried at both stages, the server-time request and the login request.
    for (const char* stage : { kServerTime, kLogin }) {
        for (auto& failure : test_support::failureReplies()) {
            SCOPED_TRACE(testing::Message() << stage << ": " << failure.name);
            // Both replies are reset on every pass so that only the current stage fails.
            transport->setReply(kServerTime, ScriptedReply::text(okReply("\"" + serverSecret("2026-12-13 10:20:30") + "\"")));
            transport->setReply(kLogin, ScriptedReply::text(okReply(kLoginData)));
            transport->setReply(stage, failure.reply);
            std::string name = failure.name;
            bool timeStage = stage == std::string(kServerTime);
            // Default expectation: the poor-network alert and no session notification.
            Expect expect { kNetworkPoorText, false };
            // A session-expired reply posts GETSESSION with no alert at either stage.
            if (name == "session expired")
                expect = { nullptr, true };
            else if (timeStage && (name == "not JSON" || name == "missing keys"))
                expect = { nullptr, false }; // a refused server time hides the indicator and says nothing

            auto page = openLoginPage();
            driver.recordNotifications();
            logIn(*page);
            // failure.wait is 31 for the stalled reply and 0 otherwise, so settle always runs one
            // second past the moment the failure arrives.
            settle(failure.wait + 1);

            EXPECT_FALSE(hudShowing(*page));
            // The app-wide indicator's last notification must be a hide, not just the page's own
            // indicator.
            EXPECT_TRUE(hudIsDown());
            EXPECT_EQ(posted("GETSESSION"), expect.session);
            if (expect.alert)
                EXPECT_EQ(alertMessage(), expect.alert);
            else
                EXPECT_TRUE(driver.alerts().empty());
            EXPECT_FALSE(defaults().stringForKey("USER"));
            EXPECT_FALSE(secureStore().stringForKey("PASSWORD"));
            EXPECT_EQ(driver.topPage(), page);
            EXPECT_FALSE(page->runningRequest());
            // Closing the alerts and popping back to the fixture's base page lets the next pass
            // open a fresh login page.
            closeAlerts();
            nav->popToRootViewControllerAnimated(false);
        }
    }
}

TEST_F(LoginPageTest, LeavingThePageMidExchangeCancelsItAndTakesItsIndicatorAlong)
{
    // The login reply is delayed 5 seconds so the exchange is still under way when the page
    // leaves.
    transport->setReply(kLogin, ScriptedReply::text(okReply(kLoginData)).after(5));
    auto page = openLoginPage();
    logIn(*page);
    settle();
    auto hud = page->HUD();
    ASSERT_TRUE(hud->isShowing());
    // A weak pointer lets the test check that the page is freed once the navigation stack and the
    // test both drop it.
    std::weak_ptr<RootViewController> weak = page;
    nav->popToRootViewControllerAnimated(false);
    page.reset();
    // Six seconds run past the delayed reply, which must store nothing because its request was
    // cancelled.
    settle(6);
    EXPECT_TRUE(weak.expired());
    // The indicator is removed from the view tree together with the page.
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_TRUE(transport->requestsTo(kLogin).back().cancelled);
    EXPECT_FALSE(defaults().stringForKey("USER"));
}

TEST_F(LoginPageTest, InputChecksComeBeforeAnyRequest)
{
    auto page = openLoginPage();
    // An empty number is refused before the password is looked at.
    logIn(*page, "", kPassword);
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), "请输入号码 !");
    EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "OK");
    closeAlerts();

    logIn(*page, kUser, "");
    EXPECT_EQ(alertMessage(), "密码不能为空!");
    closeAlerts();
    settle();
    // Neither refusal sent anything, not even the server-time request.
    EXPECT_EQ(transport->requestCount(), 0u);

    // Blanks are a user name as typed; the page does not judge the number.
    logIn(*page, "   ", kPassword);
    settle();
    EXPECT_EQ(field(kLogin, "username"), "   ");
}

TEST_F(LoginPageTest, GuestEntryClearsTheSessionTokenAndOpensTheLookAroundPage)
{
    // A logged-in account and a hidden status bar are seeded to show that guest entry clears only
    // the in-memory session.
    defaults().setString("USER", kUser);
    defaults().setBool("ISLOGIN", true);
    secureStore().setString("PASSWORD", kPassword);
    StatusBar::shared().setHidden(true);
    auto page = openLoginPage();
    // The look-around page loads the storefront as a guest: empty lists here.
    transport->setDefaultReply(ScriptedReply::text(R"({"ResultCode":1000,"Data":[]})"));
    ASSERT_TRUE(driver.tapText("逛一逛").hitView);
    settle();

    auto& store = UserSqlList::shareUserSqlList();
    EXPECT_EQ(stringOrEmpty(store.m_token), "");
    EXPECT_EQ(stringOrEmpty(store.m_storeName), "");
    // Guest entry shows the status bar again.
    EXPECT_FALSE(StatusBar::shared().isHidden());
    auto guest = std::dynamic_pointer_cast<SeeViewController>(driver.topPage());
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->titleLabel()->text(), "逛一逛");
    // Its first request goes out with the emptied token.
    ASSERT_FALSE(transport->requests().empty());
    // The guest page's first request goes to the advertisement list with the token already
    // emptied.
    EXPECT_TRUE(transport->requests().front().path.ends_with("Artivities/GainAdvertisementList"));
    EXPECT_EQ(transport->requests().front().field("token"), "");
    // The stored user, login flag and password all survive guest entry.
    EXPECT_EQ(defaults().stringForKey("USER"), kUser);
    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));
    EXPECT_EQ(secureStore().stringForKey("PASSWORD"), kPassword);

    // Its back arrow returns to the login page.
    EXPECT_TRUE(driver.tapPoint({ 26, 42 }).hitView);
    settle();
    EXPECT_EQ(driver.topPage(), page);
}

TEST_F(LoginPageTest, ForgottenPasswordAndRegistrationOpenTheirPages)
{
    transport->setDefaultReply(ScriptedReply::text(okReply()));
    auto page = openLoginPage();
    // With an empty number the forgotten-password button alerts and stays on the login page.
    page->firstTextField()->setText("");
    ASSERT_TRUE(driver.tapText("忘记密码").hitView);
    EXPECT_EQ(alertMessage(), "请输入号码 !");
    closeAlerts();
    settle();
    EXPECT_EQ(driver.topPage(), page);

    // Any non-empty text is handed to the forgotten-password page as its tel, without checking it
    // is a number.
    page->firstTextField()->setText("abc 123");
    ASSERT_TRUE(driver.tapText("忘记密码").hitView);
    settle();
    auto forget = std::dynamic_pointer_cast<ForgetPasswordViewController>(driver.topPage());
    ASSERT_TRUE(forget);
    EXPECT_EQ(forget->tel, "abc 123");
    nav->popToViewController(page, false);
    settle();

    // Registration opens whether or not a number was typed.
    page->firstTextField()->setText("");
    ASSERT_TRUE(driver.tapText("立即注册").hitView);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<Register_1_ViewController>(driver.topPage()));
}

TEST_F(LoginPageTest, LaunchPictureCoversThePageOnceAndSlidesAwayToTheLeft)
{
    // A boot_animation value of "1" makes the next login page cover itself with the launch
    // picture; the page resets it to "0" straight away, so a second page shows no cover.
    defaults().setString("boot_animation", "1");
    auto page = std::make_shared<RootViewController>();
    // Pushed without animation and without settling, so the cover is checked before any clock time
    // passes.
    nav->pushViewController(page, false);
    auto cover = std::dynamic_pointer_cast<ImageView>(page->view()->viewWithTag(RootViewController::kCoverTag));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->image()->name(), "launch_5.png");
    EXPECT_EQ(cover->backgroundColor(), colorFromHexString("f4f1e6"));
    EXPECT_EQ(defaults().stringForKey("boot_animation"), "0");
    // Still in place after 0.7 seconds, gone by 0.9, having ended at x -320, off the left edge.
    driver.advance(0.7);
    EXPECT_EQ(cover->superview(), page->view());
    driver.advance(0.2);
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(cover->frame().x, -320);

    // A second login page in the same run does not slide.
    auto second = std::make_shared<RootViewController>();
    nav->pushViewController(second, false);
    EXPECT_EQ(second->view()->viewWithTag(RootViewController::kCoverTag), nullptr);
}

TEST_F(LoginPageTest, LayoutScalesWithTheScreenAndThePasswordIsHidden)
{
    struct Case {
        Size screen;
        double factor;
    };
    // Each factor is the screen width over 320: 375/320 = 1.171875 and 414/320 = 1.29375.
    for (auto& c : std::initializer_list<Case> { { { 320, 568 }, 1 }, { { 375, 667 }, 1.171875 }, { { 414, 736 }, 1.29375 } }) {
        SCOPED_TRACE(c.screen.height);
        startScreen(c.screen);
        // A new navigation controller for each screen makes the page lay out against that screen
        // size.
        nav = NavigationController::create(std::make_shared<RootViewController>());
        window->setRootViewController(nav);
        auto page = std::dynamic_pointer_cast<RootViewController>(nav->topViewController());
        auto userBox = page->firstTextField()->superview();
        double s = c.factor;
        // For example at 375 wide the user box sits at x 46.875, y 281.25, with width 281.25 and
        // height 46.875.
        EXPECT_EQ(TestDriver::frameInWindow(*userBox), (Rect { 40 * s, 240 * s, 240 * s, 40 * s }));
        EXPECT_EQ(userBox->borderWidth(), 0.5);
        EXPECT_TRUE(page->secondTextField()->isSecureTextEntry());
        EXPECT_FALSE(page->firstTextField()->isSecureTextEntry());
        EXPECT_EQ(page->firstTextField()->keyboardType(), KeyboardType::PhonePad);
        auto forgot = driver.viewWithText("忘记密码");
        ASSERT_TRUE(forgot);
        // The forgotten-password label sits 48 scaled points above the bottom, e.g. 667 - 56.25 =
        // 610.75 on the 375 by 667 screen.
        EXPECT_DOUBLE_EQ(TestDriver::frameInWindow(*forgot).y, c.screen.height - 48 * s);
        EXPECT_TRUE(KeyboardManager::shared().isEnabled());
    }
}

// The launch without a login: the delegate shows the login page, which plays its own launch slide.
TEST_F(LoginPageTest, LoggedOutLaunchShowsTheLoginPageWithItsSlide)
{
    // A first-use flag with no login makes the launch go straight to the login page.
    defaults().setBool("ISFIRSTUSE", true);
    defaults().setBool("ISLOGIN", false);
    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(Application::shared().launch(delegate, Value::object()));
    driver.drain();
    auto stack = driver.navigationClassNames();
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.front(), "RootViewController");
    // The launch page plays the cover and resets boot_animation like a pushed login page does.
    EXPECT_EQ(defaults().stringForKey("boot_animation"), "0");
    EXPECT_TRUE(driver.viewWithTag(RootViewController::kCoverTag));
    driver.advance(1);
    EXPECT_EQ(driver.viewWithTag(RootViewController::kCoverTag), nullptr);
    // Showing the login page at launch sends no requests.
    EXPECT_EQ(transport->requestCount(), 0u);
    // Detaches the page from the delegate's window before the fixture tears down.
    delegate->window()->setRootViewController(nullptr);
}
