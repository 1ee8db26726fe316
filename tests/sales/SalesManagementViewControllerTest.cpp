/*
 * Drives the sales overview page against a scripted transport and checks the chain it starts on
 * opening: daily orders, then daily visits, then the ranking for the day before. ordersReply and
 * rankingReply build success replies of a chosen length. open() installs all three replies before
 * creating and showing the page. chartIn finds the chart drawn inside a tagged container of the
 * page's scroll view. SetUp pins the device zone and the stored order rate, and TearDown undoes
 * the zone, so the dates and labels checked below depend on both.
 */
#include "core/UIHelpers.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/line_chart_view.h"
#include "platform/ui/scroll_view.h"
#include "sales/RankViewController.h"
#include "sales/SalesManagementViewController.h"
#include "sales/SellInfoViewController.h"
#include "sales_fixture.h"

using namespace platform;
using namespace test_support;

namespace {

constexpr const char* kOrders = "OrderServer/Order/DailyOrders";
constexpr const char* kVisits = "ReportServer/Report/DailyTVisits";
constexpr const char* kRanking = "ReportServer/Report/GainSalesOrder";

// Day i, counting from zero, gets a day field ending in i+1 and 3+i orders. The first day's amount
// is 12.5 and every later day's is 1234.5, so open(3) yields order values 3, 4 and 5. The
// single-digit day field stays well formed only up to nine days.
std::string ordersReply(int days)
{
    std::string list = "[";
    for (int i = 0; i < days; ++i)
        list += std::string(i ? "," : "") + R"({"day":"2026-12-0)" + std::to_string(i + 1) + R"(","orders":)"
            + std::to_string(3 + i) + R"(,"amount":)" + (i == 0 ? "12.5" : "1234.5") + "}";
    return okReply(R"({"orderList":)" + list + "]}");
}

// Entry i gets a sales order, a store name suffix and a store address suffix all equal to i+1, so
// the row at index 4 links to the address ending in 5.
std::string rankingReply(int entries)
{
    std::string list = "[";
    for (int i = 0; i < entries; ++i)
        list += std::string(i ? "," : "") + R"({"salesorder":")" + std::to_string(i + 1) + R"(","storeName":"小店)"
            + std::to_string(i + 1) + R"(","storeurl":"https://shop.example.cn/)" + std::to_string(i + 1) + R"("})";
    return okReply(R"({"countOrderList":)" + list + "]}");
}

class SalesManagementViewControllerTest : public SalesPageTest {
protected:
    void SetUp() override
    {
        SalesPageTest::SetUp();
        // Eight hours east of UTC, given in seconds; the ranking date checked later is computed in
        // this zone.
        TimeZone::setDeviceForTests(8 * 3600);
        // The ranking label is expected to show this stored rate unchanged.
        UserSqlList::shareUserSqlList().m_myorderrate = "87%";
    }
    void TearDown() override
    {
        // Clears the override before the base teardown so it does not reach later tests.
        TimeZone::setDeviceForTests(std::nullopt);
        SalesPageTest::TearDown();
    }

    void open(int days = 3, int rankEntries = 2)
    {
        transport->setReply(kOrders, ScriptedReply::text(ordersReply(days)));
        // The first visit count is a string and the second a number, so the page must read both
        // forms; this reply holds two days whatever the orders reply holds.
        transport->setReply(kVisits, ScriptedReply::text(okReply(R"({"dayvisits":[{"clickdate":"2026-12-01","clicks":"40"},{"clickdate":"2026-12-02","clicks":52}]})")));
        transport->setReply(kRanking, ScriptedReply::text(rankingReply(rankEntries)));
        page = std::make_shared<SalesManagementViewController>();
        show(page);
        // Advancing the driver clock delivers the scripted replies; the tests below read the whole
        // chain's results right after.
        driver.advance(0.1);
    }

    // Walks each line chart's superview chain and returns the first chart whose ancestors include
    // the view tagged containerTag in the page's scroll view, or nullptr if none does.
    std::shared_ptr<LineChartView> chartIn(int containerTag) const
    {
        auto container = page->myScroll()->viewWithTag(containerTag);
        for (auto& view : driver.viewsOfType<LineChartView>())
            for (auto up = view->superview(); up; up = up->superview())
                if (up == container)
                    return view;
        return nullptr;
    }

    std::shared_ptr<SalesManagementViewController> page;
};

TEST_F(SalesManagementViewControllerTest, TheChainAsksForOrdersVisitsAndYesterdaysRankingInTurn)
{
    open();
    auto requests = transport->requests();
    std::vector<std::string> order;
    for (const auto& request : requests)
        order.push_back(request.url().substr(request.url().find("/api/1.0/") + 9));
    EXPECT_EQ(order, (std::vector<std::string> { kOrders, kVisits, kRanking }));
    auto orders = transport->requestsTo(kOrders).at(0);
    EXPECT_EQ(orders.field("pagesize"), "90");
    EXPECT_EQ(orders.field("pageindex"), "1");
    EXPECT_EQ(orders.field("token"), kSalesToken);
    // One day before the clock's 1000 seconds, in the device's zone (UTC+8), with two blanks.
    EXPECT_EQ(transport->requestsTo(kRanking).at(0).field("countdate"), "1969-12-31  08:16:40");
    // Worked: 1000 s after the epoch is 00:16:40 UTC, which is 08:16:40 in UTC+8, and one day
    // earlier gives the asserted text. The page keeps that same text in yesterday.
    EXPECT_EQ(page->yesterday, "1969-12-31  08:16:40");
    EXPECT_EQ(page->nameArr.size(), 2u);
    EXPECT_EQ(page->rankNmuberlabel()->text(), "87%");
}

TEST_F(SalesManagementViewControllerTest, SeriesAreDrawnNinetyPointsPerDayInTheirColours)
{
    open(3);
    struct Case {
        int container;
        std::size_t points;
        const char* colour;
    };
    for (const Case& series : { Case { SalesManagementViewController::kOrdersGraphTag, 3, "#de5765" },
             Case { SalesManagementViewController::kMoneyGraphTag, 3, "#ffc95c" },
             Case { SalesManagementViewController::kGuestGraphTag, 2, "#de5765" } }) {
        auto chart = chartIn(series.container);
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->values().size(), series.points);
        // Each point takes 90 units of width, so three order days give a chart and scroll content
        // 270 wide, and the two visit days give 180.
        EXPECT_EQ(chart->frame().width, 90.0 * series.points);
        EXPECT_EQ(chart->color(), colorFromHexString(series.colour));
        auto scroll = std::dynamic_pointer_cast<ScrollView>(chart->superview());
        EXPECT_EQ(scroll->contentSize().width, 90.0 * series.points);
    }
    auto money = chartIn(SalesManagementViewController::kMoneyGraphTag);
    // The second money value, 1234.5, is expected with a thousands separator.
    EXPECT_EQ(LineChartView::valueText(money->values().at(1)), "1,234.5");
    EXPECT_EQ(LineChartView::xLabelText(money->xLabels().at(0)), "2026/12/01");
}

TEST_F(SalesManagementViewControllerTest, ASeriesOpensWithItsTitleColumnAndValues)
{
    open(3);
    struct Case {
        int tag;
        const char* title;
        const char* column;
        const char* firstValue;
    };
    // Tags 816, 817 and 999 open the orders, amount and visit series, as their first values show.
    // The first amount 12.5 is shown as 12.50, and the first visit count comes from the string
    // "40".
    for (const Case& series : { Case { 816, "全部成交订单", "每日成交订单", "3" }, Case { 817, "全部成交金额", "每日成交金额", "12.50" },
             Case { 999, "全部访问人数", "每日访问人数", "40" } }) {
        SCOPED_TRACE(series.title);
        page->onSellInfo(series.tag);
        driver.advance(1);
        auto info = std::dynamic_pointer_cast<SellInfoViewController>(driver.topPage());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->sellInfoTitle, series.title);
        EXPECT_TRUE(driver.viewWithText(series.column));
        auto cell = std::dynamic_pointer_cast<SellInfoCell>(info->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->numberLabel->text(), series.firstValue);
        EXPECT_EQ(cell->dateLabel->text(), "2026-12-01");
        info->clickBackBtnDown();
        driver.advance(1);
    }
}

TEST_F(SalesManagementViewControllerTest, AnEmptyOrderListDrawsEmptyGraphsAndStillAsksForVisits)
{
    // orderList is an empty string here, not an array. The page is expected to treat it as no
    // orders, draw zero-width charts and still go on to visits.
    transport->setReply(kOrders, ScriptedReply::text(okReply(R"({"orderList":""})")));
    transport->setReply(kVisits, ScriptedReply::text(okReply(R"({"dayvisits":[]})")));
    transport->setReply(kRanking, ScriptedReply::text(okReply(R"({"countOrderList":[]})")));
    page = std::make_shared<SalesManagementViewController>();
    show(page);
    driver.advance(0.1);
    EXPECT_FALSE(page->isHasOrder);
    EXPECT_FALSE(page->isHasMoney);
    EXPECT_EQ(chartIn(SalesManagementViewController::kOrdersGraphTag)->frame().width, 0);
    EXPECT_EQ(transport->requestsTo(kVisits).size(), 1u);
    page->onSellInfo(816);
    driver.advance(1);
    auto info = std::dynamic_pointer_cast<SellInfoViewController>(driver.topPage());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(SalesManagementViewControllerTest, TheRankingShowsAtMostAHundredRowsAndOpensOnlyWebAddresses)
{
    // One order day and 150 ranking entries; the ranking page keeps only the first 100 as rows.
    open(1, 150);
    page->onBankView();
    driver.advance(1);
    auto rank = std::dynamic_pointer_cast<RankViewController>(driver.topPage());
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->numberOfRowsInSection(*rank->tableView(), 0), 100);
    rank->didSelectRowAtIndexPath(*rank->tableView(), { 0, 4 });
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string> { "https://shop.example.cn/5" });

    // Three rows must open nothing: one with no storeurl, one with an empty storeurl and one with
    // a javascript: address. The opened count stays at the single web address.
    for (const char* bad : { R"({"salesorder":"1"})", R"({"storeurl":""})", R"X({"storeurl":"javascript:alert(1)"})X" }) {
        rank->rankArr = Value::array({ parseReplyText(bad) });
        rank->didSelectRowAtIndexPath(*rank->tableView(), { 0, 0 });
    }
    EXPECT_EQ(Application::shared().openedURLs().size(), 1u);
}

TEST_F(SalesManagementViewControllerTest, TheRankingIsWithheldBeforeItsReplyWhenEmptyAndForTheDemoAccount)
{
    // Before the reply.
    transport->setReply(kOrders, ScriptedReply::stall());
    page = std::make_shared<SalesManagementViewController>();
    show(page);
    driver.advance(0.1);
    page->onBankView();
    EXPECT_EQ(alertText(), "暂时没有数据");
    closeAlerts();

    // The demonstration account, even with entries.
    open(1, 5);
    // Storing the user named by the start_picture_skip_user setting makes the page withhold the
    // ranking, even though five entries came back.
    UserDefaults::standard().setString("USER", Settings::current().text("start_picture_skip_user"));
    page->onBankView();
    driver.advance(1);
    EXPECT_EQ(alertText(), "暂时没有数据");
    EXPECT_FALSE(std::dynamic_pointer_cast<RankViewController>(driver.topPage()));
}

TEST_F(SalesManagementViewControllerTest, FailuresStopTheChainWithTheirText)
{
    // Each case gives a reply, how long to wait and the expected alert text. A nullptr alert means
    // no alert, and the check compares it as an empty string.
    auto cases = transportFailures(kNetworkPoorText);
    cases.push_back({ "not JSON", ScriptedReply::text("<html>502</html>", "text/html"), 0, kNetworkPoorText });
    cases.push_back({ "refusal", ScriptedReply::text(refusal("统计服务维护中")), 0, "统计服务维护中" });
    // Code 1009 ends the session, which is expected to raise no alert on this page.
    cases.push_back({ "session expired", ScriptedReply::text(refusal("请重新登录", 1009)), 0, nullptr });
    for (const char* step : { kOrders, kVisits }) {
        for (const auto& failure : cases) {
            SCOPED_TRACE(std::string(step) + " " + failure.name);
            transport->clearRequests();
            transport->setReply(kOrders, ScriptedReply::text(ordersReply(2)));
            transport->setReply(kVisits, ScriptedReply::text(okReply(R"({"dayvisits":[]})")));
            transport->setReply(kRanking, ScriptedReply::text(rankingReply(1)));
            // Only the step under test is replaced with the failure, and the other replies stay
            // successful, so any stop comes from that step.
            transport->setReply(step, failure.reply);
            page = std::make_shared<SalesManagementViewController>();
            show(page);
            driver.advance(0.1);
            // failure.wait gives late failures time to land before the alert is read.
            driver.advance(failure.wait);
            driver.advance(0.1);
            EXPECT_EQ(alertText(), failure.alert ? failure.alert : "");
            EXPECT_TRUE(transport->requestsTo(kRanking).empty());
            if (std::string(step) == kOrders) {
                EXPECT_TRUE(transport->requestsTo(kVisits).empty());
            }
            closeAlerts();
        }
    }
}

TEST_F(SalesManagementViewControllerTest, LeavingMidChainStartsNothingMore)
{
    // The orders reply lands one second after the request, by which time the page is gone.
    transport->setReply(kOrders, ScriptedReply::text(ordersReply(2)).after(1));
    page = std::make_shared<SalesManagementViewController>();
    auto nav = show(page);
    // Dropping the test's own pointer, the window's root and the navigation wrapper leaves nothing
    // holding the page when the reply arrives. The chain must then not go on to visits.
    page.reset();
    window->setRootViewController(nullptr);
    nav.reset();
    driver.advance(2);
    EXPECT_TRUE(transport->requestsTo(kVisits).empty());
}

}
