/*
 * Drives the flash-sale activity page through a scripted transport and a test driver that drains
 * queued work and advances a fake clock. The tests cover paging, countdowns, row states, taps on
 * the buy button and teardown. Each test calls open, which queues the first list reply, shows the
 * container, pushes a page built from activity 31 and drains, so the first request has finished
 * before any assertion. Every item carries the same server time, and starts, ends and countdowns
 * are measured from it rather than from the device clock. SetUp pins the device time zone and
 * TearDown clears it, so the date strings parse the same on any machine.
 */
#include "storefront_fixture.h"

#include "commodity/S_CommodityDetailVC.h"
#include "storefront/FlashSaleViewController.h"
#include "core/LPLabel.h"

#include "platform/foundation/date_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace storefront_test;

namespace {

constexpr const char* kList = "Artivities/GainActivitiesProductList";

// Stock defaults to "8", and the server time to 12:00:00, which is the reference for every offset
// computed in these tests.
Value item(int id, const char* start, const char* end, const char* stock = "8", const char* server = "2026/12/13 12:00:00")
{
    return Value::object({ { "Id", id }, { "ImageUrl", "http://img/f.jpg" }, { "SellPrice", "29.90" }, { "MarketPrice", "59.00" },
        { "ProductName", "秒杀商品" }, { "StartTime", start }, { "EndTime", end }, { "ServerTime", server }, { "Stock", stock },
        { "Sales", "120" } });
}

// The window runs from 10:00 to 13:00 and contains the 12:00 server time, so the row is running
// with 3600 seconds left.
Value running(int id) { return item(id, "2026/12/13 10:00:00", "2026/12/13 13:00:00"); }

class FlashSaleTest : public StorefrontTest {
protected:
    void SetUp() override
    {
        StorefrontTest::SetUp();
        TimeZone::setDeviceForTests(28800);
    }
    void TearDown() override
    {
        TimeZone::setDeviceForTests(std::nullopt);
        StorefrontTest::TearDown();
    }

    // The reply is queued before the push because the first request goes out as soon as the page
    // appears.
    std::shared_ptr<FlashSaleViewController> open(Value firstPage)
    {
        transport->setReply(kList, ok(std::move(firstPage)));
        showContainer();
        // Id 31 shows up later as activityId in requests and as m_fromid on the detail page.
        auto model = ActivitiesList::modelObjectWithDictionary(
            Value::object({ { "Id", 31 }, { "ActivityName", "限时秒杀" }, { "CoverImage", "http://img/c.jpg" } }));
        page = std::make_shared<FlashSaleViewController>();
        page->setM_activityModel(model);
        nav->pushViewController(page, false);
        driver.drain();
        return page;
    }

    std::shared_ptr<FlashSaleViewController> page;
};

}

TEST_F(FlashSaleTest, ListsTheActivityTenAPageAndStopsAtAShortPage)
{
    // A full first page of 10 means more may follow, so the next page to ask for becomes 2.
    open(listOf(10, [](int i) { return running(i); }));
    auto sent = apiRequests(*transport);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ownFields(sent[0]), (Fields { { "token", "tk-1" }, { "activityId", "31" }, { "pageindex", "1" }, { "pagesize", "10" } }));
    EXPECT_EQ(page->titleLabel()->text(), "限时秒杀");
    EXPECT_EQ(page->pageIndex, 2);

    // Seven items is fewer than the page size of 10, so the list grows to 17 and the page marks
    // its data finished.
    transport->setReply(kList, ok(listOf(7, [](int i) { return running(100 + i); })));
    page->m_footer->beginRefreshing();
    driver.drain();
    // Index 2 is the pageindex field, third in the field order checked above.
    EXPECT_EQ(ownFields(apiRequests(*transport).back())[2].second, "2");
    EXPECT_EQ(page->dataArray.size(), 17u);
    EXPECT_TRUE(page->m_dataFinished_store);
    EXPECT_FALSE(page->m_footer->isRefreshing());

    // Once the data is finished, a pull sends no third request: it only shows the all-loaded alert
    // and stops the footer spinner.
    page->m_footer->beginRefreshing();
    driver.drain();
    EXPECT_EQ(apiRequests(*transport).size(), 2u);
    EXPECT_EQ(topAlertMessage(driver), "已加载所有商品");
    EXPECT_FALSE(page->m_footer->isRefreshing());
}

TEST_F(FlashSaleTest, SecondsAreCountedFromTheServerClock)
{
    // Item 1 starts 30 s after the server time, item 2 ended 1 s before it, item 3's end is not a
    // date, and item 4 ends 3 s after it.
    open(Value::array({ item(1, "2026/12/13 12:00:30", "2026/12/13 13:00:00"), item(2, "2026/12/13 10:00:00", "2026/12/13 11:59:59"),
        item(3, "2026/12/13 10:00:00", "13:00"), item(4, "2026/12/13 10:00:00", "2026/12/13 12:00:03") }));
    ASSERT_EQ(page->dataArray.size(), 4u);
    EXPECT_DOUBLE_EQ(page->dataArray[0]->CountDownSeconds, 30);
    // The end of 13:00:00 minus the server time of 12:00:00 gives 3600 seconds.
    EXPECT_EQ(page->dataArray[0]->totalSeconds, "3600");
    // An end that has already passed at load reads "0", not -1.
    EXPECT_EQ(page->dataArray[1]->totalSeconds, "0");
    EXPECT_EQ(page->dataArray[2]->totalSeconds, "0");   // an end that does not read

    // After five ticks, item 4's 3 s keep counting past zero to -2, and item 1's wait drops from
    // 30 to 25.
    driver.advance(5);
    EXPECT_EQ(page->dataArray[3]->totalSeconds, "-2");
    EXPECT_DOUBLE_EQ(page->dataArray[0]->CountDownSeconds, 25);
}

TEST_F(FlashSaleTest, RowsShowRunningEndedAndComingStates)
{
    // Row 1 ended at 11:00 and row 2 has empty stock; both show as finished. Row 3 opens 30 s
    // after the server time.
    open(Value::array({ running(1), item(2, "2026/12/13 10:00:00", "2026/12/13 11:00:00", "5"),
        item(3, "2026/12/13 10:00:00", "2026/12/13 13:00:00", ""), item(4, "2026/12/13 12:00:30", "2026/12/13 13:00:00", "8") }));
    auto cellAt = [&](int row) {
        return std::dynamic_pointer_cast<FlashSaleCell>(page->mainTableView->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    };
    for (int row = 0; row < 4; ++row)
        page->mainTableView->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::None, false);
    page->mainTableView->setContentOffset({ 0, 0 });
    driver.drain();
    auto first = cellAt(0);
    ASSERT_TRUE(first);
    // 3600 seconds formats as 0 days and 01:00:00.
    EXPECT_EQ(first->timerLabel->text(), "距离结束:0天:01:00:00");
    EXPECT_EQ(first->buyButton->currentTitle(), "马上抢购");
    EXPECT_TRUE(first->buyButton->isEnabled());
    EXPECT_EQ(first->priceLebl->text(), "￥29.90");
    // The old price sits 6 units right of the price label, and sales sit 2 units right of stock,
    // so each follows the width of the label before it.
    EXPECT_DOUBLE_EQ(first->oldPriceLabel->frame().x, first->priceLebl->frame().maxX() + 6);
    EXPECT_DOUBLE_EQ(first->saleLabel->frame().x, first->stockLabel->frame().maxX() + 2);

    for (int row : { 1, 2 }) {
        auto cell = cellAt(row);
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->timerLabel->text(), "活动已结束");
        EXPECT_EQ(cell->buyButton->currentTitle(), "已抢完");
        EXPECT_FALSE(cell->buyButton->isEnabled());
    }
    auto coming = cellAt(3);
    ASSERT_TRUE(coming);
    EXPECT_EQ(coming->timerLabel->text(), "活动开始时间:2026/12/13 12:00:30");
    EXPECT_EQ(coming->buyButton->currentTitle(), "即将开抢");

    // Thirty ticks bring the clock to the start time, so the coming row becomes an enabled buy
    // button without a reload.
    driver.advance(30);
    EXPECT_EQ(coming->buyButton->currentTitle(), "马上抢购");
    EXPECT_TRUE(coming->buyButton->isEnabled());
}

TEST_F(FlashSaleTest, CountdownTextsAndTapsOnTheGreyButton)
{
    // 93784 = 86400 + 2·3600 + 3·60 + 4, which gives 1 day, 02:03:04. Exactly 86400 rolls over
    // into one whole day.
    EXPECT_EQ(FlashSaleCell::timeFormatted(93784), "1天:02:03:04");
    EXPECT_EQ(FlashSaleCell::timeFormatted(59), "0天:00:00:59");
    EXPECT_EQ(FlashSaleCell::timeFormatted(86400), "1天:00:00:00");

    // Stock "0" and an end at 11:00 give a finished row with a grey button, yet tapping it still
    // opens the detail page.
    open(Value::array({ item(5, "2026/12/13 10:00:00", "2026/12/13 11:00:00", "0") }));
    auto cell = std::dynamic_pointer_cast<FlashSaleCell>(page->mainTableView->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    driver.tap(*cell->buyButton);
    driver.drain();
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    // The detail page gets the product Id as text, activity Id 31, the flash-sale origin code, and
    // flags marking it as not buyable and finished.
    EXPECT_EQ(detail->m_commodityId, "5");
    EXPECT_TRUE(detail->isComeFromActivity);
    EXPECT_EQ(detail->m_fromid, "31");
    EXPECT_EQ(detail->m_productfrom, "qgactive");
    EXPECT_TRUE(detail->canNotBuy);
    EXPECT_TRUE(detail->hasFinished);
}

TEST_F(FlashSaleTest, OneTimerRunsAndLeavingEndsItAndTheHandOver)
{
    UserSqlList::shareUserSqlList().m_commitActivityid = "31";
    UserSqlList::shareUserSqlList().m_commitOrderStyleid = "5";
    open(Value::array({ running(1) }));
    auto firstTimer = page->timer;
    // A header reload starts a new timer and invalidates the one it replaces, so at most one timer
    // counts at a time.
    page->m_header->beginRefreshing();
    driver.drain();
    ASSERT_TRUE(page->timer);
    EXPECT_NE(page->timer, firstTimer);
    EXPECT_FALSE(firstTimer->isValid());

    std::weak_ptr<FlashSaleViewController> weak = page;
    auto timer = page->timer;
    // Going back and dropping the last strong reference must free the page. The two-second advance
    // would fire the timer if it were still scheduled.
    page->clickBackBtnDown();
    page.reset();
    driver.drain();
    driver.advance(2);
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(weak.lock());
    // Leaving resets both commit ids in the shared store to "0".
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_commitActivityid, "0");
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_commitOrderStyleid, "0");
}

TEST_F(FlashSaleTest, AnEmptyFirstPageEmptiesTheListAndTheFirstTickStopsTheTimer)
{
    open(Value::array({ running(1) }));
    // An empty first page clears the list instead of keeping the old rows.
    transport->setReply(kList, ok(Value::array()));
    page->m_header->beginRefreshing();
    driver.drain();
    EXPECT_TRUE(page->dataArray.empty());
    EXPECT_EQ(topAlertMessage(driver), "已经显示所有商品");
    // Just over one second lets the first tick run, and with no rows left that tick invalidates
    // the timer.
    driver.advance(1.1);
    EXPECT_FALSE(page->timer->isValid());
}

TEST_F(FlashSaleTest, FailedRepliesEndThePullAndKeepTheList)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        std::string alert;
    };
    std::vector<Case> cases {
        { "not JSON", ScriptedReply::text("oops"), "您的网络好像不太给力哦～" },
        { "refused", refusal("活动已下线"), "活动已下线" },
        { "data not a list", ok("x"), "" },
        { "HTTP 404", ScriptedReply::withStatus(404), "您的网络好像不太给力哦～" },
        { "session expired", expired(), "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(Value::array({ running(1), running(2) }));
        transport->setReply(kList, c.reply);
        page->m_header->beginRefreshing();
        driver.drain();
        // Whatever the failure, the header spinner stops and the two rows stay.
        EXPECT_FALSE(page->m_header->isRefreshing());
        EXPECT_EQ(topAlertMessage(driver), c.alert);
        EXPECT_EQ(page->dataArray.size(), 2u);
        closeAlerts();
    }
}
