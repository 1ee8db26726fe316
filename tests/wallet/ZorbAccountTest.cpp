/*
 * Tests the Zorb account page and the pages around it through the wallet page fixture. Opening the
 * page sends one balance request carrying only the token, and the answer goes both to the price
 * label and to the store's m_zorbyue. A refreshKelvaBi value of "1" in the defaults makes the next
 * appearance fetch again and reset it to "0". Other cases cover failure replies, the back arrow's
 * jump to a MyShop_1_ViewController on the stack, the rows that push recharge, records and
 * settings, and the no-account page.
 */
#include "wallet/AddZorbViewController.h"
#include "wallet/ChangeCodeViewController.h"
#include "wallet/CodeViewController.h"
#include "wallet/DetailZorbViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/ZorbAccountViewController.h"
#include "wallet/ZorbViewController.h"
#include "wallet_fixture.h"

#include "frame/MyShop_1_ViewController.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

constexpr const char* kBalance = "PayServer/ZorbPay/GetCurrentZorbBalance";

class ZorbAccountTest : public test_support::WalletPageTest {
protected:
    // The reply is scripted before the page opens because opening sends the balance request; the
    // table is laid out so its rows exist.
    std::shared_ptr<ZorbViewController> openAccount(const std::string& balanceReply)
    {
        reply(kBalance, balanceReply);
        auto page = std::make_shared<ZorbViewController>();
        open(page);
        page->zorbTableView()->layoutIfNeeded();
        return page;
    }
};

}

TEST_F(ZorbAccountTest, TheBalanceIsShownAsTheServerSendsIt)
{
    struct Case {
        const char* reply;
        const char* shown;
    };
    // A numeric 12.5 shows as "12.5", a string keeps its trailing zero as "268.50", and a null or
    // missing Data shows empty.
    for (auto& c : std::initializer_list<Case> {
             { R"({"ResultCode":1000,"Data":12.5})", "12.5" },
             { R"({"ResultCode":1000,"Data":"268.50"})", "268.50" },
             { R"({"ResultCode":1000,"Data":null})", "" },
             { R"({"ResultCode":1000})", "" },
         }) {
        SCOPED_TRACE(c.reply);
        // Seeding "old" shows the reply overwrites the stored balance even with an empty value.
        UserSqlList::shareUserSqlList().m_zorbyue = "old";
        auto page = openAccount(c.reply);
        EXPECT_EQ(page->titleLabel()->text(), "我的Kelva币");
        EXPECT_EQ(page->priceLabel()->text(), c.shown);
        EXPECT_EQ(UserSqlList::shareUserSqlList().m_zorbyue, c.shown);
        EXPECT_THAT(pageFieldNames(kBalance), ElementsAre("token"));
        EXPECT_TRUE(hudIsDown());
        EXPECT_FALSE(driver.topAlert());
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ZorbAccountTest, FailuresAreSilentOrSayTheNetworkAndNeverLeaveTheIndicator)
{
    // Each failure case gives a name, a reply and how long to wait; the stored balance is seeded
    // before each.
    for (auto& c : test_support::failureReplies("[1]")) {
        SCOPED_TRACE(c.name);
        UserSqlList::shareUserSqlList().m_zorbyue = "5.00";
        driver.recordNotifications();
        transport->setReply(kBalance, c.reply);
        auto page = std::make_shared<ZorbViewController>();
        open(page);
        settle(c.wait);
        EXPECT_TRUE(hudIsDown());
        // Only transport failures may raise the network message; the other failures stay silent.
        expectNetworkTextOnlyForTransportFailures(c.name, "您的网络好像不太给力哦～");
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // A refusal with code 3005 raises no alert either.
    transport->setReply(kBalance, ScriptedReply::text(refusal("无账户", 3005)));
    auto page = openAccount(refusal("无账户", 3005));
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(ZorbAccountTest, ARechargeReturnReloadsTheBalanceOnce)
{
    auto page = openAccount(okReply("\"10.00\""));
    EXPECT_EQ(sent(kBalance), 1u);
    // The records request stalls, so the records page opens without an answer.
    transport->setReply("PayServer/ZorbPay/GainRechargeOrConsumptionRecords", ScriptedReply::stall());
    page->didSelectRowAtIndexPath(*page->zorbTableView(), { 1, 1 });
    settle();
    EXPECT_EQ(topClass(), "DetailZorbViewController");
    nav->popViewControllerAnimated(false);
    settle();
    // Coming back from the records page without the flag set sends no second balance request.
    EXPECT_EQ(sent(kBalance), 1u);

    reply(kBalance, okReply("\"60.00\""));
    // With the flag at "1" the next viewWillAppear fetches once and resets it to "0", so a second
    // appearance sends nothing.
    defaults().setString("refreshKelvaBi", "1");
    page->viewWillAppear(false);
    settle();
    EXPECT_EQ(sent(kBalance), 2u);
    EXPECT_EQ(defaults().stringForKey("refreshKelvaBi"), "0");
    EXPECT_EQ(page->priceLabel()->text(), "60.00");
    page->viewWillAppear(false);
    settle();
    EXPECT_EQ(sent(kBalance), 2u);
}

TEST_F(ZorbAccountTest, ARefreshAtTheFirstAppearanceReplacesTheLoadRequest)
{
    defaults().setString("refreshKelvaBi", "1");
    auto page = openAccount(okReply("\"10.00\""));
    // Two requests go out, one from loading and one from the flag at the first appearance, yet
    // label and indicator end as after a single load.
    EXPECT_EQ(sent(kBalance), 2u);
    EXPECT_EQ(page->priceLabel()->text(), "10.00");
    EXPECT_TRUE(hudIsDown());
}

TEST_F(ZorbAccountTest, TheBackArrowReturnsStraightToTheContainer)
{
    // The stack becomes root, container, add-account page, code page, then the account page; back
    // skips the two pages above the container.
    auto container = std::make_shared<MyShop_1_ViewController>();
    nav->pushViewController(container, false);
    settle();
    nav->pushViewController(std::make_shared<AddZorbViewController>(), false);
    nav->pushViewController(std::make_shared<CodeViewController>(), false);
    settle();
    // The stalled balance keeps the indicator up when back is pressed; it must come down anyway.
    transport->setReply(kBalance, ScriptedReply::stall());
    auto page = std::make_shared<ZorbViewController>();
    open(page);
    page->clickBackBtnDown();
    settle();
    EXPECT_EQ(driver.topPage(), container);
    EXPECT_TRUE(hudIsDown());

    // Without a container on the stack: one page back.
    nav->popToRootViewControllerAnimated(false);
    settle();
    auto alone = openAccount(okReply("\"1\""));
    alone->clickBackBtnDown();
    settle();
    EXPECT_EQ(driver.topPage(), root);
}

TEST_F(ZorbAccountTest, RowsOpenRechargeRecordsAndSettingsWhichHandsTheAccountOn)
{
    // With an empty store name the page shows the login name instead.
    UserSqlList::shareUserSqlList().m_storeName = Value("");
    auto page = openAccount(okReply("\"10.00\""));
    page->zorbTableView()->reloadData();
    page->zorbTableView()->layoutIfNeeded();
    EXPECT_TRUE(driver.viewWithText(test_support::kLoginName));
    // The recharge page's type request stalls so that page opens without an answer.
    transport->setReply("PayServer/ZorbPay/GaintRechargeTypeInfo", ScriptedReply::stall());
    struct Case {
        int row;
        const char* page;
    };
    for (auto& c : std::initializer_list<Case> { { 0, "RechargeViewController" }, { 1, "DetailZorbViewController" }, { 2, "ZorbAccountViewController" } }) {
        page->didSelectRowAtIndexPath(*page->zorbTableView(), { 1, c.row });
        settle();
        EXPECT_EQ(topClass(), c.page);
        if (c.row == 1) {
            EXPECT_EQ(std::dynamic_pointer_cast<DetailZorbViewController>(driver.topPage())->typeDetail, 1);
        }
        if (c.row == 2) {
            auto settings = std::dynamic_pointer_cast<ZorbAccountViewController>(driver.topPage());
            EXPECT_EQ(settings->changeRow()->text(), "   修改消费密码");
            settings->tapChangeCode();
            settle();
            auto change = std::dynamic_pointer_cast<ChangeCodeViewController>(driver.topPage());
            ASSERT_TRUE(change);
            // The change-code page keeps a weak reference back to this account page.
            EXPECT_EQ(change->zorb.lock(), page);
        }
        nav->popToViewController(page, false);
        settle();
    }
    // Section 0 row 0 pushes nothing.
    page->didSelectRowAtIndexPath(*page->zorbTableView(), { 0, 0 });
    settle();
    EXPECT_EQ(driver.topPage(), page);
}

TEST_F(ZorbAccountTest, TheNoAccountPageOpensTheAccountOpening)
{
    auto page = std::make_shared<AddZorbViewController>();
    open(page);
    EXPECT_EQ(page->titleLabel()->text(), "我的Kelva币");
    // Tapping the no-account page's picture pushes the code page.
    driver.tap(*page->picture());
    settle();
    EXPECT_EQ(topClass(), "CodeViewController");
}
