/*
 * Tests the password-change page: the order of its local checks, what it sends and stores on
 * success, and how it handles each scripted failure. openPage pushes a fresh page through the
 * fixture, and type fills the old, new and repeated password fields in that order.
 */
#include "account/ChangePasswordViewController.h"
#include "account_fixture.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

constexpr const char* kChange = "StoreServer/StoreSet/ChangePassword";

class ChangePasswordTest : public test_support::AccountPageTest {
protected:
    std::shared_ptr<ChangePasswordViewController> openPage()
    {
        auto page = std::make_shared<ChangePasswordViewController>();
        open(page);
        return page;
    }

    static void type(ChangePasswordViewController& page, const char* old, const char* first, const char* second)
    {
        page.field()[0]->setText(old);
        page.field()[1]->setText(first);
        page.field()[2]->setText(second);
    }
};

}

TEST_F(ChangePasswordTest, ChecksComeInTheirOrder)
{
    auto page = openPage();
    for (auto& field : page->field())
        EXPECT_TRUE(field->isSecureTextEntry());
    struct Case {
        const char* old;
        const char* first;
        const char* second;
        const char* title;
        const char* message;
    };
    // Each case is built so an earlier check would fire if the order changed: an illegal character
    // in the repeated field beats the empty fields, empty beats mismatch, mismatch beats length,
    // and length refuses both 5 and 17 characters.
    for (auto& c : std::initializer_list<Case> {
             { "", "", "ab;cdef", "", "您输入了非法字符" },
             { "", "", "", "提示", "密码不能为空" },
             { "x", "abcdef", "", "提示", "密码不能为空" },
             { "x", "abcde", "abcdf", "提示", "您两次输入的密码不相同，请再次输入" },
             { "x", "abcde", "abcde", "", "新密码的长度必须为6-16位～" },
             { "x", "abcdefghijklmnopq", "abcdefghijklmnopq", "", "新密码的长度必须为6-16位～" },
         }) {
        SCOPED_TRACE(c.message);
        type(*page, c.old, c.first, c.second);
        page->onNext();
        EXPECT_EQ(alertTitle(), c.title);
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    // None of the refused inputs reaches the network.
    settle();
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(ChangePasswordTest, SuccessStoresTheSentPasswordForTheNextSilentLoginAndPops)
{
    secureStore().setString("PASSWORD", "old-pass");
    transport->setReply(kChange, ScriptedReply::text(okReply()).after(1));
    auto page = openPage();
    type(*page, "o", "a|bcdef", "a|bcdef");
    page->onNext();
    page->onNext(); // not sent twice while the first is out
    // Text typed after sending must not change what is stored on success.
    type(*page, "o", "typed-later", "typed-later");
    settle(1.5);
    ASSERT_EQ(transport->requestsTo(kChange).size(), 1u);
    EXPECT_THAT(pageFieldNames(kChange), ElementsAre("token", "oldPwd", "newPwd"));
    EXPECT_EQ(field(kChange, "token"), test_support::kToken);
    EXPECT_EQ(field(kChange, "oldPwd"), "o");
    EXPECT_EQ(field(kChange, "newPwd"), "a|bcdef");
    // The stored password becomes the one that was sent, its '|' included, and it goes only to the
    // secure store.
    EXPECT_EQ(secureStore().stringForKey("PASSWORD"), "a|bcdef");
    EXPECT_FALSE(defaults().stringForKey("PASSWORD"));
    EXPECT_EQ(alertMessage(), "修改密码成功!");
    EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "确定");
    ASSERT_TRUE(driver.tapAlertButton(0));
    settle();
    EXPECT_EQ(driver.topPage(), root);
    EXPECT_TRUE(hudIsDown());
}

TEST_F(ChangePasswordTest, EveryFailureKeepsThePageTheTextsAndTheStoredPassword)
{
    secureStore().setString("PASSWORD", "old-pass");
    for (auto& failure : test_support::failureReplies()) {
        std::string name = failure.name;
        if (name == "wrong kind of Data")
            continue; // an accepted change; its Data is not read
        SCOPED_TRACE(name);
        transport->setReply(kChange, failure.reply);
        auto page = openPage();
        type(*page, "o", "abcdef", "abcdef");
        page->onNext();
        settle(failure.wait + 0.5);
        EXPECT_TRUE(hudIsDown());
        EXPECT_EQ(driver.topPage(), page);
        EXPECT_EQ(page->field()[1]->text(), "abcdef");
        EXPECT_FALSE(page->isSending());
        EXPECT_EQ(secureStore().stringForKey("PASSWORD"), "old-pass");
        // An expired session posts GETSESSION instead of showing an alert; every other failure
        // shows the poor-network text.
        if (name == "session expired") {
            EXPECT_TRUE(posted("GETSESSION"));
            EXPECT_TRUE(driver.alerts().empty());
        } else {
            EXPECT_EQ(alertMessage(), kNetworkPoorText);
        }
        closeAlerts();
        // Each round returns to the root so the next openPage pushes onto a clean stack.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // A refusal from the server shows the server's own message.
    reply(kChange, refusal("原密码错误"));
    auto page = openPage();
    type(*page, "o", "abcdef", "abcdef");
    page->onNext();
    settle();
    EXPECT_EQ(alertMessage(), "原密码错误");
}
