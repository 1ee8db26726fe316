/*
 * Tests the registration page: the image code fetched on open, the text-message code and its
 * countdown, the order of input checks, the exchange of server time, registration and login, and
 * what stops when the page goes. SetUp seeds the random source and scripts ok replies for every
 * endpoint, wrapping the image code and server time with serverSecret; tests replace single
 * replies to exercise refusals and failures. fill() types a valid form, and tests drive the page
 * through taps or direct calls, then inspect recorded fields, decrypted key and vcode values,
 * stored credentials and the top page.
 */
#include "account/Register_1_ViewController.h"
#include "account_fixture.h"
#include "core/PreviewViewController.h"
#include "platform/foundation/random.h"
#include "core/UIHelpers.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using test_support::serverSecret;
using ::testing::ElementsAre;

namespace {

constexpr const char* kImageCode = "StoreServer/Store/VerificationNumbers";
constexpr const char* kSendCode = "SmsServer/SMS/SendSmsCode";
constexpr const char* kServerTime = "SoapApiServer/AppStart/ServerTime";
constexpr const char* kRegister = "StoreServer/Store/RegisterStore";
constexpr const char* kLogin = "StoreServer/Store/VerifyAccount";
constexpr const char* kPhone = "13712345678";

class RegisterPageTest : public test_support::AccountPageTest {
protected:
    void SetUp() override
    {
        AccountPageTest::SetUp();
        // Seeding the shared random source makes any random values the page draws repeat from run
        // to run.
        platform::RandomSource::shared().seed(7);
        // The image-code reply decodes to a guid and a code joined by a bar, which the page splits
        // into m_strCodeGuidText and m_verifyCodeText.
        reply(kImageCode, okReply("\"" + serverSecret("guid-1|AbCd") + "\""));
        reply(kSendCode, okReply("\"\"", "验证码已发送"));
        reply(kServerTime, okReply("\"" + serverSecret("2026-12-13 10:20:30") + "\""));
        reply(kRegister, okReply("\"\"", "注册成功"));
        reply(kLogin, okReply(R"({"token":"reg-token","storeName":"新店"})"));
    }

    std::shared_ptr<Register_1_ViewController> openPage()
    {
        auto page = std::make_shared<Register_1_ViewController>();
        open(page);
        return page;
    }

    // Types a form that passes every check once the agreement is ticked; the default "abcd"
    // matches the fetched "AbCd" only because the image-code comparison ignores case.
    void fill(Register_1_ViewController& page, const std::string& imageCode = "abcd")
    {
        page.myTextField()->setText(kPhone);
        page.myPwdField()->setText("pass1234");
        page.myTextField2()->setText("556677");
        page.myTextField3()->setText(imageCode);
        page.myTextField4()->setText("");
    }

    // Steps the clock one whole second at a time, dropping any fraction so tick(1.5) is one step,
    // then drains the driver so label changes are visible.
    void tick(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds); ++i)
            driver.advance(1);
        driver.drain();
    }
};

}

// Registration waits about half a second before asking the server time, then sends the form; a
// second after its success the login goes out with the same key, the account is stored and the
// shop page opens.
TEST_F(RegisterPageTest, RegistrationSendsItsFieldsInOrderThenLogsTheNewOwnerIn)
{
    auto page = openPage();
    EXPECT_EQ(page->m_verifyCodeText(), "AbCd");
    EXPECT_EQ(page->m_strCodeGuidText(), "guid-1");
    fill(*page, "abCD");
    page->btnIsRead();
    ASSERT_TRUE(driver.tapText("马上注册").hitView);
    // At 0.4 s no server-time request has gone out; by 0.6 s the whole register round has run.
    settle(0.4);
    EXPECT_TRUE(transport->requestsTo(kServerTime).empty());
    settle(0.2);

    // The register request carries its seven fields in this order, with no token.
    EXPECT_THAT(pageFieldNames(kRegister),
        ElementsAre("smscode", "newPassword", "repeatNewPassword", "phonenumber", "invitecode", "key", "vcode"));
    EXPECT_EQ(field(kRegister, "smscode"), "556677");
    EXPECT_EQ(field(kRegister, "newPassword"), "pass1234");
    EXPECT_EQ(field(kRegister, "repeatNewPassword"), "pass1234");
    EXPECT_EQ(field(kRegister, "phonenumber"), kPhone);
    EXPECT_EQ(field(kRegister, "invitecode"), "");
    // key decrypts to the phone number followed by the server time's digits, with its dashes,
    // space and colons dropped.
    EXPECT_EQ(test_support::decryptField(field(kRegister, "key")), std::string(kPhone) + "20261213102030");
    // The image code goes as typed, letter case kept.
    EXPECT_EQ(test_support::decryptField(field(kRegister, "vcode")), "abCD|guid-1");
    EXPECT_EQ(alertMessage(), "注册成功");
    closeAlerts();

    // 1.0 second later the login; before the app clock ticked, the page's own server time serves.
    EXPECT_TRUE(transport->requestsTo(kLogin).empty());
    // The login follows 1.0 s after the success alert, so settling 1.1 s reaches it.
    settle(1.1);
    EXPECT_THAT(pageFieldNames(kLogin), ElementsAre("username", "password", "key"));
    EXPECT_EQ(field(kLogin, "username"), kPhone);
    EXPECT_EQ(test_support::decryptField(field(kLogin, "key")), std::string(kPhone) + "20261213102030");

    EXPECT_EQ(defaults().stringForKey("USER"), kPhone);
    // The password is kept in the secure store, not in the plain defaults.
    EXPECT_EQ(secureStore().stringForKey("PASSWORD"), "pass1234");
    EXPECT_FALSE(defaults().stringForKey("PASSWORD"));
    EXPECT_EQ(stringOrEmpty(UserSqlList::shareUserSqlList().m_token), "reg-token");
    EXPECT_EQ(driver.topPage()->className(), "MyShop_1_ViewController");
    // No device push request is sent as part of this login.
    EXPECT_TRUE(transport->requestsTo("SoapApiServer/Version/PushDevice").empty());
    EXPECT_TRUE(hudIsDown());
}

// Checks run in a fixed order and only the first failing one alerts: agreement, image code, phone,
// password length of 6 to 16, then text code; no case sends any request.
TEST_F(RegisterPageTest, ChecksStopAtTheFirstFailureInTheirOrder)
{
    struct Case {
        const char* name;
        bool agreed;
        const char* phone;
        const char* password;
        const char* code;
        const char* image;
        const char* message;
    };
    // Each case passes every check before its own; "zzzz" would also fail the image check, yet the
    // agreement alert shows first.
    for (auto& c : std::initializer_list<Case> {
             { "agreement first", false, "", "", "", "zzzz", "请同意Pockabell使用条款和隐私政策" },
             { "wrong image code", true, "", "", "", "abce", "附加码输入错误" },
             { "empty phone", true, "", "pass1234", "1", "ABCD", "请输入号码 !" },
             { "password of 5", true, kPhone, "12345", "1", "abcd", "请设置密码（6-16位数字和字母）" },
             { "password of 17", true, kPhone, "12345678901234567", "1", "abcd", "请设置密码（6-16位数字和字母）" },
             { "empty code", true, kPhone, "123456", "", "abcd", "请输入验证码" },
         }) {
        SCOPED_TRACE(c.name);
        auto page = openPage();
        if (c.agreed)
            page->btnIsRead();
        page->myTextField()->setText(c.phone);
        page->myPwdField()->setText(c.password);
        page->myTextField2()->setText(c.code);
        page->myTextField3()->setText(c.image);
        transport->clearRequests();
        page->onRegisterView();
        EXPECT_EQ(alertMessage(), c.message);
        settle(1);
        EXPECT_EQ(transport->requestCount(), 0u);
        // A wrong image code empties the typed code but keeps the fetched one.
        if (std::string(c.name) == "wrong image code") {
            EXPECT_EQ(page->myTextField3()->text(), "");
            EXPECT_EQ(page->m_verifyCodeText(), "AbCd");
        }
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
    }

    // 6 and 16 characters pass.
    for (const char* password : { "123456", "1234567890123456" }) {
        auto page = openPage();
        fill(*page);
        page->myPwdField()->setText(password);
        page->btnIsRead();
        page->onRegisterView();
        settle(1);
        // Both boundary lengths reach the register request unchanged.
        EXPECT_EQ(field(kRegister, "newPassword"), password);
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        // Two seconds let this round's delayed steps run out before the next page opens.
        settle(2);
    }
}

// A second submit while the register reply is delayed sends no second server-time or register
// request, and the first register request is not cancelled.
TEST_F(RegisterPageTest, ARegistrationUnderWayIsNotSentTwice)
{
    transport->setReply(kRegister, ScriptedReply::text(okReply("\"\"", "注册成功")).after(3));
    auto page = openPage();
    fill(*page);
    page->btnIsRead();
    page->onRegisterView();
    settle(1);
    page->onRegisterView();
    settle(1);
    EXPECT_EQ(transport->requestsTo(kServerTime).size(), 1u);
    EXPECT_EQ(transport->requestsTo(kRegister).size(), 1u);
    EXPECT_FALSE(transport->requestsTo(kRegister).back().cancelled);
}

// Only a well-formed guid|code reply replaces the stored pair; any ok reply whose Data is a string
// empties the typed code, even one that fails to decode or split, while other replies keep it, and
// the spinner stops in every case.
TEST_F(RegisterPageTest, ImageCodeRepliesKeepTheLastGoodCodeAndAlwaysFreeThePicture)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
        const char* guid;
        const char* code;
        bool emptied;
    };
    for (auto& c : std::initializer_list<Case> {
             { "new code", ScriptedReply::text(okReply("\"" + serverSecret("g2|XyZ9") + "\"")), "g2", "XyZ9", true },
             { "no bar", ScriptedReply::text(okReply("\"" + serverSecret("g3XyZ9") + "\"")), "guid-1", "AbCd", true },
             { "two bars", ScriptedReply::text(okReply("\"" + serverSecret("a|b|c") + "\"")), "guid-1", "AbCd", true },
             { "not base64", ScriptedReply::text(okReply("\"%%%\"")), "guid-1", "AbCd", true },
             { "Data not text", ScriptedReply::text(okReply("{}")), "guid-1", "AbCd", false },
             { "not JSON", ScriptedReply::text("oops"), "guid-1", "AbCd", false },
             { "HTTP error", ScriptedReply::withStatus(503), "guid-1", "AbCd", false },
             { "no connection", ScriptedReply::noConnection(), "guid-1", "AbCd", false },
             { "session expired", ScriptedReply::text(refusal("", 1009)), "guid-1", "AbCd", false },
         }) {
        SCOPED_TRACE(c.name);
        auto page = openPage();
        page->myTextField3()->setText("typed");
        transport->setReply(kImageCode, c.reply);
        page->getCodeByRequest();
        EXPECT_TRUE(page->activityView()->isAnimating());
        // A second tap while it turns fetches nothing.
        page->getCodeByRequest();
        settle();
        // Two fetches: the one on open and this call; the call made while the spinner turns adds
        // none.
        EXPECT_EQ(transport->requestsTo(kImageCode).size(), 2u);
        EXPECT_EQ(page->m_strCodeGuidText(), c.guid);
        EXPECT_EQ(page->m_verifyCodeText(), c.code);
        EXPECT_EQ(page->myTextField3()->text(), c.emptied ? "" : "typed");
        EXPECT_FALSE(page->activityView()->isAnimating());
        EXPECT_TRUE(hudIsDown());
        closeAlerts();
        transport->clearRequests();
        transport->setReply(kImageCode, ScriptedReply::text(okReply("\"" + serverSecret("guid-1|AbCd") + "\"")));
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(RegisterPageTest, AFetchCancelledByAnotherRequestFreesThePicture)
{
    transport->setReply(kImageCode, ScriptedReply::text(okReply("\"" + serverSecret("g9|QQQQ") + "\"")).after(5));
    auto page = std::make_shared<Register_1_ViewController>();
    // The page is pushed without settling, so the 5-second fetch on open is still under way.
    nav->pushViewController(page, false);
    EXPECT_TRUE(page->activityView()->isAnimating());
    page->myTextField()->setText(kPhone);
    page->sendSendSmsCodeRequest();
    // Sending the text-message request stops the spinner of the pending image fetch at once.
    EXPECT_FALSE(page->activityView()->isAnimating());
    settle();
    page->getCodeByRequest();
    // A later call fetches again, giving two fetches in all.
    EXPECT_EQ(transport->requestsTo(kImageCode).size(), 2u);
}

// An empty number alerts at once; with a number, the confirmation appears after about a second,
// confirming sends smstype "1" with the phone, and the success starts a 60-second count that hides
// both the get and resend buttons until it ends.
TEST_F(RegisterPageTest, TextMessageCodeAsksFirstThenCountsDownSixtySeconds)
{
    auto page = openPage();
    page->myTextField()->setText("");
    ASSERT_TRUE(driver.tapText("获取").hitView);
    EXPECT_EQ(alertMessage(), "请输入号码 !");
    closeAlerts();

    page->myTextField()->setText(kPhone);
    ASSERT_TRUE(driver.tapText("获取").hitView);
    settle(0.5);
    // At 0.5 s there is no confirmation yet; it appears by 1.1 s.
    EXPECT_TRUE(driver.alerts().empty());
    settle(0.6);
    EXPECT_EQ(alertTitle(), "确认手机号码");
    EXPECT_EQ(alertMessage(), std::string("我们将发送验证码短信到这个号码:\n") + kPhone);
    EXPECT_EQ(driver.topAlert()->tag(), Register_1_ViewController::kConfirmPhoneAlertTag);
    ASSERT_TRUE(driver.tapAlertButton(1));
    settle(0);

    // Only smstype and phonenumber are sent, with no token.
    EXPECT_THAT(pageFieldNames(kSendCode), ElementsAre("smstype", "phonenumber"));
    EXPECT_EQ(field(kSendCode, "smstype"), "1");
    EXPECT_EQ(field(kSendCode, "phonenumber"), kPhone);
    EXPECT_EQ(alertMessage(), "验证码已发送");
    closeAlerts();
    EXPECT_FALSE(page->timeOutView()->isHidden());
    EXPECT_TRUE(page->getCodeBtn()->isHidden());
    EXPECT_TRUE(page->resetSend()->isHidden());
    EXPECT_EQ(page->timeOutLabel1()->text(), "60");
    tick(1);
    EXPECT_EQ(page->timeOutLabel1()->text(), "59");
    tick(58);
    EXPECT_EQ(page->timeOutLabel1()->text(), "1");
    tick(1);
    // At the 60th tick the countdown view hides and the resend button shows; the label reads 60
    // again for the next run.
    EXPECT_TRUE(page->timeOutView()->isHidden());
    EXPECT_FALSE(page->resetSend()->isHidden());
    EXPECT_TRUE(page->getCodeBtn()->isHidden());
    EXPECT_EQ(page->timeOutLabel1()->text(), "60");

    // "重新获取": no alert, the count runs from the tap and the request follows 0.5 seconds later.
    transport->clearRequests();
    ASSERT_TRUE(driver.tapText("重新获取").hitView);
    EXPECT_FALSE(page->timeOutView()->isHidden());
    settle(0.6);
    EXPECT_EQ(transport->requestsTo(kSendCode).size(), 1u);
    closeAlerts();
    tick(2);
    // Two ticks from the tap give 58.
    EXPECT_EQ(page->timeOutLabel1()->text(), "58");
}

// The phone field refuses any edit that would make it longer than 11 characters, typed or pasted;
// deletions and other fields are not limited, and the password field hides its text.
TEST_F(RegisterPageTest, ThePhoneFieldStopsAtElevenCharactersAlsoWhenPasting)
{
    auto page = openPage();
    auto& field = *page->myTextField();
    field.setText("1371234567");
    // 10 + 1 = 11 is allowed, 11 + 1 is refused, 3 + 9 = 12 is refused, 3 + 8 = 11 is allowed, and
    // the range {10, 1} with empty text deletes one character.
    EXPECT_TRUE(page->shouldChangeCharactersInRange(field, { 10, 0 }, "8"));
    field.setText("13712345678");
    EXPECT_FALSE(page->shouldChangeCharactersInRange(field, { 11, 0 }, "9"));
    field.setText("137");
    EXPECT_FALSE(page->shouldChangeCharactersInRange(field, { 0, 0 }, "123456789"));
    EXPECT_TRUE(page->shouldChangeCharactersInRange(field, { 0, 0 }, "12345678"));
    field.setText("13712345678");
    EXPECT_TRUE(page->shouldChangeCharactersInRange(field, { 10, 1 }, ""));
    // myTextField2 accepts a character even at position 20, since the limit applies only to the
    // phone field.
    EXPECT_TRUE(page->shouldChangeCharactersInRange(*page->myTextField2(), { 20, 0 }, "9"));
    EXPECT_TRUE(page->myPwdField()->isSecureTextEntry());
}

// For every failure at any of the three exchange steps, the indicator is down, the page stays on
// top with the typed phone, no registration is in flight and GETSESSION is posted only on session
// expiry; credentials are stored only when the login answers with the wrong kind of Data.
TEST_F(RegisterPageTest, EveryFailureOfTheExchangeLeavesThePageAsTyped)
{
    for (const char* stage : { kServerTime, kRegister, kLogin }) {
        for (auto& failure : test_support::failureReplies()) {
            SCOPED_TRACE(testing::Message() << stage << ": " << failure.name);
            // The registration's Data is not read: an accepted registration with any Data goes on.
            if (stage == std::string(kRegister) && std::string(failure.name) == "wrong kind of Data")
                continue;
            // All three replies are restored each round before one of them is replaced by the
            // failure.
            reply(kServerTime, okReply("\"" + serverSecret("2026-12-13 10:20:30") + "\""));
            reply(kRegister, okReply("\"\"", "注册成功"));
            reply(kLogin, okReply(R"({"token":"reg-token"})"));
            transport->setReply(stage, failure.reply);
            auto page = openPage();
            fill(*page);
            page->btnIsRead();
            driver.recordNotifications();
            page->onRegisterView();
            // Settles through the delays and the failure's own wait, closes any alert, then
            // settles again for steps that follow the alert.
            settle(failure.wait + 2);
            closeAlerts();
            settle(2);

            std::string name = failure.name;
            EXPECT_TRUE(hudIsDown());
            EXPECT_EQ(posted("GETSESSION"), name == "session expired");
            EXPECT_EQ(driver.topPage(), page);
            EXPECT_EQ(page->myTextField()->text(), kPhone);
            EXPECT_FALSE(page->isRegistering());
            bool loginStage = stage == std::string(kLogin);
            // A login without its data stores the account (it exists) but logs nobody in.
            bool stored = loginStage && name == "wrong kind of Data";
            EXPECT_EQ(defaults().stringForKey("USER").has_value(), stored);
            EXPECT_EQ(secureStore().stringForKey("PASSWORD").has_value(), stored);
            // Stored credentials are removed so the next round's check starts with none.
            defaults().removeObjectForKey("USER");
            secureStore().remove("PASSWORD");
            nav->popToRootViewControllerAnimated(false);
            settle();
        }
    }
}

// Refusals show the server's own message, unreadable text and no connection show the poor-network
// text, and a refused server time shows no alert.
TEST_F(RegisterPageTest, FailureTextsFollowTheReply)
{
    struct Case {
        const char* key;
        ScriptedReply reply;
        const char* message; // nullptr: none
    };
    for (auto& c : std::initializer_list<Case> {
             { kRegister, ScriptedReply::text(refusal("验证码错误")), "验证码错误" },
             { kRegister, ScriptedReply::text("not json"), kNetworkPoorText },
             { kRegister, ScriptedReply::noConnection(), kNetworkPoorText },
             { kLogin, ScriptedReply::text(refusal("账号异常")), "账号异常" },
             { kServerTime, ScriptedReply::text(refusal("忙")), nullptr },
         }) {
        SCOPED_TRACE(c.key);
        reply(kServerTime, okReply("\"" + serverSecret("2026-12-13 10:20:30") + "\""));
        reply(kRegister, okReply());
        reply(kLogin, okReply(R"({"token":"t"})"));
        transport->setReply(c.key, c.reply);
        auto page = openPage();
        fill(*page);
        page->btnIsRead();
        page->onRegisterView();
        settle(2);
        if (c.message)
            EXPECT_EQ(alertMessage(), c.message);
        else
            EXPECT_TRUE(driver.alerts().empty());
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// After the page goes with a server-time step and a resend pending and the countdown running, the
// page is freed, the timer is invalidated and no request goes out within 5 s.
TEST_F(RegisterPageTest, LeavingThePageStopsTheCountdownAndTheDelayedSteps)
{
    auto page = openPage();
    fill(*page);
    page->btnIsRead();
    page->onRegisterView();          // server time after 0.5 s
    page->resetBtnClick();           // resend after 0.5 s, countdown running
    ASSERT_TRUE(page->countdown().isRunning());
    auto timer = page->countdown().timer();
    std::weak_ptr<Register_1_ViewController> weak = page;
    nav->popToRootViewControllerAnimated(false);
    page.reset();
    // Requests are cleared after the pop, so the count covers only what the pending steps would
    // send.
    transport->clearRequests();
    settle(5);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_TRUE(hudIsDown());
}

// The agreement box toggles isRead and its background between colour e54029 when not agreed and
// clear when agreed; the terms link opens a PreviewViewController at the web base URL's
// /html/lcm.html.
TEST_F(RegisterPageTest, AgreementTogglesAndTermsOpenTheWebPages)
{
    auto page = openPage();
    auto box = page->view()->viewWithTag(Register_1_ViewController::kAgreementBoxTag);
    ASSERT_TRUE(box);
    EXPECT_FALSE(page->isRead());
    EXPECT_EQ(box->backgroundColor(), colorFromHexString("e54029"));
    page->btnIsRead();
    EXPECT_TRUE(page->isRead());
    EXPECT_EQ(box->backgroundColor(), Color::clear());
    page->btnIsRead();
    EXPECT_FALSE(page->isRead());

    ASSERT_TRUE(driver.tapText("禁售商品管理").hitView);
    settle();
    auto web = std::dynamic_pointer_cast<PreviewViewController>(driver.topPage());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->discountUrl, Settings::current().webBaseUrl() + "/html/lcm.html");
}
