/*
 * Tests the main tab container: the version check it sends on load, the five-tab bar with its
 * search box, cart and go-to-top button, the balance lookup, logout, the side menu with its cover,
 * the status bar handling, sharing, push replay and the tips overlay. The fixture's open() builds
 * a container inside a navigation stack, and the tests script the transport's replies per request.
 * The driver's clock moves only when advanced, so time-outs, animations and delayed replies happen
 * exactly when a test lets them. The bad-reply table is shared so that each handler is checked
 * against the same broken answers.
 */
#include "account/AboutUsViewController.h"
#include "account/RootViewController.h"
#include "commodity/S_CommodityDetailVC.h"
#include "commodity/ShoppingCartVC.h"
#include "container_fixture.h"
#include "frame/AppDelegate.h"
#include "frame/CustomTabBar.h"
#include "core/UIHelpers.h"
#include "frame/xMineView.h"
#include "frame/xSidebarView.h"
#include "platform/foundation/files.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/status_indicator.h"
#include "platform/vendors/push_client.h"
#include "shop/EditShopViewController.h"
#include "shop/xStoreView.h"
#include "storefront/SearchView.h"
#include "storefront/xCategoryView.h"
#include "storefront/xHomeView.h"
#include "wallet/AddZorbViewController.h"
#include "wallet/TuneoTipsView.h"
#include "wallet/ZorbViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using test_support::kBalanceAction;
using test_support::kVersionAction;
using ::testing::ElementsAre;

namespace {

using Container = MyShop_1_ViewController;

UserDefaults& defaults() { return UserDefaults::standard(); }

// Replies that no handler may stumble over, with how long the clock must run for them to arrive.
struct BadReply {
    // The name doubles as the trace label and as the key that isTransportFailure matches against.
    const char* name;
    ScriptedReply reply;
    // Seconds the test clock must advance for the reply to take effect; the stalled case needs 31
    // so its time-out can fire.
    double wait;
};

// Built anew on each call, so a test can append its own cases without affecting other tests.
std::vector<BadReply> badReplies()
{
    return {
        { "not JSON", ScriptedReply::text("<html>502 Bad Gateway</html>"), 0 },
        { "Data of the wrong kind", ScriptedReply::text(R"({"ResultCode":1000,"Data":[1,2]})"), 0 },
        { "no keys", ScriptedReply::text("{}"), 0 },
        { "refusal", ScriptedReply::text(R"({"ResultCode":3001,"Message":"参数错误"})"), 0 },
        { "session expired", ScriptedReply::text(R"({"ResultCode":1009,"Message":"会话过期"})"), 0 },
        { "HTTP error", ScriptedReply::withStatus(500, "Internal Server Error"), 0 },
        { "no connection", ScriptedReply::noConnection(), 0 },
        { "time-out", ScriptedReply::stall(), 31 },
    };
}

// The match is by case name, so renaming a case in badReplies changes which cases expect the
// network alert.
bool isTransportFailure(const std::string& name)
{
    return name == "HTTP error" || name == "no connection" || name == "time-out";
}

class MainContainerTest : public test_support::ContainerTest {
protected:
    // The touch lifts outside the button, so any switch can only come from the touch-down itself.
    void touchDownOnTab(int index)
    {
        auto button = container->view()->viewWithTag(CustomTabBar::kButtonTag + index);
        ASSERT_TRUE(button);
        driver.touchUpOutside(*button);
        driver.drain();
    }

    void tapTab(int index)
    {
        // The tap must hit a view; draining afterwards lets the switch and its follow-up work
        // finish.
        ASSERT_TRUE(driver.tapTag(CustomTabBar::kButtonTag + index).hitView);
        driver.drain();
    }

    // Dereferences the lookup, so it requires a view with that tag to exist.
    bool isShown(int tag) const { return TestDriver::isVisible(*container->view()->viewWithTag(tag)); }
};

}

// ---- version check and the first load ----

TEST_F(MainContainerTest, VersionCheckGoesOutAtLoadAndTheFirstPageWaitsForIt)
{
    // A stalled reply keeps the version check open, so the state while it is pending can be
    // inspected.
    open(ScriptedReply::stall());
    auto sent = transport->requestsTo(kVersionAction);
    ASSERT_EQ(sent.size(), 1u);
    // Fields must appear in exactly this order.
    EXPECT_THAT(sent[0].fieldNames(), ElementsAre("v", "origin", "appkey", "timestamp", "digest", "token", "type", "version", "sysflage"));
    EXPECT_EQ(sent[0].field("token"), "tok-1");
    EXPECT_EQ(sent[0].field("type"), "1");
    EXPECT_EQ(sent[0].field("version"), "210");
    EXPECT_EQ(sent[0].field("sysflage"), "4");
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_bIsLaunched);
    EXPECT_TRUE(KeyboardManager::shared().isEnabled());

    // The first page has not started loading while the check is pending, and the go-to-top button
    // stays hidden until then.
    EXPECT_EQ(container->m_home->loadsStarted(), 0);
    EXPECT_TRUE(container->m_goTop_btn->isHidden());
    EXPECT_TRUE(isShown(Container::kSearchBoxTag));
}

TEST_F(MainContainerTest, EveryEndOfTheVersionCheckLoadsThePageShown)
{
    // Both broken and well-formed endings are covered; the last one carries a status of "0", so no
    // upgrade alert is shown.
    auto cases = badReplies();
    cases.push_back({ "no newer version", ScriptedReply::text(test_support::kNoNewVersion), 0 });
    cases.push_back({ "upgrade required", ScriptedReply::text(R"({"ResultCode":7001,"Data":{"status":"0"}})"), 0 });
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        open(c.reply);
        // Waits for the stalled case to time out; for the other cases the wait is 0.
        driver.advance(c.wait);
        driver.drain();
        EXPECT_EQ(container->m_home->loadsStarted(), 1);
        EXPECT_FALSE(container->runningRequest());
        EXPECT_FALSE(StatusIndicator::shared().isVisible());
        EXPECT_FALSE(container->m_goTop_btn->isHidden());
        // The check shows no message of the server; a transport failure shows the network text.
        if (isTransportFailure(c.name)) {
            ASSERT_EQ(driver.alerts().size(), 1u);
            EXPECT_EQ(driver.topAlert()->message(), "您的网络好像不太给力哦～");
        } else {
            EXPECT_TRUE(driver.alerts().empty());
        }
        auto posted = driver.postedNotificationNames();
        // Exactly one session renewal is posted for the expired case, and none for any other case.
        bool renewed = std::count(posted.begin(), posted.end(), "GETSESSION") == 1;
        EXPECT_EQ(renewed, std::string(c.name) == "session expired");
        // Alerts are cleared so that the next case counts only its own alert.
        AlertView::resetForTests();
    }
}

TEST_F(MainContainerTest, BalanceRequestCancellingTheCheckStillLoadsThePage)
{
    open(ScriptedReply::stall());
    transport->setReply(kBalanceAction, ScriptedReply::stall());
    // Starting the balance request cancels the pending version check, yet the home page still
    // starts its load.
    container->toZorb();
    driver.drain();
    EXPECT_TRUE(transport->requestsTo(kVersionAction).at(0).cancelled);
    EXPECT_EQ(container->m_home->loadsStarted(), 1);
    EXPECT_EQ(container->runningRequest()->tag, Container::kBalanceTag);
}

TEST_F(MainContainerTest, UpgradeAlertOffersTheDownloadAndEndsTheAppOnlyWhenForced)
{
    struct Case {
        int code;
        const char* tap;
        bool exits;
        const char* downloadPath;
        bool opens;
    };
    for (auto c : std::initializer_list<Case> {
             { 7001, "退出", true, "https://dl.example.com/pb.ipa", false },
             { 1000, "退出", false, "https://dl.example.com/pb.ipa", false },
             { 7001, "马上更新", false, "https://dl.example.com/pb.ipa", true },
             // Only a web address is handed to the system.
             { 1000, "马上更新", false, "javascript:alert(1)//http", false },
             { 7001, "马上更新", false, "", false },
         }) {
        // The reply embeds the code and the download path, and each case taps one of the two
        // buttons.
        SCOPED_TRACE(testing::Message() << c.code << " " << c.tap << " " << c.downloadPath);
        std::vector<int> exits;
        // The hook records the exit status instead of ending the process.
        Application::shared().setExitHook([&](int status) { exits.push_back(status); });
        auto reply = platform::format(R"({"ResultCode":%d,"Data":{"status":"1","downloadPath":"%@","description":"修复了若干问题"}})",
            c.code, c.downloadPath);
        open(ScriptedReply::text(reply));
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "发现新版本");
        EXPECT_EQ(alert->message(), "修复了若干问题");
        EXPECT_EQ(alert->tag(), Container::kUpgradeAlertTag);
        ASSERT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "退出");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "马上更新");
        // Index 0 is the first button and index 1 the second.
        ASSERT_TRUE(driver.tapAlertButton(std::string(c.tap) == "退出" ? 0 : 1));
        driver.advance(AlertView::dismissDuration);
        // Only a forced code combined with the first button ends the app, with status 0; code 1000
        // with the same tap only dismisses the alert.
        EXPECT_EQ(exits, c.exits ? std::vector<int> { 0 } : std::vector<int> {});
        EXPECT_EQ(Application::shared().openedURLs(),
            c.opens ? std::vector<std::string> { c.downloadPath } : std::vector<std::string> {});
        EXPECT_TRUE(driver.alerts().empty());
        Application::shared().resetForTests();
    }
}

TEST_F(MainContainerTest, NoAlertWithoutStatusOneOrWithoutAnObject)
{
    // A status of "0", Data given as a string, and a numeric status of 2 all produce no alert, and
    // the home page still loads.
    for (const char* reply : {
             R"({"ResultCode":7001,"Data":{"status":"0","downloadPath":"https://dl.example.com/x"}})",
             R"({"ResultCode":7001,"Data":"https://dl.example.com/x"})",
             R"({"ResultCode":1000,"Data":{"status":2}})",
         }) {
        SCOPED_TRACE(reply);
        open(ScriptedReply::text(reply));
        EXPECT_TRUE(driver.alerts().empty());
        EXPECT_EQ(container->m_home->loadsStarted(), 1);
    }
}

// ---- tab bar ----

TEST_F(MainContainerTest, TabSwitchesAtTouchDownOnceWithThePagesTitleBarAndLoad)
{
    struct Page {
        const char* title;
        bool searchable;
        const char* prompt;
    };
    // Indexed by tab: the first three pages have no title and show the search box, while pages 3
    // and 4 show their own title and hide the search box.
    const Page pages[] = {
        { "", true, "请输入商品的关键字" },
        { "", true, "请输入商品的关键字" },
        { "", true, "搜索店铺内的商品" },
        { "收 益", false, "搜索店铺内的商品" },
        { "我 的", false, "搜索店铺内的商品" },
    };
    open();
    double w = Screen::main().bounds().width;
    // The order ends back on tab 0, so every switch moves away from the tab shown before.
    for (int i : { 1, 2, 3, 4, 0 }) {
        SCOPED_TRACE(i);
        int hides = container->m_store->hideHUDCalls();
        // The finger goes down on the tab and lifts outside it: the page has switched already.
        touchDownOnTab(i);
        EXPECT_EQ(container->m_indexSegment, i);
        // Each page takes one screen width, so tab i scrolls to i × w.
        EXPECT_EQ(container->my_scroll->contentOffset().x, i * w);
        EXPECT_EQ(titleText(), pages[i].title);
        EXPECT_EQ(isShown(Container::kSearchBoxTag), pages[i].searchable);
        EXPECT_EQ(isShown(Container::kCartPictureTag), pages[i].searchable);
        EXPECT_EQ(TestDriver::text(*container->view()->viewWithTag(Container::kSearchPromptTag)), pages[i].prompt);
        // The go-to-top button shows only on tabs 0 to 2.
        EXPECT_EQ(container->m_goTop_btn->isHidden(), i > 2);
        // Each switch hides the store's indicator exactly once.
        EXPECT_EQ(container->m_store->hideHUDCalls(), hides + 1);
        for (int t = 0; t < CustomTabBar::kTabCount; ++t) {
            auto title = std::dynamic_pointer_cast<Label>(container->view()->viewWithTag(CustomTabBar::kTitleTag + t));
            auto icon = std::dynamic_pointer_cast<ImageView>(container->view()->viewWithTag(CustomTabBar::kIconTag + t));
            EXPECT_EQ(title->textColor(), colorFromHexString(t == i ? "f02896" : "000000"));
            // The icon name is the tab's title entry followed by "1.png" when selected and "0.png"
            // otherwise.
            EXPECT_EQ(icon->image()->name(), container->m_tabBar->m_arrTitle[static_cast<std::size_t>(t)] + (t == i ? "1.png" : "0.png"));
        }
    }
    // Each page asked for its load on each switch; the stand-ins start it only while one is pending.
    EXPECT_EQ(container->m_home->loadsStarted(), 1);
    EXPECT_EQ(container->m_category->loadsStarted(), 1);
    EXPECT_EQ(container->m_store->loadsStarted(), 1);
}

TEST_F(MainContainerTest, TabBarReportsTwiceButTheContainerSwitchesOnce)
{
    open();
    std::vector<std::int32_t> reports;
    auto original = container->m_tabBar->tabBarBlock;
    // The wrapper records every report and then forwards it, so the container's behaviour stays
    // the same.
    container->m_tabBar->tabBarBlock = [&](std::int32_t index) {
        reports.push_back(index);
        original(index);
    };
    int hides = container->m_store->hideHUDCalls();
    tapTab(3);
    // A single tap reports the index twice, yet the indicator is hidden only once, showing that
    // the container ignores the repeat.
    EXPECT_EQ(reports, (std::vector<std::int32_t> { 3, 3 }));
    EXPECT_EQ(container->m_store->hideHUDCalls(), hides + 1);
}

TEST_F(MainContainerTest, SearchOverlayStaysOnTheSameTabAndGoesOnAnother)
{
    open();
    for (int page : { 0, 1, 2 }) {
        SCOPED_TRACE(page);
        container->clickTabBarByIndex(page);
        ASSERT_TRUE(driver.tapTag(Container::kSearchBoxTag).hitView);
        auto overlay = std::dynamic_pointer_cast<SearchView>(container->view()->viewWithTag(Container::kSearchOverlayTag));
        ASSERT_TRUE(overlay);
        // The overlay covers 320×524, leaving the bottom 44 points uncovered.
        EXPECT_EQ(overlay->frame(), Rect(0, 0, 320, 568 - 44));
        // The overlay's search type is 1 on the home tab and 0 on tabs 1 and 2.
        EXPECT_EQ(overlay->searchType(), page == 0 ? 1 : 0);
        // The tab already shown keeps the overlay; the bottom of the tab bar stays uncovered.
        tapTab(page);
        EXPECT_EQ(container->view()->viewWithTag(Container::kSearchOverlayTag), overlay);
        tapTab(page == 0 ? 3 : 0);
        EXPECT_EQ(container->view()->viewWithTag(Container::kSearchOverlayTag), nullptr);
    }
}

TEST_F(MainContainerTest, PickedSearchResultOpensTheCommodityAboveTheOverlay)
{
    open();
    container->goSearchView();
    auto overlay = std::dynamic_pointer_cast<SearchView>(container->view()->viewWithTag(Container::kSearchOverlayTag));
    // Picks a result as if from the overlay's list.
    overlay->pickResult(Value::object({ { "id", 8848 }, { "name", "羊毛围巾" } }));
    settle();
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(driver.topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, "8848");
    // The overlay stays inside the container's view beneath the pushed page.
    EXPECT_EQ(overlay->superview(), container->view());
}

TEST_F(MainContainerTest, CartOpensFromEveryPageEvenWhereItsPictureIsHidden)
{
    // The cart's own load stays open.
    transport->setReply("ProductServer/ShopCart/GainCartList", ScriptedReply::stall());
    open();
    // Tabs 3 and 4 hide the cart picture, but the cart button still opens the cart.
    for (int page : { 0, 3, 4 }) {
        SCOPED_TRACE(page);
        container->clickTabBarByIndex(page);
        ASSERT_TRUE(driver.tapTag(Container::kCartButtonTag).hitView);
        settle();
        EXPECT_EQ(driver.topPage()->className(), "ShoppingCartVC");
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MainContainerTest, GoToTopScrollsTheTableOfTheShownPage)
{
    open();
    std::shared_ptr<ScrollView> tables[] = { container->m_home->m_tableView, container->m_category->m_tableView,
        container->m_store->myTable };
    for (int page : { 0, 1, 2 }) {
        container->clickTabBarByIndex(page);
        auto table = tables[page];
        // The content is made tall and scrolled down 900 points so the button has something to
        // undo.
        table->setContentSize({ 320, 5000 });
        table->setContentOffset({ 0, 900 });
        ASSERT_TRUE(driver.tap(*container->m_goTop_btn).hitView);
        driver.advance(1);
        EXPECT_EQ(table->contentOffset(), (Point { 0, 0 })) << page;
    }
}

// ---- currency balance ----

TEST_F(MainContainerTest, BalanceOpensTheAccountOrTheAccountOpeningPage)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
        const char* page;        // "" : nothing pushed
        const char* balance;
        const char* alert;
    };
    std::vector<Case> cases {
        { "balance", ScriptedReply::text(R"({"ResultCode":1000,"Data":"128.50"})"), "ZorbViewController", "128.50", "" },
        { "number", ScriptedReply::text(R"({"ResultCode":1000,"Data":66})"), "ZorbViewController", "66", "" },
        { "no Data", ScriptedReply::text(R"({"ResultCode":1000})"), "ZorbViewController", "", "" },
        { "no account", ScriptedReply::text(R"({"ResultCode":3005,"Message":"未开通"})"), "AddZorbViewController", "", "" },
        { "not JSON", ScriptedReply::text("<html>"), "", "", "您的网络好像不太给力哦～" },
        { "no keys", ScriptedReply::text("{}"), "", "", "您的网络好像不太给力哦～" },
        { "session expired", ScriptedReply::text(R"({"ResultCode":1009})"), "", "", "" },
        { "HTTP error", ScriptedReply::withStatus(404, "Not Found"), "", "", "您的网络好像不太给力哦～" },
        { "time-out", ScriptedReply::stall(), "", "", "您的网络好像不太给力哦～" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // Cleared before each case so a stale balance cannot satisfy the check.
        UserSqlList::shareUserSqlList().m_zorbyue = "";
        transport->setReply(kBalanceAction, c.reply);
        container->clickTabBarByIndex(4);
        // Entry 4 of the "mine" page starts the balance request.
        container->mine->goFunctionByIndex(4);
        driver.drain();
        // 31 seconds lets the stalled case time out; cases that already finished are unaffected.
        driver.advance(31);
        settle();
        auto sent = transport->requestsTo(kBalanceAction);
        ASSERT_FALSE(sent.empty());
        EXPECT_THAT(sent.back().fieldNames(), ElementsAre("v", "origin", "appkey", "timestamp", "digest", "token"));
        // A known balance or missing Data opens the account page, code 3005 opens the opening
        // page, and an expired session opens nothing and shows no alert.
        EXPECT_EQ(driver.topPage()->className(), *c.page ? c.page : "MyShop_1_ViewController");
        EXPECT_EQ(UserSqlList::shareUserSqlList().m_zorbyue, c.balance);
        if (*c.alert) {
            ASSERT_EQ(driver.alerts().size(), 1u);
            EXPECT_EQ(driver.topAlert()->message(), c.alert);
        } else {
            EXPECT_TRUE(driver.alerts().empty());
        }
        EXPECT_FALSE(container->runningRequest());
        AlertView::resetForTests();
        transport->clearRequests();
    }
}

// ---- logout ----

TEST_F(MainContainerTest, LogoutAsksFirstThenClearsTheLoginAndShowsTheLoginPage)
{
    auto delegate = std::make_shared<AppDelegate>();
    // The app delegate is launched with first use marked.
    defaults().setBool("ISFIRSTUSE", true);
    Application::shared().launch(delegate);
    driver.drain();
    defaults().setString("USER", "13800138000");
    defaults().setBool("ISLOGIN", true);
    defaults().setString("bank_card", "6222****0001");
    defaults().setString("default_addr", "北京市朝阳区");
    SecureStore::standard().setString("PASSWORD", "secret-1");
    transport->setReply(kVersionAction, ScriptedReply::text(test_support::kNoNewVersion));
    // This replaces the fixture's container with one rooted in the delegate's window, with AboutUs
    // pushed above it.
    container = std::make_shared<Container>();
    auto stack = NavigationController::create(container);
    delegate->window()->setRootViewController(stack);
    driver.drain();
    stack->pushViewController(std::make_shared<AboutUsViewController>(), false);
    driver.drain();

    // Cancelled: nothing changes.
    container->outLogin();
    auto sheet = driver.sheets().at(0);
    EXPECT_EQ(sheet->title(), "退出后不会删除任何历史数据，下次登录依然可以使用本账号。");
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "退出登录");
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
    ASSERT_TRUE(driver.tapSheetButton(sheet->cancelButtonIndex()));
    settle();
    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));
    EXPECT_EQ(SecureStore::standard().stringForKey("PASSWORD"), "secret-1");
    EXPECT_EQ(driver.rootPage(), stack);

    container->outLogin();
    // Index 0 is the destructive logout button.
    ASSERT_TRUE(driver.tapSheetButton(0));
    settle();
    EXPECT_FALSE(defaults().boolForKey("ISLOGIN"));
    EXPECT_FALSE(SecureStore::standard().stringForKey("PASSWORD"));
    // Reloading the store from disk shows that the password is also gone from storage, not only
    // from memory.
    SecureStore::standard().reloadForTests();
    EXPECT_FALSE(SecureStore::standard().stringForKey("PASSWORD"));
    // The bank card is emptied while the address key is removed entirely, and the user name
    // survives logout.
    EXPECT_EQ(defaults().stringForKey("bank_card"), "");
    EXPECT_FALSE(defaults().hasKey("default_addr"));
    EXPECT_EQ(defaults().stringForKey("USER"), "13800138000");
    auto root = std::dynamic_pointer_cast<NavigationController>(driver.rootPage());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->viewControllers().at(0)->className(), "RootViewController");
    EXPECT_TRUE(root->isNavigationBarHidden());
    // The old stack is popped back to its root as well.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // Released here so the fixture's teardown does not handle this container.
    container.reset();
}

// ---- side menu and status bar ----

TEST_F(MainContainerTest, SideMenuSlidesInShrinkingTheContentOnEachScreen)
{
    struct Case {
        Size screen;
        double menu;
    };
    // The menu width is 255 × width / 320: 375 gives 298.828125 and 414 gives 329.90625.
    for (auto c : std::initializer_list<Case> { { { 320, 568 }, 255 }, { { 375, 667 }, 298.828125 }, { { 414, 736 }, 329.90625 } }) {
        SCOPED_TRACE(c.screen.height);
        startScreen(c.screen);
        open();
        Size s = c.screen;
        auto menu = container->m_sideBar;
        // Closed: just off the left edge, its height scaled to 0.8.
        EXPECT_NEAR(menu->frame().maxX(), -128 * (c.menu / 255) + c.menu / 2, 1e-9);
        EXPECT_FALSE(menu->isHidden());

        container->btnMailAction();
        driver.advance(Container::kMenuDuration);
        EXPECT_TRUE(StatusBar::shared().isHidden());
        auto cover = container->view()->viewWithTag(Container::kMenuCoverTag);
        ASSERT_TRUE(cover);
        // The cover fills the strip to the right of the open menu.
        EXPECT_EQ(cover->frame(), Rect(c.menu, 0, s.width - c.menu, s.height));
        EXPECT_EQ(menu->frame(), Rect(0, 0, c.menu, s.height));
        auto content = container->contentView->frame();
        EXPECT_DOUBLE_EQ(content.width, s.width * 0.8);
        EXPECT_DOUBLE_EQ(content.height, s.height * 0.8);
        // At 320 wide this gives 255 − 32 + 32 = 255.
        EXPECT_NEAR(content.x, c.menu - 32 * (c.menu / 255) + s.width * 0.1, 1e-9);
        EXPECT_EQ(container->view()->backgroundColor(), colorFromHexString("272727"));

        // The cover closes it.
        ASSERT_TRUE(driver.tap(*cover).hitView);
        EXPECT_EQ(container->view()->viewWithTag(Container::kMenuCoverTag), nullptr);
        EXPECT_FALSE(StatusBar::shared().isHidden());
        driver.advance(Container::kMenuDuration);
        EXPECT_EQ(container->contentView->frame(), Rect(0, 0, s.width, s.height));
        EXPECT_EQ(container->view()->backgroundColor(), Color::white());
        EXPECT_NEAR(menu->frame().maxX(), -128 * (c.menu / 255) + c.menu / 2, 1e-9);
    }
}

TEST_F(MainContainerTest, MenuClosesByASwipeOrATapOnItAndItsRowsKeepWorking)
{
    open();
    container->btnMailAction();
    driver.advance(Container::kMenuDuration);
    // A left swipe on the menu closes it just as the cover does.
    driver.swipe(*container->m_sideBar, SwipeWay::Left);
    driver.advance(Container::kMenuDuration);
    EXPECT_EQ(container->view()->viewWithTag(Container::kMenuCoverTag), nullptr);
    EXPECT_EQ(container->contentView->frame(), Rect(0, 0, 320, 568));

    container->btnMailAction();
    driver.advance(Container::kMenuDuration);
    // A row's button takes its tap; the pushed page covers the menu, which stays open beneath.
    ASSERT_TRUE(driver.tapTag(xSidebarView::kFirstButtonTag + 4).hitView);
    settle();
    EXPECT_EQ(driver.topPage()->className(), "AboutUsViewController");
    EXPECT_TRUE(container->view()->viewWithTag(Container::kMenuCoverTag));
    nav->popViewControllerAnimated(false);
    settle();

    // A tap elsewhere on the menu closes it, once: a second close changes nothing.
    ASSERT_TRUE(driver.tapPoint({ 200, 520 }).hitView);
    driver.advance(Container::kMenuDuration);
    // A second close must leave the frames unchanged.
    container->btnBackoutAction();
    driver.advance(Container::kMenuDuration);
    EXPECT_EQ(container->contentView->frame(), Rect(0, 0, 320, 568));
    // The closed menu keeps its height scaled to 0.8.
    EXPECT_EQ(container->m_sideBar->frame().height, 568 * 0.8);
}

TEST_F(MainContainerTest, StatusBarChangesPlaceTheContentWithoutDrift)
{
    open();
    // Measures the content's centre offset from the middle of the container's view.
    auto centre = [&] { return container->contentView->center().y - container->view()->bounds().height / 2; };
    auto post = [](double height) {
        NotificationCenter::defaultCenter().post(StatusBar::frameDidChangeNotification, std::make_shared<Rect>(0, 0, 320, height));
    };
    std::vector<double> seen;
    for (double height : { 40.0, 20.0, 20.0, 0.0, 40.0, 40.0, 20.0 }) {
        post(height);
        seen.push_back(centre());
    }
    // A 40-point bar shifts the content down 20, a 20- or 0-point bar leaves it at 0, and
    // repeating a height adds nothing.
    EXPECT_EQ(seen, (std::vector<double> { 20, 0, 0, 0, 20, 20, 0 }));

    // With the menu open the content stays put; closing it places it for the bar then in place.
    container->btnMailAction();
    driver.advance(Container::kMenuDuration);
    // Posted while the menu is open, this change only takes effect when the menu closes.
    post(40);
    container->btnBackoutAction();
    driver.advance(Container::kMenuDuration);
    EXPECT_EQ(centre(), 20);
    // 568 − 46 − 50 − 10 = 462.
    EXPECT_EQ(container->m_goTop_btn->frame().y, 568 - 46 - 50 - 10);
}

// ---- menu entries, shop editor, share, cache ----

TEST_F(MainContainerTest, MenuEntriesOpenTheirPagesOrRunTheirAction)
{
    open();
    const char* pages[] = { "HelpViewController", "MyProfileViewController", "FeedbackViewController",
        "ChangePasswordViewController", "AboutUsViewController" };
    // Rows 0 to 4 each push the page named at the same index.
    for (int row = 0; row < 5; ++row) {
        container->m_sideBar->btnMenuAction(xSidebarView::kFirstButtonTag + row);
        settle();
        EXPECT_EQ(driver.topPage()->className(), pages[row]);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }

    auto& cache = ImageCache::shared();
    // A cached file is written to disk first so row 5 has something to delete.
    ASSERT_TRUE(files::makeFolders(cache.diskFolder()));
    ASSERT_TRUE(files::atomicWrite(cache.diskPath("http://img.example/a.png"), "png"));
    container->m_sideBar->btnMenuAction(xSidebarView::kFirstButtonTag + 5);
    EXPECT_FALSE(files::readFile(cache.diskPath("http://img.example/a.png")));
    ASSERT_EQ(driver.alerts().size(), 1u);
    EXPECT_EQ(driver.topAlert()->message(), "缓存清除成功！");
    AlertView::resetForTests();

    container->m_sideBar->btnMenuAction(xSidebarView::kFirstButtonTag + 6);
    EXPECT_EQ(driver.sheets().size(), 1u);
    ActionSheet::resetForTests();

    // Row 7 and an unknown tag open nothing and show neither an alert nor a sheet.
    container->m_sideBar->btnMenuAction(xSidebarView::kFirstButtonTag + 7);
    container->m_sideBar->btnMenuAction(9999);
    EXPECT_EQ(driver.topPage(), container);
    EXPECT_TRUE(driver.alerts().empty());
    EXPECT_TRUE(driver.sheets().empty());
}

TEST_F(MainContainerTest, ShopEditorGetsTheStoreAndItsSaveRefreshesBothHeaders)
{
    open();
    container->editMyStore();
    settle();
    auto editor = std::dynamic_pointer_cast<EditShopViewController>(driver.topPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->storeName, "小贝的店");
    EXPECT_EQ(editor->weixinHao, "xiaobei88");
    EXPECT_EQ(editor->imageUrl, "http://img.example/logo.png");
    EXPECT_EQ(editor->strThemeId, "3");

    // Changing the stored name before saving shows that the sidebar reads its label again on save.
    UserSqlList::shareUserSqlList().m_storeName = "小贝的新店";
    int updates = container->m_store->headIconUpdates();
    editor->saveConfirmed();
    EXPECT_EQ(container->m_store->headIconUpdates(), updates + 1);
    EXPECT_EQ(TestDriver::text(*container->m_sideBar->viewWithTag(xSidebarView::kNameTag)), "小贝的新店");
}

TEST_F(MainContainerTest, ShopAndProductSharesReachTheShareSheetWithTheContainer)
{
    open();
    auto& store = UserSqlList::shareUserSqlList();
    // With kind 1, the data argument is ignored, and the shop's link, logo and name fill the share
    // record.
    container->getShareData(Value(), 1);
    EXPECT_EQ(store.m_shareVC.lock(), container);
    EXPECT_EQ(store.m_shareDict, Value::object({
        { "content", "亲，我的店铺链接为：http://shop.example/s/1001" },
        { "defaultcontent", "亲，我的店铺链接为：http://shop.example/s/1001" },
        { "image", "http://img.example/logo.png" },
        { "title", "欢迎光临小贝的店的微店!" },
        { "url", "http://shop.example/s/1001" },
        { "description", "亲，我的店铺链接为：http://shop.example/s/1001" },
        { "isProudct", false },
        { "rebates", "0" },
        { "productId", "0" },
    }));

    // With kind 0, the product's name, price, preview address and 300×300 image fill the record.
    container->getShareData(Value::object({ { "previewUrl", "http://m.example/p/77" }, { "productName", "羊毛围巾" },
                                { "productPrice", 89.5 }, { "productImage_300_300", "http://img.example/77.jpg" },
                                { "id", 77 }, { "rebates", 12 } }),
        0);
    EXPECT_EQ(store.m_shareDict["title"], Value("羊毛围巾 价格:89.5元"));
    EXPECT_EQ(store.m_shareDict["content"], Value("亲，给你分享一个宝贝！"));
    EXPECT_EQ(store.m_shareDict["url"], Value("http://m.example/p/77"));
    EXPECT_EQ(store.m_shareDict["image"], Value("http://img.example/77.jpg"));
    EXPECT_EQ(store.m_shareDict["productId"], Value("77"));
    EXPECT_EQ(store.m_shareDict["isProudct"], Value(true));
    EXPECT_EQ(store.m_shareDict["rebates"], Value(12));

    // A product without its keys shares empty texts, never "(null)".
    container->getShareData(Value::object(), 0);
    EXPECT_EQ(store.m_shareDict["title"], Value(" 价格:元"));
    EXPECT_EQ(store.m_shareDict["url"], Value(""));
}

// ---- replays, tips, disappearing ----

TEST_F(MainContainerTest, WaitingPushMessageIsHandedOverOnceAtLoad)
{
    defaults().setBool("ISLOGIN", true);
    auto payload = Value::object({ { "msgtype", 2 }, { "objectid", "D2026121300001" } });
    // A payload left waiting before load is taken once: its key is removed and its objectid is
    // stored as the order number.
    defaults().setValue("rn_last_news", payload);
    open();
    EXPECT_FALSE(defaults().hasKey("rn_last_news"));
    EXPECT_EQ(defaults().stringForKey("rn_order_no"), "D2026121300001");
    EXPECT_EQ(PushClient::shared().receivedPayloads(), std::vector<Value> { payload });
    driver.recordNotifications();
    // The result notification is posted once within a second of load.
    driver.advance(1);
    auto posted = driver.postedNotificationNames();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "RemoteNotificationResult"), 1);

    // A second container finds nothing waiting.
    open();
    EXPECT_EQ(PushClient::shared().receivedPayloads().size(), 1u);
}

TEST_F(MainContainerTest, TipsOverlayOnlyWhenArmedAndNotDeclined)
{
    struct Case {
        const char* show;
        std::optional<const char*> declined;
        bool shown;
    };
    // The overlay shows only when m_show_tuneo is "1" and the stored answer is absent or "1"; a
    // stored "0" means declined.
    for (auto c : std::initializer_list<Case> { { "1", std::nullopt, true }, { "1", "1", true }, { "1", "0", false },
             { "0", std::nullopt, false }, { "0", "1", false }, { "", std::nullopt, false } }) {
        SCOPED_TRACE(testing::Message() << c.show << " " << c.declined.value_or("-"));
        UserSqlList::shareUserSqlList().m_show_tuneo = c.show;
        if (c.declined)
            defaults().setString("tuneo_tips_show", *c.declined);
        else
            defaults().removeObjectForKey("tuneo_tips_show");
        open();
        auto tips = driver.viewsOfType<TuneoTipsView>();
        EXPECT_EQ(tips.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(tips[0]->frame(), Rect(0, 0, 320, 568 - 49));
            tips[0]->noTipsAction();
            // Choosing not to show tips and then leaving stores "0" and removes the overlay.
            tips[0]->exitBtnAction();
            EXPECT_EQ(defaults().stringForKey("tuneo_tips_show"), "0");
            EXPECT_TRUE(driver.viewsOfType<TuneoTipsView>().empty());
        }
    }
}

TEST_F(MainContainerTest, DisappearingEndsTheHomeAndStorePullsAndTheIndicator)
{
    open();
    auto pull = [](const std::shared_ptr<ScrollView>& table) {
        std::shared_ptr<RefreshBaseView> refresh = RefreshHeaderView::header();
        refresh->setScrollView(table);
        refresh->beginRefreshing();
        return refresh;
    };
    // All three tables start refreshing before another page is pushed.
    container->m_home->refreshBaseView = pull(container->m_home->m_tableView);
    container->m_store->refreshBaseView = pull(container->m_store->myTable);
    container->m_category->refreshBaseView = pull(container->m_category->m_tableView);
    StatusIndicator::shared().show();
    nav->pushViewController(std::make_shared<ShoppingCartVC>(), true);
    settle();
    EXPECT_FALSE(container->m_home->refreshBaseView->isRefreshing());
    EXPECT_FALSE(container->m_store->refreshBaseView->isRefreshing());
    // The category pull is left running and only the home and store pulls end.
    EXPECT_TRUE(container->m_category->refreshBaseView->isRefreshing());
    EXPECT_FALSE(StatusIndicator::shared().isVisible());
}

TEST_F(MainContainerTest, ContainerGoneBeforeItsRepliesAndTimersIsLeftAlone)
{
    defaults().setString("boot_animation", "1");
    // The reply arrives 0.5 seconds after the request, once the container is gone.
    open(ScriptedReply::text(test_support::kNoNewVersion).after(0.5));
    std::weak_ptr<Container> weak = container;
    container.reset();
    // Every holder is dropped so the weak pointer can expire.
    window->setRootViewController(nullptr);
    nav.reset();
    driver.drain();
    EXPECT_TRUE(weak.expired());
    // Ten seconds covers the delayed reply and the launch timers; none of them raises an alert.
    driver.advance(10);
    EXPECT_TRUE(driver.alerts().empty());
}
