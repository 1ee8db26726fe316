// The buyer's order list: paging by tabs, the buttons of each state, the row actions and the failures of
// every reply.

#include "orders_fixture.h"

#include "checkout/PaySuccessedViewController.h"
#include "checkout/XLOrderPayView.h"
#include "orders/EstimateViewController.h"
#include "orders/LogisticsDetailVC.h"
#include "orders/OrderDetailVC.h"
#include "orders/RefoundViewController.h"
#include "orders/S_CenterThingsIBuyVC.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/vendors/alipay_client.h"

#include <algorithm>
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/web_view.h"

using namespace orders_test;

namespace {

constexpr const char* kList = "OrderServer/Order/GainMyOrder";

class OrderListTest : public OrdersTest {
protected:
    // The list page pushed, its first page (tab 0) answered with `rows`.
    std::shared_ptr<S_CenterThingsIBuyVC> openList(const Value& rows)
    {
        // The reply is set before the push because opening the page requests page 1 of tab 0.
        transport->setReply(kList, ScriptedReply::text(reply(rows)));
        page = std::make_shared<S_CenterThingsIBuyVC>();
        showPushed(page);
        return page;
    }

    // The state button of row `row` of the current tab.
    std::shared_ptr<platform::Button> rowButton(int row, bool right)
    {
        // Only S_CenterBuyCell cells are searched, and a cell without a right button is skipped. A
        // row drawn with S_CenterBuyCell2, or with no right button, gives nullptr.
        for (auto& cell : driver.viewsOfType<S_CenterBuyCell>())
            if (cell->cellTag == row && cell->rightButton)
                return right ? cell->rightButton : cell->leftButton;
        return nullptr;
    }

    std::shared_ptr<S_CenterThingsIBuyVC> page;
};

}

TEST_F(OrderListTest, FirstPageAsksForTabZeroWithTheTokenFirst)
{
    openList(orderRows(3));
    auto sent = transport->requestsTo(kList);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pageFields(sent[0]), (std::vector<std::string> { "token", "pageindex", "pagesize", "orderStatus" }));
    EXPECT_EQ(sent[0].field("token"), "TOKEN1");
    EXPECT_EQ(sent[0].field("pageindex"), "1");
    EXPECT_EQ(sent[0].field("pagesize"), "10");
    // orderStatus is the tab index plus one: tab 0 sends "1", tab 1 sends "2" and tab 2 sends "3".
    EXPECT_EQ(sent[0].field("orderStatus"), "1");
    EXPECT_EQ(page->orderArr().size(), 3u);
    EXPECT_FALSE(page->table(0)->isHidden());
    EXPECT_TRUE(page->emptyView()->isHidden());
    EXPECT_TRUE(driver.viewWithText("春季新款连衣裙"));
    EXPECT_TRUE(driver.viewWithText("单价：￥59.90元"));
}

TEST_F(OrderListTest, PagingByTens)
{
    // 10 rows: the next page is 2 and the footer shows; then 0 rows: the 10 stay, the footer hides and a
    // later pull-up asks nothing.
    openList(orderRows(10));
    EXPECT_EQ(page->pageIndex(), 2);
    EXPECT_FALSE(page->footer(0)->isHidden());
    transport->setReply(kList, ScriptedReply::text(reply(Value::array())));
    page->footer(0)->beginRefreshing();
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kList).back().field("pageindex"), "2");
    EXPECT_EQ(page->orderArr().size(), 10u);
    EXPECT_TRUE(page->footer(0)->isHidden());
    EXPECT_EQ(page->pageIndex(), 0);
    EXPECT_FALSE(page->footer(0)->isRefreshing());
    size_t before = transport->requestsTo(kList).size();
    page->refreshViewBeginRefreshing(*page->footer(0));
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kList).size(), before);

    // A pull-down fetches page 1 again and replaces the list.
    transport->setReply(kList, ScriptedReply::text(reply(orderRows(2, 50))));
    page->header(0)->beginRefreshing();
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kList).back().field("pageindex"), "1");
    ASSERT_EQ(page->orderArr().size(), 2u);
    EXPECT_EQ(page->orderArr()[0]["orderNo"].asString(), "O50");
    EXPECT_FALSE(page->header(0)->isRefreshing());
}

TEST_F(OrderListTest, EmptyAndOverlongPages)
{
    // The empty page hides the table and footer and shows the empty view.
    openList(Value::array());
    EXPECT_TRUE(page->table(0)->isHidden());
    EXPECT_FALSE(page->emptyView()->isHidden());
    EXPECT_TRUE(driver.viewWithText("小店还木有单～"));
    EXPECT_TRUE(page->footer(0)->isHidden());

    // Eleven rows change nothing.
    transport->setReply(kList, ScriptedReply::text(reply(orderRows(11))));
    page->header(0)->beginRefreshing();
    driver.drain();
    EXPECT_EQ(page->orderArr().size(), 0u);
    EXPECT_TRUE(page->table(0)->isHidden());
    EXPECT_FALSE(page->header(0)->isRefreshing());
}

TEST_F(OrderListTest, TabSwitchCancelsTheRunningRequestAndEndsItsPull)
{
    openList(orderRows(10));
    // The stalled reply keeps the pull request running, so the tab switch meets a request still in
    // flight.
    transport->setReply(kList, ScriptedReply::stall());
    page->header(0)->beginRefreshing();
    driver.drain();
    EXPECT_TRUE(page->header(0)->isRefreshing());
    driver.tapTag(S_CenterThingsIBuyVC::kTabButtonTag + 2);
    driver.drain();
    auto sent = transport->requestsTo(kList);
    // The stalled request is second to last, because the tab switch sends its own request after
    // cancelling it.
    EXPECT_TRUE(sent[sent.size() - 2].cancelled);
    EXPECT_EQ(sent.back().field("orderStatus"), "3");
    EXPECT_EQ(sent.back().field("pageindex"), "1");
    EXPECT_FALSE(page->header(0)->isRefreshing());
    // The switch ends tab 0's pull and clears the list before the new tab's page 1 arrives.
    EXPECT_EQ(page->orderArr().size(), 0u);
    EXPECT_EQ(page->m_indexSegment, 2);
}

TEST_F(OrderListTest, SwipeUnderHalfAPageStaysOnTheTab)
{
    openList(orderRows(1));
    size_t before = transport->requestsTo(kList).size();
    double W = page->pager()->bounds().width;
    // Ending a swipe at 0.4 of the page width returns to the current tab without a request. Ending
    // at a full width moves to tab 1.
    page->pager()->setContentOffset({ W * 0.4, 0 });
    page->scrollViewDidEndDecelerating(*page->pager());
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kList).size(), before);
    page->pager()->setContentOffset({ W * 1.0, 0 });
    page->scrollViewDidEndDecelerating(*page->pager());
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kList).back().field("orderStatus"), "2");
}

TEST_F(OrderListTest, ButtonsOfEachState)
{
    // One row's flags with the tab it is shown on, and the button titles that must be visible. An
    // empty list means no button.
    struct Case {
        int tab;
        const char* drawback;
        const char* show;
        const char* status;
        std::vector<std::string> visible;
    };
    // The table covers: tab 0 pay and close; tab 1 urge, plus refund when drawback is allowed; tab
    // 2 confirm and logistics; tab 3 refund when drawback is allowed and share when show is
    // allowed; tab 4 a button only when a status name is present.
    for (const auto& c : std::vector<Case> {
             { 0, "1", "1", "", { "确定付款", "关闭订单" } },
             { 1, "1", "1", "", { "催发货", "申请退款" } },
             { 1, "0", "1", "", { "催发货" } },
             { 2, "0", "0", "", { "确认收货", "查看物流" } },
             { 3, "1", "1", "", { "退款", "晒单" } },
             { 3, "0", "1", "", { "晒单" } },
             { 3, "0", "0", "", {} },
             { 4, "0", "0", "退款成功", { "退款成功" } },
             { 4, "0", "0", "", {} },
         }) {
        SCOPED_TRACE(std::to_string(c.tab) + c.drawback + c.show + c.status);
        Value row = orderRow("O1");
        row.set("isCanDrawback", c.drawback);
        row.set("isCanShow", c.show);
        row.set("orderStatusName", c.status);
        // The list opens empty on tab 0, then the single row is loaded on the tab under test.
        openList(Value::array());
        transport->setReply(kList, ScriptedReply::text(reply(Value::array({ row }))));
        page->selectTab(c.tab);
        driver.drain();
        std::vector<std::string> shown;
        // Both cell kinds are searched and only visible buttons are counted. Sorting ignores
        // whether a title sits left or right.
        auto collect = [&](const std::shared_ptr<platform::Button>& button) {
            if (button && driver.isVisible(*button))
                shown.push_back(button->titleForState(platform::ControlState::Normal).value_or(""));
        };
        for (auto& cell : driver.viewsOfType<S_CenterBuyCell>()) {
            collect(cell->rightButton);
            collect(cell->leftButton);
        }
        for (auto& cell : driver.viewsOfType<S_CenterBuyCell2>()) {
            collect(cell->rightButton);
            collect(cell->leftButton);
        }
        std::sort(shown.begin(), shown.end());
        auto expected = c.visible;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(OrderListTest, CloseKeepsItsOrderAcrossARefresh)
{
    openList(orderRows(3));
    // The question is asked about O2 at row 1. Because the close uses the order and not the row,
    // the refresh that moves O2 to row 0 does not change which order is sent.
    page->deleteOrderClick(1);
    EXPECT_EQ(alertMessage(), "确定关闭订单?");
    auto alert = driver.topAlert();
    // The list is refreshed while the question is up: the order moves to row 0.
    transport->setReply(kList, ScriptedReply::text(reply(Value::array({ orderRow("O2"), orderRow("O9") }))));
    page->header(0)->beginRefreshing();
    driver.drain();
    transport->setReply("OrderServer/Order/CloseOrder", ScriptedReply::text(reply("", 1000, "订单已关闭")));
    driver.tapAlertButton(1);
    driver.drain();
    auto sent = transport->requestsTo("OrderServer/Order/CloseOrder");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pageFields(sent[0]), (std::vector<std::string> { "token", "orderno" }));
    EXPECT_EQ(sent[0].field("orderno"), "O2");
    EXPECT_EQ(alertMessage(), "订单已关闭");
    ASSERT_EQ(page->orderArr().size(), 1u);
    // Only the closed order is removed, and the list is not fetched again.
    EXPECT_EQ(page->orderArr()[0]["orderNo"].asString(), "O9");
}

TEST_F(OrderListTest, CloseOfAnOrderGoneFromTheListSendsNothing)
{
    openList(orderRows(2));
    page->deleteOrderClick(0);
    // The refresh replaces O1 and O2 with other orders, so the order in the pending question is
    // gone and confirming it sends nothing.
    transport->setReply(kList, ScriptedReply::text(reply(orderRows(2, 7))));
    page->header(0)->beginRefreshing();
    driver.drain();
    driver.tapAlertButton(1);
    driver.drain();
    EXPECT_TRUE(transport->requestsTo("OrderServer/Order/CloseOrder").empty());
}

TEST_F(OrderListTest, RefusedCloseKeepsTheRow)
{
    openList(orderRows(2));
    // A refusal (3002) shows the server's message and keeps both rows.
    transport->setReply("OrderServer/Order/CloseOrder", ScriptedReply::text(reply("", 3002, "订单已付款，无法关闭")));
    page->deleteOrderClick(0);
    driver.tapAlertButton(1);
    driver.drain();
    EXPECT_EQ(alertMessage(), "订单已付款，无法关闭");
    EXPECT_EQ(page->orderArr().size(), 2u);
}

TEST_F(OrderListTest, UrgeSendsTheOrderAndShowsTheMessage)
{
    openList(Value::array());
    transport->setReply(kList, ScriptedReply::text(reply(orderRows(2))));
    page->selectTab(1);
    driver.advance(1);
    transport->setReply("OrderServer/OrderFlow/Expedite", ScriptedReply::text(reply("", 1000, "已提醒卖家")));
    // On tab 1 the right button of row 0 is the urge button for O1.
    auto urge = rowButton(0, true);
    ASSERT_TRUE(urge);
    driver.tap(*urge);
    driver.drain();
    auto sent = transport->requestsTo("OrderServer/OrderFlow/Expedite");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pageFields(sent[0]), (std::vector<std::string> { "token", "suborderno" }));
    EXPECT_EQ(sent[0].field("suborderno"), "O1");
    EXPECT_EQ(alertMessage(), "已提醒卖家");
    EXPECT_EQ(page->orderArr().size(), 2u);
}

TEST_F(OrderListTest, ConfirmedReceiptRemovesTheRowAndOpensTheReview)
{
    openList(Value::array());
    transport->setReply(kList, ScriptedReply::text(reply(orderRows(2))));
    page->selectTab(2);
    driver.advance(1);
    transport->setReply("OrderServer/OrderFlow/ConfirmReceipt", ScriptedReply::text(reply("", 1000, "确认收货成功")));
    auto confirm = rowButton(0, true);
    ASSERT_TRUE(confirm);
    // Tapping goes through hit testing, and the hit view must be the button itself, so nothing may
    // cover it.
    auto hit = driver.tap(*confirm);
    driver.drain();
    ASSERT_TRUE(hit.hitView);
    EXPECT_EQ(hit.hitView.get(), confirm.get());
    EXPECT_EQ(alertMessage(), "确认收货？");
    driver.tapAlertButton(1);
    driver.drain();
    auto sent = transport->requestsTo("OrderServer/OrderFlow/ConfirmReceipt");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("suborderno"), "O1");
    // Confirmed receipt removes the row and opens the review page with that row's product fields.
    EXPECT_EQ(page->orderArr().size(), 1u);
    auto review = std::dynamic_pointer_cast<EstimateViewController>(driver.navigationStack().back());
    ASSERT_TRUE(review);
    EXPECT_EQ(review->dict["productName"].asString(), "春季新款连衣裙");
    EXPECT_EQ(review->dict["id"].asString(), "PO1");
    EXPECT_EQ(review->dict["productImage"].asString(), "http://img.example/O1.jpg");
    EXPECT_EQ(review->dict["productPrice"].asString(), "59.90");
}

TEST_F(OrderListTest, RefundLogisticsAndDetailOpenTheirPages)
{
    openList(orderRows(3));
    // The refund page opens for row 1, which is O2.
    page->refundOrderClick(1);
    driver.drain();
    auto refund = std::dynamic_pointer_cast<RefoundViewController>(driver.navigationStack().back());
    ASSERT_TRUE(refund);
    EXPECT_EQ(refund->m_OrderNO, "O2");
    // The list changes, then the refund is accepted: the refunded order's row goes, without a fetch.
    size_t lists = transport->requestsTo(kList).size();
    ASSERT_TRUE(refund->RefoundBlock);
    // Calling the block directly removes O2 locally. O3 moves to index 1 and nothing is fetched,
    // even after the pop.
    refund->RefoundBlock();
    EXPECT_EQ(page->orderArr().size(), 2u);
    EXPECT_EQ(page->orderArr()[1]["orderNo"].asString(), "O3");
    driver.navigationController()->popViewControllerAnimated(false);
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kList).size(), lists);

    page->logisticsOrderClick(0);
    driver.drain();
    auto logistics = std::dynamic_pointer_cast<LogisticsDetailVC>(driver.navigationStack().back());
    ASSERT_TRUE(logistics);
    EXPECT_EQ(logistics->urlStr, "http://wuliu.example/O1");
    driver.navigationController()->popViewControllerAnimated(false);
    driver.drain();

    // After the removal of O2, row 1 of section 0 is O3.
    page->didSelectRowAtIndexPath(*page->table(0), { 0, 1 });
    driver.drain();
    auto detail = std::dynamic_pointer_cast<OrderDetailVC>(driver.navigationStack().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(platform::stringOrEmpty(detail->orderModel->orderNo), "O3");
}

TEST_F(OrderListTest, EveryReplyFailureEndsThePullAndSaysWhy)
{
    // Each case starts from a fresh 10-row list. A failure ends the pull, shows the case's alert
    // and keeps the rows.
    for (auto& c : failureCases()) {
        SCOPED_TRACE(c.what);
        openList(orderRows(10));
        closeAlerts();
        transport->setReply(kList, c.answer);
        page->header(0)->beginRefreshing();
        driver.drain();
        EXPECT_FALSE(page->header(0)->isRefreshing());
        EXPECT_EQ(alertMessage(), c.alert);
        EXPECT_EQ(page->orderArr().size(), 10u);
    }
    // 1009: the session is renewed, nothing is shown, the list stays.
    openList(orderRows(10));
    closeAlerts();
    transport->setReply(kList, ScriptedReply::text(reply("", 1009, "登录已过期")));
    page->header(0)->beginRefreshing();
    driver.drain();
    EXPECT_FALSE(page->header(0)->isRefreshing());
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(page->orderArr().size(), 10u);
}

// ---- re-payment ----

TEST_F(OrderListTest, SheetStartsOnTheRowsLastPaymentMethod)
{
    struct Case {
        Value paymentid;
        int row;
    };
    // The last payment id chooses the starting row of the sheet: 14 gives 3, 16 gives 1, 97 gives
    // 2 and 105 gives 0. An empty or null id starts at row 0.
    for (const auto& c : std::vector<Case> { { "14", 3 }, { "16", 1 }, { "97", 2 }, { "105", 0 }, { "", 0 }, { Value(), 0 } }) {
        SCOPED_TRACE(platform::describe(c.paymentid));
        Value row = orderRow("O1");
        row.set("paymentid", c.paymentid);
        openList(Value::array({ row }));
        page->payOrderClick(0);
        // The second tap must not add another sheet, so only one XLOrderPayView exists.
        page->payOrderClick(0);
        ASSERT_TRUE(page->payView());
        EXPECT_EQ(page->payView()->selected_type, c.row);
        EXPECT_EQ(driver.viewsOfType<XLOrderPayView>().size(), 1u);
    }
}

TEST_F(OrderListTest, RepaymentAsksForPayInfoOnceAndFailsWithItsOwnMessage)
{
    openList(orderRows(1));
    page->payOrderClick(0);
    // The reply is delayed by one second, so the second confirm arrives while the first request is
    // still pending and sends nothing.
    transport->setReply("PayServer/Pay/GainPayInfo", ScriptedReply::text(reply("", 3001, "订单已失效")).after(1));
    page->confirmButtonAction(1);
    page->confirmButtonAction(1);
    driver.advance(2);
    auto sent = transport->requestsTo("PayServer/Pay/GainPayInfo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pageFields(sent[0]), (std::vector<std::string> { "token", "orderNo", "payment" }));
    EXPECT_EQ(sent[0].field("orderNo"), "O1");
    // Sheet row 1 sends payment 16, matching the row mapping the sheet starts from.
    EXPECT_EQ(sent[0].field("payment"), "16");
    EXPECT_EQ(alertMessage(), "订单已失效");
    // A refused pay info keeps the sheet on screen so another method can be picked.
    EXPECT_TRUE(page->payView()->superview());

    // A payment that fails ends in the list's own message; the row stays.
    closeAlerts();
    Value info = Value::object({ { "payment", 14 }, { "payAmount", 9280 }, { "payOrdeNo", "PAY1" }, { "backUrl", "http://n.example/" },
        { "isBeforeJump", "0" }, { "payReamrk", "连衣裙" }, { "payTitle", "订单" } });
    transport->setReply("PayServer/Pay/GainPayInfo", ScriptedReply::text(reply(info)));
    // Row 3 is payment 14. A valid pay info removes the sheet and stores the row's consignee as
    // the receiver name.
    page->confirmButtonAction(3);
    driver.drain();
    EXPECT_FALSE(page->payView()->superview());
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_payReceiveName, "王小贝");
    page->jump_failed();
    EXPECT_EQ(alertMessage(), "亲，支付失败哦～");
    EXPECT_EQ(page->orderArr().size(), 1u);
    // The result is handled once.
    closeAlerts();
    // A second failure report after the first one has been handled shows nothing.
    page->jump_failed();
    EXPECT_FALSE(driver.topAlert());
}

// An expired session on the pay info renews it, pays nothing and shows nothing; asking again sends again.
TEST_F(OrderListTest, PayInfoOnAnExpiredSessionRenewsItAndPaysNothing)
{
    openList(orderRows(1));
    page->payOrderClick(0);
    driver.recordNotifications();
    transport->setReply("PayServer/Pay/GainPayInfo", ScriptedReply::text(reply("", 1009, "登录已过期")));
    page->confirmButtonAction(3);
    driver.drain();
    EXPECT_FALSE(driver.topAlert());
    auto posted = driver.postedNotificationNames();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "GETSESSION"), posted.end());
    // After 1009 no payment is started and the flag for the detail after payment stays false. Only
    // the session notice is posted.
    EXPECT_TRUE(platform::AlipayClient::shared().payCalls().empty());
    EXPECT_FALSE(UserSqlList::shareUserSqlList().m_bNeedDetailAfterPaied);

    page->confirmButtonAction(3);
    driver.drain();
    EXPECT_EQ(transport->requestsTo("PayServer/Pay/GainPayInfo").size(), 2u);
}

TEST_F(OrderListTest, WalletSuccessOpensTheSuccessPageOnce)
{
    openList(orderRows(1));
    page->payOrderClick(0);
    Value info = Value::object({ { "payment", 105 }, { "payAmount", 9280 }, { "payOrdeNo", "PAY7" }, { "backUrl", "http://n.example/" },
        { "isBeforeJump", "0" }, { "frontUrl", "http://cashier.example/pay" } });
    transport->setReply("PayServer/Pay/GainPayInfo", ScriptedReply::text(reply(info)));
    // Row 0 is the wallet (105). Its pay info pushes the wallet page and sets the flag for the
    // detail after payment.
    page->confirmButtonAction(0);
    driver.advance(1);
    EXPECT_EQ(transport->requestsTo("PayServer/Pay/GainPayInfo").at(0).field("payment"), "105");
    EXPECT_EQ(driver.navigationClassNames().back(), "PurzoPayViewController");
    // The wallet page is on top; it leaves with a paid order.
    platform::UserDefaults::standard().setString("purzopay", "1");
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = true;
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_bNeedDetailAfterPaied);
    auto nav = driver.navigationController();
    nav->popViewControllerAnimated(true);
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames().back(), "PaySuccessedViewController");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("purzopay"), "0");
    nav->popViewControllerAnimated(false);
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames().back(), "S_CenterThingsIBuyVC");
}
