/*
 * Drives ShoppingCartVC against scripted cart endpoints. open queues a list reply and shows the
 * page, and cell fetches a row's ShoppingCartCell from the table. cartRows supplies goods rows,
 * gifts attached through parentid and a type 3 row. The tests check how gifts fold into their
 * goods row, how the total of the chosen rows is kept in cents and what checkout hands to the
 * confirm order page. They also cover counts changed by buttons or by typing, deleting and
 * clearing, failed list replies, and opening a row's commodity.
 */
#include "commodity_fixture.h"

#include "checkout/ConfirmOrderViewController.h"
#include "commodity/S_CommodityDetailVC.h"
#include "commodity/ShoppingCartVC.h"
#include "platform/testing/text_input_driver.h"
#include "platform/ui/keyboard_manager.h"

#include <gtest/gtest.h>

using namespace platform;
using test_support::okReply;
using test_support::replyText;

namespace {

constexpr const char* kList = "ProductServer/ShopCart/GainCartList";
constexpr const char* kModify = "ProductServer/ShopCart/ModifyPrpductNum";
constexpr const char* kSet = "ProductServer/ShopCart/SetPrpductNum";
constexpr const char* kDelete = "ProductServer/ShopCart/ClearShopCartByProductId";
constexpr const char* kClear = "ProductServer/ShopCart/ClearShopCart";

// Builds one cart row. goodsid is 1000 plus id and skuid is 500 plus id, so row 4 has goodsid 1004
// and skuid 504.
Value row(int id, int type, int parent, const char* price, int count, const char* title = "商品")
{
    return Value::object({ { "id", id }, { "type", type }, { "parentid", parent }, { "goodsid", 1000 + id },
        { "skuid", 500 + id }, { "title", title }, { "img_url", "" }, { "currentPrice", price }, { "goodsnum", count },
        { "color_id", 0 }, { "color_basetitle", "" }, { "color_title", "" }, { "unit_id", 0 }, { "unit_basetitle", "" },
        { "unit_title", "" }, { "fromid", "" }, { "fromtype", "" }, { "warehouse_id", "1" }, { "postage", 8 } });
}

// A goods row with two gifts, a plain goods row, a bundle item and a gift of no row.
Value cartRows()
{
    // Prices for the totals below: row 1 is 19.90 × 2 = 39.80, row 4 is 5 and row 5 is 7.5.
    return Value::array({ row(1, 1, 0, "19.90", 2, "毛巾"), row(2, 2, 1, "0", 1, "护颈枕"), row(3, 2, 1, "0", 1, "枕套"),
        row(4, 1, 0, "5", 1, "马克杯"), row(5, 3, 0, "7.5", 1, "拖鞋"), row(6, 2, 99, "0", 1, "收纳袋") });
}

ScriptedReply listReply(Value rows = cartRows())
{
    return okReply(Value::object({ { "CartList", std::move(rows) } }));
}

class CartPageTest : public test_support::CommodityPageTest {
protected:
    std::shared_ptr<ShoppingCartVC> open(ScriptedReply reply = listReply())
    {
        transport->setReply(kList, std::move(reply));
        auto page = std::make_shared<ShoppingCartVC>();
        show(page);
        settle();
        return page;
    }

    std::shared_ptr<ShoppingCartCell> cell(ShoppingCartVC& page, int index)
    {
        return std::dynamic_pointer_cast<ShoppingCartCell>(page.myTable->cellForRowAtIndexPath({ 0, index }));
    }
};

}

TEST_F(CartPageTest, GiftsFoldIntoTheirGoodsRow)
{
    auto page = open();
    EXPECT_EQ(transport->requestsTo(kList).at(0).fieldNames().back(), "token");
    // Three rows remain: row 1 with gifts 2 and 3 folded in, row 4 and row 5. Gift 6 is dropped
    // because no row has id 99.
    ASSERT_EQ(page->m_carArr.size(), 3u);
    EXPECT_EQ(page->m_carArr[0]["Gifts"].size(), 2u);
    EXPECT_EQ(page->m_carArr[1]["Gifts"].size(), 0u);
    EXPECT_EQ(page->m_carArr[2]["title"], Value("拖鞋"));
    // A row with gifts is 126 high, a plain row 106.
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->myTable, { 0, 0 }), 126);
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->myTable, { 0, 1 }), 106);
    auto first = cell(*page, 0);
    ASSERT_TRUE(first);
    // The gift label shows the first gift's title.
    EXPECT_EQ(first->m_giftL->text(), "护颈枕");
    EXPECT_FALSE(first->m_giftL->isHidden());
    EXPECT_TRUE(cell(*page, 1)->m_giftL->isHidden());
    EXPECT_EQ(first->comPrice->text(), "价格:19.90");
    EXPECT_EQ(first->comNum->text(), "数量:2");
}

TEST_F(CartPageTest, TheTotalOfTheChosenRowsIsExact)
{
    auto page = open();
    // Rows are selected by id: rows 1 and 4 give 39.80 + 5 = 44.80, kept as 4480 cents.
    page->commodityDotPress(true, "1", "501");
    page->commodityDotPress(true, "4", "504");
    EXPECT_EQ(page->m_sumPirceL->text(), "¥44.80");
    EXPECT_EQ(page->m_ftotalPrice, 4480);
    EXPECT_FALSE(page->isSelectAll);
    // Selecting the third and last row turns isSelectAll on; dropping any row turns it off again.
    page->commodityDotPress(true, "5", "505");
    EXPECT_TRUE(page->isSelectAll);
    page->commodityDotPress(false, "5", "505");
    page->commodityDotPress(false, "4", "504");
    EXPECT_EQ(page->m_sumPirceL->text(), "¥39.80");
    EXPECT_FALSE(page->isSelectAll);

    // Select all takes the ids in list order, for 39.80 + 5 + 7.50 = 52.30; a second call clears
    // everything.
    page->selectAllCommodityInCar();
    EXPECT_EQ(page->selectArr, (std::vector<std::string> { "1", "4", "5" }));
    EXPECT_EQ(page->m_sumPirceL->text(), "¥52.30");
    page->selectAllCommodityInCar();
    EXPECT_TRUE(page->selectArr.empty());
    EXPECT_EQ(page->m_sumPirceL->text(), "¥0.00");
}

TEST_F(CartPageTest, CheckoutHandsOverExactlyTheChosenRows)
{
    auto page = open();
    page->IAmSure();
    EXPECT_EQ(alertText(), "亲,您还没有选择要购买的商品哦~");
    EXPECT_EQ(driver.topPage(), page);
    dismissAlerts();

    UserSqlList::shareUserSqlList().m_is_use_default = true;
    // Rows are handed over in list order, 1 before 5, although 5 was chosen first. 39.80 + 7.50
    // gives 4730 cents, and row 1 carries its two gifts.
    page->commodityDotPress(true, "5", "505");
    page->commodityDotPress(true, "1", "501");
    page->IAmSure();
    settle();
    auto order = std::dynamic_pointer_cast<ConfirmOrderViewController>(driver.topPage());
    ASSERT_TRUE(order);
    EXPECT_EQ(order->m_nType, 1);
    EXPECT_EQ(order->m_shoppingcarTotalPrice, 4730);
    ASSERT_EQ(order->m_shoppingcartArr.size(), 2u);
    EXPECT_EQ(order->m_shoppingcartArr[0]["id"], Value(1));
    EXPECT_EQ(order->m_shoppingcartArr[0]["Gifts"].size(), 2u);
    EXPECT_EQ(order->m_shoppingcartArr[1]["id"], Value(5));
    EXPECT_FALSE(UserSqlList::shareUserSqlList().m_is_use_default);

    // Coming back shows the list as it was, without fetching it again.
    driver.navigationController()->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(transport->requestsTo(kList).size(), 1u);
}

TEST_F(CartPageTest, CountsChangeWithTheButtonsAndTheTypedNumber)
{
    auto page = open();
    page->btnEditAction();
    EXPECT_EQ(page->m_editBtn->currentTitle(), "完成");
    EXPECT_FALSE(page->m_clearBtn->isHidden());

    transport->setReply(kModify, listReply());
    auto first = cell(*page, 0);
    EXPECT_FALSE(first->m_bgEdit->isHidden());
    // productId is the row's goodsid, 1001 for row 1.
    first->btnIncreaseAction();
    settle();
    auto sent = transport->requestsTo(kModify);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fieldNames(), (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token", "productId", "type", "Skuid" }));
    EXPECT_EQ(sent[0].field("type"), "add");
    EXPECT_EQ(sent[0].field("productId"), "1001");

    auto second = cell(*page, 1);
    // Row 4 holds a count of 1, so decreasing is refused locally and no request goes out.
    second->btnDecreaseAction();
    EXPECT_EQ(alertText(), "不可以再减少了～");
    EXPECT_EQ(transport->requestsTo(kModify).size(), 1u);
    dismissAlerts();

    // A typed count goes out on Done, as a plain number; refused counts put 1 back.
    transport->setReply(kSet, okReply(""));
    struct Case {
        const char* typed;
        const char* sent;
    };
    // Zero in any spelling is refused and the field reset to 1. Leading zeros are dropped, so "05"
    // goes out as 5.
    for (auto& c : std::vector<Case> { { "0", nullptr }, { "00", nullptr }, { "05", "5" }, { "12", "12" } }) {
        SCOPED_TRACE(c.typed);
        auto target = cell(*page, 1);
        target->delegate = std::weak_ptr<ShoppingCartDelegate>(page);
        ASSERT_TRUE(TextInputDriver::focus(*target->m_buy_numL));
        target->m_buy_numL->setText(c.typed);
        TextInputDriver::pressDone();
        settle();
        if (!c.sent) {
            EXPECT_EQ(alertText(), "输入的数目不合法～");
            EXPECT_EQ(target->m_buy_numL->text(), "1");
            dismissAlerts();
            continue;
        }
        EXPECT_EQ(transport->requestsTo(kSet).back().field("num"), c.sent);
    }
    EXPECT_EQ(transport->requestsTo(kSet).size(), 2u);
    // The last typed count, 12, is stored in the row as text. Selecting row 4 then totals 5 × 12 =
    // 60.00 without any further modify request.
    EXPECT_EQ(page->m_carArr[1]["goodsnum"], Value("12"));
    page->commodityDotPress(true, "4", "504");
    EXPECT_EQ(page->m_sumPirceL->text(), "¥60.00");
    EXPECT_EQ(transport->requestsTo(kModify).size(), 1u);
}

TEST_F(CartPageTest, DeletingAndClearing)
{
    auto page = open();
    page->selectAllCommodityInCar();
    driver.recordNotifications();

    // A delete that fails or is refused keeps all three rows.
    transport->setReply(kDelete, ScriptedReply::noConnection());
    page->deleteShoppingCartByIndex(1);
    settle();
    EXPECT_EQ(alertText(), "您的网络好像不太给力哦～");
    EXPECT_EQ(page->m_carArr.size(), 3u);
    dismissAlerts();

    transport->setReply(kDelete, ScriptedReply::text(replyText("", 2001, "不能删除")));
    page->deleteShoppingCartByIndex(1);
    settle();
    EXPECT_EQ(alertText(), "不能删除");
    dismissAlerts();

    transport->setReply(kDelete, okReply("", "删除成功"));
    // Index 1 is row 4, so 4 is sent as productid.
    page->deleteShoppingCartByIndex(1);
    settle();
    EXPECT_EQ(transport->requestsTo(kDelete).back().field("productid"), "4");
    EXPECT_EQ(alertText(), "删除成功");
    ASSERT_EQ(page->m_carArr.size(), 2u);
    // The deleted row leaves the selection.
    EXPECT_EQ(page->selectArr, (std::vector<std::string> { "1", "5" }));
    EXPECT_EQ(page->m_sumPirceL->text(), "¥47.30");
    auto names = driver.postedNotificationNames();
    // Each of the three delete attempts shows the HUD once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "HUD_SHOW_NOTIFICATION"), 3);
    EXPECT_GE(std::count(names.begin(), names.end(), "HUD_HIDDEN_NOTIFICATION"), 3);
    dismissAlerts();

    // Clear asks first; "取消" sends nothing.
    page->btnclearAction();
    EXPECT_EQ(alertText(), "亲，真的要清空购物车吗？");
    // Button 0 cancels and button 1 confirms.
    driver.tapAlertButton(0);
    settle();
    EXPECT_TRUE(transport->requestsTo(kClear).empty());
    transport->setReply(kClear, okReply("", "购物车已清空"));
    page->btnclearAction();
    driver.tapAlertButton(1);
    settle();
    EXPECT_EQ(transport->requestsTo(kClear).size(), 1u);
    EXPECT_EQ(alertText(), "购物车已清空");
    EXPECT_TRUE(page->m_carArr.empty());
    EXPECT_TRUE(page->selectArr.empty());
    // An emptied cart shows the empty view instead of the table, and checkout refuses again.
    EXPECT_FALSE(page->oneView->isHidden());
    EXPECT_TRUE(page->myTable->isHidden());
    dismissAlerts();
    page->IAmSure();
    EXPECT_EQ(alertText(), "亲,您还没有选择要购买的商品哦~");
}

TEST_F(CartPageTest, EveryListFailureLeavesAUsablePage)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        const char* alert;
        bool session;
    };
    // Each failure leaves no rows and a zero total. A refusal shows its own message, and format
    // and HTTP failures show the network message. Malformed Data shows nothing, and code 1009
    // posts GETSESSION.
    for (auto& c : std::vector<Case> {
             { "not JSON", ScriptedReply::text("oops"), "您的网络好像不太给力哦～", false },
             { "Data a text", okReply("none"), "", false },
             { "CartList not a list", okReply(Value::object({ { "CartList", "x" } })), "", false },
             { "refused", ScriptedReply::text(replyText("", 2001, "请稍后")), "请稍后", false },
             { "HTTP 502", ScriptedReply::withStatus(502), "您的网络好像不太给力哦～", false },
             { "session", ScriptedReply::text(replyText("", 1009, "x")), "", true },
         }) {
        SCOPED_TRACE(c.what);
        driver.recordNotifications();
        auto page = open(c.reply);
        EXPECT_TRUE(page->m_carArr.empty());
        EXPECT_EQ(page->m_sumPirceL->text(), "¥0.00");
        // A reply that came through shows the empty cart.
        if (!c.session && std::string(c.what) != "HTTP 502") {
            EXPECT_FALSE(page->oneView->isHidden());
        }
        EXPECT_EQ(alertText(), c.alert);
        auto names = driver.postedNotificationNames();
        EXPECT_EQ(std::find(names.begin(), names.end(), "GETSESSION") != names.end(), c.session);
        dismissAlerts();
    }
}

TEST_F(CartPageTest, ARowOpensItsCommodity)
{
    auto page = open();
    // Index 1 is row 4, whose goodsid 1004 becomes the detail page's commodity id.
    page->ClickShoppingCartByIndex(1);
    settle();
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(driver.topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, "1004");
}
