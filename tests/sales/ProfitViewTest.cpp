/*
 * Tests exercise xProfitView, the rebate tab that shows total and available rebate and exchanges
 * an amount through kExchange. After a successful exchange it shows ExchangeSuccessedView over the
 * key window. The fixture adds the view under the root page in SetUp and removes any leftover
 * pop-up in TearDown. exchange types an amount, taps confirm and settles. Tests cover input
 * checks, request fields, the rebate stored in UserSqlList after success, failure alerts and the
 * pages the buttons push.
 */
#include "sales/ExchangeSuccessedView.h"
#include "sales/RuleViewController.h"
#include "sales/SummaryProfitViewController.h"
#include "sales/xProfitView.h"
#include "wallet/ExchangeRecordVC.h"
#include "wallet/ZorbViewController.h"
#include "wallet/wallet_fixture.h"

#include "frame/MyShop_1_ViewController.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

constexpr const char* kExchange = "PayServer/ZorbPay/ExchangeRebateToZorb";

// The profit tab on a page of the stack, with the page as its parent's stand-in for pushes.
class ProfitViewTest : public test_support::WalletPageTest {
protected:
    // Adding the view under the root page's view puts it in the window, so the driver can find and
    // tap its texts.
    void SetUp() override
    {
        WalletPageTest::SetUp();
        profit = std::make_shared<xProfitView>(Rect { 0, 64, 320, 454 });
        root->view()->addSubview(profit);
    }
    void TearDown() override
    {
        // The pop-up sits in the key window rather than under profit, so releasing profit alone
        // would leave it on screen.
        if (auto popUp = profit->successedView())
            popUp->removeFromSuperview();
        profit.reset();
        WalletPageTest::TearDown();
    }
    void exchange(const std::string& amount)
    {
        profit->amountField()->setText(amount);
        profit->btnSureAction();
        settle();
    }
    std::shared_ptr<xProfitView> profit;
};

}

TEST_F(ProfitViewTest, ShowsTheTwoAmountsOfTheLogin)
{
    // The available rebate, 36.20, is the limit the exchange tests check amounts against.
    EXPECT_EQ(profit->totalProfitLabel()->text(), "128.50");
    EXPECT_EQ(profit->restProfitLable()->text(), "36.20");
    EXPECT_EQ(profit->amountField()->placeholder(), "请输入金额");
}

TEST_F(ProfitViewTest, TheDetailArrowsTakeTheColourOfTheirWordAndShowOnTheirBlock)
{
    // The white block once hid a white arrow: each arrow must be drawn in its word's colour, unlike its block.
    std::vector<std::shared_ptr<Button>> marks;
    // Only buttons count, and there must be exactly two of them.
    for (auto& view : driver.viewsWithText("明细")) {
        if (auto button = std::dynamic_pointer_cast<Button>(view))
            marks.push_back(button);
    }
    ASSERT_EQ(marks.size(), 2u);
    for (auto& mark : marks) {
        const Color word = mark->currentTitleColor();
        SCOPED_TRACE(word.r);
        auto arrow = mark->currentImage();
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->name(), "profit_arrow.png");
        Color inked = Color::clear();
        // The most opaque pixel of the arrow image is taken as its ink colour.
        for (int y = 0; y < arrow->pixelHeight(); ++y) {
            for (int x = 0; x < arrow->pixelWidth(); ++x) {
                if (arrow->pixelColor(x, y).a > inked.a)
                    inked = arrow->pixelColor(x, y);
            }
        }
        EXPECT_GT(inked.a, 0.9);
        EXPECT_NEAR(inked.r, word.r, 0.02);
        EXPECT_NEAR(inked.g, word.g, 0.02);
        EXPECT_NEAR(inked.b, word.b, 0.02);
        auto block = mark->superview()->backgroundColor().value_or(Color::clear());
        // The summed per-channel gap between ink and block must exceed 0.3. A block with no
        // background colour counts as clear.
        EXPECT_GT(std::fabs(block.r - inked.r) + std::fabs(block.g - inked.g) + std::fabs(block.b - inked.b), 0.3);
    }
}

TEST_F(ProfitViewTest, AmountsThatAreNotPlainDecimalsAboveZeroSendNothing)
{
    // Each of these texts gives the input alert and sends nothing.
    for (auto* text : { "", "0", "0.00", "-5", "abc", "12abc", "1e2", "0.001" }) {
        SCOPED_TRACE(text);
        exchange(text);
        EXPECT_EQ(alertMessage(), "请输入兑换金额！");
        closeAlerts();
    }
    // 36.21 is just above the available 36.20, so it gives the balance alert instead.
    exchange("36.21");
    EXPECT_EQ(alertMessage(), "可用余额不足！");
    closeAlerts();
    EXPECT_EQ(sent(kExchange), 0u);
}

TEST_F(ProfitViewTest, TheWholeAvailableRebateCanBeExchanged)
{
    // The full 36.20, written either way, and 0.1 are all accepted. transMoney is sent exactly as
    // typed. The refusal reply keeps the pop-up from showing between cases.
    for (auto* text : { "36.2", "36.20", "0.1" }) {
        SCOPED_TRACE(text);
        transport->setReply(kExchange, ScriptedReply::text(refusal("稍后再试")));
        exchange(text);
        closeAlerts();
        EXPECT_EQ(field(kExchange, "transMoney"), text);
    }
    EXPECT_THAT(pageFieldNames(kExchange), ElementsAre("token", "transMoney"));
    EXPECT_EQ(field(kExchange, "token"), test_support::kToken);
}

TEST_F(ProfitViewTest, ASecondTapWhileAnExchangeIsOutstandingSendsNothing)
{
    // A stalled reply keeps the first exchange outstanding, so the second tap must send nothing.
    transport->setReply(kExchange, ScriptedReply::stall());
    profit->amountField()->setText("10");
    profit->btnSureAction();
    profit->btnSureAction();
    driver.drain();
    EXPECT_EQ(sent(kExchange), 1u);
    EXPECT_EQ(profit->runningRequest()->tag, xProfitView::kExchangeTag);
}

TEST_F(ProfitViewTest, ASuccessfulExchangeShowsTheNewRebateAndThePopUpOverTheWholeWindow)
{
    struct Case {
        const char* data;
        const char* label;
        const char* stored;
    };
    // A numeric Data, as a string or a number, shows two decimals ("26.20") and is stored as sent
    // ("26.2"). null, "" and non-numeric text keep 36.20. The pop-up shows in every case.
    for (auto& c : std::initializer_list<Case> {
             { "\"26.2\"", "26.20", "26.2" },
             { "26.2", "26.20", "26.2" },
             { "null", "36.20", "36.20" },
             { "\"\"", "36.20", "36.20" },
             { "\"abc\"", "36.20", "36.20" },
         }) {
        SCOPED_TRACE(c.data);
        // Both values are reset each round, because an earlier success changed them.
        UserSqlList::shareUserSqlList().m_myAvailableTotalRebate = "36.20";
        profit->restProfitLable()->setText("36.20");
        transport->setReply(kExchange, ScriptedReply::text(okReply(c.data)));
        exchange("10");
        EXPECT_EQ(profit->restProfitLable()->text(), c.label);
        EXPECT_EQ(UserSqlList::shareUserSqlList().m_myAvailableTotalRebate, c.stored);
        auto popUp = profit->successedView();
        ASSERT_TRUE(popUp);
        EXPECT_EQ(popUp->superview().get(), Window::keyWindow().get());
        EXPECT_EQ(popUp->frame(), window->bounds());
        EXPECT_EQ(profit->totalProfitLabel()->text(), "128.50");
        EXPECT_EQ(profit->amountField()->text(), "10");
        profit->ExchangeSuccessedCancel();
        EXPECT_FALSE(popUp->superview());
    }
}

TEST_F(ProfitViewTest, ThePopUpIgnoresItsBackdropAndOpensTheAccountFromItsButton)
{
    // The container's own tab pages load too; they get empty lists.
    transport->setDefaultReply(ScriptedReply::text(R"({"ResultCode":1000,"Data":[]})"));
    auto container = std::make_shared<MyShop_1_ViewController>();
    profit->setParentController(container);
    nav->pushViewController(container, false);
    settle();
    transport->setReply(kExchange, ScriptedReply::text(okReply("26.2")));
    // The balance request stalls, so the pushed page stays on top while loading.
    transport->setReply("PayServer/ZorbPay/GetCurrentZorbBalance", ScriptedReply::stall());
    exchange("10");
    auto popUp = profit->successedView();
    ASSERT_TRUE(popUp);
    // A tap at 10,10 lands on the backdrop and must leave the pop-up in place.
    driver.tapPoint({ 10, 10 });
    driver.drain();
    EXPECT_TRUE(popUp->superview());
    driver.tapText("查看Kelva币余额");
    settle();
    EXPECT_FALSE(popUp->superview());
    EXPECT_EQ(topClass(), "ZorbViewController");
}

TEST_F(ProfitViewTest, FailuresKeepTheValuesAndSayWhy)
{
    for (auto& c : test_support::failureReplies()) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kExchange, c.reply);
        profit->amountField()->setText("10");
        profit->btnSureAction();
        settle(c.wait);
        EXPECT_EQ(profit->restProfitLable()->text(), "36.20");
        EXPECT_EQ(UserSqlList::shareUserSqlList().m_myAvailableTotalRebate, "36.20");
        // Every failure clears the running request and leaves the label and stored value at 36.20.
        EXPECT_FALSE(profit->runningRequest());
        if (std::string(c.name) == "session expired") {
            EXPECT_FALSE(driver.topAlert());
            EXPECT_TRUE(posted("GETSESSION"));
            EXPECT_TRUE(hudIsDown());
        } else if (std::string(c.name) == "wrong kind of Data") {
            EXPECT_TRUE(profit->successedView() && profit->successedView()->superview());
            profit->ExchangeSuccessedCancel();
        } else {
            EXPECT_EQ(alertMessage(), "您的网络好像不太给力哦～");
        }
        closeAlerts();
    }
    // A refusal shows the server's own message.
    transport->setReply(kExchange, ScriptedReply::text(refusal("兑换暂停")));
    exchange("10");
    EXPECT_EQ(alertMessage(), "兑换暂停");
}

TEST_F(ProfitViewTest, BlocksAndButtonsOpenTheirPages)
{
    auto container = std::make_shared<MyShop_1_ViewController>();
    // Making the container the parent lets the pushes go through the navigation stack.
    profit->setParentController(container);
    nav->pushViewController(container, false);
    settle();
    // These endpoints stall, so each pushed page stays on top while loading.
    transport->setReply("StoreServer/Store/MyProfit", ScriptedReply::stall());
    transport->setReply("PayServer/ZorbPay/GrainTransRecord", ScriptedReply::stall());
    transport->setReply("PayServer/ZorbPay/GainRebateToZorbRecord", ScriptedReply::stall());
    struct Case {
        std::function<void()> tap;
        const char* page;
        int typeDetail;
    };
    for (auto& c : std::initializer_list<Case> {
             { [&] { profit->btnMyProfit(xProfitView::kSummaryTag); }, "SummaryProfitViewController", 0 },
             { [&] { profit->btnMyProfit(xProfitView::kAvailableTag); }, "ExchangeRecordVC", 3 },
             { [&] { profit->btnRecordAction(); }, "ExchangeRecordVC", 2 },
             { [&] { profit->btnRuleAction(); }, "RuleViewController", 0 },
         }) {
        SCOPED_TRACE(c.page);
        c.tap();
        settle();
        EXPECT_EQ(topClass(), c.page);
        // The available block opens the records with type 3, and the record button opens them with
        // type 2.
        if (auto records = std::dynamic_pointer_cast<ExchangeRecordVC>(driver.topPage())) {
            EXPECT_EQ(records->typeDetail, c.typeDetail);
        }
        // Popping back to the container makes each case start from the same stack.
        nav->popToViewController(container, false);
        settle();
    }
}

TEST_F(ProfitViewTest, TheRulesPageShowsTheRulesText)
{
    auto rules = std::make_shared<RuleViewController>();
    open(rules);
    EXPECT_EQ(rules->titleLabel()->text(), "规则说明");
    // The rules text is read-only and not empty.
    EXPECT_FALSE(rules->textView()->isEditable());
    EXPECT_NE(rules->textView()->text(), "");
}
