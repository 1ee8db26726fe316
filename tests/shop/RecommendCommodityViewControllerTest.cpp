/*
 * Tests the category product list, pushed with a parsed category model: id 5, with one child, 51,
 * which lists brand 9. The fixture scripts the brand list and the product list reply. Tests drive
 * the panels, paging, adding and the is_add return through the page's handlers, then check the
 * list requests' fields, the rows, alerts and the session store. Filter and sort choices stay in
 * the page, so each list request carries the current category, brand, sort and direction.
 */
#include "shop/RecommendCommodityViewController.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/UserSqlList.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/status_indicator.h"
#include "shop_fixture.h"

#include <algorithm>
#include <cstdlib>

using namespace platform;
using namespace test_support;

namespace {

constexpr const char* kList = "ProductServer/Product/GetProductByList";
constexpr const char* kBrands = "ProductServer/Product/GetBrandCategory";
constexpr const char* kAdd = "ProductServer/Product/AddProducts";

class CategoryListTest : public PageTest {
protected:
    void SetUp() override
    {
        // ISLOGIN true makes shared product data and add requests carry the real product id; the
        // adding test turns it off.
        PageTest::SetUp();
        UserSqlList::shareUserSqlList().m_token = "tok-1";
        UserDefaults::standard().setBool("ISLOGIN", true);
        // These two brands fill _arr_brands_directories when the page opens; the category's own
        // brand 9 is used only by the brand panel.
        transport->setReply(kBrands,
            ScriptedReply::text(R"({"ResultCode":1000,"Data":[{"BrandId":7,"BrandName":"小熊"},{"BrandId":8,"BrandName":"花王"}]})"));
    }

    std::shared_ptr<RecommendCommodityViewController> openList(ScriptedReply reply)
    {
        transport->setReply(kList, std::move(reply));
        auto nav = show(std::make_shared<xBaseViewController>());
        page = std::make_shared<RecommendCommodityViewController>();
        // The model is built from JSON through parseReplyText, as reply data would be; its name
        // becomes the page title.
        page->setM_categoryodel(CategoryModel::modelObjectWithDictionary(parseReplyText(
            R"({"Id":5,"Name":"母婴","Childs":[{"Id":51,"Name":"奶粉","Brands":[{"BrandId":9,"BrandName":"美赞"}]}]})")));
        nav->pushViewController(page, false);
        driver.drain();
        return page;
    }

    ScriptedRequest lastList() const { return transport->requestsTo(kList).back(); }

    std::shared_ptr<RecommendCommodityViewController> page;
};

TEST_F(CategoryListTest, OpeningLoadsTheCategoryAndShowsItsName)
{
    openList(ScriptedReply::text(goodsReply(5)));
    auto first = transport->requestsTo(kList).at(0);
    EXPECT_EQ(first.fieldNames(),
        (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token", "categoryId", "jgid",
            "brandid", "pageIndex", "sortid", "pagesize", "sequence" }));
    // The first request uses the model's id and defaults: no child category or brand, page 1,
    // sortid 1 and sequence 1.
    EXPECT_EQ(first.field("categoryId"), "5");
    EXPECT_EQ(first.field("jgid"), "0");
    EXPECT_EQ(first.field("brandid"), "0");
    EXPECT_EQ(first.field("pageIndex"), "1");
    EXPECT_EQ(first.field("sortid"), "1");
    EXPECT_EQ(first.field("sequence"), "1");
    EXPECT_EQ(TestDriver::text(*page->titleLabel()), "母婴");
    EXPECT_EQ(page->comArr.size(), 5u);
    // Three table rows hold the five products, as two products per row would give.
    EXPECT_EQ(page->myTable->numberOfRowsInSection(0), 3);
    EXPECT_EQ(transport->requestsTo(kBrands).size(), 1u);
    EXPECT_EQ(page->_arr_brands_directories.size(), 2u);
    EXPECT_TRUE(page->_footer->isHidden()) << "a short page hides the footer";
    EXPECT_FALSE(StatusIndicator::shared().isVisible());
    // The page also records in the session store that the footer is hidden.
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_hiddenMJ_footer);
}

TEST_F(CategoryListTest, PanelsFilterAndSortWithTheirOwnDirections)
{
    openList(ScriptedReply::text(goodsReply(5)));
    struct Step {
        int panel;
        int row;
        const char* categoryId;
        const char* brandid;
        const char* sortid;
        const char* sequence;
    };
    // Row 1 of panel 0 picks child 51, then row 1 of panel 1 picks brand 9. Row 1 of panel 2 sets
    // sortid 2 with sequence 0, and picking it again flips sequence to 1. Row 0 of panel 0 returns
    // to category 0 and also clears the brand, while the sort stays.
    const Step steps[] = {
        { 0, 1, "51", "0", "1", "1" },
        { 1, 1, "51", "9", "1", "1" },
        { 2, 1, "51", "9", "2", "0" },
        { 2, 1, "51", "9", "2", "1" },
        { 0, 0, "0", "0", "2", "1" },
    };
    for (const auto& step : steps) {
        // Traces as panel times ten plus row, so 21 means panel 2, row 1.
        SCOPED_TRACE(step.panel * 10 + step.row);
        page->onClickCategory(step.panel);
        // An open panel is a view tagged kPanelTag; picking a row removes it and sends a list
        // request.
        ASSERT_TRUE(page->view()->viewWithTag(RecommendCommodityViewController::kPanelTag));
        page->btnSortContent(RecommendCommodityViewController::kFirstRowTag + step.row);
        driver.drain();
        EXPECT_FALSE(page->view()->viewWithTag(RecommendCommodityViewController::kPanelTag));
        EXPECT_EQ(lastList().field("categoryId"), step.categoryId);
        EXPECT_EQ(lastList().field("brandid"), step.brandid);
        EXPECT_EQ(lastList().field("sortid"), step.sortid);
        EXPECT_EQ(lastList().field("sequence"), step.sequence);
    }
    // A tap outside a panel closes it without a request.
    const auto sent = transport->requestsTo(kList).size();
    page->onClickCategory(1);
    page->switchPanel();
    EXPECT_EQ(transport->requestsTo(kList).size(), sent);
}

TEST_F(CategoryListTest, AddingMarksThatProductAndSharingCarriesItsData)
{
    openList(ScriptedReply::text(goodsReply(4)));
    // Product 1002 is not in the shop yet.
    transport->setReply(kAdd, ScriptedReply::text(R"({"ResultCode":1000,"Message":"添加成功"})"));
    page->btnRecommendAdd(1);
    page->btnRecommendAdd(1);
    driver.drain();
    ASSERT_EQ(transport->requestsTo(kAdd).size(), 1u) << "one add per tap while it is outstanding";
    // Row 1 holds product 1002, so that id alone is sent.
    EXPECT_EQ(transport->requestsTo(kAdd).at(0).field("productIds"), "1002");
    EXPECT_EQ(driver.topAlert()->message(), "添加商品成功!");
    // The added product is marked with flage 1 in its comArr entry.
    EXPECT_EQ(page->comArr[1]["flage"], Value("1"));

    // The first product's share data: title joins its name and price, and productId and url come
    // from that product.
    auto share = RecommendCommodityViewController::shareDictionary(page->comArr[0]);
    EXPECT_EQ(share["title"], Value("商品1 价格:20.9元"));
    EXPECT_EQ(share["rebates"], Value("2.50"));
    EXPECT_EQ(share["isProudct"], Value(true));
    EXPECT_EQ(share["productId"], Value("1001"));
    EXPECT_EQ(share["url"], Value("http://shop.example/p/1"));

    // Logged out, both the share data and the add request carry product id 0.
    UserDefaults::standard().setBool("ISLOGIN", false);
    EXPECT_EQ(RecommendCommodityViewController::shareDictionary(page->comArr[0])["productId"], Value("0"));
    page->btnRecommendAdd(2);
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kAdd).back().field("productIds"), "0");
}

TEST_F(CategoryListTest, PagingAndTheReturnWithIsAdd)
{
    openList(ScriptedReply::text(goodsReply(20)));
    // A full page of 20 moves _pageIndex to 2, the next page to ask for.
    EXPECT_EQ(page->_pageIndex, 2);
    // An empty next page alerts that all products are shown and leaves the index at 2.
    transport->setReply(kList, ScriptedReply::text(goodsReply(0)));
    page->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(driver.topAlert()->message(), "已经显示所有商品");
    EXPECT_EQ(page->_pageIndex, 2);
    driver.tapAlertButton(0);

    transport->setReply(kList, ScriptedReply::text(goodsReply(20)));
    // With is_add 1, viewWillAppear reloads from page 1 and replaces the rows, leaving 20 rather
    // than 40.
    UserDefaults::standard().setString("is_add", "1");
    page->viewWillAppear(false);
    driver.drain();
    EXPECT_EQ(lastList().field("pageIndex"), "1");
    EXPECT_EQ(page->comArr.size(), 20u) << "the rows are replaced";
}

TEST_F(CategoryListTest, AnEmptyListShowsTheEmptyText)
{
    openList(ScriptedReply::text(goodsReply(0)));
    // The empty text is a label tagged kEmptyLabelTag inside the table, and no alert shows.
    auto empty = page->myTable->viewWithTag(RecommendCommodityViewController::kEmptyLabelTag);
    ASSERT_TRUE(empty);
    EXPECT_EQ(TestDriver::text(*empty), "没有相关数据");
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(CategoryListTest, BadRepliesStopTheIndicatorAndThePull)
{
    // Each bad reply answers a pull to refresh on a list of three: the rows stay, the header stops
    // refreshing and the status indicator hides.
    for (auto& bad : badReplies()) {
        SCOPED_TRACE(bad.name);
        openList(ScriptedReply::text(goodsReply(3)));
        transport->setReply(kList, bad.reply);
        page->_header->beginRefreshing();
        driver.drain();
        // Thirty-one seconds of driver time lets a stalled reply's wait pass.
        driver.advance(31);
        driver.drain();
        EXPECT_EQ(page->comArr.size(), 3u);
        EXPECT_FALSE(page->_header->isRefreshing());
        EXPECT_FALSE(StatusIndicator::shared().isVisible());
        while (driver.topAlert())
            driver.tapAlertButton(0);
        // Each case drops the page, so the next case opens a new one.
        window->setRootViewController(nullptr);
        page.reset();
        driver.drain();
    }
}

}

namespace {

// Draws the category list with a full page and an open brand panel to PB_SHOP_SHOTS, when it is set: the
// category tab that opens the page in the running app is not built yet.
TEST_F(CategoryListTest, PicturesOfThePageForReview)
{
    // Without PB_SHOP_SHOTS no picture is written, but the page and its panel are still opened and
    // checked.
    const char* folder = std::getenv("PB_SHOP_SHOTS");
    openList(ScriptedReply::text(goodsReply(20)));
    // As the app shows its pages: without the platform's navigation bar.
    page->navigationController()->setNavigationBarHidden(true, false);
    driver.drain();
    if (folder) {
        EXPECT_TRUE(driver.writePng(std::string(folder) + "/category-list.png"));
    }
    // Opening panel 0 adds the panel view; the second picture shows it over the full list.
    page->onClickCategory(0);
    driver.drain();
    if (folder) {
        EXPECT_TRUE(driver.writePng(std::string(folder) + "/category-list-panel.png"));
    }
    EXPECT_TRUE(page->view()->viewWithTag(RecommendCommodityViewController::kPanelTag));
}

}
