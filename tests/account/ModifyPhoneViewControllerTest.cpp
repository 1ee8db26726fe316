/*
 * Tests ModifyPhoneViewController by opening it on the AccountPageTest navigation stack, driving
 * it with taps or direct calls, and checking alerts, view state and the requests the scripted
 * `transport` records. Each test starts with ok replies for the send-code and change-number
 * endpoints, and single tests replace one of them with a refusal, a failure or a delayed reply.
 * Time moves only through `tick`, `driver.advance` and `settle`, so the countdown and the delayed
 * replies run the same way on every run.
 */
#include "account/ModifyPhoneViewController.h"
#include "account_fixture.h"
#include "frame/AppDelegate.h"
#include "platform/ui/keyboard.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

// Endpoint keys used both to script replies and to look up recorded requests and their fields;
// kNewPhone is the 11-digit number typed into the page.
constexpr const char* kSendCode = "SmsServer/SMS/SendSmsCode";
constexpr const char* kChange = "StoreServer/StoreMasterInfo/ChangePhoneNumber";
constexpr const char* kNewPhone = "13511112222";

class ModifyPhoneTest : public test_support::AccountPageTest {
protected:
    // The base SetUp runs before any reply is scripted, and tests that need a refusal or failure
    // replace these replies afterwards.
    void SetUp() override
    {
        AccountPageTest::SetUp();
        reply(kSendCode, okReply());
        reply(kChange, okReply());
    }

    // Builds a fresh page and opens it through the fixture; the returned shared_ptr keeps the page
    // owned by the test as well as by the stack.
    std::shared_ptr<ModifyPhoneViewController> openPage()
    {
        auto page = std::make_shared<ModifyPhoneViewController>();
        open(page);
        return page;
    }

    // Steps the driver clock one second at a time, so the page's one-second countdown fires once
    // per step: starting from 60, tick(59) leaves the label at 1.
    void tick(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            driver.advance(1);
    }
};

}

// Both buttons and a direct resetBtnClick call must refuse an empty number with the same prompt,
// and nothing may reach the server even after settling.
TEST_F(ModifyPhoneTest, AnEmptyNumberIsRefusedByEveryButton)
{
    auto page = openPage();
    // The same alert checks run for the get-code and save buttons; SCOPED_TRACE tags any failure
    // with the button text.
    for (const char* button : { "获取", "保存" }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver.tapText(button).hitView);
        EXPECT_EQ(alertTitle(), "提示");
        EXPECT_EQ(alertMessage(), "请输入号码 !");
        EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "OK");
        closeAlerts();
    }
    // The resend path is called directly and must show the same empty-number prompt.
    page->resetBtnClick();
    EXPECT_EQ(alertMessage(), "请输入号码 !");
    closeAlerts();
    settle();
    // A request count of zero shows that none of the three refusals went on to send a code or a
    // change.
    EXPECT_EQ(transport->requestCount(), 0u);
}

// Getting a code first asks for confirmation and shows the number; only confirming sends, and the
// success starts a 60-second countdown that hides the get-code button.
TEST_F(ModifyPhoneTest, CodeIsSentAfterConfirmationAndOneCountdownRuns)
{
    auto page = openPage();
    page->myTextField()->setText(kNewPhone);
    ASSERT_TRUE(driver.tapText("获取").hitView);
    EXPECT_EQ(alertTitle(), "确认手机号码");
    EXPECT_EQ(alertMessage(), std::string("我们将发送验证码短信到这个号码:\n") + kNewPhone);
    // Button index 1 confirms, and the send request goes out within settle(0).
    ASSERT_TRUE(driver.tapAlertButton(1));
    settle(0);
    // The send request carries token, smstype and phonenumber in that order, with smstype "3" for
    // this page.
    EXPECT_THAT(pageFieldNames(kSendCode), ElementsAre("token", "smstype", "phonenumber"));
    EXPECT_EQ(field(kSendCode, "smstype"), "3");
    EXPECT_EQ(field(kSendCode, "phonenumber"), kNewPhone);
    EXPECT_FALSE(page->timeOutView()->isHidden());
    EXPECT_TRUE(page->getCodeBtn()->isHidden());
    // The label starts at 60 and drops once per tick: 59 ticks leave 1, and the 60th ends the run,
    // shows the resend button and puts the label back to 60.
    EXPECT_EQ(page->timeOutLabel1()->text(), "60");
    tick(59);
    EXPECT_EQ(page->timeOutLabel1()->text(), "1");
    tick(1);
    EXPECT_FALSE(page->resetSend()->isHidden());
    EXPECT_EQ(page->timeOutLabel1()->text(), "60");

    // A resend goes at once; its success restarts the one timer without a second one ticking.
    ASSERT_TRUE(driver.tapText("重新获取").hitView);
    // A resend shows no confirmation alert.
    EXPECT_TRUE(driver.alerts().empty());
    settle(0);
    // Two send requests in all: the confirmed one and the resend.
    EXPECT_EQ(transport->requestsTo(kSendCode).size(), 2u);
    tick(3);
    // 60 minus 3 ticks gives 57.
    EXPECT_EQ(page->timeOutLabel1()->text(), "57");
}

// A refused send shows the server's message and leaves the get-code button visible with no
// countdown view.
TEST_F(ModifyPhoneTest, ARefusedCodeLeavesTheButtonsAsTheyWere)
{
    reply(kSendCode, refusal("号码已被注册"));
    auto page = openPage();
    page->myTextField()->setText(kNewPhone);
    // Calling the send method directly skips the confirmation alert.
    page->sendGetMessageMaRequest();
    settle();
    EXPECT_EQ(alertMessage(), "号码已被注册");
    EXPECT_FALSE(page->getCodeBtn()->isHidden());
    EXPECT_TRUE(page->timeOutView()->isHidden());
}

// A successful change and the tap on its alert end the session: ISLOGIN goes false and the
// password and bank_card are cleared, while USER, default_addr and change_mail stay, and the
// navigation then starts with RootViewController.
TEST_F(ModifyPhoneTest, SuccessfulChangeEndsTheSessionAndShowsTheLoginPage)
{
    defaults().setString("USER", "13900000000");
    defaults().setBool("ISLOGIN", true);
    defaults().setString("bank_card", "6222***");
    defaults().setString("default_addr", "addr");
    defaults().setString("change_mail", "a@b.cn");
    secureStore().setString("PASSWORD", "pass");
    // The app is launched through AppDelegate so the page lives in the app window, whose
    // navigation is read after the logout.
    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(Application::shared().launch(delegate, Value::object()));
    auto app = delegate->window();
    // The container's stack as the app has it: a root and this page on top.
    auto base = std::make_shared<xBaseViewController>();
    auto stack = NavigationController::create(base);
    app->setRootViewController(stack);
    auto page = std::make_shared<ModifyPhoneViewController>();
    stack->pushViewController(page, false);
    settle();
    // Requests made while launching are dropped so only what the page sends is recorded.
    transport->clearRequests();

    page->myTextField()->setText(kNewPhone);
    // Save sends the change with no code typed, so verifyCode goes as an empty string.
    ASSERT_TRUE(driver.tapText("保存").hitView);
    settle();
    EXPECT_THAT(pageFieldNames(kChange), ElementsAre("token", "newPhoneNumber", "verifyCode"));
    EXPECT_EQ(field(kChange, "verifyCode"), "");
    EXPECT_EQ(alertMessage(), "手机号码修改成功!");
    // The success alert carries kSuccessAlertTag; tapping its button 0 is what starts the logout.
    EXPECT_EQ(driver.topAlert()->tag(), ModifyPhoneViewController::kSuccessAlertTag);
    ASSERT_TRUE(driver.tapAlertButton(0));
    settle();

    EXPECT_FALSE(defaults().boolForKey("ISLOGIN"));
    EXPECT_FALSE(secureStore().stringForKey("PASSWORD"));
    EXPECT_EQ(defaults().stringForKey("bank_card"), "");
    EXPECT_EQ(defaults().stringForKey("USER"), "13900000000");
    EXPECT_EQ(defaults().stringForKey("default_addr"), "addr");
    EXPECT_EQ(defaults().stringForKey("change_mail"), "a@b.cn");
    auto names = driver.navigationClassNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "RootViewController");
    // The window's root is released so the launched stack does not outlive the test.
    app->setRootViewController(nullptr);
}

// For every failure reply at either step, the indicator is down, the page stays on top, the stored
// password is kept and no countdown runs; a session expiry posts GETSESSION, and every other
// failure shows the poor-network text.
TEST_F(ModifyPhoneTest, EveryFailureKeepsThePageAndTheStoredState)
{
    secureStore().setString("PASSWORD", "pass");
    for (const char* stage : { kSendCode, kChange }) {
        for (auto& failure : test_support::failureReplies()) {
            std::string name = failure.name;
            if (name == "wrong kind of Data")
                continue; // accepted; Data is not read
            SCOPED_TRACE(testing::Message() << stage << ": " << name);
            transport->setReply(stage, failure.reply);
            auto page = openPage();
            page->myTextField()->setText(kNewPhone);
            // stage is compared as a std::string so the test matches on the text of the key, not
            // on the pointer.
            if (stage == std::string(kSendCode))
                page->sendGetMessageMaRequest();
            else
                page->onNext2();
            // Settling past failure.wait lets a delayed failure arrive before the checks run.
            settle(failure.wait + 0.5);
            EXPECT_TRUE(hudIsDown());
            EXPECT_EQ(driver.topPage(), page);
            EXPECT_EQ(secureStore().stringForKey("PASSWORD"), "pass");
            EXPECT_FALSE(page->countdown().isRunning());
            if (name == "session expired")
                EXPECT_TRUE(posted("GETSESSION"));
            else
                EXPECT_EQ(alertMessage(), kNetworkPoorText);
            closeAlerts();
            // The stack and the ok reply are restored so the next failure starts from the same
            // page state.
            nav->popToRootViewControllerAnimated(false);
            settle();
            transport->setReply(stage, ScriptedReply::text(okReply()));
        }
    }
}

// With the form already raised by 80, a keyboard-show notification leaves it where it is, and the
// hide notification returns the scroll view to the content view's bounds.
TEST_F(ModifyPhoneTest, TheFormReturnsToItsPlaceWhenTheKeyboardHides)
{
    auto page = openPage();
    page->my_scroll()->setFrame({ 0, -80, 320, 504 });
    Keyboard::shared().post(Keyboard::willShowNotification, Keyboard::hiddenFrame(), Keyboard::shownFrame());
    settle(0.3);
    EXPECT_EQ(page->my_scroll()->frame().y, -80);
    Keyboard::shared().post(Keyboard::willHideNotification, Keyboard::shownFrame(), Keyboard::hiddenFrame());
    settle(0.3);
    EXPECT_EQ(page->my_scroll()->frame(), page->contentView()->bounds());
}

TEST_F(ModifyPhoneTest, APageThatGoesStopsItsCountdownAndHearsNothing)
{
    // The change reply is delayed 3 s, so it is still pending when the page goes.
    transport->setReply(kChange, ScriptedReply::text(okReply()).after(3));
    auto page = openPage();
    page->myTextField()->setText(kNewPhone);
    page->resetBtnClick();
    page->onNext2();
    // The timer is captured before the page goes so its validity can be checked after the page is
    // freed.
    auto timer = page->countdown().timer();
    // The weak_ptr observes the page without owning it, so expired() shows whether anything still
    // holds it.
    std::weak_ptr<ModifyPhoneViewController> weak = page;
    nav->popToRootViewControllerAnimated(false);
    page.reset();
    // Five seconds outlast the 3-second reply, so a late reply would have shown its alert by now.
    settle(5);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(driver.alerts().empty());
    EXPECT_TRUE(hudIsDown());
}
