/*
 * Drives the wallet's recharge pages through a scripted transport and a test driver, checking what
 * each page shows, sends and opens. RechargeTest answers the rate and server-time requests in
 * SetUp, so every page opens with rates 0.90 and 0.95 and a fixed server time unless a test
 * replaces those replies. Tests open pages on the navigation stack, act through the page's own
 * actions or the keyboard delegate, then call settle() to let queued work and timers run before
 * asserting. Failure cases come from the fixture's failureReplies set, and most loops run each
 * case and then close its alerts before the next one.
 */
#include "wallet/DetailCostAvailableVC.h"
#include "wallet/ElectronicViewController.h"
#include "wallet/IWantRechargeVC.h"
#include "wallet/QueryCostAvailableVC.h"
#include "wallet/RechargeViewController.h"
#include "wallet/SmallRechargeViewController.h"
#include "wallet/ZorbViewController.h"
#include "wallet_fixture.h"

#include "core/MyMD5.h"
#include "core/PreviewViewController.h"
#include "platform/ui/view_inspector.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

constexpr const char* kRates = "PayServer/ZorbPay/GaintRechargeTypeInfo";
constexpr const char* kServerTime = "SoapApiServer/AppStart/ServerTime";
constexpr const char* kSendSms = "MicroPayment/SendSMS";
constexpr const char* kIndex = "MicroPayment/Index";
constexpr const char* kBalanceQuery = "MicroPayment/BalanceQuery";
constexpr const char* kTwoRates = R"([{"Rate":"0.90"},{"Rate":"0.95"}])";

// Every test starts with the two-rate reply and a server-time reply already scripted. A test that
// needs a stalled or failing request overrides one of these keys before the page asks for it.
class RechargeTest : public test_support::WalletPageTest {
protected:
    void SetUp() override
    {
        WalletPageTest::SetUp();
        reply(kRates, okReply(kTwoRates));
        // The server time is sent back as a JSON string, so the enciphered value is wrapped in
        // quotes. The SMS test later finds its digits, 20261213143005, appended to the phone
        // number.
        reply(kServerTime, okReply("\"" + test_support::serverSecret("2026-12-13 14:30:05") + "\""));
    }
    // Pushes a new page of the given type and hands it back, so a test can call that page's
    // actions directly.
    template<typename Page>
    std::shared_ptr<Page> openPage()
    {
        auto page = std::make_shared<Page>();
        open(page);
        return page;
    }
    // Types into the field as the keyboard does, through its delegate.
    void type(TextField& field, const std::string& text)
    {
        // Focus comes first so the field's delegate treats the edits as typing. Each character is
        // then appended one byte at a time at the UTF-16 end of the current text, which suits the
        // ASCII strings these tests type.
        field.becomeFirstResponder();
        for (std::size_t i = 0; i < text.size(); ++i)
            field.replaceCharacters({ utf16Length(field.text()), 0 }, text.substr(i, 1));
    }
    // Runs the confirmed path of a code request. The page asks for confirmation about one second
    // after the tap, and button 1 of that alert goes on to send. Callers script the SendSMS reply
    // before calling this.
    void askForCode(PhoneBillCodePage& page)
    {
        page.GetCodeBtnClick();
        settle(1.0);
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(alertTitle(), "确认手机号码");
        driver.tapAlertButton(1);
        settle();
    }
};

}

// The balance label comes from the shared user record. The records request is stalled so the
// detail page can open without loading. Between steps the stack is popped back to the menu, so
// each row's page is checked from the same start.
TEST_F(RechargeTest, TheMenuOpensBothRechargesAndTheRecords)
{
    UserSqlList::shareUserSqlList().m_zorbyue = "268.50";
    auto menu = openPage<RechargeViewController>();
    EXPECT_TRUE(driver.viewWithText("268.50"));
    transport->setReply("PayServer/ZorbPay/GainRechargeOrConsumptionRecords", ScriptedReply::stall());
    menu->goRecordAction();
    settle();
    EXPECT_EQ(topClass(), "DetailZorbViewController");
    nav->popToViewController(menu, false);
    settle();
    menu->didSelectRowAtIndexPath(*menu->tableView(), { 0, 0 });
    settle();
    EXPECT_EQ(topClass(), "ElectronicViewController");
    nav->popToViewController(menu, false);
    settle();
    menu->didSelectRowAtIndexPath(*menu->tableView(), { 0, 1 });
    settle();
    EXPECT_EQ(topClass(), "IWantRechargeVC");
}

// The preview waits for a pause in typing. Half a second after the last key the label is still
// empty, and at one and a half seconds it shows 100 × 0.95 = 95.00.
TEST_F(RechargeTest, TheVoucherPreviewUsesTheSecondRateOneSecondAfterTheLastKey)
{
    auto page = openPage<ElectronicViewController>();
    EXPECT_THAT(pageFieldNames(kRates), ElementsAre("token"));
    EXPECT_TRUE(hudIsDown());
    type(*page->firstTextField, "100");
    settle(0.5);
    EXPECT_EQ(page->zorbshu->text(), "");
    settle(1.0);
    EXPECT_EQ(page->zorbshu->text(), "95.00");
    // For a single rate, for three numeric rates and for an object, the preview reads 100.00,
    // which is a rate of 1. Each case opens a fresh page after rescripting the reply, because the
    // rate is fetched when the page opens.
    for (auto* data : { R"([{"Rate":"0.9"}])", R"([{"Rate":1},{"Rate":2},{"Rate":3}])", "{}" }) {
        SCOPED_TRACE(data);
        reply(kRates, okReply(data));
        auto other = openPage<ElectronicViewController>();
        type(*other->firstTextField, "100");
        settle(1.0);
        EXPECT_EQ(other->zorbshu->text(), "100.00");
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// The voucher rate request's failures: a transport failure says so, an expired session is renewed, and
// either way the preview goes on with a rate of 1 and the indicator is down.
TEST_F(RechargeTest, TheVoucherRateFailuresLeaveARateOfOne)
{
    // Each failure case opens its own page after scripting the failing reply. The case's wait lets
    // any time-out expire before the alert and indicator are checked.
    for (auto& c : test_support::failureReplies("{}")) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kRates, c.reply);
        auto page = openPage<ElectronicViewController>();
        settle(c.wait);
        expectNetworkTextOnlyForTransportFailures(c.name, "您的网络好像不太给力哦～");
        EXPECT_TRUE(hudIsDown());
        closeAlerts();
        type(*page->firstTextField, "100");
        settle(1.0);
        EXPECT_EQ(page->zorbshu->text(), "100.00");
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(RechargeTest, TheVoucherAmountMustBeAPlainDecimalAndTheCashierAddressIsEscaped)
{
    // The base URL override carries a port and a trailing slash, and the token holds +, / and =.
    // That lets the assertions see exactly how the cashier address is joined and escaped. The
    // override is cleared at the end.
    Settings::overrideForTests("api_base_url", "https://api.example.test:8443/");
    UserSqlList::shareUserSqlList().m_token = "a+b/c=";
    auto page = openPage<ElectronicViewController>();
    // Empty, zero, non-numeric, partly numeric and query-carrying amounts are all refused with the
    // same alert, and no page is pushed.
    for (auto* text : { "", "0", "abc", "12abc", "100&rechargeId=1" }) {
        SCOPED_TRACE(text);
        page->firstTextField->setText(text);
        page->comfirmAction();
        EXPECT_EQ(alertMessage(), "请输入充值金额！");
        closeAlerts();
    }
    EXPECT_EQ(topClass(), "ElectronicViewController");
    // A leading zero still counts as a plain decimal, and it is passed on unchanged as
    // payamount=010.
    page->firstTextField->setText("010");
    page->comfirmAction();
    settle();
    auto cashier = std::dynamic_pointer_cast<PreviewViewController>(driver.topPage());
    ASSERT_TRUE(cashier);
    EXPECT_TRUE(cashier->m_isRechargePay);
    const auto& address = cashier->discountUrl;
    EXPECT_EQ(address.rfind("https://api.example.test:8443/Vexpay/Index?appkey=100200300&v=210&origin=ios&digest=", 0), 0u) << address;
    // The token is percent-escaped, so a+b/c= becomes a%2Bb%2Fc%3D, and rechargeId is 2 for this
    // voucher path.
    EXPECT_NE(address.find("&token=a%2Bb%2Fc%3D&rechargeId=2&payamount=010"), std::string::npos) << address;
    EXPECT_EQ(address.find("timestamp"), std::string::npos);
    // The digest is the 32 hex characters after "digest=". It is the MD5 of the appkey and the
    // current timestamp plus the app secret, yet the timestamp itself never appears in the
    // address.
    auto digest = address.substr(address.find("digest=") + 7, 32);
    EXPECT_EQ(digest, MyMD5::md5("appkey100200300timestamp" + NetWebServiceRequest::currentTimestamp() + Settings::current().text("app_secret")));
    Settings::clearOverrideForTests("api_base_url");
}

// The rate request never answers, and typing starts the one-second preview timer. After the page
// is popped and the last strong reference dropped, neither of them may keep the page alive or
// leave the indicator up.
TEST_F(RechargeTest, LeavingTheVoucherPageDropsItsPreviewsAndIndicator)
{
    transport->setReply(kRates, ScriptedReply::stall());
    auto page = std::make_shared<ElectronicViewController>();
    open(page);
    type(*page->firstTextField, "5");
    std::weak_ptr<ElectronicViewController> weak = page;
    nav->popViewControllerAnimated(false);
    page.reset();
    settle(2);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(hudIsDown());
}

// The recharge entry opens the phone-bill page already filled with the login name. After popping
// back, the second action opens the balance query page.
TEST_F(RechargeTest, TheEntryOpensTheRechargeForTheLoginNumberAndTheQuery)
{
    auto entry = openPage<IWantRechargeVC>();
    entry->goRechargeKelvaAction();
    settle();
    auto recharge = std::dynamic_pointer_cast<SmallRechargeViewController>(driver.topPage());
    ASSERT_TRUE(recharge);
    EXPECT_EQ(recharge->m_phoneField->text(), test_support::kLoginName);
    nav->popToViewController(entry, false);
    settle();
    entry->tapAction();
    settle();
    EXPECT_EQ(topClass(), "QueryCostAvailableVC");
}

TEST_F(RechargeTest, ThePhoneBillPreviewUsesTheFirstRate)
{
    // Before any typing the label shows a bare 0. A computed value is formatted with two decimals:
    // 12.5 × 0.90 (the first rate) = 11.25.
    auto page = openPage<SmallRechargeViewController>();
    EXPECT_EQ(page->m_rechargeAmountLbl->text(), "可兑换0个Kelva币");
    EXPECT_NE(SmallRechargeViewController::noticeText().find(Settings::current().text("phone_bill_short_code")), std::string::npos);
    type(*page->m_amountField, "12.5");
    settle(1.0);
    EXPECT_EQ(page->m_rechargeAmountLbl->text(), "可兑换11.25个Kelva币");
    // Deleting all four characters recomputes after the pause, and the empty amount shows as 0.00,
    // not the initial 0.
    page->m_amountField->replaceCharacters({ 0, 4 }, "");
    settle(1.0);
    EXPECT_EQ(page->m_rechargeAmountLbl->text(), "可兑换0.00个Kelva币");
}

TEST_F(RechargeTest, ThePhoneNumberStopsAtElevenCharactersPasteIncluded)
{
    // Typing twelve digits one at a time keeps only the first eleven. Deleting stays allowed at
    // full length. A two-character paste into an eleven-character field is refused, and the
    // delegate returns false.
    auto page = openPage<SmallRechargeViewController>();
    page->m_phoneField->setText("");
    type(*page->m_phoneField, "139001380001");
    EXPECT_EQ(page->m_phoneField->text(), "13900138000");
    EXPECT_TRUE(page->m_phoneField->replaceCharacters({ 10, 1 }, ""));
    EXPECT_EQ(page->m_phoneField->text(), "1390013800");
    EXPECT_FALSE(page->m_phoneField->replaceCharacters({ 0, 0 }, "12"));
}

TEST_F(RechargeTest, ACodeIsSentForTheConfirmedNumberWithTheServerTimeEnciphered)
{
    reply(kSendSms, okReply("\"\"", "验证码已发送"));
    auto page = openPage<SmallRechargeViewController>();
    // With an empty number no confirmation alert appears, even after two seconds.
    page->m_phoneField->setText("");
    page->GetCodeBtnClick();
    settle(2);
    EXPECT_FALSE(driver.topAlert());
    page->m_phoneField->setText("13900138000");
    askForCode(*page);
    EXPECT_EQ(alertMessage(), "验证码已发送");
    closeAlerts();
    EXPECT_TRUE(posted("CreateTimerNotification"));
    EXPECT_THAT(pageFieldNames(kSendSms), ElementsAre("type", "telphone"));
    EXPECT_EQ(field(kSendSms, "type"), "1");
    // The decrypted telphone field is the number followed by the server time's digits: 13900138000
    // + 20261213143005.
    EXPECT_EQ(test_support::decryptField(field(kSendSms, "telphone")), "1390013800020261213143005");
    EXPECT_TRUE(hudIsDown());
    // A sent code swaps the get-code button for the countdown. It reads 59 after one second, and
    // after the full sixty seconds the countdown hides and the resend button appears.
    EXPECT_FALSE(page->m_timeOutView->isHidden());
    EXPECT_TRUE(page->m_getCodeBtn->isHidden());
    settle(1);
    EXPECT_EQ(page->m_timeOutLabel->text(), "59");
    settle(59);
    EXPECT_TRUE(page->m_timeOutView->isHidden());
    EXPECT_FALSE(page->m_resetSend->isHidden());
}

TEST_F(RechargeTest, CodeRefusalsSwitchToResendAndAnExpiredSessionRenews)
{
    auto page = openPage<SmallRechargeViewController>();
    page->m_phoneField->setText("13900138000");
    // ResultCode 9001 both shows the server's message and posts the session-renewal notification.
    // The page then puts the resend button where the user taps.
    reply(kSendSms, R"({"ResultCode":9001,"Message":"请重新登录"})");
    askForCode(*page);
    EXPECT_EQ(alertMessage(), "请重新登录");
    EXPECT_TRUE(posted("GETSESSION"));
    EXPECT_EQ(window->hitTest(ViewInspector::tapPointFor(*page->m_resetSend)), page->m_resetSend);
    closeAlerts();
    // A countdown stopped early resumes from where it stood.
    reply(kSendSms, refusal("发送太频繁"));
    // With the server time stalled, the countdown runs while the request waits: three seconds
    // after the tap it reads 57. Answering the server time afterwards lets the SMS refusal arrive,
    // and that switches back to resend with the indicator down.
    transport->setReply(kServerTime, ScriptedReply::stall());
    page->resetBtnClick();
    settle(3);
    EXPECT_EQ(page->m_timeOutLabel->text(), "57");
    reply(kServerTime, okReply("\"" + test_support::serverSecret("2026-12-13 14:30:05") + "\""));
    page->getServerTimeRequest();
    settle();
    EXPECT_EQ(alertMessage(), "发送太频繁");
    EXPECT_EQ(window->hitTest(ViewInspector::tapPointFor(*page->m_resetSend)), page->m_resetSend);
    EXPECT_TRUE(hudIsDown());
}

// After a first code request that is refused, "重新获取" is what the user sees and taps where the code
// controls stand: it asks again at once, with no confirmation alert.
TEST_F(RechargeTest, ARefusedFirstCodeBringsResendToTheFrontOnBothPages)
{
    // Both phone-bill pages share PhoneBillCodePage, so one check runs on each. The tap point of
    // the get-code button must hit the resend button after a refusal. Tapping there sends a second
    // SMS request at once, one more than before, and the countdown shows without any confirmation
    // alert.
    auto check = [this](const std::shared_ptr<PhoneBillCodePage>& page, const std::string& refused) {
        page->m_phoneField->setText("13900138000");
        reply(kSendSms, refused);
        askForCode(*page);
        closeAlerts();
        Point controls = ViewInspector::tapPointFor(*page->m_getCodeBtn);
        EXPECT_EQ(window->hitTest(controls), page->m_resetSend);
        EXPECT_TRUE(driver.isVisible(*page->m_resetSend));
        EXPECT_FALSE(driver.isVisible(*page->m_timeOutView));

        reply(kSendSms, okReply("\"\"", "验证码已发送"));
        auto before = sent(kSendSms);
        EXPECT_EQ(driver.tapPoint(controls).hitView, page->m_resetSend);
        EXPECT_TRUE(driver.isVisible(*page->m_timeOutView));
        settle(1);
        EXPECT_EQ(sent(kSendSms), before + 1);
        EXPECT_EQ(alertMessage(), "验证码已发送");
        closeAlerts();
    };
    // A plain refusal (2001) and an expired session (9001) each must bring resend to the front, on
    // both pages.
    for (const char* refused : { R"({"ResultCode":2001,"Message":"发送太频繁"})", R"({"ResultCode":9001,"Message":"请重新登录"})" }) {
        SCOPED_TRACE(refused);
        check(openPage<SmallRechargeViewController>(), refused);
        check(openPage<QueryCostAvailableVC>(), refused);
    }
}

TEST_F(RechargeTest, TheOrderChecksItsFieldsAndSendsTheKeyOfWhatWasTyped)
{
    // A 60-character token makes the sealed text longer than 64 characters, which the ASSERT_GT
    // below confirms. The key is then checked over a long encoding.
    const std::string token(60, 'T');
    UserSqlList::shareUserSqlList().m_token = token;
    reply(kIndex, okReply("\"https://pay.example.test/micro?id=1\""));
    auto page = openPage<SmallRechargeViewController>();
    struct Case {
        const char* amount;
        const char* phone;
        const char* code;
        const char* message;
    };
    // The checks run in order: amount first, then phone, then code. A bad amount is reported even
    // when the other fields are empty or short.
    for (auto& c : std::initializer_list<Case> {
             { "", "", "", "请输入充值金额" }, { "12abc", "1", "1", "请输入充值金额" }, { "0", "1", "1", "请输入充值金额" },
             { "10", "", "", "请输入手机号" }, { "10", "139", "", "请输入验证码" } }) {
        SCOPED_TRACE(c.message);
        page->m_amountField->setText(c.amount);
        page->m_phoneField->setText(c.phone);
        page->m_codeField->setText(c.code);
        page->comfirmAction();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    page->m_amountField->setText("10");
    page->m_phoneField->setText("13900138000");
    page->m_codeField->setText("6543");
    // A second tap while the first order is running sends nothing, so exactly one Index request
    // goes out.
    page->comfirmAction();
    page->comfirmAction();
    settle(0.5);
    EXPECT_EQ(sent(kIndex), 1u);
    EXPECT_THAT(pageFieldNames(kIndex), ElementsAre("token", "telphone", "amount", "RechargeId", "key", "smscode"));
    // The key field is the MD5 of the Base64 of AES-128-ECB over "phone|amount|token" with the
    // fixture's key.
    auto sealed = base64Encode(*aes128EcbEncrypt("13900138000|10|" + token, test_support::kAESKey));
    ASSERT_GT(sealed.size(), 64u);
    EXPECT_EQ(field(kIndex, "key"), MyMD5::md5(sealed));
    // Any log line that begins with one of these field names must show only "***" after the name,
    // so the code, key and token values never reach the log.
    for (auto* name : { "smscode:", "key:", "token:" }) {
        for (auto& line : logLinesWith(name)) {
            if (line.rfind(name, 0) == 0) {
                EXPECT_EQ(line, std::string(name) + "***");
            }
        }
    }
    auto payment = std::dynamic_pointer_cast<PreviewViewController>(driver.topPage());
    ASSERT_TRUE(payment);
    EXPECT_TRUE(payment->m_isRechargePay);
    EXPECT_EQ(payment->discountUrl, "https://pay.example.test/micro?id=1");
}

TEST_F(RechargeTest, OnlyAWebAddressOpensThePaymentPage)
{
    auto page = openPage<SmallRechargeViewController>();
    page->m_phoneField->setText("13900138000");
    page->m_codeField->setText("6543");
    // An empty string, a javascript: address, an address with no scheme, null and a non-string all
    // keep the page on top. Each one also ends ordering and takes the indicator down.
    for (auto* data : { "\"\"", "\"javascript:alert(1)\"", "\"www.example.test\"", "null", "[1]" }) {
        SCOPED_TRACE(data);
        reply(kIndex, okReply(data));
        page->m_amountField->setText("10");
        page->comfirmAction();
        settle(0.5);
        EXPECT_EQ(driver.topPage(), page);
        EXPECT_TRUE(hudIsDown());
        EXPECT_FALSE(page->isOrdering());
    }
    // A refused order shows the server's message as the alert.
    reply(kIndex, refusal("验证码错误"));
    page->comfirmAction();
    settle(0.5);
    EXPECT_EQ(alertMessage(), "验证码错误");
}

TEST_F(RechargeTest, EveryStepSurvivesFailuresWithoutAStuckIndicator)
{
    auto page = openPage<SmallRechargeViewController>();
    page->m_phoneField->setText("13900138000");
    page->m_codeField->setText("6543");
    page->m_amountField->setText("10");
    // The server-time and SendSMS failures are reached through getServerTimeRequest, because the
    // SMS request follows the server time. Index failures are reached through the order button.
    // After each key's loop the server time is answered again, so the next key's request can be
    // reached.
    for (const char* key : { kServerTime, kSendSms, kIndex }) {
        for (auto& c : test_support::failureReplies("{}")) {
            SCOPED_TRACE(std::string(key) + " " + c.name);
            driver.recordNotifications();
            transport->setReply(key, c.reply);
            if (std::string(key) == kIndex) {
                page->comfirmAction();
                settle(0.5);
            } else {
                page->getServerTimeRequest();
                settle();
            }
            settle(c.wait);
            EXPECT_TRUE(hudIsDown());
            EXPECT_FALSE(page->runningRequest());
            const std::string name = c.name;
            if (name == "HTTP error" || name == "time-out" || name == "no connection") {
                EXPECT_EQ(alertMessage(), "您的网络好像不太给力哦～");
            }
            if (name == "session expired") {
                EXPECT_TRUE(posted("GETSESSION"));
            }
            closeAlerts();
            EXPECT_EQ(driver.topPage(), page);
        }
        reply(kServerTime, okReply("\"" + test_support::serverSecret("2026-12-13 14:30:05") + "\""));
    }
}

TEST_F(RechargeTest, LeavingThePhoneBillPageEndsItsCountdownAndIndicator)
{
    // The page is given its number before it opens. A stalled server time and resetBtnClick leave
    // a countdown running and a request pending. Releasing the page must still free it and drop
    // the indicator.
    transport->setReply(kServerTime, ScriptedReply::stall());
    auto page = std::make_shared<SmallRechargeViewController>();
    page->m_phoneNum = "13900138000";
    open(page);
    page->resetBtnClick();
    settle(1);
    EXPECT_TRUE(page->countdown().isRunning());
    std::weak_ptr<SmallRechargeViewController> weak = page;
    nav->popViewControllerAnimated(false);
    page.reset();
    settle(2);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(hudIsDown());
}

TEST_F(RechargeTest, TheQueryNeedsANumberAndACodeAndShowsTheBalanceOfTheTypedNumber)
{
    auto page = openPage<QueryCostAvailableVC>();
    EXPECT_EQ(page->m_phoneField->text(), test_support::kLoginName);
    page->m_phoneField->setText("");
    // All three actions refuse an empty number with the same titled alert, about one second after
    // the action.
    for (auto action : std::initializer_list<std::function<void()>> { [&] { page->GetCodeBtnClick(); },
             [&] { page->resetBtnClick(); }, [&] { page->goQueryCostAvailableAction(); } }) {
        action();
        settle(1);
        EXPECT_EQ(alertTitle(), "提示");
        EXPECT_EQ(alertMessage(), "请输入号码 !");
        closeAlerts();
    }
    page->m_phoneField->setText("13700137000");
    page->goQueryCostAvailableAction();
    EXPECT_EQ(alertMessage(), "请输入验证码");
    closeAlerts();

    reply(kSendSms, okReply("\"\"", "已发送"));
    askForCode(*page);
    closeAlerts();
    // The balance query sends type 2, where the phone-bill recharge sends 1. The server time is
    // logged as its digits.
    EXPECT_EQ(field(kSendSms, "type"), "2");
    EXPECT_FALSE(logLinesWith("ServerTime----20261213143005").empty());

    // A numeric balance is shown as given, and a null balance becomes an empty string. The result
    // page keeps the typed number, not the login name.
    for (auto& c : std::initializer_list<std::pair<const char*, const char*>> { { "30", "30" }, { "null", "" } }) {
        reply(kBalanceQuery, okReply(c.first));
        page->m_codeField->setText("1234");
        page->goQueryCostAvailableAction();
        settle(0.5);
        EXPECT_THAT(pageFieldNames(kBalanceQuery), ElementsAre("token", "smscode", "telphone"));
        auto result = std::dynamic_pointer_cast<DetailCostAvailableVC>(driver.topPage());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->m_available, c.second);
        EXPECT_EQ(result->m_phone, "13700137000");
        // The rates are stalled before the recharge page opens from the result, so that page's
        // request never completes. The indicator must still be down after popping back to the
        // query page.
        transport->setReply(kRates, ScriptedReply::stall());
        result->goRechargeAction();
        settle();
        auto recharge = std::dynamic_pointer_cast<SmallRechargeViewController>(driver.topPage());
        ASSERT_TRUE(recharge);
        EXPECT_EQ(recharge->m_phoneField->text(), "13700137000");
        nav->popToViewController(page, false);
        settle();
        EXPECT_TRUE(hudIsDown());
    }
}

TEST_F(RechargeTest, AnExpiredSessionOrAFailedQueryOpensNothing)
{
    auto page = openPage<QueryCostAvailableVC>();
    page->m_codeField->setText("1234");
    // The query page uses its own network text, which differs from the other pages. Session, parse
    // and HTTP failures leave the query page on top. Every case pops back to it before the next
    // one.
    for (auto& c : test_support::failureReplies("{}")) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kBalanceQuery, c.reply);
        page->goQueryCostAvailableAction();
        settle(0.5);
        settle(c.wait);
        EXPECT_TRUE(hudIsDown());
        const std::string name = c.name;
        if (name == "HTTP error" || name == "time-out" || name == "no connection") {
            EXPECT_EQ(alertMessage(), "网络不太给力,请稍后重试～");
        }
        if (name == "session expired" || name == "not JSON" || name == "missing keys" || name == "HTTP error") {
            EXPECT_EQ(driver.topPage(), page);
        }
        closeAlerts();
        nav->popToViewController(page, false);
        settle();
    }
}
