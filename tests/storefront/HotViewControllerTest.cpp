/*
 * Drives the hot activity page with a scripted transport and test driver. The tests cover paging
 * by ten, two-card rows, how the activity type sets rebates and the detail page's origin, link and
 * notice handling, sharing, and teardown. open queues the first reply, then pushes a page set up
 * with activity 52, its name, a header image and a type, and drains so the first request has
 * finished. Tests choose products by index into dataArr. Tests that loop reopen the page, so each
 * case pushes a fresh page.
 */
#include "storefront_fixture.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/PreviewViewController.h"
#include "storefront/HotViewController.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace storefront_test;

namespace {

constexpr const char* kList = "Artivities/GainActivitiesProductList";

// The link defaults to empty, which means no web page. The share address defaults to a filled
// value, and that is what makes the share button appear.
Value product(int id, const char* link = "", const char* share = "http://m.example.com/share/act")
{
    return Value::object({ { "Id", id }, { "ImageUrl", "http://img/h.jpg" }, { "ProductName", "特产" + std::to_string(id) },
        { "SellPrice", "39.90" }, { "Rebates", "3.50" }, { "LinkUrl", link }, { "Content", "本品为预售商品，确认购买？" },
        { "ShareImgUrl", "http://img/share.jpg" }, { "ActivityShareUrl", share } });
}

// Ids run from first to first+n-1, so page(11, 7) gives 11 through 17.
Value page(int first, int n) { return listOf(n, [first](int i) { return product(first + i); }); }

class HotPageTest : public StorefrontTest {
protected:
    // The setters run before the push so the very first load already uses activity 52 and the
    // given type.
    std::shared_ptr<HotViewController> open(ScriptedReply firstReply, std::string type = "2")
    {
        transport->setReply(kList, std::move(firstReply));
        showContainer();
        list = std::make_shared<HotViewController>();
        list->setM_activityId("52");
        list->setM_activityName("云南特产");
        list->setHeaderUrl("http://img/header.jpg");
        list->setM_type(std::move(type));
        nav->pushViewController(list, false);
        driver.drain();
        return list;
    }

    std::shared_ptr<HotViewController> list;
};

}

TEST_F(HotPageTest, ProductsComeTwoARowTenAPage)
{
    open(ok(page(1, 10), 17));
    auto sent = apiRequests(*transport);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ownFields(sent[0]), (Fields { { "token", "tk-1" }, { "activityId", "52" }, { "pageindex", "1" }, { "pagesize", "10" } }));
    EXPECT_EQ(list->titleLabel()->text(), "云南特产");

    // A second page of 7 is short, which ends the paging.
    transport->setReply(kList, ok(page(11, 7), 17));
    list->m_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(ownFields(apiRequests(*transport).back())[2].second, "2");
    EXPECT_EQ(list->dataArr.size(), 17u);
    // 17 products at two per row need ceil(17/2) = 9 rows.
    EXPECT_EQ(list->hotTabelView->numberOfRowsInSection(0), 9);
    list->hotTabelView->scrollToRowAtIndexPath(IndexPath::forRow(8, 0), TableViewScrollPosition::Bottom, false);
    driver.drain();
    auto last = std::dynamic_pointer_cast<ActivityCell>(list->hotTabelView->cellForRowAtIndexPath(IndexPath::forRow(8, 0)));
    ASSERT_TRUE(last);
    // The ninth row holds only product 17, so its right card is hidden.
    EXPECT_TRUE(last->viewWithTag(ActivityCell::kRightCardTag)->isHidden());
    EXPECT_EQ(last->leftPriceLabel->text(), "¥39.90");
    EXPECT_EQ(last->leftRebatesLabel->text(), "返3.50");

    // Paging ended after the short page, so this pull sends nothing and only raises the all-loaded
    // alert.
    list->m_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(apiRequests(*transport).size(), 2u);
    EXPECT_EQ(topAlertMessage(driver), "已加载所有商品");
}

TEST_F(HotPageTest, ANothingReplyEmptiesAFirstPageAndOnALaterPageSaysAllIsShown)
{
    open(ok(page(1, 10), 20));
    // An empty later page raises an alert and keeps the 10 loaded products.
    transport->setReply(kList, ok(Value::array(), 0));
    list->m_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(topAlertMessage(driver), "已经显示所有商品");
    EXPECT_EQ(list->dataArr.size(), 10u);
    closeAlerts();

    // An empty reply to a header reload, which asks for page 1, clears the list and raises no
    // alert.
    list->m_header->beginRefreshing();
    driver.drain();
    EXPECT_TRUE(list->dataArr.empty());
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(HotPageTest, TheActivityTypeDecidesRebatesAndTheDetailPagesOrigin)
{
    for (std::string type : { "5", "2" }) {
        SCOPED_TRACE(type);
        // Two products make one row, and its right card is product 2.
        open(ok(page(1, 2), 2), type);
        auto cell = std::dynamic_pointer_cast<ActivityCell>(list->hotTabelView->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(cell);
        // Type "5" hides rebates, marks the detail page as coming from an activity and uses origin
        // "bkactive". Type "2" shows rebates and uses "ztactive".
        EXPECT_EQ(cell->leftRebatesLabel->isHidden(), type == "5");
        driver.tap(*cell->rightCard);
        driver.drain();
        auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(nav->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->m_commodityId, "2");
        EXPECT_EQ(detail->m_fromid, "52");
        EXPECT_EQ(detail->isComeFromActivity, type == "5");
        EXPECT_EQ(detail->m_productfrom, type == "5" ? "bkactive" : "ztactive");
    }
}

TEST_F(HotPageTest, LinkedProductsOpenTheirPageAndNoticeProductsAskFirst)
{
    // Index 0 has a web link, index 1 has no link, and index 2 has a link that is not a web
    // address.
    open(ok(Value::array({ product(1, "http://m.example.com/p/1"), product(15904004), product(3, "javascript:alert(1)") }), 3));
    // activityBtnAction takes an index into dataArr, the same index a card tap passes.
    list->activityBtnAction(0);
    driver.drain();
    auto web = std::dynamic_pointer_cast<PreviewViewController>(nav->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->discountUrl, "http://m.example.com/p/1");
    nav->popViewControllerAnimated(false);
    driver.drain();

    // An address that is not a web address counts as none: the detail page opens.
    list->activityBtnAction(2);
    driver.drain();
    ASSERT_TRUE(std::dynamic_pointer_cast<S_CommodityDetailVC>(nav->topViewController()));
    nav->popViewControllerAnimated(false);
    driver.drain();

    // Index 1 asks for confirmation first, using the product's Content text. The alert's tag
    // routes the answer, and button 0 dismisses it and stays on the list.
    list->activityBtnAction(1);
    driver.drain();
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "本品为预售商品，确认购买？");
    EXPECT_EQ(driver.topAlert()->tag(), HotViewController::kNoticeAlertTag);
    driver.tapAlertButton(0);
    driver.drain();
    EXPECT_EQ(nav->topViewController(), list);

    list->activityBtnAction(1);
    driver.drain();
    // A reload while the alert is open does not change what it opens.
    transport->setReply(kList, ok(page(500, 3), 3));
    list->m_header->beginRefreshing();
    driver.drain();
    // Button 1 confirms and opens the product that was chosen when the alert appeared, not what
    // index 1 holds after the reload (ids 500 to 502).
    driver.tapAlertButton(1);
    driver.drain();
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, "15904004");
}

TEST_F(HotPageTest, ShareShowsOnceAProductCarriesAnAddressAndHandsOverTheActivity)
{
    // With an empty share address the share button stays hidden until a reload brings an address.
    open(ok(Value::array({ product(1, "", "") }), 1));
    EXPECT_TRUE(list->shareButton->isHidden());
    transport->setReply(kList, ok(Value::array({ product(1) }), 1));
    list->m_header->beginRefreshing();
    driver.drain();
    EXPECT_FALSE(list->shareButton->isHidden());
    // onShare builds the share dictionary from the product's share fields and the activity name,
    // and keeps it in lastShare.
    list->onShare();
    auto share = list->lastShare;
    EXPECT_EQ(share["title"], Value("小美的店为您推荐！云南特产特产"));
    EXPECT_EQ(share["url"], Value("http://m.example.com/share/act"));
    EXPECT_EQ(share["image"], Value("http://img/share.jpg"));
    EXPECT_EQ(share["content"], Value("品质生活 无微不至！--Pockabell"));
    // An activity share is not about one product, so productId is "0" and isProudct is false.
    EXPECT_EQ(share["productId"], Value("0"));
    EXPECT_EQ(share["isProudct"], Value(false));
    // The share sheet is up with the activity's dictionary, for this page.
    auto& store = UserSqlList::shareUserSqlList();
    EXPECT_EQ(store.m_shareDict, share);
    EXPECT_EQ(store.m_shareVC.lock(), list);
    ASSERT_TRUE(store.m_sheetView);
}

TEST_F(HotPageTest, BackReturnsToTheContainerAndReleaseEndsTheHandOver)
{
    showContainer();
    // A middle controller sits between the container and the page, so going back must skip past
    // it.
    auto middle = std::make_shared<xBaseViewController>();
    nav->pushViewController(middle, false);
    transport->setReply(kList, ok(page(1, 2), 2));
    list = std::make_shared<HotViewController>();
    // Constructing the page is enough to set the shared activity-commodity flag.
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_bIsActivityCommodity);
    UserSqlList::shareUserSqlList().m_commitActivityid = "52";
    nav->pushViewController(list, false);
    driver.drain();
    list->clickBackBtnDown();
    list.reset();
    driver.drain();
    // The drain and the advance let the pop and the release finish. Afterwards both commit ids
    // read "0" and the flag is cleared.
    driver.advance(1);
    EXPECT_EQ(nav->topViewController(), container);
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_commitActivityid, "0");
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_commitOrderStyleid, "0");
    EXPECT_FALSE(UserSqlList::shareUserSqlList().m_bIsActivityCommodity);
}

TEST_F(HotPageTest, FailedRepliesEndThePullAndKeepTheList)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        std::string alert;
    };
    std::vector<Case> cases {
        { "not JSON", ScriptedReply::text("<h1>502</h1>"), "您的网络好像不太给力哦～" },
        { "refused", refusal("活动不存在"), "活动不存在" },
        { "data not a list", ok(Value::object({ { "x", 1 } }), 4), "" },
        { "time-out", ScriptedReply::stall(), "您的网络好像不太给力哦～" },
        { "session expired", expired(), "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(ok(page(1, 4), 4));
        transport->setReply(kList, c.reply);
        list->m_header->beginRefreshing();
        driver.drain();
        // Advancing 61 seconds lets the stalled reply time out. The other cases have already
        // finished by then.
        driver.advance(61);
        EXPECT_FALSE(list->m_header->isRefreshing());
        EXPECT_EQ(topAlertMessage(driver), c.alert);
        EXPECT_EQ(list->dataArr.size(), 4u);
        closeAlerts();
    }
}
