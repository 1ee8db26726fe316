/*
 * Tests the picker that adds library products to the shop. The fixture seeds the session token and
 * store id and scripts the brand and category replies; openPicker pushes the page with an Owner
 * delegate and scripts the first library page. Tests call the page's handlers for searching,
 * sorting, filtering through the brand and category panels, paging and ticking. They check the
 * library and add requests, the rows, the count label and what the delegate receives. Ticked ids
 * are kept apart from the rows, so they outlast new lists, and the delegate receives them only
 * after the success alert is dismissed.
 */
#include "shop/SelectCommodityViewController.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/BackArrow.h"
#include "core/UserSqlList.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measure.h"
#include "shop_fixture.h"

using namespace platform;
using namespace test_support;

namespace {

constexpr const char* kLibrary = "ProductServer/Product/GetProductLibrary";
constexpr const char* kBrands = "ProductServer/Product/GetBrandCategory";
constexpr const char* kCategories = "ProductServer/Product/GetCategory";
constexpr const char* kAdd = "ProductServer/Product/AddProducts";

// Brand 7 lists two categories, 71 and 72; brand 8 lists none.
constexpr const char* kBrandList = R"({"ResultCode":1000,"Data":[
    {"BrandId":7,"BrandName":"小熊","Categorys":[{"Id":71,"Name":"玩具"},{"Id":72,"Name":"童装"}]},
    {"BrandId":8,"BrandName":"空品牌","Categorys":[]}]})";
// One category, 11, with one child, 111.
constexpr const char* kCategoryList = R"({"ResultCode":1000,"Data":[
    {"Id":11,"Name":"女装","Childs":[{"Id":111,"Name":"连衣裙"}]}]})";

// Records each list of ids the picker hands its delegate, one entry per call.
class Owner : public FinishDelegate {
public:
    void selectData(const std::vector<std::string>& ids) override { received.push_back(ids); }
    std::vector<std::vector<std::string>> received;
};

class PickerTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        auto& store = UserSqlList::shareUserSqlList();
        store.m_token = "tok-1";
        // m_storeID is sent as the storeid field of the library request.
        store.m_storeID = 1001;
        transport->setReply(kBrands, ScriptedReply::text(kBrandList));
        transport->setReply(kCategories, ScriptedReply::text(kCategoryList));
    }

    // Opens the picker over a root page, its first page answered by `reply`.
    std::shared_ptr<SelectCommodityViewController> openPicker(ScriptedReply reply)
    {
        transport->setReply(kLibrary, std::move(reply));
        auto root = std::make_shared<xBaseViewController>();
        auto nav = show(root);
        picker = std::make_shared<SelectCommodityViewController>();
        picker->delegate = owner;
        nav->pushViewController(picker, false);
        driver.drain();
        return picker;
    }

    ScriptedRequest lastLibrary() const { return transport->requestsTo(kLibrary).back(); }
    std::string countText() const { return picker->m_countLabel->text(); }

    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<SelectCommodityViewController> picker;
};

TEST_F(PickerTest, FirstRequestThenTheBrandAndCategoryChain)
{
    openPicker(ScriptedReply::text(goodsReply(20)));
    auto first = transport->requestsTo(kLibrary).at(0);
    EXPECT_EQ(first.fieldNames(),
        (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token", "storeid", "sort",
            "pageindex", "catalogueid", "jgid", "keywords", "pagesize", "sequence" }));
    // The first request asks for page 1 of the whole library for store 1001: sort 1 and sequence
    // 0, with no catalogue, brand or keyword.
    EXPECT_EQ(first.field("storeid"), "1001");
    EXPECT_EQ(first.field("sort"), "1");
    EXPECT_EQ(first.field("pageindex"), "1");
    EXPECT_EQ(first.field("catalogueid"), "0");
    EXPECT_EQ(first.field("jgid"), "0");
    EXPECT_EQ(first.field("keywords"), "");
    EXPECT_EQ(first.field("sequence"), "0");
    EXPECT_EQ(transport->requestsTo(kBrands).size(), 1u);
    // The categories request carries showself 1.
    EXPECT_EQ(transport->requestsTo(kCategories).at(0).field("showself"), "1");
    // Twenty products fill a page, so the next page to ask for is 2.
    EXPECT_EQ(picker->_pageIndex, 2);
    EXPECT_EQ(picker->_arr_brands_directories.size(), 2u);
    EXPECT_EQ(picker->_arr_categories_directories.size(), 1u);
    // The count label shows no product ticked yet.
    EXPECT_EQ(countText(), "添加(0件商品)");
}

// The search bar: "搜索" asks for page 1 of the keyword and replaces the rows; the next page keeps the
// keyword; "返回" (or Escape) closes the bar and drops the keyword.
TEST_F(PickerTest, SearchAsksForTheKeywordFromPageOneAndBackDropsIt)
{
    openPicker(ScriptedReply::text(goodsReply(20)));
    picker->navigationController()->setNavigationBarHidden(true, false); // as in the app
    picker->btnSearchActionShow();
    // btnSearchActionShow shows the overlay tagged kSearchOverlayTag.
    auto overlay = driver.viewWithTag(SelectCommodityViewController::kSearchOverlayTag);
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(driver.isVisible(*overlay));

    transport->setReply(kLibrary, ScriptedReply::text(goodsReply(20, 101)));
    picker->m_searchField->setText("连衣裙");
    picker->btnSearchResultAction();
    driver.drain();
    EXPECT_EQ(lastLibrary().field("keywords"), "连衣裙");
    EXPECT_EQ(lastLibrary().field("pageindex"), "1");
    // A search from page 1 replaces the rows, leaving 20 rather than 40.
    ASSERT_EQ(picker->comArr.size(), 20u);
    EXPECT_EQ(picker->_pageIndex, 2);

    // A short next page of three keeps the keyword and is appended, giving 23 rows.
    transport->setReply(kLibrary, ScriptedReply::text(goodsReply(3, 121)));
    picker->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(lastLibrary().field("keywords"), "连衣裙");
    EXPECT_EQ(lastLibrary().field("pageindex"), "2");
    EXPECT_EQ(picker->comArr.size(), 23u);

    // Escape closes the search bar rather than the page.
    EXPECT_TRUE(goBackFromTopPage());
    EXPECT_FALSE(driver.isVisible(*overlay));
    // Closing clears the field and keeps the picker on top, so the next pull sends an empty
    // keyword.
    EXPECT_EQ(picker->m_searchField->text(), "");
    EXPECT_EQ(driver.topPage(), picker);
    transport->setReply(kLibrary, ScriptedReply::text(goodsReply(20)));
    picker->_header->beginRefreshing();
    driver.drain();
    EXPECT_EQ(lastLibrary().field("keywords"), "");
}

TEST_F(PickerTest, APanelRequestCancelledByASortIsSentAgainAfterTheNextPage)
{
    // The brands request stalls while the page opens, so the brand panel has no data when the sort
    // below is chosen.
    transport->setReply(kBrands, ScriptedReply::stall());
    openPicker(ScriptedReply::text(goodsReply(20)));
    transport->setReply(kBrands, ScriptedReply::text(kBrandList));
    picker->sortAction(SelectCommodityViewController::kFirstSortKeyTag + 2);
    driver.drain();
    // After the sort's page comes back, a second brands request has gone out and its two brands
    // fill the panel.
    EXPECT_EQ(transport->requestsTo(kBrands).size(), 2u);
    EXPECT_EQ(picker->_arr_brands_directories.size(), 2u);
    // Categories are asked for only once in all.
    EXPECT_EQ(transport->requestsTo(kCategories).size(), 1u);
}

TEST_F(PickerTest, PagingEndsOnAShortPageAndAnEmptyPageKeepsTheIndex)
{
    openPicker(ScriptedReply::text(goodsReply(20)));
    // An empty page 2 keeps the index at 2 and the 20 rows, and stops the footer.
    transport->setReply(kLibrary, ScriptedReply::text(goodsReply(0)));
    picker->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(lastLibrary().field("pageindex"), "2");
    EXPECT_EQ(picker->_pageIndex, 2);
    EXPECT_EQ(picker->comArr.size(), 20u);
    EXPECT_FALSE(picker->_footer->isRefreshing());

    // Seven products, fewer than a page, are appended for 27 rows and set _pageIndex to 0, which
    // ends paging: a further pull sends no request and only stops refreshing.
    transport->setReply(kLibrary, ScriptedReply::text(goodsReply(7, 21)));
    picker->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(picker->_pageIndex, 0);
    EXPECT_EQ(picker->comArr.size(), 27u);
    const auto sent = transport->requestsTo(kLibrary).size();
    picker->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kLibrary).size(), sent);
    EXPECT_FALSE(picker->_footer->isRefreshing());
}

TEST_F(PickerTest, ReturningWithIsAddAsksThePageAgainAndReplacesItsRows)
{
    openPicker(ScriptedReply::text(goodsReply(20)));
    // The second page brings _pageIndex to 3 and the rows to 40.
    transport->setReply(kLibrary, ScriptedReply::text(goodsReply(20, 21)));
    picker->_footer->beginRefreshing();
    driver.drain();
    ASSERT_EQ(picker->_pageIndex, 3);
    // With is_add 1, viewWillAppear asks again for the last page loaded (index 3 minus one, page
    // 2) and replaces those rows in place. There are still 40 rows, row 20 is again id 1021, and
    // is_add goes back to 0.
    UserDefaults::standard().setString("is_add", "1");
    picker->viewWillAppear(false);
    driver.drain();
    EXPECT_EQ(lastLibrary().field("pageindex"), "2");
    EXPECT_EQ(picker->comArr.size(), 40u) << "no duplicate rows";
    EXPECT_EQ(picker->comArr[20].comId, "1021");
    EXPECT_EQ(UserDefaults::standard().stringForKey("is_add"), "0");
}

TEST_F(PickerTest, FiltersFromBothPanels)
{
    openPicker(ScriptedReply::text(goodsReply(3)));
    struct Step {
        int list;
        int row;
        const char* jgid;
        const char* catalogueid;
        bool requests;
    };
    // Brand row 1 picks brand 7 without a request, and its category row 2 picks 72 and requests.
    // Category row 1 picks 11 without a request, keeping brand 7. Sub-category row 0 requests with
    // 11, and sub-category row 1 picks 111 and clears the brand to 0.
    const Step steps[] = {
        { SelectCommodityViewController::kBrandListTag, 1, "7", "0", false },
        { SelectCommodityViewController::kBrandCategoryListTag, 2, "7", "72", true },
        { SelectCommodityViewController::kCategoryListTag, 1, "7", "11", false },
        { SelectCommodityViewController::kSubCategoryListTag, 0, "7", "11", true },
        { SelectCommodityViewController::kSubCategoryListTag, 1, "0", "111", true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.list * 10 + step.row);
        const auto sent = transport->requestsTo(kLibrary).size();
        // The panel to open is chosen by tag: lists tagged up to kBrandCategoryListTag belong to
        // the brand filter, the rest to the category filter.
        picker->onClickCategory(step.list <= SelectCommodityViewController::kBrandCategoryListTag
                ? SelectCommodityViewController::kBrandFilterTag
                : SelectCommodityViewController::kCategoryFilterTag);
        // The second-level lists read _indexPath as the first-level row chosen; it is set to 1,
        // the row picked in the step before.
        if (step.list == SelectCommodityViewController::kBrandCategoryListTag
            || step.list == SelectCommodityViewController::kSubCategoryListTag)
            picker->_indexPath = 1;
        auto list = std::dynamic_pointer_cast<TableView>(picker->view()->viewWithTag(step.list));
        ASSERT_TRUE(list);
        // Selects through the list's delegate, as a tap on the row would.
        list->delegate()->didSelectRowAtIndexPath(*list, IndexPath { 0, step.row });
        driver.drain();
        EXPECT_EQ(picker->_strJgid, step.jgid);
        EXPECT_EQ(picker->_strCatalogueid, step.catalogueid);
        EXPECT_EQ(transport->requestsTo(kLibrary).size(), sent + (step.requests ? 1 : 0));
        if (step.requests) {
            EXPECT_EQ(lastLibrary().field("jgid"), step.jgid);
            EXPECT_EQ(lastLibrary().field("catalogueid"), step.catalogueid);
        }
    }
}

TEST_F(PickerTest, SortKeysStartDescendingAndFlipOnTheSameKey)
{
    openPicker(ScriptedReply::text(goodsReply(3)));
    // Sort keys are tagged from kFirstSortKeyTag, and the sort sent is the key's position plus
    // one: price at 2 sends 3 and sales at 3 sends 4.
    const int price = SelectCommodityViewController::kFirstSortKeyTag + 2;
    const int sales = SelectCommodityViewController::kFirstSortKeyTag + 3;
    struct Step {
        int tag;
        const char* sort;
        const char* sequence;
    };
    // The first tap on price sends sequence 0, a second tap on it flips to 1, and switching to
    // sales starts again at 0.
    for (const Step& step : { Step { price, "3", "0" }, Step { price, "3", "1" }, Step { sales, "4", "0" } }) {
        // Touch-down comes before the action, in the order a tap delivers them.
        picker->sortActionTouchDown(step.tag);
        picker->sortAction(step.tag);
        driver.drain();
        EXPECT_EQ(lastLibrary().field("sort"), step.sort);
        EXPECT_EQ(lastLibrary().field("sequence"), step.sequence);
    }
}

TEST_F(PickerTest, TicksSurviveNewListsAndAreSentInTickingOrder)
{
    openPicker(ScriptedReply::text(goodsReply(5)));
    for (const char* id : { "1003", "1001", "1005" })
        picker->commodityDotPress(true, id);
    transport->setReply(kLibrary, ScriptedReply::text(goodsReply(3, 10)));
    // The sort replaces the list with products numbered from 1010, while the three ticks stay.
    picker->sortAction(SelectCommodityViewController::kFirstSortKeyTag + 1);
    driver.drain();
    picker->commodityDotPress(true, "1011");
    picker->commodityDotPress(true, "1010");
    // Ticking 1010 twice counts once, for five ticks in all.
    picker->commodityDotPress(true, "1010");
    EXPECT_EQ(countText(), "添加(5件商品)");
    transport->setReply(kAdd, ScriptedReply::text(R"({"ResultCode":1000,"Message":"添加成功"})"));
    // The second onChange2 comes while the first add is outstanding and sends nothing.
    picker->onChange2();
    picker->onChange2();
    driver.drain();
    ASSERT_EQ(transport->requestsTo(kAdd).size(), 1u) << "one add per tap while it is outstanding";
    // Ids are joined with commas in the order they were ticked, across both lists.
    EXPECT_EQ(transport->requestsTo(kAdd).at(0).field("productIds"), "1003,1001,1005,1011,1010");
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "添加商品成功!");
    EXPECT_TRUE(owner->received.empty()) << "the store reloads only after the alert";
    driver.tapAlertButton(0);
    driver.drain();
    ASSERT_EQ(owner->received.size(), 1u);
    EXPECT_EQ(owner->received[0].size(), 5u);
}

TEST_F(PickerTest, SelectAllTwiceLeavesNothingTickedAndEmptyAddAsksForAChoice)
{
    openPicker(ScriptedReply::text(goodsReply(4)));
    // 999 is not among the four shown; select all adds the four to it, giving five.
    picker->commodityDotPress(true, "999");
    picker->selectAllCommodity();
    EXPECT_EQ(countText(), "添加(5件商品)");
    auto items = driver.viewsOfType<commodityItem>();
    ASSERT_FALSE(items.empty());
    // Every row shown draws the ticked image.
    for (auto& item : items)
        EXPECT_EQ(item->_lblSelected->image()->name(), "ws_select_add1.png");
    // A second select all clears every tick, 999 included.
    picker->selectAllCommodity();
    EXPECT_EQ(countText(), "添加(0件商品)");
    // An add with nothing ticked alerts and sends no request.
    picker->onChange2();
    EXPECT_EQ(driver.topAlert()->message(), "您还没有选择要添加的商品哦～");
    EXPECT_TRUE(transport->requestsTo(kAdd).empty());
}

TEST_F(PickerTest, RowsTickOnTheTickAreaAndOpenTheDetailElsewhere)
{
    openPicker(ScriptedReply::text(goodsReply(3)));
    auto items = driver.viewsOfType<commodityItem>();
    ASSERT_FALSE(items.empty());
    auto item = items.front();
    // A tap on the tick area ticks that row's id and pushes nothing, so the stack holds only the
    // root and the picker.
    driver.tap(*item->m_tickArea);
    EXPECT_EQ(picker->selectArr, (std::vector<std::string> { item->_strId }));
    EXPECT_EQ(picker->navigationController()->viewControllers().size(), 2u);
    // A tap elsewhere on the row opens the product detail for that id after a drain and one second
    // of driver time.
    driver.tap(*item->_lblProductName);
    driver.drain();
    driver.advance(1);
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(driver.topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, item->_strId);
}

TEST_F(PickerTest, ValueLineFollowsTheSortKey)
{
    transport->setReply(kLibrary,
        ScriptedReply::text(R"({"ResultCode":1000,"Data":[{"id":5,"productName":"水杯","productPrice":"9.90","stock":12,"sales":3}]})"));
    // One product with stock, price and sales but no rebate; every sort below gets this same
    // reply.
    openPicker(ScriptedReply::text(R"({"ResultCode":1000,"Data":[{"id":5,"productName":"水杯","productPrice":"9.90","stock":12,"sales":3}]})"));
    // Key 0 shows stock, 1 the rebate (empty, as the product has none), 2 the price and 3 the
    // sales.
    const char* expected[] = { "库存 12", "返利 ", "价格 9.90", "销售 3" };
    for (int key = 0; key < 4; ++key) {
        picker->sortAction(SelectCommodityViewController::kFirstSortKeyTag + key);
        driver.drain();
        auto items = driver.viewsOfType<commodityItem>();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->_lblProductRebates->text(), expected[key]);
        EXPECT_EQ(items[0]->_strId, "5");
    }
}

TEST_F(PickerTest, BadLibraryRepliesKeepTheListAndEndThePull)
{
    for (auto& bad : badReplies()) {
        SCOPED_TRACE(bad.name);
        openPicker(ScriptedReply::text(goodsReply(3)));
        transport->setReply(kLibrary, bad.reply);
        picker->_header->beginRefreshing();
        driver.drain();
        driver.advance(31);
        driver.drain();
        EXPECT_EQ(picker->comArr.size(), 3u);
        EXPECT_FALSE(picker->_header->isRefreshing());
        // A session-expiry reply shows no alert; any other bad reply shows the network text.
        if (bad.sessionExpired)
            EXPECT_FALSE(driver.topAlert());
        else
            EXPECT_EQ(driver.topAlert()->message(), "网络不太给力,请稍后重试～");
        while (driver.topAlert())
            driver.tapAlertButton(0);
        window->setRootViewController(nullptr);
        picker.reset();
        driver.drain();
    }
}

}

namespace {

TEST_F(PickerTest, TheDemoAccountHasNoFilterButtonsButSortsAndTicks)
{
    // Settings names the demo user; one case logs in as that user, the other as an ordinary
    // number.
    Settings::overrideForTests("library_demo_user", "pockabell_demo");
    for (const char* user : { "pockabell_demo", "13800138000" }) {
        SCOPED_TRACE(user);
        UserDefaults::standard().setString("USER", user);
        openPicker(ScriptedReply::text(goodsReply(3)));
        const bool demo = std::string(user) == "pockabell_demo";
        for (int tag : { SelectCommodityViewController::kCategoryFilterTag, SelectCommodityViewController::kBrandFilterTag })
            EXPECT_EQ(picker->view()->viewWithTag(tag)->isHidden(), demo);
        // The first sort key stays visible for both users.
        EXPECT_FALSE(picker->view()->viewWithTag(SelectCommodityViewController::kFirstSortKeyTag)->isHidden());
        window->setRootViewController(nullptr);
        picker.reset();
        driver.drain();
    }
}

}

TEST_F(PickerTest, SearchOverlaysBackTextStaysClearOfTheArrowAndTheKeywordBox)
{
    openPicker(ScriptedReply::text(goodsReply(20)));
    auto overlay = picker->view()->viewWithTag(SelectCommodityViewController::kSearchOverlayTag);
    ASSERT_TRUE(overlay);
    std::shared_ptr<Label> back;
    Rect box;
    // Finds the back label by its text, and the keyword box as the one bordered view.
    for (auto& view : overlay->subviews()) {
        if (auto label = std::dynamic_pointer_cast<Label>(view); label && label->text() == "返回")
            back = label;
        else if (view->borderWidth() > 0)
            box = view->frame();
    }
    ASSERT_TRUE(back);
    // The keyword box starts at x 55.
    EXPECT_EQ(box.x, 55);
    back->displayIfNeeded();
    // Exactly one text is drawn; it must lay out on one line, untruncated, at 10 points or more.
    ASSERT_EQ(back->drawing().count(DrawOp::Kind::Text), 1u);
    const DrawOp& op = back->drawing().ops()[0];
    TextLayout shown = TextMeasure::layout(op.text, op.textOptions);
    ASSERT_EQ(shown.lines.size(), 1u);
    EXPECT_FALSE(shown.lines[0].truncated);
    EXPECT_GE(op.textOptions.defaultFont.pointSize, 10);
    // Left-aligned: the text runs from the left of its rectangle, past the arrow's ink (x 15 + 15).
    double left = back->frame().x + op.rect.x;
    // With the arrow ending at x 30 and the box starting at 55, the text has at most 25 points of
    // width.
    EXPECT_GE(left, 30);
    EXPECT_LE(left + shown.size.width, box.x);
}
