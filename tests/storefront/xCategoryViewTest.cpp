/*
 * Checks xCategoryView against scripted replies. requestAds chains the banner, category and
 * recommendation requests, recommendations page by pageindex and pagesize, taps push category,
 * product or activity pages, and failed or malformed replies end the pull.
 * CategoryViewTest.makeView places the view in a logged-in container with canned replies and runs
 * the chain, so each test starts from a loaded view. A later setReply for the same action replaces
 * the earlier one and applies to the next request. Tile layout is checked on a standalone
 * CategoryProduct.
 */
#include "storefront_fixture.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/CycleScrollView.h"
#include "core/PreviewViewController.h"
#include "shop/RecommendCommodityViewController.h"
#include "storefront/HotViewController.h"
#include "storefront/xCategoryView.h"

#include "platform/ui/label.h"
#include "platform/ui/status_indicator.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace storefront_test;

namespace {

// These names are compared with what actions() returns: the last two path segments, spelled as the
// server spells them.
constexpr const char* kAds = "Artivities/GainCategoryAdvertisementList";
constexpr const char* kCategories = "Product/GetCategory";
constexpr const char* kRecommend = "Product/TodayRecommed";

// secondType chooses what a tap opens. With "1" the tap pushes a HotViewController for productID
// "66".
Value ad(const char* secondType)
{
    return Value::object({ { "activityImage", "http://img/cb.jpg" }, { "secondType", secondType }, { "productID", "66" },
        { "activityUrl", "http://m.example.com/c.html" }, { "ActivityShareUrl", "" }, { "activityName", "美妆节" },
        { "coverImage", "http://img/cc.jpg" } });
}

Value categories(int n)
{
    // Ids start at 10, so the category at index 2 has Id 12, which the tap test expects.
    return listOf(n, [](int i) { return Value::object({ { "Id", 10 + i }, { "Name", "分类" + std::to_string(i) }, { "ImgUrl", "http://img/cat.png" } }); });
}

Value products(int first, int n)
{
    // Ids are whole numbers sent as doubles, and the detail page later receives "1234567" with no
    // decimals. `first` keeps the ids of later pages distinct.
    return listOf(n, [first](int i) {
        return Value::object({ { "id", 1234567.0 + first + i }, { "productName", "推荐商品" }, { "productPrice", "49.00" },
            { "rebates", "4.90" }, { "productImage_300_300", "http://img/r.jpg" } });
    });
}

class CategoryViewTest : public StorefrontTest {
protected:
    // Replies are set after showContainer, so the container's own loads get the fixture's empty
    // default. Then requestAds starts the chain, and drain runs all three requests.
    std::shared_ptr<xCategoryView> makeView(Value firstProducts = products(0, 20))
    {
        startScreen({ 375, 667 });
        showContainer();
        transport->setReply(kAds, ok(Value::array({ ad("3"), ad("1") })));
        transport->setReply(kCategories, ok(categories(9)));
        transport->setReply(kRecommend, ok(std::move(firstProducts)));
        view = std::make_shared<xCategoryView>(Rect { 0, 0, 375, 560 });
        view->setParentController(container);
        container->view()->addSubview(view);
        view->requestAds();
        driver.drain();
        return view;
    }

    // Returns the pageindex sent by the most recent action, or an empty string if that action sent
    // none.
    std::string lastPage()
    {
        for (auto& [name, value] : ownFields(apiRequests(*transport).back())) {
            if (name == "pageindex")
                return value;
        }
        return {};
    }

    std::shared_ptr<xCategoryView> view;
};

}

TEST_F(CategoryViewTest, TheChainLoadsBannerCategoriesAndRecommendations)
{
    makeView();
    EXPECT_EQ(actions(*transport), (std::vector<std::string> { kAds, kCategories, kRecommend }));
    auto sent = apiRequests(*transport);
    // The banner request names category 1. The recommendation request asks for page 1 of 20 in
    // category 0.
    EXPECT_EQ(ownFields(sent[0]), (Fields { { "token", "tk-1" }, { "categoryid", "1" } }));
    EXPECT_EQ(ownFields(sent[1]), (Fields { { "token", "tk-1" } }));
    EXPECT_EQ(ownFields(sent[2]), (Fields { { "token", "tk-1" }, { "pageindex", "1" }, { "pagesize", "20" }, { "categoryid", "0" } }));
    // Four tiles per row, so nine categories need three rows (4, 4, 1). Twenty products at two per
    // row give ten rows.
    EXPECT_EQ(view->m_tableView->numberOfRowsInSection(0), 3);
    EXPECT_EQ(view->m_tableView->numberOfRowsInSection(1), 10);
    // A full first page of 20 moves the next page to 2 and keeps the footer for pulling up.
    EXPECT_EQ(view->_pageIndex, 2);
    EXPECT_FALSE(view->_footer->isHidden());

    // A second requestAds on a loaded view sends nothing.
    view->requestAds();
    driver.drain();
    EXPECT_EQ(apiRequests(*transport).size(), 3u);

    auto rows = view->m_tableView->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
    ASSERT_TRUE(rows);
    auto tiles = rows->contentView()->subviews();
    ASSERT_EQ(tiles.size(), 1u);   // nine categories: the last row holds one
    // Subview 3 is the fourth tile, the last in its row, so its column divider is hidden.
    auto first = std::dynamic_pointer_cast<CategoryItem>(view->m_tableView->cellForRowAtIndexPath(IndexPath::forRow(0, 0))->contentView()->subviews()[3]);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->m_colLine->isHidden());
}

TEST_F(CategoryViewTest, PagingFollowsThePageSize)
{
    makeView();
    transport->setReply(kRecommend, ok(products(20, 20)));
    view->_footer->beginRefreshing();
    // The status indicator shows while the page request is pending, before drain delivers the
    // reply.
    EXPECT_EQ(StatusIndicator::shared().status(), "数据加载中..");
    driver.drain();
    EXPECT_EQ(lastPage(), "2");
    EXPECT_EQ(view->m_arrProducts.size(), 40u);

    // An empty page sends pageindex 3 and shows the end-of-list alert, but _pageIndex stays at 3
    // instead of advancing.
    transport->setReply(kRecommend, ok(Value::array()));
    view->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(lastPage(), "3");
    EXPECT_EQ(topAlertMessage(driver), "已经显示所有商品");
    EXPECT_EQ(view->_pageIndex, 3);
    closeAlerts();

    // A short page of 7 ends the list and hides the footer: 40 + 7 = 47 products fill ceil(47 / 2)
    // = 24 rows.
    transport->setReply(kRecommend, ok(products(40, 7)));
    view->_footer->beginRefreshing();
    driver.drain();
    EXPECT_TRUE(view->m_dataFinished_store);
    EXPECT_TRUE(view->_footer->isHidden());
    EXPECT_EQ(view->m_tableView->numberOfRowsInSection(1), 24);

    // Showing the tab again after a pull-up reloads nothing.
    view->requestAds();
    // The last action is still the recommendation request, so no banner or category request went
    // out.
    driver.drain();
    EXPECT_EQ(actions(*transport).back(), kRecommend);
}

TEST_F(CategoryViewTest, AFirstPageLongerThanThePageSizeEndsTheList)
{
    // Twenty-five products do not match the page size of 20, so _pageIndex stays at 1. A pull-up
    // then shows the already-loaded alert and sends no request.
    makeView(products(0, 25));
    EXPECT_EQ(view->_pageIndex, 1);
    auto count = apiRequests(*transport).size();
    view->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(topAlertMessage(driver), "已加载所有商品");
    EXPECT_EQ(apiRequests(*transport).size(), count);
}

TEST_F(CategoryViewTest, TapsOpenTheCategoryTheProductAndTheBanner)
{
    makeView(products(0, 3));
    // Category index 2 opens its list titled with its name and carrying Id 12.
    view->didSelectedCategoryItem(view->m_arrCategorys[2]);
    driver.drain();
    auto category = std::dynamic_pointer_cast<RecommendCommodityViewController>(nav->topViewController());
    ASSERT_TRUE(category);
    EXPECT_EQ(category->titleLabel()->text(), "分类2");
    EXPECT_EQ(category->m_categoryId, 12);
    nav->popToRootViewControllerAnimated(false);
    driver.drain();

    // Scrolling first makes the table build the product row, so cellForRowAtIndexPath returns a
    // cell.
    view->m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(0, 1), TableViewScrollPosition::Top, false);
    driver.drain();
    auto cell = view->m_tableView->cellForRowAtIndexPath(IndexPath::forRow(0, 1));
    ASSERT_TRUE(cell);
    driver.tap(*cell->contentView()->subviews()[0]);
    driver.drain();
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, "1234567");
    // Products opened from this page carry no productfrom.
    EXPECT_EQ(detail->m_productfrom.value_or(""), "");
    nav->popToRootViewControllerAnimated(false);
    driver.drain();

    platform::UserDefaults::standard().setBool("ISLOGIN", false);   // no login check on this page
    view->tapAdsAction(1);
    driver.drain();
    auto list = std::dynamic_pointer_cast<HotViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->m_type, "2");
    EXPECT_EQ(list->m_activityId, "66");
    nav->popToRootViewControllerAnimated(false);
    driver.drain();
    // Index 7 is beyond the two banners, so nothing is pushed.
    view->tapAdsAction(7);
    driver.drain();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Here the view gets no parent controller.
TEST_F(CategoryViewTest, AnEmptyBannerReplyShowsALineUntilAdsComeBack)
{
    startScreen({ 375, 667 });
    showContainer();
    transport->setReply(kAds, ok(Value::array()));
    transport->setReply(kCategories, ok(categories(4)));
    transport->setReply(kRecommend, ok(products(0, 2)));
    view = std::make_shared<xCategoryView>(Rect { 0, 0, 375, 560 });
    container->view()->addSubview(view);
    view->requestAds();
    driver.drain();
    // An empty banner list leaves a 0.5-point header line, and the chain still sends all three
    // requests.
    EXPECT_DOUBLE_EQ(view->m_tableView->tableHeaderView()->frame().height, 0.5);
    EXPECT_EQ(actions(*transport).size(), 3u);

    transport->setReply(kAds, ok(Value::array({ ad("0") })));
    // Pulling down refetches the banners. One ad makes the header 145 points tall, with the banner
    // scroll view inside it and visible.
    view->_header->beginRefreshing();
    driver.drain();
    EXPECT_DOUBLE_EQ(view->m_tableView->tableHeaderView()->frame().height, 145);
    EXPECT_EQ(view->m_tableView->tableHeaderView(), view->mainScorllView->superview());
    EXPECT_FALSE(view->mainScorllView->isHidden());
}

TEST_F(CategoryViewTest, ARefusedCategoryListStillLoadsTheRecommendations)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        std::string alert;
        bool recommendations;
    };
    std::vector<Case> cases {
        { "refused", refusal("分类维护中"), "分类维护中", true },
        { "not JSON", ScriptedReply::text("<html>"), "您的网络好像不太给力哦～", true },
        { "session expired", expired(), "", false },
        { "no connection", ScriptedReply::noConnection(), "您的网络好像不太给力哦～", false },
    };
    // Each case builds a fresh container and view. clearRequests keeps only the pull's requests in
    // view.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeView();
        transport->clearRequests();
        transport->setReply(kCategories, c.reply);
        view->_header->beginRefreshing();
        driver.drain();
        EXPECT_FALSE(view->_header->isRefreshing());
        EXPECT_FALSE(StatusIndicator::shared().isVisible());
        EXPECT_EQ(topAlertMessage(driver), c.alert);
        auto sent = actions(*transport);
        // A refused or non-JSON category reply still leads to the recommendation request. Session
        // expiry and a lost connection stop the chain. In every case the nine categories already
        // loaded are kept.
        EXPECT_EQ(std::find(sent.begin(), sent.end(), kRecommend) != sent.end(), c.recommendations);
        EXPECT_EQ(view->m_arrCategorys.size(), 9u);
        closeAlerts();
    }
}

TEST_F(CategoryViewTest, ProductTilesCentreTheirPriceAndRebate)
{
    startScreen({ 375, 667 });
    auto tile = std::make_shared<CategoryProduct>(Rect { 0, 0, 175, 230 });
    tile->setModel(CategoryProductModel::modelObjectWithDictionary(
        Value::object({ { "id", 5 }, { "productPrice", "" }, { "rebates", "4.90" }, { "productName", "面膜" } })));
    // An empty price still prints the currency sign.
    EXPECT_EQ(tile->m_storePrice->text(), "¥");
    EXPECT_EQ(tile->m_storeRebate->text(), "返¥4.90");
    // The rebate sits 5 points right of the price's right edge, so its position follows the width
    // of the price text.
    EXPECT_DOUBLE_EQ(tile->m_storeRebate->frame().x, tile->m_storePrice->frame().maxX() + 5);
}
