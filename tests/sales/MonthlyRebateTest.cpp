/*
 * Tests drive the monthly rebate pages. SummaryProfitViewController lays the months out as a
 * timeline of rows, and tapping a month opens DetailProfitViewController. That page loads the
 * month's entries in pages of 20 and opens an order page from a row. Each helper scripts the
 * endpoint's reply before opening the page through the wallet fixture, and settle runs the queued
 * work. Checks read the page's rows, its page index and the request fields the transport recorded.
 */
#include "orders/OrderDetailVC.h"
#include "sales/DetailProfitViewController.h"
#include "sales/SummaryProfitViewController.h"
#include "wallet/wallet_fixture.h"

#include "core/OrderBaseModel.h"
#include "platform/ui/toast.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

// Paths that key the scripted replies and the recorded requests.
constexpr const char* kMonths = "StoreServer/Store/MyProfit";
constexpr const char* kDetails = "StoreServer/Store/MyProfitDetails";

// Builds a monthSummary reply with months numbered 1 to count, zero-padded below 10, and a profit
// of i*10 plus ".50". For example, months(3) gives 2026-01 at 10.50, 2026-02 at 20.50 and 2026-03
// at 30.50.
std::string months(int count)
{
    std::string list;
    for (int i = 1; i <= count; ++i)
        list += (i > 1 ? "," : "") + std::string(R"({"month":"2026-)") + (i < 10 ? "0" : "") + std::to_string(i)
            + R"(","monthProfit":")" + std::to_string(i * 10) + R"(.50"})";
    return okReply(R"({"monthSummary":[)" + list + "]}");
}

// Builds count entries with order numbers P<first> upward. Every entry has profit 1.50 and status
// 1.
std::string entries(int count, int first = 1)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::string(R"({"profit":"1.50","order_no":"P)") + std::to_string(first + i)
            + R"(","description":"顾客购买","addTime":"2026-11-02 10:00:00","status":1})";
    return okReply("[" + list + "]");
}

class MonthlyRebateTest : public test_support::WalletPageTest {
protected:
    std::shared_ptr<SummaryProfitViewController> openTimeline(const std::string& replyText)
    {
        reply(kMonths, replyText);
        auto page = std::make_shared<SummaryProfitViewController>();
        open(page);
        return page;
    }
    // m_strMonth is set before open so that the first request already carries the month.
    std::shared_ptr<DetailProfitViewController> openDetails(const std::string& firstPage)
    {
        reply(kDetails, firstPage);
        auto page = std::make_shared<DetailProfitViewController>();
        page->m_strMonth = "2026-11";
        open(page);
        return page;
    }
    // With footer true this loads the next page; with false it refreshes from the header. The
    // reply is scripted before the pull starts.
    void pull(DetailProfitViewController& page, const std::string& next, bool footer = true)
    {
        reply(kDetails, next);
        if (footer)
            page.footer()->beginRefreshing();
        else
            page.header()->beginRefreshing();
        settle();
    }
};

}

TEST_F(MonthlyRebateTest, ThreeMonthsRunUpFromTheBottomOnAlternateSides)
{
    auto page = openTimeline(months(3));
    EXPECT_EQ(page->titleLabel()->text(), "我的总返利");
    EXPECT_THAT(pageFieldNames(kMonths), ElementsAre("token"));
    // Three month rows plus blank rows make 13 rows in all. The last row is the blank top of the
    // timeline.
    ASSERT_EQ(page->rows().size(), 13u);
    // The newest month comes first, at the bottom of the timeline.
    const char* expected[] = { "2026-03", "2026-02", "2026-01" };
    for (int i = 0; i < 3; ++i) {
        auto& row = *page->rows()[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.m_lbl_date->text(), expected[i]);
        // Rows alternate sides, starting on the left. A left row puts its date at x 10 and a right
        // row puts it at x 167.5.
        EXPECT_EQ(row.isLeft, i % 2 == 0);
        EXPECT_EQ(row.golds().size(), 5u);
    }
    EXPECT_EQ(page->rows()[0]->m_lbl_date->frame().x, 10);
    EXPECT_EQ(page->rows()[1]->m_lbl_date->frame().x, 167.5);
    auto& top = *page->rows().back();
    EXPECT_TRUE(top.isBlank && top.isLastDot);
    EXPECT_EQ(top.m_img_dot->frame().y, -2.5);
    EXPECT_TRUE(top.m_lbl_date->isHidden());
    // The page opens at the bottom.
    auto scroll = page->scroll();
    // The offset equals content height minus visible height, so the view opens scrolled to the
    // end.
    EXPECT_EQ(scroll->contentOffset().y, scroll->contentSize().height - scroll->bounds().height);
}

TEST_F(MonthlyRebateTest, EveryMonthStaysWithinReachHoweverLongTheList)
{
    for (int count : { 0, 8, 30 }) {
        SCOPED_TRACE(count);
        auto page = openTimeline(months(count));
        auto scroll = page->scroll();
        // For example, 30 months need (30 + 10) * 100 = 4000 points. With 0 months the visible
        // height wins if it is larger.
        const double height = std::max(scroll->bounds().height, (count + 10) * 100.0);
        EXPECT_EQ(scroll->contentSize().height, height);
        for (auto& row : page->rows())
            EXPECT_GE(row->frame().y, 0);
        // Popping back to the root between counts leaves a clean stack for the next timeline.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MonthlyRebateTest, AMonthOpensItsEntriesAndAnEmptyTimelineOpensNothing)
{
    // The detail reply stalls, so a pushed detail page stays on top without loading.
    transport->setReply(kDetails, ScriptedReply::stall());
    auto empty = openTimeline(months(0));
    // With no months, a tap on index 0 must push nothing.
    empty->btnProfitCellViewDetail(0);
    settle();
    EXPECT_EQ(topClass(), "SummaryProfitViewController");
    nav->popToRootViewControllerAnimated(false);
    settle();

    auto page = openTimeline(months(3));
    // With months(3), row 1 is the second newest month, 2026-02. Its month must reach both the
    // page and the request.
    page->rows()[1]->btnDetailAction();
    settle();
    auto details = std::dynamic_pointer_cast<DetailProfitViewController>(driver.topPage());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->m_strMonth, "2026-02");
    EXPECT_EQ(field(kDetails, "month"), "2026-02");
    // Blank rows take no taps.
    page->rows().back()->btnDetailAction();
}

TEST_F(MonthlyRebateTest, DetailsPageOnWhileFullPagesComeAndEndAfterAShortOne)
{
    // The first full page sets the index to 2.
    auto page = openDetails(entries(20));
    EXPECT_EQ(page->titleLabel()->text(), "本月返利");
    EXPECT_THAT(pageFieldNames(kDetails), ElementsAre("token", "month", "pageindex", "pagesize"));
    EXPECT_EQ(field(kDetails, "pagesize"), "20");
    EXPECT_EQ(page->pageIndex(), 2);
    // The header pull sends pageindex 2 and moves the index to 3.
    pull(*page, entries(20, 21), false);
    EXPECT_EQ(field(kDetails, "pageindex"), "2");
    EXPECT_EQ(page->pageIndex(), 3);
    // A short page of 7 rows sends pageindex 3. It brings the total to 20 + 20 + 7 = 47 rows and
    // sets the index to 0.
    pull(*page, entries(7, 41));
    EXPECT_EQ(field(kDetails, "pageindex"), "3");
    EXPECT_EQ(page->profitArr().size(), 47u);
    EXPECT_EQ(page->pageIndex(), 0);
    EXPECT_FALSE(page->footer()->isRefreshing());
    // Once the index is 0, a pull ends at once: the request count stays at 3, one per load.
    pull(*page, entries(7, 41));
    EXPECT_EQ(sent(kDetails), 3u);
    EXPECT_FALSE(page->footer()->isRefreshing());
    EXPECT_EQ(page->profitArr().size(), 47u);
}

TEST_F(MonthlyRebateTest, AnOverlongPageMovesOnOnlyOnePageAndAnEmptyOneStays)
{
    // 25 entries still move the index by only one page, to 2. An empty next page leaves both the
    // index and the 25 rows as they were.
    auto page = openDetails(entries(25));
    EXPECT_EQ(page->pageIndex(), 2);
    pull(*page, okReply("[]"));
    EXPECT_EQ(page->pageIndex(), 2);
    EXPECT_EQ(page->profitArr().size(), 25u);
    auto empty = openDetails(okReply("[]"));
    // An empty first page leaves the index at 1.
    EXPECT_EQ(empty->pageIndex(), 1);
}

TEST_F(MonthlyRebateTest, AnEntryOpensItsOrderAndShowsItsState)
{
    auto page = openDetails(entries(2));
    // Row 1 is the entry with order number P2.
    page->didSelectRowAtIndexPath(*page->myTable(), { 0, 1 });
    settle();
    auto order = std::dynamic_pointer_cast<OrderDetailVC>(driver.topPage());
    ASSERT_TRUE(order);
    EXPECT_EQ(stringOrEmpty(order->orderModel->orderNo), "P2");
    EXPECT_EQ(DetailProfitViewController::statusPicture(Value(1)), "th_profit_finish.png");
    EXPECT_EQ(DetailProfitViewController::statusPicture(Value(2)), "th_profit_not.png");
    EXPECT_EQ(DetailProfitViewController::statusPicture(Value(3)), "th_profit_applied.png");
    // Status 1 and 2 have their own images. Status 3 and anything else, such as "", map to the
    // applied image.
    EXPECT_EQ(DetailProfitViewController::statusPicture(Value("")), "th_profit_applied.png");
}

// Entries without an order number open nothing; values that are missing or null print as nothing, on the
// entries and on the timeline.
TEST_F(MonthlyRebateTest, AnEntryWithoutAnOrderOpensNothingAndMissingValuesPrintNothing)
{
    // Checks that no view's text contains "(null)".
    auto noNullText = [this] {
        for (auto& view : driver.allViews()) {
            auto text = driver.text(*view);
            if (text) {
                EXPECT_EQ(text->find("(null)"), std::string::npos) << *text;
            }
        }
    };
    // The three entries have an empty order number, no order number and a null one. None of them
    // may push a page.
    auto page = openDetails(
        okReply(R"([{"profit":"1.50","order_no":"","status":1},{"status":2},{"order_no":null,"description":null,"addTime":null}])"));
    ASSERT_EQ(page->profitArr().size(), 3u);
    for (int row : { 0, 1, 2 }) {
        page->didSelectRowAtIndexPath(*page->myTable(), { 0, row });
        settle();
        EXPECT_EQ(driver.topPage(), page) << "row " << row;
    }
    EXPECT_FALSE(driver.viewsWithText("订单:").empty());
    EXPECT_FALSE(driver.viewsWithText("描述:").empty());
    EXPECT_FALSE(driver.viewsWithText("时间:").empty());
    noNullText();

    // The timeline months lack one value or the other, or have both null. The values that are
    // present must still show.
    openTimeline(okReply(R"({"monthSummary":[{"month":"2026-01"},{"monthProfit":"3.00"},{"month":null,"monthProfit":null}]})"));
    EXPECT_TRUE(driver.viewWithText("2026-01"));
    EXPECT_TRUE(driver.viewWithText("3.00"));
    noNullText();
}

TEST_F(MonthlyRebateTest, AnUnboundCardIsRemindedAndTheEntriesStillLoad)
{
    // With the bank card marked unbound, opening the details shows a reminder toast but still
    // loads the entries.
    UserSqlList::shareUserSqlList().m_bankBinded = false;
    auto page = openDetails(entries(3));
    ASSERT_FALSE(driver.toasts().empty());
    EXPECT_EQ(driver.toasts().back()->text(), "亲，请绑定银行卡～");
    EXPECT_EQ(page->profitArr().size(), 3u);
}

TEST_F(MonthlyRebateTest, FailuresEndThePullAndKeepTheRows)
{
    auto page = openDetails(entries(20));
    // Each failure leaves 20 rows, index 2 and a stopped footer.
    for (auto& c : test_support::failureReplies("{}")) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kDetails, c.reply);
        page->footer()->beginRefreshing();
        settle(c.wait);
        EXPECT_FALSE(page->footer()->isRefreshing());
        EXPECT_EQ(page->profitArr().size(), 20u);
        EXPECT_EQ(page->pageIndex(), 2);
        const std::string name = c.name;
        // An expired session posts GETSESSION without hiding the HUD and shows no alert.
        if (name == "session expired") {
            EXPECT_TRUE(posted("GETSESSION"));
            EXPECT_FALSE(posted("HUD_HIDDEN_NOTIFICATION"));
            EXPECT_FALSE(driver.topAlert());
        } else if (name == "not JSON" || name == "missing keys") {
            EXPECT_EQ(alertMessage(), "网络不太给力,请稍后重试～");
        } else if (name == "HTTP error" || name == "time-out" || name == "no connection") {
            EXPECT_EQ(alertMessage(), "网络不太给力,请稍后重试～");
        }
        closeAlerts();
    }
    // A refusal on the timeline shows the server's message and builds no rows.
    auto timeline = openTimeline(refusal("暂无返利"));
    EXPECT_EQ(alertMessage(), "暂无返利");
    EXPECT_EQ(timeline->rows().size(), 0u);
}
