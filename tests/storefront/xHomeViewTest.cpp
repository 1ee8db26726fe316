/*
 * Checks xHomeView: requestAds sends the banner, news and activity-list requests one after
 * another, each only after the previous one succeeds. The replies build the table header (the
 * banner, plus a ticker when there is news) and the activity block and rows. Taps push detail,
 * list, web or flash-sale pages and write activity context into UserSqlList, while guests get an
 * alert instead. HomeViewTest.makeHome places a view in a logged-in container, scriptChain sets
 * the three replies, and load runs the chain to the end. Activity cell layout is checked on
 * standalone cells.
 */
#include "storefront_fixture.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/CycleScrollView.h"
#include "core/InfoWebViewController.h"
#include "core/PreviewViewController.h"
#include "storefront/FlashSaleViewController.h"
#include "storefront/HotViewController.h"
#include "storefront/SeeViewController.h"
#include "storefront/homeActivityCell.h"
#include "storefront/xHomeView.h"
#include "core/LPLabel.h"

#include "platform/foundation/readings.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace storefront_test;

namespace {

// Action names as actions() reports them.
constexpr const char* kAds = "Artivities/GainAdvertisementList";
constexpr const char* kNews = "NewsInfo/GainInformationList";
constexpr const char* kActivities = "Artivities/GainActivitiesList";
// The alert that guests, and views without a container, see instead of the page a tap would open.
constexpr const char* kGuestText = "客官，这里只让店主来哦！请您先注册或登录...伦家在首页等着您！";

// secondType picks what a tap opens. "3" opens the product detail for productId, "1" opens a
// HotViewController, "0" and "" open a web preview, and "2" opens nothing.
Value banner(const char* secondType, const char* productId = "88")
{
    return Value::object({ { "activityImage", "http://img/b.jpg" }, { "secondType", secondType }, { "productID", productId },
        { "activityUrl", "http://m.example.com/a.html" }, { "ActivityShareUrl", "http://m.example.com/s" },
        { "activityName", "春季上新" }, { "coverImage", "http://img/cover.jpg" } });
}

// By default this is a type-2 activity with three products, and its server time falls inside the
// start–end window. Products get Ids 1000 + i, and their prices 89 and 159 print as "¥89.0" and
// "¥159.0".
Value activity(int id, int type = 2, int products = 3, const char* start = "2026-12-13 10:00:00",
    const char* end = "2026-12-13 20:00:00", const char* server = "2026-12-13 12:00:00")
{
    return Value::object({ { "Id", id }, { "ActivityType", type }, { "ActivityName", "活动" + std::to_string(id) },
        { "ActivityUrl", "http://m.example.com/act" }, { "CoverImage", "http://img/c.jpg" }, { "StartTime", start },
        { "EndTime", end }, { "ServerTime", server }, { "HeadColor", "000000" },
        { "ActivitiesProducts", listOf(products, [&](int i) {
             return Value::object({ { "Id", 1000 + i }, { "ActivityId", id }, { "ActivityType", type },
                 { "ProductName", "商品" }, { "SellPrice", 89 }, { "MarketPrice", 159 }, { "Image_300_300", "http://img/p.jpg" },
                 { "ImageUrl", "http://img/big.jpg" } });
         }) } });
}

class HomeViewTest : public StorefrontTest {
protected:
    // Passing false leaves the parent controller unset. The guest test uses that to get the guest
    // alert even when logged in.
    std::shared_ptr<xHomeView> makeHome(bool inContainer = true)
    {
        startScreen({ 375, 667 });
        showContainer();
        home = std::make_shared<xHomeView>(Rect { 0, 0, 375, 600 });
        if (inContainer)
            home->setM_parentController(container);
        container->view()->addSubview(home);
        return home;
    }

    // Replies stay in place until they are replaced, so every later load and pull-down gets the
    // same ones.
    void scriptChain(Value banners, Value news, Value activities)
    {
        transport->setReply(kAds, ok(banners));
        transport->setReply(kNews, ok(news));
        transport->setReply(kActivities, ok(activities));
    }

    void load()
    {
        home->requestAds();
        driver.drain();
    }

    std::shared_ptr<xHomeView> home;
};

Value oneNews() { return Value::array({ Value::object({ { "title", "今日上新：进口蜂蜜" }, { "url", "http://m.example.com/n1" } }) }); }

}

TEST_F(HomeViewTest, TheThreeRequestsGoOutInOrderEachOnThePreviousSuccess)
{
    makeHome();
    scriptChain(Value::array({ banner("3") }), oneNews(), Value::array({ activity(1), activity(2) }));
    load();
    EXPECT_EQ(actions(*transport), (std::vector<std::string> { kAds, kNews, kActivities }));
    auto requests = apiRequests(*transport);
    // Banners and activities send the token, while the news request sends none of its own fields.
    EXPECT_EQ(ownFields(requests[0]), (Fields { { "token", "tk-1" } }));
    EXPECT_TRUE(ownFields(requests[1]).empty());
    EXPECT_EQ(ownFields(requests[2]), (Fields { { "token", "tk-1" } }));

    home->requestAds();
    driver.drain();
    EXPECT_EQ(apiRequests(*transport).size(), 3u);   // nothing is due

    // A pull-down restarts the whole chain, so three more requests go out and a second load is
    // counted.
    home->m_header->beginRefreshing();
    driver.drain();
    EXPECT_EQ(apiRequests(*transport).size(), 6u);   // a pull-down loads all again
    EXPECT_FALSE(home->m_header->isRefreshing());
    EXPECT_EQ(home->loadsStarted(), 2);
}

TEST_F(HomeViewTest, TheHeaderIsTheBannerWithTheTickerOnlyWhenThereIsNews)
{
    struct Case {
        const char* what;
        Value banners;
        Value news;
        double height;
        bool ticker;
    };
    // With no banners the header is a 0.5-point line, even when there is news. Banners alone make
    // it 145 points, and the news ticker adds 31 points, for 176.
    std::vector<Case> cases {
        { "no banners", Value::array(), oneNews(), 0.5, false },
        { "banners, no news", Value::array({ banner("3"), banner("1") }), Value::array(), 145, false },
        { "banners and news", Value::array({ banner("3") }), oneNews(), 176, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeHome();
        scriptChain(c.banners, c.news, Value::array());
        load();
        ASSERT_TRUE(home->m_tableView->tableHeaderView());
        EXPECT_DOUBLE_EQ(home->m_tableView->tableHeaderView()->frame().height, c.height);
        EXPECT_EQ(driver.viewWithText("今日资讯 :") != nullptr, c.ticker);
    }
}

TEST_F(HomeViewTest, ActivitiesAfterTheFirstBecomeRowsInThePalettesColours)
{
    makeHome();
    std::vector<Value> list;
    for (int i = 0; i < 10; ++i)
        list.push_back(activity(i == 9 ? 163 : 200 + i));
    // The first activity becomes the single block in section 0, and the other nine become rows in
    // section 1.
    scriptChain(Value::array(), Value::array(), Value(platform::Array(list)));
    load();
    EXPECT_EQ(home->m_tableView->numberOfRowsInSection(0), 1);
    EXPECT_EQ(home->m_tableView->numberOfRowsInSection(1), 9);
    // Each row's HeadColor is replaced by a palette colour chosen by its row, whatever the reply
    // sent. Rows are scrolled into view first so their cells are configured.
    EXPECT_EQ(stringOrEmpty(home->m_activityArray[0]->headColor), "ec1c8c");
    home->m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(1, 1), TableViewScrollPosition::Top, false);
    driver.drain();
    EXPECT_EQ(stringOrEmpty(home->m_activityArray[1]->headColor), "ff5500");
    home->m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(8, 1), TableViewScrollPosition::Top, false);
    driver.drain();
    EXPECT_EQ(stringOrEmpty(home->m_activityArray[8]->headColor), "ec1c8c");
    // The activity kept for the partner-beans guide, found in a later position.
    EXPECT_EQ(stringOrEmpty(UserSqlList::shareUserSqlList().m_tuneoDict["Id"]), "163");
}

TEST_F(HomeViewTest, FewerThanTwoActivitiesShowNoBlockAndTheFirstIsNeverKeptForTheGuide)
{
    makeHome();
    // Activity 163 comes first here, so it is not kept for the guide. Two activities give one
    // block and one row.
    scriptChain(Value::array(), Value::array(), Value::array({ activity(163), activity(5) }));
    load();
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_tuneoDict.isNull());
    EXPECT_EQ(home->m_tableView->numberOfRowsInSection(1), 1);

    // A single activity leaves no block and no rows.
    transport->setReply(kActivities, ok(Value::array({ activity(7) })));
    home->m_header->beginRefreshing();
    driver.drain();
    // The rows follow the latest reply.
    EXPECT_EQ(home->m_tableView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(home->m_tableView->numberOfRowsInSection(1), 0);
}

TEST_F(HomeViewTest, BannerTapsOpenWhatTheirKindNames)
{
    makeHome();
    scriptChain(Value::array({ banner("3", "555"), banner("1", "77"), banner("0"), banner("2"), banner("") }), Value::array(), Value::array());
    load();
    // The commit context is set to "9" so the test can check that banner taps leave it unchanged.
    UserSqlList::shareUserSqlList().m_commitActivityid = "9";

    home->tapAdsAction(0);
    driver.drain();
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, "555");
    nav->popToRootViewControllerAnimated(false);
    driver.drain();

    home->tapAdsAction(1);
    driver.drain();
    auto list = std::dynamic_pointer_cast<HotViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->m_activityId, "77");
    EXPECT_EQ(list->m_type, "2");
    EXPECT_EQ(list->headerUrl, "http://img/cover.jpg");
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_commitActivityid, "9");   // banners leave the context alone
    nav->popToRootViewControllerAnimated(false);
    driver.drain();

    // Types "0" and "" both open the web preview with the banner's link and share link.
    for (int index : { 2, 4 }) {
        home->tapAdsAction(index);
        driver.drain();
        auto web = std::dynamic_pointer_cast<PreviewViewController>(nav->topViewController());
        ASSERT_TRUE(web) << index;
        EXPECT_EQ(web->discountUrl, "http://m.example.com/a.html");
        EXPECT_EQ(web->m_shareUrl, "http://m.example.com/s");
        nav->popToRootViewControllerAnimated(false);
        driver.drain();
    }

    // Type "2" and an index beyond the five banners push nothing.
    home->tapAdsAction(3);
    home->tapAdsAction(99);
    driver.drain();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(HomeViewTest, TheFirstBlockOpensTheFlashSaleOnlyInsideItsWindowBothEndsIncluded)
{
    struct Case {
        const char* server;
        bool opens;
    };
    // A server time equal to the start or the end opens the sale. One second outside either end
    // does not.
    std::vector<Case> cases {
        { "2026-12-13 10:00:00", true },
        { "2026-12-13 20:00:00", true },
        { "2026-12-13 09:59:59", false },
        { "2026-12-13 20:00:01", false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.server);
        makeHome();
        UserSqlList::shareUserSqlList().m_commitActivityid = "0";
        scriptChain(Value::array(), Value::array(),
            Value::array({ activity(31, 5, 3, "2026-12-13 10:00:00", "2026-12-13 20:00:00", c.server), activity(2) }));
        // The flash-sale page requests its product list when it opens, so it gets an empty reply.
        transport->setReply("Artivities/GainActivitiesProductList", ok(Value::array()));
        load();
        home->tap99Activity();
        driver.drain();
        auto flash = std::dynamic_pointer_cast<FlashSaleViewController>(nav->topViewController());
        EXPECT_EQ(flash != nullptr, c.opens);
        if (c.opens) {
            // Opening the sale records the block's id and activity type as the commit context.
            EXPECT_EQ(UserSqlList::shareUserSqlList().m_commitActivityid, "31");
            EXPECT_EQ(UserSqlList::shareUserSqlList().m_commitOrderStyleid, "5");
        } else {
            EXPECT_EQ(topAlertMessage(driver), "不在活动时间内");
        }
        closeAlerts();
    }
}

TEST_F(HomeViewTest, ProductsOfAFlashActivityCarryTheActivityOthersDoNot)
{
    makeHome();
    scriptChain(Value::array(), Value::array(), Value::array({ activity(40, 5), activity(41, 2) }));
    load();
    auto& store = UserSqlList::shareUserSqlList();
    store.m_commitActivityid = "0";
    store.m_commitOrderStyleid = "0";

    // A product from a row activity opens with productfrom "ztactive" and no activity flag, and
    // the commit context stays at "0".
    home->didSelectedOneProduct(home->m_activityArray[0]->activitiesProducts[1]);
    driver.drain();
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, "1001");
    EXPECT_EQ(detail->m_fromid, "1001");
    EXPECT_EQ(detail->m_productfrom, "ztactive");
    EXPECT_FALSE(detail->isComeFromActivity);
    EXPECT_EQ(store.m_commitActivityid, "0");
    nav->popToRootViewControllerAnimated(false);
    driver.drain();

    // m_allActivities[0] is the first block, type 5. Its products open with "bkactive", the
    // activity flag set, and the context 40/5.
    home->didSelectedOneProduct(home->m_allActivities[0]->activitiesProducts[0]);
    driver.drain();
    detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_productfrom, "bkactive");
    EXPECT_TRUE(detail->isComeFromActivity);
    EXPECT_EQ(store.m_commitActivityid, "40");
    EXPECT_EQ(store.m_commitOrderStyleid, "5");
    nav->popToRootViewControllerAnimated(false);
    driver.drain();

    // m_activityArray holds the row activities only, so index 0 is activity 41. Its cover opens
    // the list and sets the context to 41/2.
    home->didSelectedCover(home->m_activityArray[0]);
    driver.drain();
    auto list = std::dynamic_pointer_cast<HotViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->m_activityId, "41");
    EXPECT_EQ(list->m_type, "2");
    EXPECT_EQ(list->m_activityShareUrl, "http://m.example.com/act");
    EXPECT_EQ(store.m_commitActivityid, "41");
    EXPECT_EQ(store.m_commitOrderStyleid, "2");
}

TEST_F(HomeViewTest, GuestsAndViewsOutsideTheContainerSeeTheGuestAlertOnEveryTap)
{
    // The guest alert appears in two setups: logged out inside the container, and logged in but
    // outside it.
    for (bool loggedIn : { false, true }) {
        SCOPED_TRACE(loggedIn);
        platform::UserDefaults::standard().setBool("ISLOGIN", loggedIn);
        makeHome(/*inContainer*/ !loggedIn);
        scriptChain(Value::array({ banner("3") }), oneNews(), Value::array({ activity(1), activity(2) }));
        load();
        std::vector<std::function<void()>> taps {
            [&] { home->tapAdsAction(0); },
            [&] { home->tapAdsActionZiXun(0); },
            [&] { home->tap99Activity(); },
            [&] { home->didSelectedCover(home->m_activityArray[0]); },
            [&] { home->didSelectedOneProduct(home->m_activityArray[0]->activitiesProducts[0]); },
        };
        for (auto& tap : taps) {
            tap();
            driver.drain();
            EXPECT_EQ(topAlertMessage(driver), kGuestText);
            EXPECT_EQ(nav->viewControllers().size(), 1u);
            closeAlerts();
        }
    }
}

TEST_F(HomeViewTest, EveryFailedReplyEndsThePullAndKeepsTheScreen)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        std::string alert;
        bool sessionPosted;
    };
    std::vector<Case> cases {
        { "not JSON", ScriptedReply::text("<html>busy</html>"), "您的网络好像不太给力哦～", false },
        { "refused", refusal("活动维护中"), "活动维护中", false },
        { "refused without text", ScriptedReply::text(R"({"ResultCode":3})"), "您的网络好像不太给力哦～", false },
        { "HTTP 500", ScriptedReply::withStatus(500), "您的网络好像不太给力哦～", false },
        { "no connection", ScriptedReply::noConnection(), "您的网络好像不太给力哦～", false },
        { "session expired", expired(), "", true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Scripted first: the new container's own home tab loads too.
        scriptChain(Value::array({ banner("3") }), oneNews(), Value::array({ activity(1), activity(2) }));
        // The chain was scripted before makeHome, so the first load succeeds and fills the rows
        // that must survive.
        makeHome();
        load();
        transport->clearRequests();
        transport->setReply(kNews, c.reply);
        // Recording starts just before the pull, so only notifications posted by the failed
        // request are counted.
        driver.recordNotifications();
        home->m_header->beginRefreshing();
        driver.drain();
        EXPECT_FALSE(home->m_header->isRefreshing());
        // A refusal shows the server's message. Replies that are not JSON, that have no message,
        // that fail with HTTP 500 or that never connect all show the network alert. Session expiry
        // shows nothing and posts GETSESSION instead.
        EXPECT_EQ(topAlertMessage(driver), c.alert);
        EXPECT_EQ(actions(*transport), (std::vector<std::string> { kAds, kNews }));   // the chain stops
        auto posted = driver.postedNotificationNames();
        EXPECT_EQ(std::find(posted.begin(), posted.end(), "GETSESSION") != posted.end(), c.sessionPosted);
        EXPECT_EQ(home->m_tableView->numberOfRowsInSection(1), 1);   // what was shown stays
        closeAlerts();
    }
}

TEST_F(HomeViewTest, AWrongKindOfDataGivesEmptyListsAndTheChainGoesOn)
{
    makeHome();
    // Banner data as a string, news without Data, and activities as an object are each treated as
    // empty lists. There is no alert, and all three requests still go out.
    transport->setReply(kAds, ok("x"));
    transport->setReply(kNews, ScriptedReply::text(R"({"ResultCode":1000})"));
    transport->setReply(kActivities, ok(Value::object({ { "a", 1 } })));
    load();
    EXPECT_EQ(apiRequests(*transport).size(), 3u);
    EXPECT_DOUBLE_EQ(home->m_tableView->tableHeaderView()->frame().height, 0.5);
    EXPECT_EQ(home->m_tableView->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(HomeViewTest, AGuestPageHostsTheHomeViewAndLoadsItWithTheEmptyToken)
{
    startScreen({ 375, 667 });
    // An empty token makes the guest page's chain send "token" with an empty value.
    UserSqlList::shareUserSqlList().m_token = "";
    scriptChain(Value::array({ banner("3") }), Value::array(), Value::array({ activity(1), activity(2) }));
    auto root = std::make_shared<xBaseViewController>();
    nav = show(root);
    auto page = std::make_shared<SeeViewController>();
    nav->pushViewController(page, false);
    driver.drain();
    EXPECT_EQ(page->titleLabel()->text(), "逛一逛");
    // The content area starts below the 64-point bar and fills the remaining 603 points, and the
    // home view fills the content area.
    EXPECT_EQ(TestDriver::frameInWindow(*page->contentView), (Rect { 0, 64, 375, 603 }));
    EXPECT_EQ(page->m_home->frame().size(), (Size { 375, 603 }));
    ASSERT_EQ(apiRequests(*transport).size(), 3u);
    EXPECT_EQ(ownFields(apiRequests(*transport)[0]), (Fields { { "token", "" } }));

    page->m_home->tapAdsAction(0);
    driver.drain();
    EXPECT_EQ(topAlertMessage(driver), kGuestText);
    closeAlerts();
    // Advancing one second lets the back animation finish before the root is checked.
    page->clickBackBtnDown();
    driver.drain();
    driver.advance(1);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(HomeViewTest, ActivityBlocksLayTheirTilesOutOnTheStrip)
{
    startScreen({ 375, 667 });
    auto first = std::make_shared<home99ActivityCell>("home99ActivityCell");
    first->setActModel(ActivitiesList::modelObjectWithDictionary(activity(1, 2, 3)));
    std::vector<double> xs;
    for (auto& tile : first->m_srv->subviews())
        xs.push_back(tile->frame().x);
    // Tiles step by 122 points starting at x = 7. Three products yield four subviews, and the
    // strip's content width is 488.
    EXPECT_EQ(xs, (std::vector<double> { 7, 129, 251, 373 }));
    EXPECT_DOUBLE_EQ(first->m_srv->contentSize().width, 488);
    // A block with no products clears the strip.
    first->setActModel(ActivitiesList::modelObjectWithDictionary(activity(1, 2, 0)));
    EXPECT_TRUE(first->m_srv->subviews().empty());

    auto row = std::make_shared<homeActivityCell>("homeActivityCell");
    std::vector<ActivitiesProducts::Pointer> reported;
    row->setProductBlock([&](const ActivitiesProducts::Pointer& p) { reported.push_back(p); });
    row->setActModel(ActivitiesList::modelObjectWithDictionary(activity(2, 2, 2)));
    ASSERT_EQ(row->m_srv->subviews().size(), 2u);
    // In a row cell the second tile starts 95 points after the first.
    EXPECT_DOUBLE_EQ(row->m_srv->subviews()[1]->frame().x, 95);
    auto tile = std::dynamic_pointer_cast<activityProductView>(row->m_srv->subviews()[0]);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->comPrice->text(), "¥89.0");
    EXPECT_EQ(tile->comMarketPrice->text(), "¥159.0");
    // A row activity with a single product leaves the strip empty with a content width of 95, and
    // the cover has no image.
    row->setActModel(ActivitiesList::modelObjectWithDictionary(activity(3, 2, 1)));
    EXPECT_TRUE(row->m_srv->subviews().empty());
    EXPECT_DOUBLE_EQ(row->m_srv->contentSize().width, 95);
    EXPECT_FALSE(row->m_imgCover->image());
}
