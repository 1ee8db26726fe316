/*
 * Tests the forgotten-password flow: the code page sends an SMS code on load and counts down to
 * offering a resend, verifying the code opens the reset page, and the reset page checks and sends
 * the new password. SetUp scripts success for the send, verify and reset actions and pushes a
 * login page, so tests can return to it and the reset page's back arrow can find it. openForgotten
 * and openReset push pages already filled with the phone number, the reset page also holding the
 * verification code in oldPassword.
 */
#include "account/ForgetPasswordViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/RootViewController.h"
#include "account_fixture.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

constexpr const char* kSendCode = "SmsServer/SMS/SendSmsCode";
constexpr const char* kVerify = "SmsServer/SMS/VerifySignCode";
constexpr const char* kReset = "StoreServer/StoreSet/ResetPassword";
constexpr const char* kPhone = "13600001111";

class ForgottenPasswordTest : public test_support::AccountPageTest {
protected:
    void SetUp() override
    {
        AccountPageTest::SetUp();
        reply(kSendCode, okReply());
        reply(kVerify, okReply());
        reply(kReset, okReply());
        login = std::make_shared<RootViewController>();
        nav->pushViewController(login, false);
    }

    std::shared_ptr<ForgetPasswordViewController> openForgotten()
    {
        auto page = std::make_shared<ForgetPasswordViewController>();
        page->tel = kPhone;
        open(page);
        return page;
    }

    std::shared_ptr<ResetPasswordViewController> openReset()
    {
        auto page = std::make_shared<ResetPasswordViewController>();
        page->oldPassword = "246810";
        page->tel = kPhone;
        open(page);
        return page;
    }

    // Advances the clock in one-second steps, one countdown tick per step.
    void tick(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            driver.advance(1);
    }

    std::shared_ptr<RootViewController> login;
};

}

TEST_F(ForgottenPasswordTest, LoadSendsACodeAndCountsDownToAskingAgain)
{
    auto page = openForgotten();
    // The code is requested on load, without any tap, with smstype 2 and the phone number.
    EXPECT_THAT(pageFieldNames(kSendCode), ElementsAre("smstype", "phonenumber"));
    EXPECT_EQ(field(kSendCode, "smstype"), "2");
    EXPECT_EQ(field(kSendCode, "phonenumber"), kPhone);
    EXPECT_EQ(page->titleLabel()->text(), "忘记密码");
    EXPECT_TRUE(driver.viewWithText(kPhone));

    // The countdown starts at 60; after 59 ticks it shows 1 and the resend button is still hidden.
    EXPECT_EQ(page->timeOutLabel1()->text(), "60");
    tick(59 - 0);
    // 0.35 s of the push went by already; the 59th tick has come.
    EXPECT_EQ(page->timeOutLabel1()->text(), "1");
    EXPECT_TRUE(page->resetSend()->isHidden());
    // The 60th tick ends the count: the countdown view hides, the resend button shows, and the
    // label is back at 60 for the next round.
    tick(1);
    EXPECT_TRUE(page->timeOutView()->isHidden());
    EXPECT_FALSE(page->resetSend()->isHidden());
    EXPECT_EQ(page->timeOutLabel1()->text(), "60");

    // Resending sends a second code request and restarts the count from 60, down to 59 one tick
    // later.
    ASSERT_TRUE(driver.tapText("重新获取").hitView);
    settle(0);
    EXPECT_EQ(transport->requestsTo(kSendCode).size(), 2u);
    EXPECT_FALSE(page->timeOutView()->isHidden());
    EXPECT_EQ(page->timeOutLabel1()->text(), "60");
    tick(1);
    EXPECT_EQ(page->timeOutLabel1()->text(), "59");
}

TEST_F(ForgottenPasswordTest, ARefusedSendShowsTheMessageWhileTheCountGoesOn)
{
    reply(kSendCode, refusal("发送过于频繁"));
    auto page = openForgotten();
    EXPECT_EQ(alertMessage(), "发送过于频繁");
    // The refusal shows as an alert but neither stops the countdown nor leaves the indicator up.
    EXPECT_TRUE(page->countdown().isRunning());
    EXPECT_TRUE(hudIsDown());
}

TEST_F(ForgottenPasswordTest, VerifiedCodeOpensTheResetPageAndStopsTheCount)
{
    auto page = openForgotten();
    // An empty code is sent as it is; each tap sends one, without cancelling the one before.
    transport->setReply(kVerify, ScriptedReply::text(refusal("验证码错误")).after(1));
    ASSERT_TRUE(driver.tapText("下一步").hitView);
    ASSERT_TRUE(driver.tapText("下一步").hitView);
    EXPECT_EQ(transport->requestsTo(kVerify).size(), 2u);
    EXPECT_EQ(field(kVerify, "signcode"), "");
    settle(1.5);
    EXPECT_FALSE(transport->requestsTo(kVerify)[0].cancelled);
    EXPECT_EQ(alertMessage(), "验证码错误");
    closeAlerts();
    // A refused verification keeps the countdown running.
    EXPECT_TRUE(page->countdown().isRunning());

    reply(kVerify, okReply());
    page->myTextField()->setText("246810");
    ASSERT_TRUE(driver.tapText("下一步").hitView);
    // Text changed after the tap is not sent: the request carries the code as it was at tap time.
    page->myTextField()->setText("changed meanwhile");
    settle();
    EXPECT_THAT(pageFieldNames(kVerify), ElementsAre("signcode", "phonenumber"));
    EXPECT_EQ(field(kVerify, "signcode"), "246810");
    auto reset = std::dynamic_pointer_cast<ResetPasswordViewController>(driver.topPage());
    ASSERT_TRUE(reset);
    // The reset page receives the verified code in oldPassword along with the phone number, and
    // the countdown stops once it opens.
    EXPECT_EQ(reset->oldPassword, "246810");
    EXPECT_EQ(reset->tel, kPhone);
    EXPECT_FALSE(page->countdown().isRunning());
    EXPECT_TRUE(hudIsDown());
}

TEST_F(ForgottenPasswordTest, EveryFailureHidesTheIndicatorAndKeepsThePage)
{
    // Each failure is tried at the send stage and at the verify stage; both actions are reset to
    // success each round so that only the chosen stage fails.
    for (const char* stage : { kSendCode, kVerify }) {
        for (auto& failure : test_support::failureReplies()) {
            SCOPED_TRACE(testing::Message() << stage << ": " << failure.name);
            reply(kSendCode, okReply());
            reply(kVerify, okReply());
            transport->setReply(stage, failure.reply);
            auto page = openForgotten();
            // At the verify stage the test presses next itself, since the send on load succeeds.
            if (stage == std::string(kVerify))
                page->onNext();
            settle(failure.wait + 0.5);

            std::string name = failure.name;
            EXPECT_TRUE(hudIsDown());
            // Only an expired session posts GETSESSION.
            EXPECT_EQ(posted("GETSESSION"), name == "session expired");
            // Data of the wrong kind is not read: an accepted verification goes on.
            bool accepted = name == "wrong kind of Data";
            if (stage == std::string(kVerify) && accepted) {
                EXPECT_EQ(driver.topPage()->className(), "ResetPasswordViewController");
            } else {
                EXPECT_EQ(driver.topPage(), page);
            }
            if (!accepted && name != "session expired") {
                EXPECT_EQ(alertMessage(), kNetworkPoorText);
            }
            closeAlerts();
            // Returning to the login page pushed in SetUp gives the next round a clean stack.
            nav->popToViewController(login, false);
            settle();
            driver.recordNotifications();
        }
    }
}

TEST_F(ForgottenPasswordTest, ResetChecksComeInTheirOrderAndTheFieldsHideWhatIsTyped)
{
    auto page = openReset();
    EXPECT_TRUE(page->field()[0]->isSecureTextEntry());
    EXPECT_TRUE(page->field()[1]->isSecureTextEntry());
    struct Case {
        const char* first;
        const char* second;
        const char* title;
        const char* message;
    };
    // Cases follow the check order: an illegal character in either field first (a doubled '|' or a
    // quote), then an empty first field, then a mismatch, then a length outside 6 to 16.
    for (auto& c : std::initializer_list<Case> {
             { "abc||def", "", "", "您输入了非法字符" },
             { "", "ab\"cdef", "", "您输入了非法字符" },
             { "", "abcdef", "提示", "密码不能为空，请再次输入!" },
             { "abcdef", "abcdeg", "提示", "两次输入的密码不相同，请再次输入!" },
             { "abcde", "abcde", "", "新密码的长度必须为6-16位～" },
             { "abcdefghijklmnopq", "abcdefghijklmnopq", "", "新密码的长度必须为6-16位～" },
         }) {
        SCOPED_TRACE(c.message);
        page->field()[0]->setText(c.first);
        page->field()[1]->setText(c.second);
        page->onNext();
        EXPECT_EQ(alertTitle(), c.title);
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    settle();
    EXPECT_TRUE(transport->requestsTo(kReset).empty());

    // Both length ends are accepted: "ab|cde" has 6 characters, a single '|' included, and the
    // other has 16; the request carries the verification code as RndCode.
    for (const char* password : { "ab|cde", "abcdefghijklmnop" }) {
        page->field()[0]->setText(password);
        page->field()[1]->setText(password);
        page->onNext();
        settle();
        EXPECT_THAT(pageFieldNames(kReset), ElementsAre("RndCode", "newPassword", "phoneNumber"));
        EXPECT_EQ(field(kReset, "RndCode"), "246810");
        EXPECT_EQ(field(kReset, "newPassword"), password);
        EXPECT_EQ(field(kReset, "phoneNumber"), kPhone);
        closeAlerts();
    }
}

TEST_F(ForgottenPasswordTest, SuccessfulResetReturnsToTheLoginPageAndStoresNothing)
{
    defaults().setString("USER", "13900000000");
    secureStore().setString("PASSWORD", "old-pass");
    auto forgotten = openForgotten();
    auto page = openReset();
    page->field()[0]->setText("newpass1");
    page->field()[1]->setText("newpass1");
    page->onNext();
    page->onNext(); // the reset under way is not sent twice
    settle();
    EXPECT_EQ(transport->requestsTo(kReset).size(), 1u);
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), "重置密码成功!");
    EXPECT_EQ(driver.topAlert()->tag(), ResetPasswordViewController::kSuccessAlertTag);
    ASSERT_TRUE(driver.tapAlertButton(0));
    settle();
    // Success returns to the login page, skipping the code page that is still on the stack below
    // the reset page.
    EXPECT_EQ(driver.topPage(), login);
    // The saved user and password stay as they were, and no REGPASSWORD is written to either
    // store.
    EXPECT_FALSE(defaults().stringForKey("REGPASSWORD"));
    EXPECT_FALSE(secureStore().stringForKey("REGPASSWORD"));
    EXPECT_EQ(defaults().stringForKey("USER"), "13900000000");
    EXPECT_EQ(secureStore().stringForKey("PASSWORD"), "old-pass");
}

TEST_F(ForgottenPasswordTest, ResetBackArrowGoesStraightToTheLoginPageOrNowhere)
{
    openForgotten();
    openReset();
    // The arrow at the top left pops straight to the login page, past the code page.
    EXPECT_TRUE(driver.tapPoint({ 26, 42 }).hitView);
    settle();
    EXPECT_EQ(driver.topPage(), login);

    // Without a login page on the stack the arrow does nothing.
    nav->popToRootViewControllerAnimated(false);
    settle();
    auto page = openReset();
    EXPECT_TRUE(driver.tapPoint({ 26, 42 }).hitView);
    settle();
    EXPECT_EQ(driver.topPage(), page);
}

TEST_F(ForgottenPasswordTest, EveryResetFailureShowsItsTextAndKeepsThePage)
{
    for (auto& failure : test_support::failureReplies()) {
        SCOPED_TRACE(failure.name);
        transport->setReply(kReset, failure.reply);
        auto page = openReset();
        page->field()[0]->setText("newpass1");
        page->field()[1]->setText("newpass1");
        page->onNext();
        settle(failure.wait + 0.5);
        std::string name = failure.name;
        EXPECT_TRUE(hudIsDown());
        EXPECT_FALSE(page->isSending());
        // "wrong kind of Data" counts as an accepted reset, so it shows the success message.
        if (name == "session expired")
            EXPECT_TRUE(posted("GETSESSION"));
        else if (name == "wrong kind of Data")
            EXPECT_EQ(alertMessage(), "重置密码成功!");
        else
            EXPECT_EQ(alertMessage(), kNetworkPoorText);
        closeAlerts();
        nav->popToViewController(login, false);
        settle();
    }
    // A refusal from the server shows the server's own message.
    reply(kReset, refusal("验证码已失效"));
    auto page = openReset();
    page->field()[0]->setText("newpass1");
    page->field()[1]->setText("newpass1");
    page->onNext();
    settle();
    EXPECT_EQ(alertMessage(), "验证码已失效");
}

TEST_F(ForgottenPasswordTest, PagesThatGoReceiveNothingAndLeaveNoIndicator)
{
    // The send on load is held back three seconds so the page is gone before the reply could
    // arrive.
    transport->setReply(kSendCode, ScriptedReply::text(okReply()).after(3));
    auto page = std::make_shared<ForgetPasswordViewController>();
    page->tel = kPhone;
    nav->pushViewController(page, false);
    // The countdown timer is kept here so it can still be checked after the page is destroyed.
    auto timer = page->countdown().timer();
    page->onNext();
    std::weak_ptr<ForgetPasswordViewController> weak = page;
    nav->popToViewController(login, false);
    driver.recordNotifications();
    page.reset();
    // The indicator goes down as the page is destroyed, not when the reply would have come.
    EXPECT_TRUE(posted("HUD_HIDDEN_NOTIFICATION"));
    settle(5);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(driver.alerts().empty());
    // After five seconds the page is freed, its timer stopped, no alert shown, and the last send
    // request marked cancelled.
    EXPECT_TRUE(transport->requestsTo(kSendCode).back().cancelled);
}
