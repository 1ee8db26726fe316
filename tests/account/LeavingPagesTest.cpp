/*
 * Tests pages left while a request is out, and the mail page's handling of each failure. Each
 * case's start opens a page and sends its request, whose reply is held back five seconds; the test
 * then pops to root and waits past that time. typed fills the page's fields in the order given.
 */
#include "account/ChangePasswordViewController.h"
#include "account/ModifyMailViewController.h"
#include "account/ModifyPhoneViewController.h"
#include "account/MyProfileViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account_fixture.h"

#include <functional>

using namespace platform;
using test_support::okReply;

namespace {

class LeavingPagesTest : public test_support::AccountPageTest { };

}

// A page left while its request is out: the request is cancelled, no reply or alert reaches anyone, and
// the indicator the request showed goes down.
TEST_F(LeavingPagesTest, APageLeftMidRequestHearsNothingAndLeavesNoIndicator)
{
    struct Case {
        const char* name;
        const char* action;
        std::function<std::shared_ptr<xBaseViewController>()> start;
    };
    // Returns the page so the sending call can be chained onto it.
    auto typed = [](auto page, std::initializer_list<const char*> texts) {
        std::size_t i = 0;
        for (auto text : texts)
            page->field()[i++]->setText(text);
        return page;
    };
    for (auto& c : std::initializer_list<Case> {
             { "reset", "StoreServer/StoreSet/ResetPassword", [&] {
                  auto page = std::make_shared<ResetPasswordViewController>();
                  open(page);
                  typed(page, { "abcdef", "abcdef" })->onNext();
                  return page;
              } },
             { "password change", "StoreServer/StoreSet/ChangePassword", [&] {
                  auto page = std::make_shared<ChangePasswordViewController>();
                  open(page);
                  typed(page, { "old", "abcdef", "abcdef" })->onNext();
                  return page;
              } },
             { "profile", "StoreServer/StoreMasterInfo/GainMyProfile", [&] {
                  auto page = std::make_shared<MyProfileViewController>();
                  open(page);
                  return page;
              } },
             { "e-mail", "StoreServer/StoreSet/ChangeEmail", [&] {
                  auto page = std::make_shared<ModifyMailViewController>();
                  open(page);
                  typed(page, { "a@b.cn", "a@b.cn" })->saveModify();
                  return page;
              } },
             { "phone", "StoreServer/StoreMasterInfo/ChangePhoneNumber", [&] {
                  auto page = std::make_shared<ModifyPhoneViewController>();
                  open(page);
                  page->myTextField()->setText("13511112222");
                  page->onNext2();
                  return page;
              } },
         }) {
        SCOPED_TRACE(c.name);
        transport->setReply(c.action, ScriptedReply::text(okReply()).after(5));
        std::weak_ptr<xBaseViewController> weak = c.start();
        // Exactly one request must be out before leaving, so the cancellation check below concerns
        // that one.
        ASSERT_EQ(transport->requestsTo(c.action).size(), 1u);
        nav->popToRootViewControllerAnimated(false);
        settle(6);
        // The page must be freed once popped, so nothing still holds it when the late reply is
        // due.
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(transport->requestsTo(c.action).back().cancelled);
        EXPECT_TRUE(driver.alerts().empty());
        EXPECT_TRUE(hudIsDown());
        // Cleared so the next case's request count starts from zero.
        transport->clearRequests();
    }
}

TEST_F(LeavingPagesTest, EveryMailReplyFailureShowsItsTextAndStoresNothing)
{
    defaults().setString("USER", "13800138000");
    for (auto& failure : test_support::failureReplies()) {
        std::string name = failure.name;
        SCOPED_TRACE(name);
        transport->setReply("StoreServer/StoreSet/ChangeEmail", failure.reply);
        auto page = std::make_shared<ModifyMailViewController>();
        open(page);
        page->field()[0]->setText("a@b.cn");
        page->field()[1]->setText("a@b.cn");
        page->saveModify();
        settle(failure.wait + 0.5);
        EXPECT_TRUE(hudIsDown());
        // An expired session posts GETSESSION and shows no alert.
        if (name == "session expired") {
            EXPECT_TRUE(posted("GETSESSION"));
            EXPECT_TRUE(driver.alerts().empty());
        } else if (name == "wrong kind of Data") {
            // Accepted: the address is kept for this account.
            EXPECT_TRUE(driver.alerts().empty());
            EXPECT_EQ(ModifyMailViewController::storedMail(), "a@b.cn");
            // The stored address is removed so the next round's nothing-stored check starts from a
            // clean state.
            UserDefaults::standard().removeObjectForKey("change_mail");
        } else {
            EXPECT_EQ(alertMessage(), kNetworkPoorText);
            // An ordinary failure stores no address.
            EXPECT_FALSE(ModifyMailViewController::storedMail());
        }
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}
