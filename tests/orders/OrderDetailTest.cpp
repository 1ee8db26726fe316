// The order detail: sections only once the order has arrived, row heights, the amounts footer, the review
// and web page entries, and the failures of the order request.

#include "orders_fixture.h"

#include "core/InfoWebViewController.h"
#include "orders/EstimateViewController.h"
#include "orders/OrderDetailVC.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

using namespace orders_test;

namespace {

constexpr const char* kOrder = "OrderServer/Order/GainOrder";

// A product row whose judge value becomes isCanJudge. Its preview URL ends with its id.
Value product(const std::string& id, int judge)
{
    return Value::object({ { "productImage", "" }, { "productName", "春季新款连衣裙" }, { "specs", "玫红 M" }, { "productPrice", "59.90" },
        { "quantity", "2" }, { "isCanJudge", judge }, { "previewUrl", "http://shop.example/p/" + id }, { "id", id } });
}

// drawback sets isCanDrawback and note sets RefundOrderTitle. The order has no coin-payment
// amount, so that line of the footer has nothing to show.
Value order(int drawback, const std::string& note = "")
{
    return Value::object({
        { "orderStatusName", "已完成" },
        { "orderNo", "P1" },
        { "orderedTime", "2015-12-01 10:20:30" },
        { "paymentTime", "2015-12-01 10:25:00" },
        { "customer", Value::object({ { "consignee", "王小贝" }, { "deliveryAddress", "北京市东城区东四北大街107号" }, { "buyerRemark", "请尽快发货" } }) },
        { "productList", Value::array({ product("2001", 1), product("2002", 0) }) },
        { "ordersOffers", "20.00" },
        { "card_purchase_amount", "10.00" },
        { "shippingRates", "8.00" },
        { "RealAmount", "92.80" },
        { "isCanDrawback", drawback },
        { "RefundAmount", "92.80" },
        { "RefundOrderTitle", note },
    });
}

class OrderDetailTest : public OrdersTest {
protected:
    // The reply is set before the push because showing the page sends the order request. The model
    // carries only the order number.
    std::shared_ptr<OrderDetailVC> open(ScriptedReply answer)
    {
        transport->setReply(kOrder, std::move(answer));
        page = std::make_shared<OrderDetailVC>();
        page->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", "P1" } }));
        showPushed(page);
        return page;
    }
    std::shared_ptr<OrderDetailVC> page;
};

}

TEST_F(OrderDetailTest, ShowsTheOrderWithItsRowsAndAmounts)
{
    open(ScriptedReply::text(reply(order(0))));
    auto sent = transport->requestsTo(kOrder);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pageFields(sent[0]), (std::vector<std::string> { "token", "orderNo" }));
    EXPECT_EQ(sent[0].field("orderNo"), "P1");
    auto& table = *page->tableView();
    // Three sections appear once the order has arrived. The product section has one row for each
    // product in productList.
    ASSERT_EQ(page->numberOfSectionsInTableView(table), 3);
    EXPECT_EQ(page->numberOfRowsInSection(table, 2), 2);
    EXPECT_EQ(page->heightForRowAtIndexPath(table, { 0, 0 }), 120);
    // The reviewable product's row (isCanJudge 1) is 135 high, and the other product's row is 100.
    EXPECT_EQ(page->heightForRowAtIndexPath(table, { 2, 0 }), 135);
    EXPECT_EQ(page->heightForRowAtIndexPath(table, { 2, 1 }), 100);
    // The address row is checked only against a lower bound, because its height follows its text.
    EXPECT_GT(page->heightForRowAtIndexPath(table, { 1, 0 }), 70);
    EXPECT_TRUE(driver.viewWithText("状态：已完成"));
    EXPECT_TRUE(driver.viewWithText("收货人：王小贝"));
    // A missing amount shows empty, never "(null)".
    auto coins = driver.viewWithText("Tuneo豆支付：￥元");
    EXPECT_TRUE(coins);
    // footerHeight depends only on the order: 100 without a refund, 165 with a refund and an empty
    // note, and more as the note grows.
    EXPECT_EQ(OrderDetailVC::footerHeight(page->orderDic()), 100);
    // Only visible buttons titled "评价" are counted, and only product 2001 can be reviewed, so
    // exactly one button is expected.
    int reviewButtons = 0;
    for (auto& view : driver.viewsWithText("评价"))
        reviewButtons += driver.isVisible(*view) && std::dynamic_pointer_cast<platform::Button>(view) ? 1 : 0;
    EXPECT_EQ(reviewButtons, 1);
}

TEST_F(OrderDetailTest, RefundFooterGrowsWithItsNote)
{
    EXPECT_EQ(OrderDetailVC::footerHeight(order(1)), 165);
    EXPECT_GT(OrderDetailVC::footerHeight(order(1, "退款金额\n最多可退92.80元")), 165);
    open(ScriptedReply::text(reply(order(1, "退款金额\n最多可退92.80元"))));
    EXPECT_TRUE(driver.viewWithText("实际退款金额：￥92.80元"));
    EXPECT_TRUE(driver.viewWithText("温馨提醒:"));
}

TEST_F(OrderDetailTest, ReviewAndProductPageEntries)
{
    open(ScriptedReply::text(reply(order(0))));
    // The review page receives the product entry at that index, so its id is 2001.
    page->reviewProduct(0);
    driver.advance(1);
    auto review = std::dynamic_pointer_cast<EstimateViewController>(driver.navigationStack().back());
    ASSERT_TRUE(review);
    EXPECT_EQ(review->dict["id"].asString(), "2001");
    driver.navigationController()->popViewControllerAnimated(false);
    driver.advance(1);
    // Section 2, row 1 is product 2002, and the web page opens on its preview URL.
    page->didSelectRowAtIndexPath(*page->tableView(), { 2, 1 });
    driver.advance(1);
    auto web = std::dynamic_pointer_cast<InfoWebViewController>(driver.navigationStack().back());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->bannerUrl, "http://shop.example/p/2002");
}

TEST_F(OrderDetailTest, FailuresLeaveNoSectionsAndSayWhy)
{
    auto cases = failureCases();
    // Data given as a string where an order object is expected ends in the network text, like a
    // transport failure.
    cases.push_back({ "Data of the wrong kind", ScriptedReply::text(reply("x")), kNetworkText });
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        closeAlerts();
        open(c.answer);
        // No sections are shown until a valid order has arrived.
        EXPECT_EQ(page->numberOfSectionsInTableView(*page->tableView()), 0);
        EXPECT_EQ(alertMessage(), c.alert);
    }
    closeAlerts();
    open(ScriptedReply::text(reply("", 1009)));
    EXPECT_EQ(page->numberOfSectionsInTableView(*page->tableView()), 0);
    EXPECT_FALSE(driver.topAlert());
    // Each open sends one order request: one for each failure case plus one for the 1009 case.
    EXPECT_EQ(transport->requestsTo(kOrder).size(), cases.size() + 1);
}

TEST_F(OrderDetailTest, PresentedPageDismissesOnBack)
{
    transport->setReply(kOrder, ScriptedReply::text(reply(order(0))));
    auto root = std::make_shared<platform::ViewController>();
    auto nav = show(root);
    page = std::make_shared<OrderDetailVC>();
    page->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", "P1" } }));
    // When isDismiss is set, back dismisses the presented navigation controller instead of popping
    // it.
    page->isDismiss = true;
    auto presented = platform::NavigationController::create(page);
    root->presentViewController(presented, false);
    driver.advance(1);
    EXPECT_TRUE(driver.presentedPage());
    page->clickBackBtnDown();
    driver.advance(1);
    EXPECT_FALSE(driver.presentedPage());
}
