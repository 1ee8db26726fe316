/*
 * Drives the commodity detail page end to end against a scripted transport. Each test queues
 * canned replies per endpoint path, opens an S_CommodityDetailVC and lets the fixture settle the
 * run loop. It then checks the requests sent, the sections laid out, the pages pushed and the
 * alerts shown. The open helper queues the detail reply before the page is shown, and pick drives
 * the option picker as a buyer would, up to its confirmation. Model parsing is checked first on
 * its own; the other tests cover the bottom bar, liking, add-to-shop, failed replies, row taps and
 * the web row's height.
 */
#include "commodity_fixture.h"

#include "checkout/ConfirmOrderViewController.h"
#include "commodity/S_CommodityDetailModel.h"
#include "commodity/S_CommodityDetailVC.h"
#include "commodity/S_CommodityMsgCell.h"
#include "commodity/S_CommodityTuwenCell.h"
#include "commodity/ShoppingCartVC.h"
#include "core/BackArrow.h"
#include "core/InfoWebViewController.h"
#include "platform/foundation/readings.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_inspector.h"
#include "platform/ui/web_view.h"
#include "storefront/S_CommodityMoreProductVC.h"

#include <gtest/gtest.h>

using namespace platform;
using test_support::commodity;
using test_support::okReply;
using test_support::replyText;

namespace {

// Endpoint paths on which the scripted transport matches queued replies and recorded requests.
constexpr const char* kDetail = "ProductServer/Product/GetProductById";
constexpr const char* kCart = "ProductServer/ShopCart/AddToShopCart";
constexpr const char* kLike = "ProductServer/ProductHandle/Zan";
constexpr const char* kAddToShop = "ProductServer/Product/AddProducts";

class DetailPageTest : public test_support::CommodityPageTest {
protected:
    // Queues data as the detail reply before showing, so the first request is answered. inputs
    // runs after the id is set and before show, which is where activity flags and from-ids go for
    // the request to carry them.
    std::shared_ptr<S_CommodityDetailVC> open(Value data = commodity(), std::function<void(S_CommodityDetailVC&)> inputs = {})
    {
        transport->setReply(kDetail, okReply(data));
        auto page = std::make_shared<S_CommodityDetailVC>();
        page->setM_commodityId("1001");
        if (inputs)
            inputs(*page);
        show(page);
        settle();
        return page;
    }

    // Opens the picker with the button, picks the values by title and confirms.
    void pick(const std::string& button, std::initializer_list<const char*> values)
    {
        driver.tapText(button);
        settle();
        for (const char* value : values)
            driver.tapText(value);
        // Confirms through IAmSure rather than the on-screen button, so the result does not depend
        // on where the sliding picker is. The assertion fails the test unless the taps left
        // exactly one picker open.
        auto picker = driver.viewsOfType<ColorAndSizeView>();
        ASSERT_EQ(picker.size(), 1u);
        picker.front()->IAmSure();
        settle();
    }
};

}

TEST(CommodityDetailModel, ReadsTheReplyAsTheDetailPageNeedsIt)
{
    // IsAdded as the text "1", integral as the number 0 and CostPrice as text exercise the model's
    // type conversions.
    auto model = S_CommodityDetailModel::commodityDetailItemWithDic(Value::object({
        { "PreviewUrl", "http://m.example.com/p" }, { "IsAdded", "1" }, { "integral", 0 },
        { "Relateds", Value::array({ Value::object({ { "Id", 7 }, { "Relateds", Value::array() } }) }) },
        { "Skus", Value::array({ Value::object() }) }, { "CostPrice", "0.1" },
    }));
    EXPECT_EQ(model->previewUrl, model->shareURL);
    EXPECT_TRUE(model->isAdded);
    EXPECT_EQ(model->integral, "0");
    ASSERT_EQ(model->relateds.size(), 1u);
    EXPECT_EQ(model->relateds[0]->Id, 7);
    // A Skus list holding one empty object is expected to leave skus null and the gift count at
    // zero.
    EXPECT_TRUE(model->skus.isNull());
    EXPECT_EQ(model->giftCount(), 0u);
    // The expected value goes through float first, so the test pins a single-precision read of
    // "0.1" widened to double.
    EXPECT_DOUBLE_EQ(model->costPrice, static_cast<double>(0.1f));

    struct Case {
        Value added;
        bool isAdded;
        Value integral;
        const char* integralText;
    };
    // Integer 1 reads as added, while "0" and "" do not. An integral of "(null)" and an absent one
    // both give an empty text, and "300" passes through.
    for (auto& c : std::vector<Case> { { 1, true, "(null)", "" }, { "0", false, Value(), "" }, { "", false, "300", "300" } }) {
        Value dict = Value::object({ { "IsAdded", c.added } });
        // A null integral in a case means the key is left out of the reply.
        if (!c.integral.isNull())
            dict.set("integral", c.integral);
        auto read = S_CommodityDetailModel::commodityDetailItemWithDic(dict);
        EXPECT_EQ(read->isAdded, c.isAdded);
        EXPECT_EQ(read->integral, c.integralText);
        EXPECT_TRUE(read->relateds.empty());
    }
}

TEST_F(DetailPageTest, OpeningSendsOneDetailRequestAndLaysOutTheSections)
{
    auto page = open();
    auto sent = transport->requestsTo(kDetail);
    ASSERT_EQ(sent.size(), 1u);
    // The order of the field names is checked, not only their presence. With no inputs,
    // productfrom goes out empty and fromid as "0".
    EXPECT_EQ(sent[0].fieldNames(), (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token", "id", "productfrom", "fromid" }));
    EXPECT_EQ(sent[0].field("productfrom"), "");
    EXPECT_EQ(sent[0].field("fromid"), "0");
    EXPECT_EQ(sent[0].field("id"), "1001");

    // Gifts, brand, web, brand phone, app phone; the web row and the brand phone have no gap above.
    ASSERT_EQ(page->dataSource.size(), 5u);
    EXPECT_EQ(page->dataSource[0].contents[0]->titleName, "赠品：护颈枕");
    EXPECT_EQ(page->dataSource[1].contents[0]->titleName, "暖居家纺旗舰店");
    EXPECT_EQ(page->dataSource[3].contents[0]->titleName, "品牌商客服电话：400-820-1234");
    EXPECT_EQ(page->dataSource[4].contents[0]->titleName, "Pockabell客服电话：400 820 8820");
    auto& table = *page->tableView;
    // The web row (section 2) and the brand phone (section 3) get a header of 0.01, while the
    // brand row's header and the last section's footer keep a gap of 7.
    EXPECT_EQ(page->heightForHeaderInSection(table, 2), 0.01);
    EXPECT_EQ(page->heightForHeaderInSection(table, 3), 0.01);
    EXPECT_EQ(page->heightForHeaderInSection(table, 1), 7);
    EXPECT_EQ(page->heightForFooterInSection(table, 4), 7);
    ASSERT_TRUE(page->commodityHeadView);
    EXPECT_TRUE(page->commodityHeadView->tuneodouLable);
    EXPECT_EQ(page->commodityHeadView->frame().height, 458);

    // Without gifts four sections: the phone rows have no gap above.
    Value plain = commodity();
    plain.set("Gifts", Value::array());
    // An empty Gifts list with integral "0" drops the gift section, and the head view is expected
    // to have no tuneodouLable.
    plain.set("integral", "0");
    auto second = open(plain);
    ASSERT_EQ(second->dataSource.size(), 4u);
    EXPECT_EQ(second->dataSource[2].contents[0]->titleName, "品牌商客服电话：400-820-1234");
    EXPECT_FALSE(second->commodityHeadView->tuneodouLable);
}

TEST_F(DetailPageTest, ActivityInputsShapeTheBottomBarAndTheRequest)
{
    auto activity = commodity();
    // With Stock 0 on an activity, the cart button is expected to hide and the buy button to read
    // "已抢完" while staying enabled.
    activity.set("Stock", 0);
    auto page = open(activity, [](S_CommodityDetailVC& p) {
        p.isComeFromActivity = true;
        p.setM_fromid("503");
        p.setM_productfrom("bkactive");
    });
    EXPECT_EQ(transport->requestsTo(kDetail).at(0).field("productfrom"), "bkactive");
    EXPECT_EQ(transport->requestsTo(kDetail).at(0).field("fromid"), "503");
    EXPECT_TRUE(page->m_cartBtn->isHidden());
    EXPECT_EQ(page->m_buynowBtn->currentTitle(), "已抢完");
    EXPECT_TRUE(page->m_buynowBtn->isEnabled());
    EXPECT_TRUE(page->m_isAdd);

    // canNotBuy disables the buy button in both cases; hasFinished only picks its title.
    for (bool finished : { false, true }) {
        auto waiting = open(commodity(), [finished](S_CommodityDetailVC& p) {
            p.canNotBuy = true;
            p.hasFinished = finished;
        });
        EXPECT_FALSE(waiting->m_buynowBtn->isEnabled());
        EXPECT_EQ(waiting->m_buynowBtn->currentTitle(), finished ? "已抢完" : "即将开抢");
    }
}

TEST_F(DetailPageTest, CartAndBuyWaitForTheCommodity)
{
    // The stalled reply keeps the commodity from ever arriving, so none of the three actions has
    // data to work on: no picker opens and add-to-shop sends nothing.
    transport->setReply(kDetail, ScriptedReply::stall());
    auto page = std::make_shared<S_CommodityDetailVC>();
    page->setM_commodityId("1001");
    show(page);
    page->AddShoppingCartAction();
    page->BuyNowAction();
    page->addProductToShop();
    settle();
    EXPECT_TRUE(driver.viewsOfType<ColorAndSizeView>().empty());
    EXPECT_EQ(transport->requestsTo(kAddToShop).size(), 0u);
}

TEST_F(DetailPageTest, AddingToTheCartSendsTheChosenOptionAndShowsTheAnswer)
{
    auto page = open();
    // The alert is expected to show the reply's own message, not a fixed text.
    transport->setReply(kCart, okReply(Value::object(), "已成功加入购物车"));
    pick("加入购物车", { "蓝", "M" });
    auto sent = transport->requestsTo(kCart);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fieldNames(), (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token", "productId", "skuid", "storeId", "isReturnDataList", "Num" }));
    // Picking blue and M is expected to send sku id 13 and the commodity's store 77, with Num
    // starting at 1.
    EXPECT_EQ(sent[0].field("skuid"), "13");
    EXPECT_EQ(sent[0].field("storeId"), "77");
    EXPECT_EQ(sent[0].field("Num"), "1");
    EXPECT_EQ(sent[0].field("isReturnDataList"), "1");
    EXPECT_EQ(alertText(), "已成功加入购物车");
    EXPECT_TRUE(driver.viewsOfType<ColorAndSizeView>().empty());
    // After success, both the picker and the dimming overlay must be gone.
    EXPECT_FALSE(driver.viewWithTag(S_CommodityDetailVC::kOverlayTag));
    dismissAlerts();

    // A refusal after the picker has gone is still shown.
    transport->setReply(kCart, ScriptedReply::text(replyText("", 3001, "库存不足")));
    pick("加入购物车", { "红", "S" });
    EXPECT_EQ(alertText(), "库存不足");
}

// A quick second tap on the bottom bar lands where the sliding picker's "确定" will be: the picker takes no
// touch until it has settled, so nothing is sent and nothing is announced before the buyer has seen it.
TEST_F(DetailPageTest, AQuickSecondTapIsNotTakenByTheSlidingPicker)
{
    Value data = commodity();
    // One option with no dimensions, so the picker needs no picks and "确定" can confirm as soon as
    // it takes touches.
    data.set("Skus", Value::array({ test_support::sku(11, "", "", "", 5, "89.00", 0, 0, 0) }));
    for (const char* button : { "加入购物车", "立即购买" }) {
        SCOPED_TRACE(button);
        auto page = open(data);
        transport->setReply(kCart, okReply(Value::object(), "已成功加入购物车"));
        auto bar = driver.viewWithText(button);
        ASSERT_TRUE(bar);
        // Both taps go to the same point; 0.2 seconds after the first, the picker is still sliding
        // in over it.
        Point where = ViewInspector::tapPointFor(*bar);
        driver.tapPoint(where);
        driver.advance(0.2);
        driver.tapPoint(where);
        driver.drain();
        EXPECT_EQ(transport->requestsTo(kCart).size(), 0u);
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(driver.viewsOfType<ColorAndSizeView>().size(), 1u);
        EXPECT_EQ(driver.topPage().get(), page.get());

        // Once it has settled, the picker takes its taps.
        settle();
        driver.tapText("确定");
        settle();
        // Add to cart answers with the cart reply's message, while buy now pushes the confirm
        // order page instead.
        if (std::string(button) == "加入购物车") {
            EXPECT_EQ(transport->requestsTo(kCart).size(), 1u);
            EXPECT_EQ(alertText(), "已成功加入购物车");
        } else {
            EXPECT_EQ(driver.topPage()->className(), "ConfirmOrderViewController");
        }
        dismissAlerts();
        // Clearing the recorded requests lets the second button's cart count start again from
        // zero.
        transport->clearRequests();
    }
}

TEST_F(DetailPageTest, BuyingNowOpensTheConfirmOrderPageWithTheChoice)
{
    auto& store = UserSqlList::shareUserSqlList();
    // Activity ids and the default-address flag are set beforehand, so the test can see that an
    // ordinary purchase resets them.
    store.m_commitActivityid = "501";
    store.m_commitOrderStyleid = "2";
    store.m_is_use_default = true;
    open();
    pick("立即购买", { "红", "M" });
    auto order = std::dynamic_pointer_cast<ConfirmOrderViewController>(driver.topPage());
    ASSERT_TRUE(order);
    EXPECT_EQ(order->m_nType, 0);
    // Picking red and M is expected to hand on sku id 12. m_nType is 0 here and 1 for a checkout
    // from the cart.
    EXPECT_EQ(order->m_nColorAndSizeId, 12);
    EXPECT_EQ(order->m_numToBuy, 1);
    EXPECT_EQ(order->m_commInfo[0]["Id"], Value(1001));
    EXPECT_FALSE(store.m_is_use_default);
    // An ordinary purchase carries no activity from an earlier page.
    EXPECT_EQ(store.m_commitActivityid, "0");
    EXPECT_EQ(store.m_commitOrderStyleid, "0");
}

TEST_F(DetailPageTest, ABeforeOrderPageComesFirstWhenTheCommodityAsksForIt)
{
    struct Case {
        Value jump;
        const char* address;
        const char* expectedTop;
    };
    // Integer 1 with an https address pushes the notice page first. The text "1" with a
    // javascript: address or an empty one leaves the detail page on top, so neither a notice page
    // nor a confirm page is pushed.
    for (auto& c : std::vector<Case> { { 1, "https://m.example.com/notice", "InfoWebViewController" },
             { "1", "javascript:alert(1)", "S_CommodityDetailVC" }, { "1", "", "S_CommodityDetailVC" } }) {
        SCOPED_TRACE(c.address);
        // The confirm page of the case before asks for addresses this test does not answer.
        platform::AlertView::resetForTests();
        Value data = commodity();
        data.set("isBeforeJump", c.jump);
        data.set("beforeJumpUrl", c.address);
        auto page = open(data);
        pick("立即购买", { "红", "S" });
        EXPECT_EQ(driver.topPage()->className(), c.expectedTop);
        if (std::string(c.expectedTop) == "InfoWebViewController") {
            EXPECT_TRUE(page->m_isInsurance);
            // Going back from the notice page is expected to lead on to the confirm order page.
            driver.navigationController()->popViewControllerAnimated(false);
            settle();
            EXPECT_EQ(driver.topPage()->className(), "ConfirmOrderViewController");
        }
    }
}

TEST_F(DetailPageTest, LikeRepliesSetTheCountOrTurnTheHeartBack)
{
    struct Case {
        ScriptedReply reply;
        const char* alert;
        const char* count;
        bool heart;
    };
    // The heart is selected at once on the tap, and the reply then decides. Status 1 takes
    // curCount as the count; status "3" as text keeps the heart with an already-liked message.
    // Status 0 turns the heart back with a failure message, a refusal turns it back silently, and
    // no connection turns it back with the network message.
    for (auto& c : std::vector<Case> {
             { okReply(Value::object({ { "status", 1 }, { "curCount", 12 } })), "点赞成功～", "12", true },
             { okReply(Value::object({ { "status", "3" } })), "亲，你已经点过赞～", "0", true },
             { okReply(Value::object({ { "status", 0 } })), "点赞失败～", "0", false },
             { ScriptedReply::text(replyText("", 2001, "x")), "", "0", false },
             { ScriptedReply::noConnection(), "您的网络好像不太给力哦～", "0", false },
         }) {
        SCOPED_TRACE(c.alert);
        auto page = open();
        transport->setReply(kLike, c.reply);
        page->commodityHeadView->btnClickFavAction();
        EXPECT_TRUE(page->commodityHeadView->loveBtn->isSelected());
        settle();
        // The liked commodity's id is the last field of the like request.
        EXPECT_EQ(transport->requestsTo(kLike).back().fieldNames().back(), "id");
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(page->commodityHeadView->likeLabel->text(), c.count);
        EXPECT_EQ(page->commodityHeadView->loveBtn->isSelected(), c.heart);
        dismissAlerts();
    }
}

TEST_F(DetailPageTest, LikeAndAddToShopNeverCancelTheDetailLoad)
{
    // The detail reply arrives only after 5 seconds, so the first add-to-shop call comes while the
    // load is still in flight.
    transport->setReply(kDetail, okReply(commodity()).after(5));
    transport->setReply(kAddToShop, okReply(""));
    auto page = std::make_shared<S_CommodityDetailVC>();
    page->setM_commodityId("1001");
    show(page);
    // The commodity is not there yet: the shop button waits.
    page->addProductToShop();
    EXPECT_EQ(transport->requestsTo(kAddToShop).size(), 0u);
    // Six seconds passes the delay; a non-null m_dict shows that the earlier call did not cancel
    // the load.
    driver.advance(6);
    settle();
    ASSERT_FALSE(page->m_dict.isNull());
    // Any later detail request is answered at once.
    transport->setReply(kDetail, okReply(commodity()));

    page->addProductToShop();
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "添加商品成功!");
    // m_isAdd is checked only after the alert's first button has been tapped.
    driver.tapAlertButton(0);
    settle();
    EXPECT_TRUE(page->m_isAdd);
    // Once added, the button shares.
    page->addProductToShop();
    // The share title joins the product name and price with a space. The add-to-shop count stays
    // at 1, so sharing sends no second request.
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_shareDict["title"], Value("纯棉四件套 89.00"));
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_shareDict["productId"], Value("1001"));
    EXPECT_EQ(transport->requestsTo(kAddToShop).size(), 1u);
}

TEST_F(DetailPageTest, EveryDetailFailureLeavesAnEmptyPageAndSaysWhy)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        const char* alert;
        bool session;
    };
    // Every case ends with no commodity and no sections. A refusal shows its own message unless it
    // is empty; format, HTTP and connection failures show the network message. A Data list or a
    // missing Data shows nothing, and code 1009 posts GETSESSION without an alert.
    for (auto& c : std::vector<Case> {
             { "not JSON", ScriptedReply::text("<html>"), "您的网络好像不太给力哦～", false },
             { "Data a list", okReply(Value::array()), "", false },
             { "no Data", ScriptedReply::text(R"({"ResultCode":1000})"), "", false },
             { "refused", ScriptedReply::text(replyText("", 2001, "商品已下架")), "商品已下架", false },
             { "refused without text", ScriptedReply::text(replyText("", 2001, "")), "您的网络好像不太给力哦～", false },
             { "HTTP 500", ScriptedReply::withStatus(500), "您的网络好像不太给力哦～", false },
             { "no connection", ScriptedReply::noConnection(), "您的网络好像不太给力哦～", false },
             { "session", ScriptedReply::text(replyText("", 1009, "x")), "", true },
         }) {
        SCOPED_TRACE(c.what);
        driver.recordNotifications();
        transport->setReply(kDetail, c.reply);
        auto page = std::make_shared<S_CommodityDetailVC>();
        page->setM_commodityId("1001");
        show(page);
        settle();
        EXPECT_TRUE(page->m_dict.isNull());
        EXPECT_TRUE(page->dataSource.empty());
        EXPECT_EQ(alertText(), c.alert);
        auto names = driver.postedNotificationNames();
        // The HUD must be hidden whatever the outcome.
        EXPECT_NE(std::find(names.begin(), names.end(), "HUD_HIDDEN_NOTIFICATION"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), "GETSESSION") != names.end(), c.session);
        dismissAlerts();
    }
    // A time-out takes the request's 30 seconds.
    transport->setReply(kDetail, ScriptedReply::stall());
    auto page = std::make_shared<S_CommodityDetailVC>();
    // No commodity id is set here, since only the timing matters; advancing 31 seconds passes the
    // 30-second request time-out.
    show(page);
    driver.advance(31);
    settle();
    EXPECT_EQ(alertText(), "您的网络好像不太给力哦～");
}

TEST_F(DetailPageTest, RowsOpenTheBrandPageOrCall)
{
    auto page = open();
    // Section 1 is the brand row. The brand page receives its query parameters, with the fixture's
    // token and the brand's jgid.
    page->didSelectRowAtIndexPath(*page->tableView, { 1, 0 });
    settle();
    auto brand = std::dynamic_pointer_cast<S_CommodityMoreProductVC>(driver.topPage());
    ASSERT_TRUE(brand);
    EXPECT_EQ(brand->dictParameters, Value::object({ { "token", "T0K" }, { "categoryId", "0" }, { "jgid", "88" },
                                         { "pagesize", 20 }, { "sequence", "0" }, { "pageIndex", 1 }, { "sortid", "1" } }));
    driver.navigationController()->popViewControllerAnimated(false);
    settle();

    page->didSelectRowAtIndexPath(*page->tableView, { 3, 0 });
    // Spaces and hyphens are dropped from the number, so "400-820-1234" is dialled as 4008201234.
    EXPECT_EQ(Application::shared().openedURLs().back(), "telprompt://4008201234");
    // On a device model without a phone, the call row alerts instead of opening a URL, so the
    // count of opened URLs stays at 1.
    Device::current().setModel("iPod touch");
    page->didSelectRowAtIndexPath(*page->tableView, { 4, 0 });
    EXPECT_EQ(alertText(), "您的设备不支持电话功能");
    EXPECT_EQ(Application::shared().openedURLs().size(), 1u);
}

TEST_F(DetailPageTest, TheCartButtonOpensTheCart)
{
    auto page = open();
    // The cart page loads its list when shown, so an empty CartList reply is queued first.
    transport->setReply("ProductServer/ShopCart/GainCartList", okReply(Value::object({ { "CartList", Value::array() } })));
    page->shopingCartClick();
    settle();
    EXPECT_EQ(driver.topPage()->className(), "ShoppingCartVC");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
}

// Escape runs each page's own back action: the detail's bar of its own, the cart's title bar.
TEST_F(DetailPageTest, EscapeGoesBackFromTheCartAndTheDetail)
{
    // A root page under the detail gives the detail's back action somewhere to go.
    auto root = std::make_shared<ViewController>();
    auto nav = show(root);
    transport->setReply(kDetail, okReply(commodity()));
    auto page = std::make_shared<S_CommodityDetailVC>();
    page->setM_commodityId("1001");
    nav->pushViewController(page, false);
    settle();
    transport->setReply("ProductServer/ShopCart/GainCartList", okReply(Value::object({ { "CartList", Value::array() } })));
    page->shopingCartClick();
    settle();
    ASSERT_EQ(driver.topPage()->className(), "ShoppingCartVC");

    // The first escape leaves the cart for the detail, and the second leaves the detail for the
    // root.
    EXPECT_TRUE(goBackFromTopPage());
    settle();
    EXPECT_EQ(driver.topPage(), page);
    EXPECT_TRUE(goBackFromTopPage());
    settle();
    EXPECT_EQ(driver.topPage(), root);
}

TEST_F(DetailPageTest, TheWebRowTakesTheHeightThePageStates)
{
    struct Case {
        const char* url;
        std::vector<std::string> navigations;
        const char* script;
        int height;
    };
    // A number in a navigation's URL fragment sets the height. A fragment that is not a number
    // falls back to the scroll-height script, and with no navigation the script alone decides. An
    // empty or file: address loads nothing and leaves the height at 0.
    for (auto& c : std::vector<Case> {
             { "http://m.example.com/d", { "http://m.example.com/d#1250" }, "", 1250 },
             { "http://m.example.com/d", { "http://m.example.com/d#top" }, "830", 830 },
             { "http://m.example.com/d", {}, "30", 30 },
             { "", {}, "", 0 },
             { "file:///etc/passwd", {}, "", 0 },
         }) {
        SCOPED_TRACE(c.url);
        Value data = commodity();
        data.set("Url", c.url);
        auto page = open(data);
        // Scrolling the web row on screen makes the table build its cell.
        page->tableView->scrollToRowAtIndexPath({ 2, 0 }, TableViewScrollPosition::Top, false);
        driver.drain();
        auto cells = driver.viewsOfType<S_CommodityTuwenCell>();
        ASSERT_EQ(cells.size(), 1u);
        auto web = cells.front()->m_webView;
        // Only the http cases start with 'h'; the other cases must load nothing.
        if (*c.url == 'h') {
            EXPECT_EQ(web->loadedAddresses().size(), 1u);
            for (const auto& address : c.navigations)
                web->simulateNavigation(address);
            web->setScriptResult("document.body.scrollHeight", c.script);
            web->finishLoad();
        } else {
            EXPECT_TRUE(web->loadedAddresses().empty());
        }
        // The load count is taken before settling, so a table reload for the new height that also
        // reloaded the page would be caught.
        auto loads = web->loadedAddresses().size();
        settle();
        EXPECT_EQ(page->m_tuwenHeight, c.height);
        // Reloading the table for the new height does not load the page again.
        EXPECT_EQ(web->loadedAddresses().size(), loads);
    }
}
