/*
 * Drives the search overlay inside the container with a scripted transport and a delegate that
 * records picked results. Type 1 runs the catalogue search on one endpoint and type 0 runs the
 * shop search on another, each with its own fields and its own spelling of the page field.
 * searchFor types a keyword and presses search. Pull-ups continue the last successful search in
 * pages of twenty, and header pulls restart it at page 1. Failures keep the earlier results and
 * raise the expected alert.
 */
#include "storefront_fixture.h"

#include "storefront/SearchView.h"

#include "platform/ui/label.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace storefront_test;

namespace {

constexpr const char* kAll = "Product/SearchWithAllProducts";
constexpr const char* kOwn = "Product/GetStoreProductList";

// Entries get id 900+first+i, a numeric price of 89 and rebates of "8.90", so results(0, 7) runs
// from 900 to 906.
Value results(int first, int n)
{
    return listOf(n, [first](int i) {
        return Value::object({ { "id", 900 + first + i }, { "productName", "搜索结果" }, { "productPrice", 89 },
            { "rebates", "8.90" }, { "productImage_300_300", "http://img/s.jpg" } });
    });
}

// Records each result the overlay hands over when half of a row is tapped.
class Owner : public SearchviewDelegate {
public:
    void FromSearchPageToDetail(const Value& result) override { picked.push_back(result); }
    std::vector<Value> picked;
};

class SearchViewTest : public StorefrontTest {
protected:
    // Each call builds and attaches a new overlay and replaces the member, so a second call runs
    // its searches on the new overlay.
    std::shared_ptr<SearchView> makeOverlay(int type)
    {
        showContainer();
        overlay = std::make_shared<SearchView>(Rect { 0, 0, 320, 524 });
        overlay->setTag(998);
        overlay->setDelegate(owner);
        overlay->setSearchType(type);
        container->view()->addSubview(overlay);
        driver.drain();
        return overlay;
    }

    void searchFor(const std::string& keyword)
    {
        overlay->search->setText(keyword);
        overlay->btnSearchResultAction();
        driver.drain();
    }

    std::string fieldOfLast(const std::string& name)
    {
        for (auto& [key, value] : ownFields(apiRequests(*transport).back())) {
            if (key == name)
                return value;
        }
        return "<none>";
    }

    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<SearchView> overlay;
};

}

TEST_F(SearchViewTest, TheCatalogueSearchSendsNoTokenAndTheShopSearchDoes)
{
    transport->setReply(kAll, ok(results(0, 3)));
    transport->setReply(kOwn, ok(results(0, 3)));
    makeOverlay(1);
    // Recording starts before the search so the HUD show and hide notifications posted around the
    // request are captured.
    driver.recordNotifications();
    searchFor("蜂蜜");
    // The catalogue search sends only keyword and pageIndex, with no token.
    EXPECT_EQ(ownFields(apiRequests(*transport).back()), (Fields { { "keyword", "蜂蜜" }, { "pageIndex", "1" } }));
    auto posted = driver.postedNotificationNames();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "HUD_SHOW_NOTIFICATION"), posted.end());
    EXPECT_NE(std::find(posted.begin(), posted.end(), "HUD_HIDDEN_NOTIFICATION"), posted.end());

    // Type 0 asks the shop endpoint with the token, category 0, keywords, a lowercase pageindex
    // and sort 1.
    makeOverlay(0);
    searchFor("蜂蜜");
    EXPECT_EQ(ownFields(apiRequests(*transport).back()),
        (Fields { { "token", "tk-1" }, { "categoryId", "0" }, { "keywords", "蜂蜜" }, { "pageindex", "1" }, { "sort", "1" } }));
}

TEST_F(SearchViewTest, PagesOfTwentyGoOnAndAPullUpKeepsTheKeywordOnScreen)
{
    makeOverlay(1);
    // Before any search a pull-up sends nothing.
    overlay->_footer->beginRefreshing();
    driver.drain();
    EXPECT_TRUE(apiRequests(*transport).empty());
    EXPECT_FALSE(overlay->_footer->isRefreshing());

    transport->setReply(kAll, ok(results(0, 20)));
    searchFor("茶叶");
    // Editing the field after a search does not change what a pull-up continues, so page 2 still
    // asks for the searched keyword.
    overlay->search->setText("咖啡");
    overlay->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(fieldOfLast("pageIndex"), "2");
    EXPECT_EQ(fieldOfLast("keyword"), "茶叶");
    // An empty page 3 raises an alert, while the index stays at 3 and all 40 rows remain.
    transport->setReply(kAll, ok(Value::array()));
    overlay->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(fieldOfLast("pageIndex"), "3");
    EXPECT_EQ(topAlertMessage(driver), "已经显示所有商品");
    EXPECT_EQ(overlay->_pageIndex, 3);
    EXPECT_EQ(overlay->comArr.size(), 40u);
    closeAlerts();

    // Seven results are fewer than twenty, so the next pull-up sends nothing and only raises an
    // alert.
    transport->setReply(kAll, ok(results(0, 7)));
    searchFor("咖啡");
    EXPECT_EQ(overlay->comArr.size(), 7u);
    auto count = apiRequests(*transport).size();
    overlay->_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(apiRequests(*transport).size(), count);
    EXPECT_EQ(topAlertMessage(driver), "已经显示所有商品");
    closeAlerts();
    // A header pull restarts the current search from page 1.
    overlay->_header->beginRefreshing();
    driver.drain();
    EXPECT_EQ(fieldOfLast("pageIndex"), "1");
}

// A first search that fails keeps no keyword: a pull-up after it has nothing to continue and sends nothing.
TEST_F(SearchViewTest, APullUpAfterAFailedFirstSearchSendsNothing)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
    };
    for (auto& c : std::vector<Case> { { "refused", refusal("关键字过长") }, { "HTTP 503", ScriptedReply::withStatus(503) },
             { "not JSON", ScriptedReply::text("???") } }) {
        SCOPED_TRACE(c.what);
        // Each case gets a new overlay, which is removed at the end so the overlays do not stack.
        makeOverlay(1);
        transport->setReply(kAll, c.reply);
        searchFor("蜂蜜");
        closeAlerts();
        auto count = apiRequests(*transport).size();
        overlay->_footer->beginRefreshing();
        driver.drain();
        EXPECT_EQ(apiRequests(*transport).size(), count);
        EXPECT_FALSE(overlay->_footer->isRefreshing());

        // The next search that succeeds is what a pull-up continues.
        transport->setReply(kAll, ok(results(0, 20)));
        searchFor("茶叶");
        overlay->_footer->beginRefreshing();
        driver.drain();
        EXPECT_EQ(fieldOfLast("keyword"), "茶叶");
        EXPECT_EQ(fieldOfLast("pageIndex"), "2");
        overlay->removeFromSuperview();
    }
}

TEST_F(SearchViewTest, ResultsShowTwoARowAndATapGoesToTheOwner)
{
    transport->setReply(kAll, ok(results(0, 7)));
    makeOverlay(1);
    searchFor("蜂蜜");
    // Seven results at two per row give 4 rows, and the last row holds only result 906, on its
    // left.
    EXPECT_EQ(overlay->myTable->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(overlay->viewWithTag(SearchView::kNoResultTag));
    overlay->myTable->scrollToRowAtIndexPath(IndexPath::forRow(3, 0), TableViewScrollPosition::Bottom, false);
    driver.drain();
    auto last = std::dynamic_pointer_cast<SearchCell>(overlay->myTable->cellForRowAtIndexPath(IndexPath::forRow(3, 0)));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->twoImageView->isHidden());
    // The price 89 shows with two decimals, and rebates of "8.90" show as "8".
    EXPECT_EQ(last->left.price->text(), "89.00");
    EXPECT_EQ(last->left.earn->text(), "8");

    // Tapping the left half of row 3 hands result 906 to the owner. The overlay stays in the
    // container until btnBack removes it.
    driver.tap(*last->left.view);
    driver.drain();
    ASSERT_EQ(owner->picked.size(), 1u);
    EXPECT_EQ(owner->picked[0]["id"], Value(906));
    EXPECT_EQ(overlay->superview(), container->view());

    overlay->btnBack();
    driver.drain();
    EXPECT_FALSE(overlay->superview());
}

TEST_F(SearchViewTest, NothingFoundShowsTheNoResultLabelAndFailuresKeepTheResults)
{
    transport->setReply(kAll, ok(Value::array()));
    makeOverlay(1);
    searchFor("不存在的东西");
    EXPECT_FALSE(driver.topAlert());
    auto label = std::dynamic_pointer_cast<Label>(overlay->viewWithTag(SearchView::kNoResultTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "没有相关数据");
    // The no-result label sits at y 250 inside the overlay.
    EXPECT_DOUBLE_EQ(label->frame().y, 250);

    struct Case {
        const char* what;
        ScriptedReply reply;
        std::string alert;
    };
    std::vector<Case> cases {
        { "not JSON", ScriptedReply::text("???"), "您的网络好像不太给力哦～" },
        { "refused", refusal("关键字过长"), "关键字过长" },
        { "HTTP 503", ScriptedReply::withStatus(503), "您的网络好像不太给力哦～" },
        { "session expired", expired(), "" },
        { "time-out", ScriptedReply::stall(), "您的网络好像不太给力哦～" },
    };
    // Each case first loads five results and then fails a header reload. The five results must
    // survive and the header spinner must stop, with 61 s letting the stall time out.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        transport->setReply(kAll, ok(results(0, 5)));
        searchFor("蜂蜜");
        transport->setReply(kAll, c.reply);
        overlay->_header->beginRefreshing();
        driver.drain();
        driver.advance(61);
        EXPECT_FALSE(overlay->_header->isRefreshing());
        EXPECT_EQ(topAlertMessage(driver), c.alert);
        EXPECT_EQ(overlay->comArr.size(), 5u);
        closeAlerts();
    }
}
