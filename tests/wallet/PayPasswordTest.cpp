/*
 * Tests the pay password pages. CodeViewController opens the account only after the typed login
 * password matches the stored one and the two pay passwords agree. ChangeCodeViewController
 * changes the pay password, ForgetCodeViewController sends and checks an SMS code after a login
 * password check, and NewCodeViewController resets the pay password. Tests check the alerts given
 * before any request, the fields each request sends, that logged secrets are masked, how each page
 * handles the shared failure table, and which page ends on top. openPage opens any page type
 * through the fixture.
 */
#include "wallet/ChangeCodeViewController.h"
#include "wallet/CodeViewController.h"
#include "wallet/ForgetCodeViewController.h"
#include "wallet/NewCodeViewController.h"
#include "wallet/ZorbAccountViewController.h"
#include "wallet/ZorbViewController.h"
#include "wallet_fixture.h"

#include "platform/ui/animation.h"

#include <gmock/gmock.h>

#include <functional>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

// Action paths of the account, change, SMS send, SMS verify and reset requests.
constexpr const char* kTurnOn = "PayServer/ZorbPay/TurnOnZorbAccount";
constexpr const char* kChange = "PayServer/ZorbPay/ChangeZorbPayPassword";
constexpr const char* kSendCode = "SmsServer/SMS/SendSmsCode";
constexpr const char* kVerify = "SmsServer/SMS/VerifySignCode";
constexpr const char* kReset = "PayServer/ZorbPay/ResetZorbPayPassword";

class PayPasswordTest : public test_support::WalletPageTest {
protected:
    template<typename Page>
    std::shared_ptr<Page> openPage()
    {
        auto page = std::make_shared<Page>();
        open(page);
        return page;
    }
    // Every log line containing "name:" must read exactly "name:***". The check passes vacuously
    // when no line has the name, which is why the test below also checks that some line exists.
    void expectMasked(const char* name)
    {
        for (auto& line : logLinesWith(std::string(name) + ":"))
            EXPECT_EQ(line, std::string(name) + ":***");
    }
};

}

TEST_F(PayPasswordTest, OpeningChecksTheLoginPasswordFirstThenThePayPasswords)
{
    auto page = openPage<CodeViewController>();
    // All three entries are secure text fields.
    for (auto& field : { page->firstTextField, page->secondTextField, page->thirdTextField })
        EXPECT_TRUE(field->isSecureTextEntry());
    struct Case {
        const char* login;
        const char* pay;
        const char* again;
        const char* message;
    };
    // The login password is checked first: a wrong or empty one is refused whatever the pay
    // entries hold. Then an empty pay password is refused, and then a missing or different second
    // entry.
    for (auto& c : std::initializer_list<Case> {
             { "wrong", "1", "2", "登录密码不正确" },
             { "", "", "", "登录密码不正确" },
             { test_support::kLoginPassword, "", "", "请输入支付密码" },
             { test_support::kLoginPassword, "123456", "", "2次支付密码不一致" },
             { test_support::kLoginPassword, "123456", "123457", "2次支付密码不一致" },
         }) {
        SCOPED_TRACE(c.message);
        page->firstTextField->setText(c.login);
        page->secondTextField->setText(c.pay);
        page->thirdTextField->setText(c.again);
        page->comfirmAction();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    // No case above sends anything.
    EXPECT_EQ(sent(kTurnOn), 0u);
    // With no stored password, even an empty typed login password is refused rather than matched.
    secureStore().remove("PASSWORD");
    page->firstTextField->setText("");
    page->secondTextField->setText("1");
    page->thirdTextField->setText("1");
    page->comfirmAction();
    EXPECT_EQ(alertMessage(), "登录密码不正确");
}

TEST_F(PayPasswordTest, AnOpenedAccountShowsTheMessageAndTheAccountPage)
{
    reply(kTurnOn, okReply("\"\"", "开通成功"));
    // The balance request of the account page that follows is stalled, so that page stays as it
    // opened.
    transport->setReply("PayServer/ZorbPay/GetCurrentZorbBalance", ScriptedReply::stall());
    auto page = openPage<CodeViewController>();
    page->firstTextField->setText(test_support::kLoginPassword);
    page->secondTextField->setText("7");
    page->thirdTextField->setText("7");
    // Confirming twice before settling still sends only one request.
    page->comfirmAction();
    page->comfirmAction();
    settle();
    EXPECT_EQ(sent(kTurnOn), 1u);
    EXPECT_THAT(pageFieldNames(kTurnOn), ElementsAre("token", "strLoginPass", "strPayPass"));
    EXPECT_EQ(field(kTurnOn, "strPayPass"), "7");
    expectMasked("strLoginPass");
    expectMasked("strPayPass");
    // Makes sure the masked line exists, so expectMasked did not pass for want of lines.
    EXPECT_FALSE(logLinesWith("strPayPass:").empty());
    EXPECT_EQ(alertMessage(), "开通成功");
    EXPECT_EQ(topClass(), "ZorbViewController");
    // After opening, the login password is in the secure store and the pay password is not kept in
    // defaults.
    EXPECT_EQ(secureStore().stringForKey("PASSWORD"), test_support::kLoginPassword);
    EXPECT_FALSE(defaults().stringForKey("strPayPass"));
}

TEST_F(PayPasswordTest, EveryPageSaysWhyARequestFailedAndKeepsItsEntries)
{
    auto page = openPage<CodeViewController>();
    for (auto& c : test_support::failureReplies()) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kTurnOn, c.reply);
        page->firstTextField->setText(test_support::kLoginPassword);
        page->secondTextField->setText("123456");
        page->thirdTextField->setText("123456");
        page->comfirmAction();
        settle(c.wait);
        // After every failure the page is no longer sending and still holds the typed pay
        // password.
        EXPECT_FALSE(page->isSending());
        EXPECT_EQ(page->secondTextField->text(), "123456");
        const std::string name = c.name;
        // An expired session gives no alert but posts GETSESSION. "wrong kind of Data" counts as
        // success and pushes the account page, so the test pops back to this page. Every other
        // failure shows the network message.
        if (name == "session expired") {
            EXPECT_FALSE(driver.topAlert());
            EXPECT_TRUE(posted("GETSESSION"));
            EXPECT_TRUE(hudIsDown());
        } else if (name == "wrong kind of Data") {
            EXPECT_EQ(topClass(), "ZorbViewController");
            nav->popToViewController(page, false);
            settle();
        } else {
            EXPECT_EQ(alertMessage(), "您的网络好像不太给力哦～");
        }
        closeAlerts();
    }
    // A refusal shows the server's own message, and the page stays.
    reply(kTurnOn, refusal("账户已存在"));
    page->comfirmAction();
    settle();
    EXPECT_EQ(alertMessage(), "账户已存在");
    EXPECT_EQ(topClass(), "CodeViewController");
}

// The change, forgotten-password and reset pages through the failure table: each says why (or renews an
// expired session silently), stays, keeps what was typed and can send again.
TEST_F(PayPasswordTest, TheOtherPagesSayWhyARequestFailedAndKeepTheirEntries)
{
    // Runs the failure table on one page: for each case it sets the reply, acts, settles, and
    // checks that the page is idle, still on top, kept the chosen entry, and gave the expected
    // message.
    auto run = [this](const char* key, const std::shared_ptr<PayPasswordPage>& page, const std::shared_ptr<TextField>& kept,
                   const std::function<void()>& act) {
        for (auto& c : test_support::failureReplies()) {
            const std::string name = c.name;
            if (name == "wrong kind of Data")
                continue; // accepted: the page goes on
            SCOPED_TRACE(std::string(key) + " / " + name);
            driver.recordNotifications();
            transport->setReply(key, c.reply);
            // The kept entry is read before acting so it can be compared after the failure.
            const std::string typed = kept->text();
            act();
            settle(c.wait);
            EXPECT_FALSE(page->isSending());
            EXPECT_EQ(kept->text(), typed);
            EXPECT_EQ(driver.topPage(), page);
            if (name == "session expired") {
                EXPECT_FALSE(driver.topAlert());
                EXPECT_TRUE(posted("GETSESSION"));
            } else {
                EXPECT_EQ(alertMessage(), "您的网络好像不太给力哦～");
            }
            EXPECT_TRUE(hudIsDown());
            closeAlerts();
        }
    };

    auto change = openPage<ChangeCodeViewController>();
    change->secondTextField->setText("123456");
    change->thirdTextField->setText("123456");
    run(kChange, change, change->secondTextField, [&] { change->comfirmAction(); });

    auto forget = openPage<ForgetCodeViewController>();
    forget->firstTextField->setText(test_support::kLoginPassword);
    // Asking for a code needs the right login password in the first field.
    run(kSendCode, forget, forget->firstTextField, [&] { forget->getCodeMessage(); });
    forget->secondTextField->setText("4321");
    // The code typed in the second field is sent by the verify request.
    run(kVerify, forget, forget->secondTextField, [&] { forget->comfirmAction(); });

    auto reset = openPage<NewCodeViewController>();
    reset->firstTextField->setText("abc123");
    reset->secondTextField->setText("abc123");
    run(kReset, reset, reset->firstTextField, [&] { reset->comfirmAction(); });
}

TEST_F(PayPasswordTest, ChangeNeedsSixCharactersTypedTwiceAndReturnsToTheAccount)
{
    // The settings page is given the account page, and tapChangeCode pushes the change page from
    // there.
    transport->setReply("PayServer/ZorbPay/GetCurrentZorbBalance", ScriptedReply::text(okReply("\"1\"")));
    auto zorb = openPage<ZorbViewController>();
    auto settings = std::make_shared<ZorbAccountViewController>();
    settings->zorb = zorb;
    open(settings);
    settings->tapChangeCode();
    settle();
    auto page = std::dynamic_pointer_cast<ChangeCodeViewController>(driver.topPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleLabel()->text(), "修改消费密码");
    for (auto& field : { page->firstTextField, page->secondTextField, page->thirdTextField })
        EXPECT_TRUE(field->isSecureTextEntry());
    struct Case {
        const char* pass;
        const char* again;
        const char* message;
    };
    // A five-character entry is refused before the two entries are compared; six matching
    // characters pass that check.
    for (auto& c : std::initializer_list<Case> { { "12345", "99999", "请输入正确的支付密码" }, { "123456", "123457", "2次支付密码不一致" } }) {
        page->secondTextField->setText(c.pass);
        page->thirdTextField->setText(c.again);
        page->comfirmAction();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    EXPECT_EQ(sent(kChange), 0u);
    reply(kChange, okReply("\"\"", "修改成功"));
    // Twenty characters are accepted here, while reset refuses anything but six.
    page->secondTextField->setText("abcdefghijklmnopqrst");
    page->thirdTextField->setText("abcdefghijklmnopqrst");
    page->comfirmAction();
    settle();
    EXPECT_THAT(pageFieldNames(kChange), ElementsAre("token", "strOldPass", "strNewPass"));
    // strOldPass is empty because the first field was never typed into.
    EXPECT_EQ(field(kChange, "strOldPass"), "");
    EXPECT_EQ(field(kChange, "strNewPass"), "abcdefghijklmnopqrst");
    expectMasked("strOldPass");
    expectMasked("strNewPass");
    EXPECT_EQ(alertMessage(), "修改成功");
    // Success returns to the account page, past the settings page.
    EXPECT_EQ(driver.topPage(), zorb);
}

TEST_F(PayPasswordTest, OnASmallScreenTheChangePageMovesUpWhileEditing)
{
    // Instant animations make the frame read its final value. The checks are EXPECTs, so the
    // setting is always turned back off at the end.
    Animation::setInstant(true);
    startScreen({ 320, 480 });
    root = std::make_shared<xBaseViewController>();
    nav = show(root);
    auto page = openPage<ChangeCodeViewController>();
    page->textFieldDidBeginEditing(*page->firstTextField);
    // On the 320×480 screen the view moves up by 80 while editing and returns to 0 afterwards.
    EXPECT_EQ(page->view()->frame().y, -80);
    page->textFieldDidEndEditing(*page->firstTextField);
    EXPECT_EQ(page->view()->frame().y, 0);
    Animation::setInstant(false);
}

TEST_F(PayPasswordTest, ForgottenPasswordAsksForACodeOnlyWithTheRightLoginPassword)
{
    auto page = openPage<ForgetCodeViewController>();
    EXPECT_TRUE(page->firstTextField->isSecureTextEntry());
    page->firstTextField->setText("wrong");
    page->getCodeMessage();
    EXPECT_EQ(alertMessage(), "登录密码不正确");
    closeAlerts();
    EXPECT_EQ(sent(kSendCode), 0u);

    reply(kSendCode, okReply("\"\"", "验证码已发送"));
    page->firstTextField->setText(test_support::kLoginPassword);
    page->getCodeMessage();
    settle();
    closeAlerts();
    // A second code request is sent too; two sends in a row both go out.
    page->getCodeMessage();
    settle();
    closeAlerts();
    EXPECT_EQ(sent(kSendCode), 2u);
    EXPECT_THAT(pageFieldNames(kSendCode), ElementsAre("smstype", "phonenumber"));
    // smstype is "4" and the phone number is the login name.
    EXPECT_EQ(field(kSendCode, "smstype"), "4");
    EXPECT_EQ(field(kSendCode, "phonenumber"), test_support::kLoginName);

    // An empty code is refused before any verify request.
    page->secondTextField->setText("");
    page->comfirmAction();
    EXPECT_EQ(alertMessage(), "请输入验证码");
    closeAlerts();
    reply(kVerify, okReply("\"\"", "验证成功"));
    page->secondTextField->setText("4321");
    page->comfirmAction();
    settle();
    EXPECT_THAT(pageFieldNames(kVerify), ElementsAre("signcode", "phonenumber"));
    expectMasked("signcode");
    EXPECT_EQ(alertMessage(), "验证成功");
    // A verified code leads to the reset page.
    EXPECT_EQ(topClass(), "NewCodeViewController");
}

TEST_F(PayPasswordTest, ResetTakesExactlySixCharactersTypedTwiceAndStays)
{
    auto page = openPage<NewCodeViewController>();
    EXPECT_TRUE(page->firstTextField->isSecureTextEntry());
    EXPECT_TRUE(page->secondTextField->isSecureTextEntry());
    struct Case {
        const char* pass;
        const char* again;
        const char* message;
    };
    // Reset takes exactly six characters: 5 and 7 are both refused, and six that differ get the
    // mismatch message.
    for (auto& c : std::initializer_list<Case> {
             { "12345", "12345", "请输入正确的支付密码" },
             { "1234567", "1234567", "请输入正确的支付密码" },
             { "123456", "123457", "2次支付密码不一致" } }) {
        page->firstTextField->setText(c.pass);
        page->secondTextField->setText(c.again);
        page->comfirmAction();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    EXPECT_EQ(sent(kReset), 0u);
    reply(kReset, okReply("\"\"", "重置成功"));
    page->firstTextField->setText("abc123");
    page->secondTextField->setText("abc123");
    page->comfirmAction();
    settle();
    EXPECT_THAT(pageFieldNames(kReset), ElementsAre("token", "strNewPass"));
    EXPECT_EQ(alertMessage(), "重置成功");
    // After a reset the page stays on top.
    EXPECT_EQ(driver.topPage(), page);
}
