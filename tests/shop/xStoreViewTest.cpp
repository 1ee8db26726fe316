/*
 * Drives the seller's store tab through the container fixture. Each test opens the container and
 * switches to the third tab, so xStoreView loads its first page from a scripted reply. The tests
 * then check the list request's fields, the tiles, paging, the sort and category panels, take-off,
 * sharing and how failures are handled. Sent requests are read back from the scripted transport by
 * endpoint path, and saved state is read from the standard user defaults. The last test reads
 * StoreProductModel rows directly, without the container.
 */
#include "shop/xStoreView.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/MySheetView.h"
#include "core/UserSqlList.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/status_indicator.h"
#include "platform/ui/window.h"
#include "shop/S_StoreCommodity.h"
#include "shop/SelectCommodityViewController.h"
#include "shop/StoreProductModel.h"
#include "core/KeyedCoder.h"
#include "platform/foundation/readings.h"
#include "shop_fixture.h"

#include <algorithm>

using namespace platform;
using namespace test_support;

namespace {

// Endpoint paths that key the scripted transport: replies are set, and sent requests read back,
// per path.
constexpr const char* kList = "ProductServer/Product/GetStoreProductList";
constexpr const char* kCategories = "ProductServer/Product/GetCategory";
constexpr const char* kDelete = "ProductServer/Product/DeleteProduct";

// Adds helpers over the container fixture so each test starts from a store tab that has already
// shown its first page.
class StoreTabTest : public ContainerTest {
protected:
    // Opens the container on the store tab with the first page answered by `reply`.
    std::shared_ptr<xStoreView> openStore(ScriptedReply reply)
    {
        // The reply must be set before the tab opens, because the first show of the tab sends the
        // list request.
        transport->setReply(kList, std::move(reply));
        open();
        // Index 2 is the store tab; draining lets the list reply arrive before the store is
        // returned.
        container->clickTabBarByIndex(2);
        driver.drain();
        return container->m_store;
    }

    // The most recent list request; at least one must have been sent, since back() on an empty
    // vector is undefined.
    ScriptedRequest lastList() const { return transport->requestsTo(kList).back(); }

    // The tiles on screen, in the order of the goods.
    std::vector<std::shared_ptr<S_StoreCommodity>> tiles() const
    {
        auto found = driver.viewsOfType<S_StoreCommodity>();
        // Views come back in no set order, so they are sorted by goods index to let tests address
        // tile 0, 1 and 2.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->m_index < b->m_index; });
        return found;
    }
};

TEST_F(StoreTabTest, FirstShowLoadsPageOneWithTheFieldsInOrderAndSavesTheState)
{
    auto store = openStore(ScriptedReply::text(goodsReply(5)));
    auto request = lastList();
    // The field order is compared as well as the values, so adding or moving a form field fails
    // here.
    EXPECT_EQ(request.fieldNames(),
        (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token", "categoryId", "keywords",
            "pageindex", "sort", "pagesize", "sequence" }));
    EXPECT_EQ(request.field("token"), "tok-1");
    EXPECT_EQ(request.field("categoryId"), "0");
    EXPECT_EQ(request.field("pageindex"), "1");
    EXPECT_EQ(request.field("sort"), "1");
    EXPECT_EQ(request.field("pagesize"), "20");
    EXPECT_EQ(request.field("sequence"), "1");
    // The first load saves its sort, category and page to user defaults, which a later restart
    // reads back.
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("m_sort"), "1");
    EXPECT_EQ(defaults.stringForKey("m_categoryId"), "0");
    EXPECT_EQ(defaults.stringForKey("m_pageIndex"), "1");

    // Later switches load nothing.
    container->clickTabBarByIndex(0);
    // Coming back to the tab does not reload, so there is still one list request.
    container->clickTabBarByIndex(2);
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kList).size(), 1u);
    EXPECT_EQ(store->m_comArr.size(), 5u);
    // Tiles sit two to a table row, so 5 goods take 3 rows (5 / 2 rounded up).
    EXPECT_EQ(store->myTable->numberOfRowsInSection(0), 3);
}

TEST_F(StoreTabTest, TilesShowPriceRebateAndNameAndTheHeadShowsTheShop)
{
    openStore(ScriptedReply::text(goodsReply(3)));
    auto shown = tiles();
    ASSERT_EQ(shown.size(), 3u);
    // The price is row 1's productPrice, 19.9 + 1 = 20.9, after ¥; the rebate 2.5 follows 返利.
    EXPECT_EQ(shown[0]->m_storePrice->text(), "¥20.9");
    EXPECT_EQ(shown[0]->m_storeRebate->text(), "返利2.5");
    EXPECT_EQ(shown[0]->m_storeName->text(), "商品1");
    // Two tiles per row: the first at x 10, the second at x 165.
    EXPECT_EQ(shown[0]->frame().x, 10);
    EXPECT_EQ(shown[1]->frame().x, 165);
    EXPECT_EQ(TestDriver::text(*container->m_store->viewWithTag(xStoreView::kNameTag)), "小贝的店");

    // getStore reads the shop name from UserSqlList again, so a changed name shows in the head
    // without reopening.
    UserSqlList::shareUserSqlList().m_storeName = "小贝的新店";
    container->getStore();
    EXPECT_EQ(TestDriver::text(*container->m_store->viewWithTag(xStoreView::kNameTag)), "小贝的新店");
}

TEST_F(StoreTabTest, PagingAdvancesOnFullPagesAndEndsOnShortOnes)
{
    auto store = openStore(ScriptedReply::text(goodsReply(20)));
    // A full page of 20 moves the next page to 2 and keeps the footer for pull-up.
    EXPECT_EQ(store->_pageIndex, 2);
    EXPECT_FALSE(store->_footer->isHidden());

    transport->setReply(kList, ScriptedReply::text(goodsReply(5, 21)));
    // Starting the footer's refresh triggers the pull-up load of page 2.
    store->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(lastList().field("pageindex"), "2");
    EXPECT_EQ(store->m_comArr.size(), 25u);
    // 25 goods give 13 rows; a short page of 5 hides the footer and stops its spinner.
    EXPECT_EQ(store->myTable->numberOfRowsInSection(0), 13);
    EXPECT_TRUE(store->_footer->isHidden());
    EXPECT_FALSE(store->_footer->isRefreshing());

    // The list has ended: a pull-up says so without a request.
    const auto sent = transport->requestsTo(kList).size();
    // With the list ended, calling the refresh handler directly shows an alert instead of sending.
    store->refreshViewBeginRefreshing(*store->_footer);
    EXPECT_EQ(transport->requestsTo(kList).size(), sent);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "已加载所有商品");
}

TEST_F(StoreTabTest, AnEmptyPageAfterAFullOneKeepsThePageAndSaysAllIsShown)
{
    auto store = openStore(ScriptedReply::text(goodsReply(20)));
    // An empty page after a full one keeps page index 2 and the 20 goods, and shows a different
    // alert from the end-of-list one.
    transport->setReply(kList, ScriptedReply::text(goodsReply(0)));
    store->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(store->_pageIndex, 2);
    EXPECT_EQ(store->m_comArr.size(), 20u);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "已经显示所有商品");
}

TEST_F(StoreTabTest, AnEmptyShopShowsTheEmptyTextWithoutAlert)
{
    auto store = openStore(ScriptedReply::text(goodsReply(0)));
    EXPECT_FALSE(driver.topAlert());
    // An empty first page puts a tagged label into the table instead of an alert, and the footer
    // stays visible.
    auto empty = store->myTable->viewWithTag(xStoreView::kEmptyLabelTag);
    ASSERT_TRUE(empty);
    EXPECT_EQ(TestDriver::text(*empty), "没有相关数据");
    EXPECT_FALSE(store->_footer->isHidden());
}

TEST_F(StoreTabTest, SortKeysKeepTheirOwnDirectionAndResetTheCategory)
{
    auto store = openStore(ScriptedReply::text(goodsReply(3)));
    struct Step {
        int tag;
        const char* sort;
        const char* sequence;
    };
    // "按销量", "按价格", "按销量".
    for (const Step& step : { Step { 106, "2", "0" }, Step { 104, "7", "0" }, Step { 106, "2", "1" } }) {
        store->onClickCategory();
        store->btnSort(step.tag);
        driver.drain();
        EXPECT_EQ(lastList().field("sort"), step.sort);
        EXPECT_EQ(lastList().field("sequence"), step.sequence);
        EXPECT_EQ(lastList().field("categoryId"), "0");
        EXPECT_FALSE(store->viewWithTag(xStoreView::kSortPanelTag)) << "the panel closes";
    }
}

TEST_F(StoreTabTest, CategoryKeyAsksForCategoriesOnceThenFiltersByTheChosenOne)
{
    auto store = openStore(ScriptedReply::text(goodsReply(3)));
    transport->setReply(kCategories,
        ScriptedReply::text(R"({"ResultCode":1000,"Data":[{"Id":11,"Name":"女装"},{"Id":12,"Name":"美妆"}]})"));
    store->onClickCategory();
    // Tag 103 is the category key: it asks for the category list with showself 1 and opens a
    // second panel over the sort panel.
    store->btnSort(103);
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kCategories).at(0).field("showself"), "1");
    ASSERT_TRUE(store->viewWithTag(xStoreView::kSortPanelTag));
    ASSERT_TRUE(store->viewWithTag(xStoreView::kCategoryPanelTag));
    // Choosing 美妆 sends its Id 12 as categoryId with sort 9 and direction 1, and records
    // m_clickSecond.
    driver.tapText("美妆");
    driver.drain();
    EXPECT_EQ(lastList().field("sort"), "9");
    EXPECT_EQ(lastList().field("categoryId"), "12");
    EXPECT_EQ(lastList().field("sequence"), "1");
    EXPECT_EQ(UserDefaults::standard().stringForKey("m_clickSecond"), "1");

    // The categories are known now: no second request.
    store->onClickCategory();
    store->btnSort(103);
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kCategories).size(), 1u);
}

TEST_F(StoreTabTest, ARestartUsesTheSavedSortWithEveryDirectionCleared)
{
    auto& defaults = UserDefaults::standard();
    // State from an earlier run: sort 7 is reused, the saved text (null) as category is sent as 0,
    // and the saved m_clickSort does not carry over, so the direction is 1.
    defaults.setString("m_sort", "7");
    defaults.setString("m_categoryId", "(null)");
    defaults.setString("m_clickSort", "2");
    openStore(ScriptedReply::text(goodsReply(3)));
    EXPECT_EQ(lastList().field("sort"), "7");
    EXPECT_EQ(lastList().field("categoryId"), "0");
    EXPECT_EQ(lastList().field("sequence"), "1");
}

TEST_F(StoreTabTest, TakeOffSendsTheIdAndRemovesThatProductOnlyOnSuccess)
{
    auto store = openStore(ScriptedReply::text(goodsReply(3)));
    transport->setReply(kDelete, ScriptedReply::text(R"({"ResultCode":2001,"Message":"商品不存在"})"));
    // Index 1 is the second product, id 1000 + 2 = 1002; the HUD shows while the request is open.
    store->btnStorePageDelete(1);
    ASSERT_TRUE(store->m_HUD);
    EXPECT_EQ(store->m_HUD->labelText(), "商品下架中...");
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kDelete).at(0).field("productIds"), "1002");
    // A refusal shows the server's Message, keeps all 3 products and removes the HUD.
    EXPECT_EQ(driver.topAlert()->message(), "商品不存在");
    EXPECT_EQ(store->m_comArr.size(), 3u);
    EXPECT_FALSE(store->m_HUD);
    driver.tapAlertButton(0);

    transport->setReply(kDelete, ScriptedReply::text(R"({"ResultCode":1000,"Message":"下架成功"})"));
    store->btnStorePageDelete(1);
    driver.drain();
    EXPECT_EQ(driver.topAlert()->message(), "下架成功");
    ASSERT_EQ(store->m_comArr.size(), 2u);
    // Removing index 1 from 1001, 1002, 1003 leaves 1003 at index 1.
    EXPECT_EQ(store->m_comArr[1]->productIdText(), "1003");
    driver.tapAlertButton(0);

    // Accepted without a message: the product goes and nothing is said (least of all a network failure).
    for (const char* accepted : { R"({"ResultCode":1000,"Message":""})", R"({"ResultCode":1000})" }) {
        SCOPED_TRACE(accepted);
        transport->setReply(kDelete, ScriptedReply::text(accepted));
        // Each pass removes index 0, so the count is compared with the count just before that
        // pass.
        auto before = store->m_comArr.size();
        store->btnStorePageDelete(0);
        driver.drain();
        EXPECT_FALSE(driver.topAlert());
        EXPECT_EQ(store->m_comArr.size(), before - 1);
        EXPECT_FALSE(store->m_HUD);
    }
}

TEST_F(StoreTabTest, TilesOpenTheDetailAndShareThroughTheContainer)
{
    auto store = openStore(ScriptedReply::text(goodsReply(3)));
    // Index 2 is the third product, so the detail page opened for it carries id 1003.
    store->CommodityIsPressed(2);
    settle();
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(driver.topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, "1003");
}

// Sharing from the store tab: a tile shares its product (picture, preview address, id), the head shares the
// shop; each opens the share sheet with those values.
TEST_F(StoreTabTest, SharingATileOrTheShopOpensTheSheetWithWhatIsShared)
{
    auto store = openStore(ScriptedReply::text(goodsReply(3)));
    // Tile 1 shares row 2: image p2, its previewUrl with ?isshared=ios appended, and a title that
    // starts with its name and 价格:.
    store->SharePricingPressed(1);
    driver.drain();
    auto sheets = driver.viewsOfType<MySheetView>();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(sheets[0]->m_isShareProduct);
    EXPECT_EQ(sheets[0]->m_productId, "1002");
    EXPECT_EQ(sheets[0]->m_imageUrl, "http://img.example/p2.jpg");
    EXPECT_EQ(sheets[0]->m_url, "http://shop.example/p/2?isshared=ios");
    EXPECT_EQ(sheets[0]->m_title.rfind("商品2 价格:", 0), 0u) << sheets[0]->m_title;

    store->SharePricingPressed(3);
    driver.drain();
    EXPECT_EQ(driver.viewsOfType<MySheetView>().front(), sheets[0]) << "a tile that is not there shares nothing";

    // The shop share replaces the sheet: one sheet, not a product share, product id 0, title
    // starting 欢迎光临.
    store->clickShopShare();
    driver.drain();
    sheets = driver.viewsOfType<MySheetView>();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_FALSE(sheets[0]->m_isShareProduct);
    EXPECT_EQ(sheets[0]->m_productId, "0");
    EXPECT_EQ(sheets[0]->m_title.rfind("欢迎光临", 0), 0u) << sheets[0]->m_title;
}

TEST_F(StoreTabTest, ThePickersReturnLoadsPageOneSortedByTime)
{
    auto store = openStore(ScriptedReply::text(goodsReply(3)));
    // The add key pushes the product picker, whose delegate is the store; selectData on return
    // reloads page 1 with sort 6.
    store->btnAddAction();
    settle();
    auto picker = std::dynamic_pointer_cast<SelectCommodityViewController>(driver.topPage());
    ASSERT_TRUE(picker);
    auto owner = picker->delegate.lock();
    ASSERT_TRUE(owner);
    owner->selectData({ "1" });
    driver.drain();
    EXPECT_EQ(lastList().field("sort"), "6");
    EXPECT_EQ(lastList().field("pageindex"), "1");
}

TEST_F(StoreTabTest, BadRepliesLeaveTheGoodsAndStopEverySpinner)
{
    // Each bad reply gets a fresh container, because the end of the loop tears down the container,
    // the navigation and the root view controller.
    for (auto& bad : badReplies()) {
        SCOPED_TRACE(bad.name);
        auto store = openStore(ScriptedReply::text(goodsReply(3)));
        transport->setReply(kList, bad.reply);
        // The pull-down refresh is the request that meets the bad reply; the 3 goods already shown
        // must survive it.
        store->_header->beginRefreshing();
        driver.drain();
        // Moving the clock on by 31 lets the stalled reply reach its time-out before the second
        // drain.
        driver.advance(31);
        driver.drain();
        EXPECT_EQ(store->m_comArr.size(), 3u);
        EXPECT_FALSE(store->_header->isRefreshing());
        EXPECT_FALSE(StatusIndicator::shared().isVisible());
        // An expired session shows no alert; every other bad reply shows the same network alert,
        // including the refusal without a Message.
        if (bad.sessionExpired) {
            EXPECT_FALSE(driver.topAlert());
        } else {
            ASSERT_TRUE(driver.topAlert());
            EXPECT_EQ(driver.topAlert()->message(), "您的网络好像不太给力哦～");
        }
        // Alerts are dismissed before teardown so none carries into the next case.
        while (driver.topAlert())
            driver.tapAlertButton(0);
        container.reset();
        nav.reset();
        window->setRootViewController(nullptr);
        driver.drain();
    }
}

}

// The shop's product row: read from a reply row, kept as its dictionary, archived and copied.
TEST(StoreProductModel, ReadsARowAndKeepsItThroughTheDictionaryTheArchiveAndACopy)
{
    // The id 4294967297 is 2^32 + 1, so the id text proves it is not cut to 32 bits; the price
    // arrives as text and the tag as null.
    Value row = Value::object({ { "id", 4294967297.0 }, { "productName", "连衣裙" }, { "productPrice", "59.90" }, { "rebates", 2.5 },
        { "previewUrl", "http://shop.example/p/2" }, { "tag_name", Value() }, { "unknown", "x" } });
    auto model = StoreProductModel::modelObjectWithDictionary(row);
    EXPECT_EQ(model->productIdText(), "4294967297");
    EXPECT_DOUBLE_EQ(model->productPrice, 59.9);
    // stock is absent from the row and reads as 0.
    EXPECT_DOUBLE_EQ(model->stock, 0);
    EXPECT_EQ(stringOrEmpty(model->productName), "连衣裙");
    EXPECT_TRUE(model->tagName.isNull());

    // The dictionary drops null texts and unknown keys but keeps every number field, and a model
    // rebuilt from it gives the same dictionary.
    Value dict = model->dictionaryRepresentation();
    EXPECT_FALSE(dict.find("tag_name")) << "a text without a value is left out";
    EXPECT_FALSE(dict.find("unknown"));
    ASSERT_TRUE(dict.find("stock")) << "numbers are always there";
    EXPECT_DOUBLE_EQ(doubleValue(dict["productPrice"]), 59.9);
    EXPECT_EQ(stringOrEmpty(dict["previewUrl"]), "http://shop.example/p/2");
    EXPECT_EQ(StoreProductModel(dict).dictionaryRepresentation(), dict);

    KeyedCoder coder;
    // Encoding through KeyedCoder and decoding the data gives back the same dictionary.
    model->encodeWithCoder(coder);
    auto archived = KeyedCoder::fromData(coder.data());
    ASSERT_TRUE(archived);
    EXPECT_EQ(StoreProductModel(*archived).dictionaryRepresentation(), dict);

    // The copy is independent: renaming it leaves the original's name unchanged.
    auto copy = model->copy();
    copy->productName = "半身裙";
    EXPECT_EQ(stringOrEmpty(model->productName), "连衣裙");

    // An array, a string and a null value are not rows: each gives id text 0 and a null name.
    for (const Value& other : { Value::array(), Value("row"), Value() }) {
        StoreProductModel empty(other);
        EXPECT_EQ(empty.productIdText(), "0");
        EXPECT_TRUE(empty.productName.isNull());
    }
}

