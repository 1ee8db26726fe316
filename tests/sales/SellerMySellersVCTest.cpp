/*
 * Exercises the seller order list page against a scripted list endpoint: opening, the status tabs,
 * paging by the header and footer pull controls, the urge buttons, opening order and logistics
 * pages, and failure replies. orderJson and listOf build numbered orders, and listReply wraps them
 * in a success reply with a TotalCount. pageFields strips the request layer's envelope so only the
 * page's own fields are compared. open() and pull() install the next list reply before the action
 * that asks for it, then drain the driver so each check sees the finished reply.
 */
#include "orders/LogisticsDetailVC.h"
#include "orders/OrderDetailVC.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image_view.h"
#include "platform/ui/web_view.h"
#include "sales/SellerMySellersVC.h"
#include "sales_fixture.h"

#include <algorithm>

using namespace platform;
using namespace test_support;

namespace {

constexpr const char* kList = "OrderServer/Order/GainBuyerOrder";

std::string orderJson(int i, const std::string& extra = "")
{
    // Order i gets an order number, product name and logistics address ending in i, a price of
    // 39.9 and a quantity of 2. extra is pasted just before the closing brace, so a non-empty
    // extra must begin with a comma.
    return R"({"orderNo":"S2026121300)" + std::to_string(i) + R"(","productImage":"","product":"蜂蜜柚子茶 )"
        + std::to_string(i) + R"(","specs":"500g 罐装","productPrice":39.9,"quantity":2,"orderStatusUrl":"https://wuliu.example.cn/t/)"
        + std::to_string(i) + R"(","orderStatusName":"退货中")" + extra + "}";
}

std::string listOf(int count, int first = 1)
{
    // With first = 11, ten orders are numbered 11 to 20, as the second page in the footer test.
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + orderJson(first + i);
    return text + "]";
}

// The page's own fields of a request, after the request layer's envelope.
std::vector<std::string> pageFields(const platform::ScriptedRequest& request)
{
    // Every field from token onward belongs to the page. If no token field exists, find returns
    // end and the result is empty.
    auto names = request.fieldNames();
    auto token = std::find(names.begin(), names.end(), "token");
    return { token, names.end() };
}

std::string listReply(int count, int total, int first = 1)
{
    // The total goes into okReply's second argument, apart from the list, so the rows sent and the
    // total can differ, as with 10 rows of 25.
    return okReply(listOf(count, first), R"(,"TotalCount":)" + std::to_string(total));
}

class SellerMySellersVCTest : public SalesPageTest {
protected:
    std::shared_ptr<SellerMySellersVC> open(const std::string& firstReply)
    {
        transport->setReply(kList, ScriptedReply::text(firstReply));
        page = std::make_shared<SellerMySellersVC>();
        show(page);
        // Draining runs everything pending, so the opening requests and their replies are done on
        // return.
        driver.drain();
        return page;
    }

    void pull(RefreshBaseView& control, const std::string& reply)
    {
        transport->setReply(kList, ScriptedReply::text(reply));
        control.beginRefreshing();
        driver.drain();
    }

    // Only visible buttons count, so buttons in hidden cells or bands are left out.
    std::vector<std::shared_ptr<Button>> buttonsTitled(const std::string& title) const
    {
        std::vector<std::shared_ptr<Button>> found;
        for (auto& button : driver.viewsOfType<Button>())
            if (button->currentTitle() == title && driver.isVisible(*button))
                found.push_back(button);
        return found;
    }

    template<typename Cell>
    static std::shared_ptr<Cell> cellOf(const View& view)
    {
        for (auto up = view.superview(); up; up = up->superview())
            if (auto cell = std::dynamic_pointer_cast<Cell>(up))
                return cell;
        return nullptr;
    }

    std::shared_ptr<SellerMySellersVC> page;
};

TEST_F(SellerMySellersVCTest, OpeningAsksTwiceForTheFirstPageOfUnpaidOrdersAndOneReplyFillsTheList)
{
    open(listReply(3, 3));
    auto requests = transport->requestsTo(kList);
    // Opening asks twice with the same fields, yet the rows below come from one reply only: three
    // rows, not six.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(pageFields(request), (std::vector<std::string> { "token", "pageindex", "pagesize", "orderStatus" }));
        EXPECT_EQ(request.field("token"), kSalesToken);
        EXPECT_EQ(request.field("pageindex"), "1");
        EXPECT_EQ(request.field("pagesize"), "10");
        EXPECT_EQ(request.field("orderStatus"), "1");
    }
    EXPECT_EQ(page->dataSource.size(), 3u);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(driver.viewWithText("蜂蜜柚子茶 1"));
    EXPECT_TRUE(driver.viewWithText("单价：￥39.9元"));
    EXPECT_TRUE(driver.viewWithText("数量：2"));
    EXPECT_EQ(buttonsTitled("催付款").size(), 3u);
    // The stored count is the reply's TotalCount, kept as a string under this tab's key.
    EXPECT_EQ(UserDefaults::standard().stringForKey("kOrderStatusWaitPay"), "3");
    EXPECT_TRUE(page->oneView()->isHidden());
    EXPECT_TRUE(page->fooder()->isHidden());
}

TEST_F(SellerMySellersVCTest, EachTabAsksForItsStatusWithItsRowsAndHeights)
{
    open(listReply(1, 1));
    struct Case {
        const char* title;
        const char* status;
        double height;
        const char* action;
        const char* countKey;
    };
    // Each tab has its order status code, its first row's height, its row button title and the key
    // its total is stored under.
    for (const Case& tab : { Case { "待品牌商发货", "2", 175, "催发货", "OrderStatusWaitSendGoods" },
             Case { "已完成", "4", 163, "查看物流", "OrderStatusWaitGetGoods" },
             Case { "退货信息", "5", 164, "退货中", "OrderStatusReturnGoods" },
             Case { "待买家付款", "1", 175, "催付款", "kOrderStatusWaitPay" } }) {
        SCOPED_TRACE(tab.title);
        transport->clearRequests();
        // The one-second delay lets the checks below see the page between the tap and the reply.
        transport->setReply(kList, ScriptedReply::text(listReply(2, 7)).after(1));
        driver.tapText(tab.title);
        // The table empties at once and nothing shows until the reply.
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(page->oneView()->isHidden());
        ASSERT_EQ(transport->requestsTo(kList).size(), 1u);
        EXPECT_EQ(transport->requestsTo(kList).at(0).field("orderStatus"), tab.status);
        driver.advance(1);
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
        EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), { 0, 0 }), tab.height);
        EXPECT_FALSE(driver.viewsWithText(tab.action).empty());
        // The stored value is the total of 7, not the 2 rows returned.
        EXPECT_EQ(UserDefaults::standard().stringForKey(tab.countKey), "7");
        EXPECT_EQ(page->bar()->selectedButton->titleForState(ControlState::Normal).value_or(""), tab.title);
    }
    // Touching the selected tab loads its first page again.
    transport->clearRequests();
    driver.tapText("待买家付款");
    driver.drain();
    ASSERT_EQ(transport->requestsTo(kList).size(), 1u);
    EXPECT_EQ(transport->requestsTo(kList).at(0).field("orderStatus"), "1");
}

TEST_F(SellerMySellersVCTest, TheFooterAsksForTheNextPageAndAFailedOneIsAskedForAgain)
{
    open(listReply(10, 25));
    // Ten rows of 25 leave more to fetch, so the footer shows.
    EXPECT_FALSE(page->fooder()->isHidden());

    transport->clearRequests();
    pull(*page->fooder(), refusal("服务器忙"));
    // The refused pull asked for page 2, and the retry below asks for page 2 again, so a failed
    // pull does not advance the page.
    EXPECT_EQ(transport->requestsTo(kList).at(0).field("pageindex"), "2");
    EXPECT_EQ(alertText(), "服务器忙");
    EXPECT_FALSE(page->fooder()->isRefreshing());
    EXPECT_EQ(page->dataSource.size(), 10u);
    closeAlerts();

    transport->clearRequests();
    // Orders 11 to 20 are appended after the first ten.
    pull(*page->fooder(), listReply(10, 25, 11));
    EXPECT_EQ(transport->requestsTo(kList).at(0).field("pageindex"), "2");
    EXPECT_EQ(page->dataSource.size(), 20u);

    // A last, empty page keeps the rows and hides the footer; the empty state stays hidden.
    pull(*page->fooder(), listReply(0, 20));
    EXPECT_EQ(page->dataSource.size(), 20u);
    EXPECT_TRUE(page->fooder()->isHidden());
    EXPECT_TRUE(page->oneView()->isHidden());

    // The header starts again at page 1 and replaces the rows.
    transport->clearRequests();
    pull(*page->header(), listReply(4, 4));
    EXPECT_EQ(transport->requestsTo(kList).at(0).field("pageindex"), "1");
    EXPECT_EQ(page->dataSource.size(), 4u);
    EXPECT_FALSE(page->header()->isRefreshing());
}

TEST_F(SellerMySellersVCTest, AnEmptyFirstPageShowsTheEmptyStateAndStoresTheCount)
{
    open(listReply(3, 3));
    // A header pull asks for page 1, so this empty reply is an empty first page with a total of 0.
    pull(*page->header(), okReply("[]", R"(,"TotalCount":0)"));
    EXPECT_TRUE(page->dataSource.empty());
    EXPECT_FALSE(page->oneView()->isHidden());
    EXPECT_TRUE(driver.isVisible(*driver.viewWithText("小店还木有单～")));
    EXPECT_TRUE(page->fooder()->isHidden());
    // The wait-pay key now holds "0", replacing the earlier "3".
    EXPECT_EQ(UserDefaults::standard().stringForKey("kOrderStatusWaitPay"), "0");
}

TEST_F(SellerMySellersVCTest, UrgesSendTheRowsOrderNumberCancelALoadAndKeepTheRows)
{
    open(listReply(2, 2));
    transport->setReply("OrderServer/OrderFlow/ExpeditePay", ScriptedReply::text(R"({"ResultCode":1000,"Message":"已提醒买家付款","Data":""})"));
    // A load in flight is dropped by the urge.
    transport->setReply(kList, ScriptedReply::stall());
    page->header()->beginRefreshing();
    driver.drain();
    auto urgeButton = buttonsTitled("催付款").at(1);
    // The row that owns the second urge button supplies the order number expected in the request.
    auto urgedRow = cellOf<WaitBuyerspaymentCell>(*urgeButton);
    ASSERT_TRUE(urgedRow);
    driver.tap(*urgeButton);
    EXPECT_FALSE(page->header()->isRefreshing());
    driver.drain();
    auto urges = transport->requestsTo("OrderServer/OrderFlow/ExpeditePay");
    ASSERT_EQ(urges.size(), 1u);
    EXPECT_EQ(pageFields(urges[0]), (std::vector<std::string> { "token", "orderno" }));
    EXPECT_EQ(urges[0].field("orderno"), stringOrEmpty(urgedRow->paymentModel->orderNo));
    // Data is an empty string here, and the reply's Message is shown.
    EXPECT_EQ(alertText(), "已提醒买家付款");
    EXPECT_EQ(page->dataSource.size(), 2u);
    closeAlerts();

    transport->setReply(kList, ScriptedReply::text(listReply(1, 1)));
    driver.tapText("待品牌商发货");
    driver.drain();
    transport->setReply("OrderServer/OrderFlow/Expedite", ScriptedReply::text(okReply("{}")));
    driver.tapText("催发货");
    driver.drain();
    auto ships = transport->requestsTo("OrderServer/OrderFlow/Expedite");
    ASSERT_EQ(ships.size(), 1u);
    EXPECT_EQ(pageFields(ships[0]), (std::vector<std::string> { "token", "suborderno" }));
    // This tab's list came from listReply(1, 1), so its one row is order 1.
    EXPECT_EQ(ships[0].field("suborderno"), "S20261213001");
    EXPECT_FALSE(driver.topAlert()); // a non-text Data shows nothing
}

TEST_F(SellerMySellersVCTest, ARowOpensItsOrderAndLogisticsOpenOnlyWebAddresses)
{
    open(listReply(1, 1));
    page->didSelectRowAtIndexPath(*page->tableView(), { 0, 0 });
    driver.advance(1);
    auto detail = std::dynamic_pointer_cast<OrderDetailVC>(driver.topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(stringOrEmpty(detail->orderModel->orderNo), "S20261213001");
    detail->clickBackBtnDown();
    driver.advance(1);
    // The detail page's own load is not answered here; its failure alert is closed before going on.
    while (driver.topAlert()) {
        driver.tapAlertButton(0);
        driver.advance(1);
    }

    // Two rows: order 1 with a web address, and a bare order whose address uses the javascript:
    // scheme.
    transport->setReply(kList, ScriptedReply::text(okReply("[" + orderJson(1) + ","
        + R"X({"orderNo":"S9","orderStatusUrl":"javascript:alert(1)"}])X", R"(,"TotalCount":2)")));
    driver.tapText("已完成");
    driver.drain();
    auto buttons = buttonsTitled("查看物流");
    ASSERT_EQ(buttons.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        auto row = cellOf<WaitBuyerGetGoodsCell>(*buttons[i]);
        ASSERT_TRUE(row);
        std::string address = stringOrEmpty(row->buyerGetGoodsModel->orderStatusUrl);
        driver.tap(*buttons[i]);
        driver.advance(1);
        auto logistics = std::dynamic_pointer_cast<LogisticsDetailVC>(driver.topPage());
        ASSERT_TRUE(logistics);
        // The logistics page receives the address either way, but its web view is expected to load
        // it only when it starts with https:.
        EXPECT_EQ(logistics->urlStr, address);
        if (address.starts_with("https:"))
            EXPECT_EQ(logistics->webView()->loadedAddresses(), std::vector<std::string> { address });
        else
            EXPECT_TRUE(logistics->webView()->loadedAddresses().empty());
        logistics->clickBackBtnDown();
        driver.advance(1);
    }
}

TEST_F(SellerMySellersVCTest, FailedRepliesEndThePullsKeepTheRowsAndSayWhy)
{
    auto cases = transportFailures(kNetworkPoorTextAlt);
    cases.push_back({ "not JSON", ScriptedReply::text("<html>502</html>", "text/html"), 0, kNetworkPoorTextAlt });
    // Code 1000 with null Data shows the Message, while the object Data case and an expired
    // session show no alert.
    cases.push_back({ "text Data", ScriptedReply::text(R"({"ResultCode":1000,"Message":"暂无权限","Data":null})"), 0, "暂无权限" });
    cases.push_back({ "object Data", ScriptedReply::text(okReply("{}")), 0, nullptr });
    // A reply with none of the expected keys is treated like a network failure.
    cases.push_back({ "missing keys", ScriptedReply::text("{}"), 0, kNetworkPoorTextAlt });
    cases.push_back({ "refusal", ScriptedReply::text(refusal("系统维护中")), 0, "系统维护中" });
    cases.push_back({ "session expired", ScriptedReply::text(refusal("请重新登录", 1009)), 0, nullptr });
    // Each case opens a fresh page with 10 of 30 rows and fails the footer pull for page 2.
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        open(listReply(10, 30));
        transport->clearRequests();
        transport->setReply(kList, failure.reply);
        page->fooder()->beginRefreshing();
        driver.drain();
        driver.advance(failure.wait);
        EXPECT_FALSE(page->fooder()->isRefreshing());
        EXPECT_FALSE(page->header()->isRefreshing());
        EXPECT_EQ(page->dataSource.size(), 10u);
        // pageIndex stays at 1 after every failure, so the next pull asks for page 2 again.
        EXPECT_EQ(page->pageIndex, 1);
        EXPECT_EQ(alertText(), failure.alert ? failure.alert : "");
        if (std::string(failure.name) == "session expired") {
            auto names = driver.postedNotificationNames();
            ASSERT_GE(names.size(), 2u);
            EXPECT_EQ(names[names.size() - 2], "GETSESSION");
            EXPECT_EQ(names.back(), "HUD_HIDDEN_NOTIFICATION");
        }
        closeAlerts();
        // The page and the window's root are released and the driver drained, so the next case
        // starts from a new page only.
        page.reset();
        window->setRootViewController(nullptr);
        driver.drain();
    }
}

TEST_F(SellerMySellersVCTest, RowsStackTheirBandsAndShowMissingValuesAsNothing)
{
    // A numeric orderNo, a text price, and no quantity, picture or status address.
    open(okReply(R"([{"orderNo":12345,"product":"小米","productPrice":"面议"}])", R"(,"TotalCount":1)"));
    auto cell = std::dynamic_pointer_cast<WaitBuyerspaymentCell>(page->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->sellersHeadView->frame().height, 10);
    EXPECT_EQ(cell->sellersMiddleView->frame().height, 80);
    EXPECT_EQ(cell->sellersFootView->frame().height, 69);
    // The divider sits on the middle band's last half unit, 80 − 0.5 = 79.5.
    EXPECT_EQ(cell->sellersMiddleView->viewWithTag(OrderBaseCell::kLineTag)->frame().y, 79.5);
    // The text price is shown as sent inside the price template, and the missing quantity is shown
    // as 0.
    EXPECT_TRUE(driver.viewWithText("单价：￥面议元"));
    EXPECT_TRUE(driver.viewWithText("数量：0"));
    auto picture = std::dynamic_pointer_cast<ImageView>(cell->sellersMiddleView->viewWithTag(OrderBaseCell::kImageTag));
    // Without a productImage, the picture view still holds an image.
    EXPECT_TRUE(picture->image());

    struct Bands {
        const char* tab;
        double head, middle, foot;
    };
    // Completed and return rows use different head and foot heights around the same 80-high middle
    // band.
    for (const Bands& bands : { Bands { "已完成", 32, 80, 42 }, Bands { "退货信息", 35, 80, 32 } }) {
        SCOPED_TRACE(bands.tab);
        transport->setReply(kList, ScriptedReply::text(listReply(1, 1)));
        driver.tapText(bands.tab);
        driver.drain();
        auto row = std::dynamic_pointer_cast<OrderBaseCell>(page->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->sellersHeadView->frame().height, bands.head);
        EXPECT_EQ(row->sellersMiddleView->frame().height, bands.middle);
        EXPECT_EQ(row->sellersFootView->frame().height, bands.foot);
    }
    // The order number line of listReply's first order is visible after the tab changes.
    EXPECT_TRUE(driver.viewWithText("订单号：S20261213001"));
}

TEST_F(SellerMySellersVCTest, ARowWithoutADelegateIgnoresItsButton)
{
    auto cell = std::make_shared<WaitBuyerspaymentCell>(TableViewCellStyle::Default, WaitBuyerspaymentCell::kIdentifier);
    cell->setPaymentModel(WaitBuyersPayMentModle::orderModelWithDic(Value::object({ { "orderNo", "A1" } })));
    // With no delegate set, the pay action must send no request.
    cell->pleasePayActon();
    EXPECT_EQ(transport->requestCount(), 0u);
}

}
