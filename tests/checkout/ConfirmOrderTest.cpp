#include "checkout_fixture.h"

#include "checkout/ChoseAddrViewController.h"
#include "checkout/ConfirmOrderCells.h"
#include "checkout/ConfirmOrderViewController.h"
#include "checkout/PayDispatcher.h"
#include "checkout/ShippingAddress.h"
#include "core/InfoWebViewController.h"
#include "core/XLPlaceHoldTextView.h"
#include "platform/testing/text_input_driver.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/vendors/alipay_client.h"
#include "platform/vendors/unionpay_plugin.h"
#include "wallet/CouponsViewController.h"

using namespace checkout_test;
using platform::ScriptedReply;
using platform::Value;
namespace TextInputDriver = platform::TextInputDriver;

namespace {

// Path of the commit request. Tests both script its reply and count the requests sent to it.
const char* const kCommit = "OrderServer/Order/CommitOrder";

// Builds the commit reply's Data for an order that still needs paying: status "1", the given
// channel code, and payAmount in fen (9280 by default, shown by the pay pages as 92.80). Its tn
// field is the one the UnionPay tests answer under "/unionpay/tn".
Value commitData(int payment, std::int64_t payAmount = 9280)
{
    return Value::object({ { "status", "1" }, { "payment", payment }, { "payAmount", payAmount },
        { "payOrdeNo", "P20151201000123" }, { "payReamrk", "春季新款连衣裙 玫红 M ×2" }, { "payTitle", "小贝的店订单" },
        { "backUrl", "http://127.0.0.1:18080/pay/notify" }, { "isBeforeJump", "0" }, { "beforeJumpUrl", "" },
        { "isPaySuccessJump", "0" }, { "paySuccessJumpUrl", "" }, { "tn", "http://127.0.0.1:18080/unionpay/tn" },
        { "frontUrl", "http://127.0.0.1:18080/cashier/pay.html" } });
}

class ConfirmOrderTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        transport->setReply("StoreServer/Store/GainBook",
            ScriptedReply::text(reply(Value::array({ address("501", "1"), address("502", "0", "李娜") }))));
        transport->setReply("PayServer/ZorbPay/GetCurrentZorbBalance", ScriptedReply::text(reply("120.50")));
        transport->setReply("TuneoDouServer/TuneoDou/GetSumary", ScriptedReply::text(reply(Value::object({ { "Total", "2500" } }))));
        // By default the commit is accepted and asks for payment through channel 14. Tests that
        // need another answer replace this reply.
        transport->setReply(kCommit, ScriptedReply::text(reply(commitData(14), 1000, "下单成功")));
        // The requests made after a payment get an answer, so the pay pages have something to
        // read.
        transport->setReply("PayServer/Pay/PayCallBack", ScriptedReply::text(reply("")));
        transport->setReply("OrderServer/Order/GainOrder", ScriptedReply::text(reply(Value::object())));
    }

    // Keeps the page in page and builds its goods data before the push. The drain finishes the
    // start-up requests and their replies before the test acts.
    void open(std::shared_ptr<ConfirmOrderViewController> confirm)
    {
        page = std::move(confirm);
        page->initCommodityInfo();
        nav = show(std::make_shared<StartPage>());
        nav->pushViewController(page, false);
        driver.drain();
    }

    // Builds a single-goods order (type 0) from commodity(); sku picks the option and count the
    // quantity.
    void openWithCommodity(int sku = 30011, int count = 2)
    {
        auto confirm = std::make_shared<ConfirmOrderViewController>();
        confirm->m_nType = 0;
        confirm->m_commInfo = Value::array({ commodity() });
        confirm->m_nColorAndSizeId = sku;
        confirm->m_numToBuy = count;
        open(confirm);
    }

    // Builds a cart order (type 1). totalFen is the goods sum in fen, set as given and not summed
    // from the lines.
    void openWithCart(Value lines, std::int64_t totalFen)
    {
        auto confirm = std::make_shared<ConfirmOrderViewController>();
        confirm->m_nType = 1;
        confirm->m_shoppingcartArr = std::move(lines);
        confirm->m_shoppingcarTotalPrice = totalFen;
        open(confirm);
    }

    // Gives a null Value when fewer than index + 1 commits were sent, or when orderdata is missing
    // or not JSON. A missing commit then shows up as a failed comparison.
    Value sentOrder(std::size_t index = 0)
    {
        auto commits = transport->requestsTo(kCommit);
        if (commits.size() <= index)
            return Value();
        return Value::parse(commits[index].field("orderdata").value_or("")).value_or(Value());
    }

    std::shared_ptr<ConfirmOrderViewController> page;
    std::shared_ptr<platform::NavigationController> nav;
};

// Builds a cart line with skuid 7, quantity 1, no gifts and type "1". Goods id, warehouse, postage
// and price vary for the postage and order-line tests.
Value cartLine(const char* goods, const char* warehouse, const char* postage, const char* price = "10.00")
{
    return Value::object({ { "goodsid", goods }, { "skuid", "7" }, { "currentPrice", price }, { "goodsnum", "1" },
        { "fromtype", "" }, { "fromid", "" }, { "warehouse_id", warehouse }, { "postage", postage },
        { "Gifts", Value::array() }, { "img_url", "" }, { "title", "商品" }, { "type", "1" } });
}

}

TEST_F(ConfirmOrderTest, StartUpFetchesTheAddressThenTheCoinsThenTheBeans)
{
    openWithCommodity();

    std::vector<std::string> paths;
    // Keeps the last path segment of each request, so the check reads GainBook, then the balance,
    // then the summary, in the order they were sent.
    for (const auto& request : transport->requests())
        paths.push_back(request.path.substr(request.path.rfind('/') + 1));
    EXPECT_EQ(paths, (std::vector<std::string> { "GainBook", "GetCurrentZorbBalance", "GetSumary" }));
    EXPECT_EQ(transport->requests()[0].field("token"), "TOKEN1");
    auto cached = shipping_address::cachedDefault();
    ASSERT_TRUE(cached);
    EXPECT_EQ(shipping_address::idOf(*cached), "501");
    EXPECT_EQ(page->m_kelvabiStr, "120.50");
    EXPECT_EQ(page->m_tuneodouStr, "2500");
    // 2 × 59.90 = 119.80, plus the ¥8 postage named in the total label, gives 127.80.
    EXPECT_EQ(page->amountLabel()->text(), "¥127.80");
    EXPECT_EQ(page->totalLabel()->text(), "实付款（含运费¥8）:");
    // viewWithText matches a whole text: the street on its own is in no view, because the shown
    // line joins region and street.
    EXPECT_TRUE(driver.viewWithText("东四北大街107号") == nullptr) << "the address line joins region and street";
    EXPECT_TRUE(driver.viewWithText("北京市市辖区东城区东四北大街107号"));
    EXPECT_TRUE(driver.viewWithText("单价:59.90"));
    EXPECT_TRUE(driver.viewWithText("颜色:玫红"));
    EXPECT_TRUE(driver.viewWithText("尺码:M"));
}

TEST_F(ConfirmOrderTest, SampleOrderIsSentWithItsDeductionsAndEndsOnTheSuccessPage)
{
    // With a default cached, the page skips the address-book request.
    shipping_address::storeDefault(address("501", "1"));
    openWithCommodity();
    EXPECT_TRUE(transport->requestsTo("StoreServer/Store/GainBook").empty()) << "the cached default is used";

    // Selects a 20 coupon, ticks all three deduction boxes, and enters 10 coins and 500 beans.
    // Channel 5004 then sets the page's payment type m_nPayment to 3.
    page->selectedCoupons("CP20", "满100减20", "20");
    page->btnSelectOtherPayment(5000);
    page->btnSelectOtherPayment(5001);
    page->btnSelectOtherPayment(5002);
    TextInputDriver::type(*page->KelvaField, "10");
    TextInputDriver::type(*page->TuneoField, "500");
    page->btnSelectPayment(5004);
    EXPECT_EQ(page->m_nPayment, 3);
    page->IAmSure();
    driver.drain();

    Value order = sentOrder();
    ASSERT_TRUE(order.isObject());
    EXPECT_EQ(order["payment"], Value("14"));
    EXPECT_EQ(order["orderType"], Value("0"));
    EXPECT_EQ(order["payContactName"], Value("小贝的店"));
    EXPECT_EQ(order["payContactTel"], Value("13800138000"));
    EXPECT_EQ(order["invoice"], Value(""));
    // Deductions are listed in the order coins (paytype 3), beans (4), coupon (2). Typed amounts
    // are sent with two decimals; the coupon carries its code with favAccount "0".
    EXPECT_EQ(order["payways"], Value::array({
        Value::object({ { "cardno", "" }, { "paytype", "3" }, { "favAccount", "10.00" } }),
        Value::object({ { "cardno", "" }, { "paytype", "4" }, { "favAccount", "500.00" } }),
        Value::object({ { "cardno", "CP20" }, { "paytype", "2" }, { "favAccount", "0" } }),
    }));
    EXPECT_EQ(order["orderProduct"], Value::array({ Value::object({ { "productid", "2001" }, { "skuid", "30011" },
        { "unitprice", "59.90" }, { "quantum", "2" }, { "storeid", "88" }, { "activityid", "0" }, { "orderStyleid", "0" } }) }));
    EXPECT_EQ(order["deliveryInfo"]["Provice"], Value("北京市"));
    // The order text must go out on a single line, with no CR or LF.
    std::string text = transport->requestsTo(kCommit)[0].field("orderdata").value_or("");
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);

    // Alipay answers, and a second announcement of the same payment (the address route) opens nothing more.
    ASSERT_EQ(platform::AlipayClient::shared().payCalls().size(), 1u);
    EXPECT_NE(platform::AlipayClient::shared().payCalls()[0].orderString.find("total_fee=\"92.80\""), std::string::npos);
    // Alipay answers with "9000". The engine's second jump_successed below must not push a second
    // success page.
    platform::AlipayClient::shared().completeOldest(platform::AlipayClient::resultDictionary("9000"));
    driver.advance(1.0);
    driver.drain();
    VornPayEngine::sharePayEngine().jump_successed();
    driver.advance(1);
    // The stack ends with the goods page, the confirm page and a single success page.
    EXPECT_EQ(driver.navigationClassNames(),
        (std::vector<std::string> { "S_CommodityDetailVC", "ConfirmOrderViewController", "PaySuccessedViewController" }));
    EXPECT_TRUE(driver.viewWithText("¥92.80"));
    EXPECT_TRUE(driver.viewWithText("订单号:P20151201000123"));
    EXPECT_TRUE(driver.viewWithText("王小贝"));
}

TEST_F(ConfirmOrderTest, OrderLinesFollowTheChosenOptionOrTheCart)
{
    struct Case {
        const char* what;
        int sku;
        const char* skuid;
        const char* unitprice;
    };
    // With no option (0), skuid "0" is sent with the goods price. Option 30012 has its own price.
    // An unknown 999 is sent as given, with an empty unit price.
    for (const auto& c : std::vector<Case> { { "no option", 0, "0", "59.90" }, { "second option", 30012, "30012", "62.90" },
             { "unknown option", 999, "999", "" } }) {
        SCOPED_TRACE(c.what);
        auto confirm = std::make_shared<ConfirmOrderViewController>();
        confirm->m_commInfo = Value::array({ commodity() });
        confirm->m_nColorAndSizeId = c.sku;
        confirm->m_numToBuy = 1;
        confirm->initCommodityInfo();
        // initCommodityInfo alone builds the order lines, so orderDataText can be read without
        // pushing the page.
        Value lines = Value::parse(confirm->orderDataText()).value_or(Value())["orderProduct"];
        EXPECT_EQ(lines[0]["skuid"], Value(c.skuid));
        EXPECT_EQ(lines[0]["unitprice"], Value(c.unitprice));
    }

    auto cart = std::make_shared<ConfirmOrderViewController>();
    cart->m_nType = 1;
    // A line with fromid and fromtype sends them as activityid and orderStyleid; a line with both
    // empty sends "0" for each.
    Value second = cartLine("3002", "A", "5");
    second.set("fromid", "77");
    second.set("fromtype", "2");
    cart->m_shoppingcartArr = Value::array({ cartLine("3001", "A", "5"), second });
    cart->initCommodityInfo();
    Value lines = Value::parse(cart->orderDataText()).value_or(Value())["orderProduct"];
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["productid"], Value("3001"));
    EXPECT_EQ(lines[0]["activityid"], Value("0"));
    EXPECT_EQ(lines[0]["orderStyleid"], Value("0"));
    EXPECT_EQ(lines[1]["activityid"], Value("77"));
    EXPECT_EQ(lines[1]["orderStyleid"], Value("2"));
}

TEST_F(ConfirmOrderTest, CartPostageIsTheLargestOfEachWarehouseAndTotalsStayExact)
{
    // Type "2" marks a gift line in warehouse B; its 99.00 price is not shown.
    Value gift = cartLine("3003", "B", "6", "99.00");
    gift.set("type", "2");
    openWithCart(Value::array({ cartLine("3001", "A", "5"), cartLine("3002", "A", "8"), gift }), 123456789);
    // Each warehouse's postage is its largest line postage. A has 5 and 8, so 8; B has 6. 8 + 6 =
    // 14 yuan = 1400 fen.
    EXPECT_EQ(page->m_postage, 1400);
    EXPECT_EQ(page->totalLabel()->text(), "实付款（含运费¥14）:");
    // 123456789 fen is 1234567.89; adding 14 postage gives 1234581.89, printed to the fen.
    EXPECT_EQ(page->amountLabel()->text(), "¥1234581.89");
    auto row = std::dynamic_pointer_cast<ProductCell>(
        page->cellForRowAtIndexPath(*page->tableView(), platform::IndexPath::forRow(2, 3)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->priceL->text(), "单价:0.00") << "a gift line shows no price";
}

TEST_F(ConfirmOrderTest, AChannelIsNeededUnlessTheDeductionsCoverTheTotal)
{
    // The balances are large enough that no case is refused for lack of coins or beans.
    transport->setReply("PayServer/ZorbPay/GetCurrentZorbBalance", ScriptedReply::text(reply("1000")));
    transport->setReply("TuneoDouServer/TuneoDou/GetSumary", ScriptedReply::text(reply(Value::object({ { "Total", "100000" } }))));
    struct Case {
        const char* what;
        const char* coins;
        const char* beans;
        const char* coupon;
        bool needsChannel;
    };
    // The goods total is 50.00 with its postage.
    for (const auto& c : std::vector<Case> { { "coins and beans: only the beans count", "60", "100", "", true },
             { "coins alone", "60", "", "", false }, { "coupon covering exactly", "", "", "50", false },
             { "coupon short by a fen", "", "", "49.99", true },
             { "coins and a coupon with half a yuan covering exactly", "39.5", "", "10.5", false },
             { "coins and a coupon with half a yuan short by a fen", "39.49", "", "10.5", true } }) {
        SCOPED_TRACE(c.what);
        // Alerts and captured requests are cleared, so each case reads only its own.
        platform::AlertView::resetForTests();
        transport->clearRequests();
        Value item = commodity();
        // 42.00 plus the ¥8 postage gives the 50.00 total.
        item.set("SellPrice", "42.00");
        auto confirm = std::make_shared<ConfirmOrderViewController>();
        confirm->m_commInfo = Value::array({ item });
        confirm->m_numToBuy = 1;
        // The default is stored before open, so the page shows an address without asking for the
        // book.
        shipping_address::storeDefault(address("501", "1"));
        open(confirm);
        if (*c.coins) {
            page->btnSelectOtherPayment(5001);
            TextInputDriver::type(*page->KelvaField, c.coins);
        }
        if (*c.beans) {
            page->btnSelectOtherPayment(5002);
            TextInputDriver::type(*page->TuneoField, c.beans);
        }
        if (*c.coupon) {
            page->selectedCoupons("CP", "券", c.coupon);
            page->btnSelectOtherPayment(5000);
        }
        page->IAmSure();
        driver.drain();
        // Without full cover, the commit is refused with the choose-a-channel alert and nothing is
        // sent. With full cover, it goes out with payment "0".
        if (c.needsChannel) {
            EXPECT_EQ(alertMessage(), "请选择支付方式");
            EXPECT_TRUE(transport->requestsTo(kCommit).empty());
        } else {
            EXPECT_EQ(sentOrder()["payment"], Value("0")) << alertMessage();
        }
    }
}

TEST_F(ConfirmOrderTest, AmountEntriesJudgeTheWholeResultingText)
{
    struct Case {
        const char* current;
        std::size_t at;
        const char* inserted;
        const char* refusal; // "" when accepted
    };
    // Refused: "05" as a bad format, "1.." as a second point, and "1.234" or a pasted "0.999" as
    // too many decimals. Accepted: "312" (3 inserted before "12"), "0.5", and an empty insert.
    for (const auto& c : std::vector<Case> {
             { "", 0, ".", "亲，第一个数字不能为小数点" },
             { "0", 1, "5", "亲，您输入的格式不正确" },
             { "1.", 2, ".", "亲，您已经输入过小数点了" },
             { "1.23", 4, "4", "亲，您最多输入两位小数" },
             { "", 0, "a", "亲，您输入的格式不正确" },
             { "", 0, "0.999", "亲，您最多输入两位小数" },
             { "12", 0, "3", "" },
             { "0", 1, ".5", "" },
             { "12.5", 4, "", "" },
         }) {
        SCOPED_TRACE(std::string(c.current) + " + " + c.inserted);
        // Gives nullopt when the text is accepted, else the refusal message. The range is an
        // insertion point of length 0.
        auto refusal = ConfirmOrderViewController::amountEntryRefusal(c.current, platform::TextRange { c.at, 0 }, c.inserted);
        EXPECT_EQ(refusal.value_or(""), c.refusal);
    }
}

TEST_F(ConfirmOrderTest, EntriesAboveTheBalanceAreRefusedAtDoneAndAtCommit)
{
    // When the summary request fails, the bean balance drops to "0".
    transport->setReply("TuneoDouServer/TuneoDou/GetSumary", ScriptedReply::withStatus(500));
    shipping_address::storeDefault(address("501", "1"));
    openWithCommodity();
    // Clears the alerts opened during start-up.
    platform::AlertView::resetForTests();
    EXPECT_EQ(page->m_tuneodouStr, "0") << "a failed summary leaves no beans";

    page->btnSelectOtherPayment(5002);
    TextInputDriver::type(*page->TuneoField, "1");
    // Done checks the entry against the balance: 1 bean against a balance of 0 is refused, the
    // field is emptied and the bean box unticked.
    page->clickDoneAction();
    EXPECT_EQ(alertMessage(), "亲，您的Tuneo豆可用余额不足,请重新输入");
    EXPECT_EQ(page->TuneoField->text(), "");
    EXPECT_FALSE(page->m_isTuneoDouSelected);

    platform::AlertView::resetForTests();
    page->btnSelectOtherPayment(5001);
    // 120.51 is one fen over the 120.50 balance. The commit catches it, empties the field and
    // sends nothing.
    TextInputDriver::type(*page->KelvaField, "120.51");
    page->btnSelectPayment(5004);
    page->IAmSure();
    driver.drain();
    EXPECT_EQ(alertMessage(), "亲，您的Kelva币可用余额不足,请重新输入");
    EXPECT_EQ(page->KelvaField->text(), "");
    EXPECT_TRUE(transport->requestsTo(kCommit).empty());
}

TEST_F(ConfirmOrderTest, SecondTapWhileCommittingSendsNothing)
{
    // The commit never answers, so the second tap lands while the first is still in flight.
    transport->setReply(kCommit, ScriptedReply::stall());
    shipping_address::storeDefault(address("501", "1"));
    openWithCommodity();
    page->btnSelectPayment(5004);
    driver.tap(*page->commitButton());
    driver.tap(*page->commitButton());
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kCommit).size(), 1u);
}

TEST_F(ConfirmOrderTest, InvoiceTitleIsSentOnlyWhileTheOrdinaryInvoiceIsChosen)
{
    shipping_address::storeDefault(address("501", "1"));
    openWithCommodity();
    page->btnSelectPayment(5004);
    // Every commit fails from here on, so the page stays and takes the next commit; the three
    // commits are read back as sentOrder(0), (1) and (2).
    transport->setReply(kCommit, ScriptedReply::withStatus(500));

    page->btnSelectOrdinary();
    ASSERT_TRUE(page->invoiceTitleField());
    TextInputDriver::type(*page->invoiceTitleField(), "贝贝商贸");
    page->IAmSure();
    driver.drain();
    EXPECT_EQ(sentOrder(0)["invoice"], Value("贝贝商贸"));

    // A second tap unticks the ordinary invoice and removes its title field.
    page->btnSelectOrdinary();
    EXPECT_FALSE(page->invoiceTitleField());
    page->IAmSure();
    driver.drain();
    EXPECT_EQ(sentOrder(1)["invoice"], Value("")) << "a withdrawn invoice asks for none";

    // Ordinary, then VAT, sets invoice type 2, and no title is sent.
    page->btnSelectOrdinary();
    page->btnSelectVAT();
    EXPECT_EQ(page->m_invoiceType, 2);
    page->IAmSure();
    driver.drain();
    EXPECT_EQ(sentOrder(2)["invoice"], Value(""));
}

TEST_F(ConfirmOrderTest, WithoutAnyAddressThePageAsksForOne)
{
    transport->setReply("StoreServer/Store/GainBook", ScriptedReply::text(reply(Value::array())));
    openWithCommodity();
    // With no address, the list is hidden, the amount shows "0.00" and commit stays disabled at
    // alpha 0.8.
    EXPECT_TRUE(page->tableView()->isHidden());
    EXPECT_EQ(page->amountLabel()->text(), "0.00");
    EXPECT_FALSE(page->commitButton()->isEnabled());
    EXPECT_DOUBLE_EQ(page->commitButton()->alpha(), 0.8);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->tag(), ConfirmOrderViewController::kNoAddressAlertTag);
    EXPECT_EQ(alertMessage(), "您还没有设置收货地址，请点击这里设置！");

    // Button 1 of the no-address alert opens the address editor.
    driver.tapAlertButton(1);
    driver.drain();
    EXPECT_EQ(driver.navigationClassNames().back(), "NewOrEditShippingAddrVC");

    // The editor saves the first address and hands its id back; the page fetches and shows it.
    transport->setReply("StoreServer/Store/GainSingleBook", ScriptedReply::text(reply(address("503", "1", "赵敏"))));
    // Acts as the editor handing back the saved address's id; the page fetches that single
    // address.
    page->choseReceiveAddr("503");
    driver.drain();
    EXPECT_EQ(transport->requestsTo("StoreServer/Store/GainSingleBook").at(0).field("consignee_id"), "503");
    EXPECT_FALSE(page->tableView()->isHidden());
    EXPECT_TRUE(page->commitButton()->isEnabled());
    // Passes if the name is shown or if the page holds it in its address data.
    EXPECT_TRUE(driver.viewWithText("赵敏") || page->m_addrDict["receiveUserName"] == Value("赵敏"));
}

TEST_F(ConfirmOrderTest, NoAddressCancelLeavesThePage)
{
    transport->setReply("StoreServer/Store/GainBook", ScriptedReply::text(reply(Value::array())));
    openWithCommodity();
    // Button 0 pops the confirm page and leaves only the goods page.
    driver.tapAlertButton(0);
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames(), std::vector<std::string> { "S_CommodityDetailVC" });
}

TEST_F(ConfirmOrderTest, CommitRepliesChooseTheRoad)
{
    shipping_address::storeDefault(address("501", "1"));

    // Settled without payment: the success page at once, with the order's amount.
    Value settled = commitData(0);
    // Status "3003" settles the order at commit, with no channel call.
    settled.set("status", "3003");
    transport->setReply(kCommit, ScriptedReply::text(reply(settled)));
    openWithCommodity();
    page->btnSelectPayment(5004);
    page->IAmSure();
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames().back(), "PaySuccessedViewController");
    // The amount comes from the reply's payAmount of 9280 fen.
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_payMoney, "92.80");
    EXPECT_TRUE(platform::AlipayClient::shared().payCalls().empty());

    // A web page first: its message, the web page, and nothing paid.
    Value before = commitData(14);
    // With isBeforeJump "1" and a URL, the page shows the reply's message and opens the web page
    // instead of paying.
    before.set("isBeforeJump", "1");
    before.set("beforeJumpUrl", "http://127.0.0.1:18080/activity/before.html");
    transport->setReply(kCommit, ScriptedReply::text(reply(before, 1000, "请先阅读活动说明")));
    openWithCommodity();
    page->btnSelectPayment(5004);
    page->IAmSure();
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames().back(), "InfoWebViewController");
    EXPECT_EQ(alertMessage(), "请先阅读活动说明");
    EXPECT_TRUE(platform::AlipayClient::shared().payCalls().empty());
}

// "isPaySuccessJump": a paid order ends on the web page the server names, with the commit's message, both
// when the commit settles it ("3003") and when a channel pays it; either way the payment is over, and a
// later stray result opens nothing.
TEST_F(ConfirmOrderTest, APaySuccessJumpEndsOnItsWebPageAndEndsThePayment)
{
    shipping_address::storeDefault(address("501", "1"));
    // "3003" settles at commit; "1" needs the Alipay result, which is given below as "9000".
    for (const char* status : { "3003", "1" }) {
        SCOPED_TRACE(status);
        Value jump = commitData(14);
        jump.set("status", status);
        jump.set("isPaySuccessJump", "1");
        jump.set("paySuccessJumpUrl", "http://127.0.0.1:18080/activity/after.html");
        transport->setReply(kCommit, ScriptedReply::text(reply(jump, 1000, "下单成功，去看看活动")));
        platform::AlertView::resetForTests();
        openWithCommodity();
        page->btnSelectPayment(5004);
        page->IAmSure();
        driver.drain();
        if (std::string(status) == "1")
            platform::AlipayClient::shared().completeOldest(platform::AlipayClient::resultDictionary("9000"));
        // 1.5 seconds lets the result handling and the page push finish.
        driver.advance(1.5);
        auto web = std::dynamic_pointer_cast<InfoWebViewController>(driver.topPage());
        ASSERT_TRUE(web);
        EXPECT_EQ(web->bannerUrl, "http://127.0.0.1:18080/activity/after.html");
        EXPECT_EQ(alertMessage(), "下单成功，去看看活动");
        EXPECT_FALSE(UserSqlList::shareUserSqlList().m_bNeedDetailAfterPaied);

        // Back on the confirm page, a stray success announcement must push nothing.
        nav->popViewControllerAnimated(false);
        driver.advance(1);
        VornPayEngine::sharePayEngine().jump_successed();
        driver.advance(1);
        EXPECT_EQ(driver.topPage(), page) << "a stray result is not taken for the payment that ended";
    }
}

// A result that arrives while another page covers the paying page is not lost: the page takes it when it
// is on top again, and only once.
TEST_F(ConfirmOrderTest, AResultWhileThePageIsCoveredIsTakenWhenItComesBack)
{
    shipping_address::storeDefault(address("501", "1"));
    for (const char* code : { "9000", "6001" }) {
        SCOPED_TRACE(code);
        openWithCommodity();
        page->btnSelectPayment(5004);
        page->IAmSure();
        driver.drain();
        // A cover page goes on top after the commit and before the result arrives.
        nav->pushViewController(std::make_shared<StartPage>("Cover"), false);
        driver.drain();
        platform::AlipayClient::shared().completeOldest(platform::AlipayClient::resultDictionary(code));
        driver.advance(1.5);
        // The result is taken (the flag is cleared), yet the cover stays on top.
        EXPECT_FALSE(UserSqlList::shareUserSqlList().m_bNeedDetailAfterPaied);
        EXPECT_EQ(driver.navigationClassNames().back(), "Cover");

        // Uncovering the page lets it act on the stored result: "9000" opens the success page,
        // "6001" the failed page.
        nav->popViewControllerAnimated(false);
        driver.advance(1);
        EXPECT_EQ(driver.navigationClassNames().back(),
            std::string(code) == "9000" ? "PaySuccessedViewController" : "PayFailedViewController");
        platform::AlertView::resetForTests();
        // Returning to the page a second time must not act on the same result again.
        nav->popToViewController(page, false);
        driver.advance(1);
        EXPECT_EQ(driver.topPage(), page) << "taken once";
    }
}

// The UnionPay plug-in's failures and cancellations end the payment on the pay-failed page, reporting nothing.
TEST_F(ConfirmOrderTest, UnionPayFailuresOpenThePayFailedPage)
{
    shipping_address::storeDefault(address("501", "1"));
    transport->setReply(kCommit, ScriptedReply::text(reply(commitData(97))));
    // This path matches the tn field of commitData, from which the page fetches the transaction
    // number as plain text.
    transport->setReply("/unionpay/tn", ScriptedReply::text("TN123", "text/plain"));
    for (const char* result : { "fail", "cancel" }) {
        SCOPED_TRACE(result);
        platform::UPPayPlugin::resetForTests();
        transport->clearRequests();
        openWithCommodity();
        // In these tests 5003 is the UnionPay channel.
        page->btnSelectPayment(5003);
        page->IAmSure();
        driver.drain();
        ASSERT_EQ(platform::UPPayPlugin::startCalls().size(), 1u);
        // Both "fail" and "cancel" end on the failed page, and no PayCallBack is sent.
        platform::UPPayPlugin::finishOldest(result);
        driver.advance(1);
        EXPECT_EQ(driver.navigationClassNames().back(), "PayFailedViewController");
        EXPECT_TRUE(transport->requestsTo("PayServer/Pay/PayCallBack").empty());
        EXPECT_FALSE(UserSqlList::shareUserSqlList().m_bNeedDetailAfterPaied);
        platform::AlertView::resetForTests();
    }
}

// Coming back from the address pages, the page shows the default address as it is now: an edited one
// with its new values, a deleted one as the no-address state.
TEST_F(ConfirmOrderTest, TheAddressIsReadAgainWhenThePageComesBack)
{
    shipping_address::storeDefault(address("501", "1"));
    openWithCommodity();
    EXPECT_TRUE(driver.viewWithText("王小贝"));

    // The default address changes while the choice page covers the confirm page.
    nav->pushViewController(std::make_shared<ChoseAddrViewController>(), false);
    driver.drain();
    // Same id 501 with a new receiver, so the page must read the cache again when it returns.
    shipping_address::storeDefault(address("501", "1", "赵小六"));
    nav->popViewControllerAnimated(false);
    driver.advance(1);
    EXPECT_TRUE(driver.viewWithText("赵小六"));
    EXPECT_FALSE(driver.viewWithText("王小贝"));
    EXPECT_TRUE(page->commitButton()->isEnabled());

    nav->pushViewController(std::make_shared<ChoseAddrViewController>(), false);
    driver.drain();
    // Removing the default puts the page in the no-address state and empties the session's
    // consignee id.
    shipping_address::removeDefault();
    nav->popViewControllerAnimated(false);
    driver.advance(1);
    EXPECT_FALSE(page->commitButton()->isEnabled());
    EXPECT_TRUE(page->tableView()->isHidden());
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_consignee_id.empty());
}

TEST_F(ConfirmOrderTest, FailedPaymentOpensThePayFailedPage)
{
    shipping_address::storeDefault(address("501", "1"));
    openWithCommodity();
    page->btnSelectPayment(5004);
    page->IAmSure();
    driver.drain();
    // With a "6001" result the failed page opens, and it asks GainOrder for the commit's order
    // number.
    platform::AlipayClient::shared().completeOldest(platform::AlipayClient::resultDictionary("6001"));
    driver.advance(1.5);
    EXPECT_EQ(driver.navigationClassNames().back(), "PayFailedViewController");
    EXPECT_TRUE(driver.viewWithText("待付款"));
    EXPECT_EQ(transport->requestsTo("OrderServer/Order/GainOrder").at(0).field("orderNo"), "P20151201000123");
}

TEST_F(ConfirmOrderTest, UnionPayFetchesTheTransactionNumberAndReportsSuccess)
{
    shipping_address::storeDefault(address("501", "1"));
    // A channel-97 reply carries the tn field, which the page fetches before starting the plug-in.
    transport->setReply(kCommit, ScriptedReply::text(reply(commitData(97))));
    transport->setReply("/unionpay/tn", ScriptedReply::text("TN123", "text/plain"));
    openWithCommodity();
    page->btnSelectPayment(5003);
    page->IAmSure();
    driver.drain();
    ASSERT_EQ(platform::UPPayPlugin::startCalls().size(), 1u);
    EXPECT_EQ(platform::UPPayPlugin::startCalls()[0].transactionNumber, "TN123");
    // The fetched text goes to the plug-in unchanged, and the wait alert is closed before the
    // plug-in starts.
    EXPECT_EQ(platform::UPPayPlugin::startCalls()[0].mode, "00");
    EXPECT_FALSE(page->dispatcher().alert()) << "the wait alert is closed";

    // On "success", one PayCallBack with trade_status "1" and the order number, without the token,
    // precedes the success page.
    platform::UPPayPlugin::finishOldest("success");
    driver.advance(1);
    auto callbacks = transport->requestsTo("PayServer/Pay/PayCallBack");
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].field("trade_status"), "1");
    EXPECT_EQ(callbacks[0].field("payOrdeNo"), "P20151201000123");
    EXPECT_FALSE(callbacks[0].field("token")) << "the callback carries the hand-over only";
    EXPECT_EQ(driver.navigationClassNames().back(), "PaySuccessedViewController");
}

TEST_F(ConfirmOrderTest, UnionPayFetchFailuresShowNetworkError)
{
    shipping_address::storeDefault(address("501", "1"));
    transport->setReply(kCommit, ScriptedReply::text(reply(commitData(97))));
    // A 404 or no connection shows the network alert. An empty body starts nothing and leaves no
    // alert open.
    for (auto [what, answer, alert] : std::vector<std::tuple<const char*, ScriptedReply, const char*>> {
             { "404", ScriptedReply::withStatus(404), "网络错误" },
             { "no connection", ScriptedReply::noConnection(), "网络错误" },
             { "empty body", ScriptedReply::text("", "text/plain"), "" } }) {
        SCOPED_TRACE(what);
        platform::AlertView::resetForTests();
        platform::UPPayPlugin::resetForTests();
        transport->setReply("/unionpay/tn", answer);
        openWithCommodity();
        page->btnSelectPayment(5003);
        page->IAmSure();
        driver.drain();
        EXPECT_TRUE(platform::UPPayPlugin::startCalls().empty());
        if (*alert) {
            EXPECT_EQ(alertMessage(), alert);
        } else {
            EXPECT_FALSE(page->dispatcher().alert());
        }
    }
}

TEST_F(ConfirmOrderTest, CommitFailuresLeaveThePageUsable)
{
    shipping_address::storeDefault(address("501", "1"));
    struct Case {
        const char* what;
        ScriptedReply answer;
        const char* alert;
    };
    // Transport failures, non-JSON text and a refusal without text all end in the same network
    // alert. A refusal with text shows that text. Code 1009 and malformed Data have no alert
    // checked.
    std::vector<Case> cases {
        { "not JSON", ScriptedReply::text("<html>502</html>"), "您的网络好像不太给力哦～" },
        { "refused", ScriptedReply::text(reply("", 3001, "库存不足")), "库存不足" },
        { "refused without text", ScriptedReply::text(reply("", 3001, "")), "您的网络好像不太给力哦～" },
        { "HTTP 500", ScriptedReply::withStatus(500), "您的网络好像不太给力哦～" },
        { "no connection", ScriptedReply::noConnection(), "您的网络好像不太给力哦～" },
        { "time-out", ScriptedReply::failure(platform::HttpError::timedOut()), "您的网络好像不太给力哦～" },
        { "session expired", ScriptedReply::text(reply("", 1009)), "" },
        { "Data of the wrong kind", ScriptedReply::text(reply("ok")), "" },
        { "Data without keys", ScriptedReply::text(reply(Value::object())), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::AlertView::resetForTests();
        transport->setReply(kCommit, c.answer);
        openWithCommodity();
        // Recording starts here, so notifications from start-up are not counted.
        driver.recordNotifications();
        page->btnSelectPayment(5004);
        page->IAmSure();
        // 31 seconds pass, so every failure, the time-out included, has run its course.
        driver.advance(31);
        auto names = driver.postedNotificationNames();
        // Each failure must post the hide-indicator notification.
        EXPECT_NE(std::find(names.begin(), names.end(), "HUD_HIDDEN_NOTIFICATION"), names.end()) << "no indicator is left";
        if (*c.alert) {
            EXPECT_EQ(alertMessage(), c.alert);
        }
        EXPECT_TRUE(platform::AlipayClient::shared().payCalls().empty());
        // The page takes a new commit.
        std::size_t before = transport->requestsTo(kCommit).size();
        page->IAmSure();
        driver.drain();
        EXPECT_EQ(transport->requestsTo(kCommit).size(), before + 1);
    }
}

TEST_F(ConfirmOrderTest, TheCouponPickerOpensForTheOrdersGoodsAndItsChoiceFillsTheCouponRow)
{
    transport->setReply("CouponServer/Coupon/GainProductForCoupon", ScriptedReply::text(reply(Value::array({
        Value::object({ { "couponCode", "CP105" }, { "couponTitle", "满50减10.5" }, { "amount", "10.5" },
            { "beginTime", "2016-01-01" }, { "endTime", "2016-12-31" }, { "Description", "全场通用" } }) }))));
    shipping_address::storeDefault(address("501", "1"));
    // Two lines of 25.00 with no postage make 50.00 (5000 fen).
    openWithCart(Value::array({ cartLine("2001", "1", "0", "25.00"), cartLine("2002", "1", "0", "25.00") }), 5000);
    // The coupon arrow opens the picker in by-products mode; its request lists the cart's goods
    // ids joined by commas.
    page->btnArrowPayment();
    driver.drain();
    // Waits out the push transition before reading the top page.
    driver.advance(platform::ViewController::transitionDuration);
    auto picker = std::dynamic_pointer_cast<CouponsViewController>(driver.topPage());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->m_isAccordingToProducts);
    EXPECT_EQ(transport->requestsTo("CouponServer/Coupon/GainProductForCoupon").at(0).field("products"), "2001,2002");

    // Tapping the coupon's title picks it and pops back, filling in the page's coupon code and
    // amount.
    ASSERT_TRUE(driver.tapText("满50减10.5").hitView);
    driver.drain();
    driver.advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(driver.topPage(), page);
    EXPECT_EQ(page->m_selectedStr, "CP105");
    EXPECT_EQ(page->m_amount, "10.5");
    EXPECT_TRUE(driver.viewWithText("满50减10.5")) << "the coupon row shows the title";

    // The coupon counts in whole fen: with 39.50 in coins it covers the 50.00 exactly.
    page->btnSelectOtherPayment(5000);
    page->btnSelectOtherPayment(5001);
    TextInputDriver::type(*page->KelvaField, "39.5");
    page->IAmSure();
    driver.drain();
    Value order = sentOrder();
    EXPECT_EQ(order["payment"], Value("0")) << alertMessage();
}

TEST_F(ConfirmOrderTest, TickingTheOrdinaryInvoiceBringsItsTitleFieldIntoSight)
{
    shipping_address::storeDefault(address("501", "1"));
    openWithCommodity();
    // The height comes from the platform screen, so the bound follows the screen the test runs on.
    double screenHeight = platform::Screen::main().bounds().height;
    // Ticking the invoice adds the title field, and the page must scroll it into view.
    page->btnSelectOrdinary();
    driver.advance(1);
    ASSERT_TRUE(page->invoiceTitleField());
    // The whole field lies between the title bar and the bottom bar (50 points high).
    platform::Rect field = platform::TestDriver::frameInWindow(*page->invoiceTitleField());
    // 64 is the title bar's height.
    EXPECT_GE(field.y, 64);
    EXPECT_LE(field.maxY(), screenHeight - 50);
    EXPECT_TRUE(platform::TestDriver::isVisible(*page->invoiceTitleField()));
}
