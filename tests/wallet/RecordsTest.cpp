/*
 * Checks the wallet's paged record lists: which title and request each record kind chooses, how
 * rows show missing values, and when a pull-up asks for another page. openList scripts the first
 * reply before the page opens, because the page requests its first page as soon as it is shown.
 * pull starts the footer refresh and settles, so each pull runs one request cycle to the end. The
 * DetailZorb list pages by pageindex in pages of 20, and the exchange list stops once a page comes
 * back empty.
 */
#include "wallet/DetailZorbViewController.h"
#include "wallet/ExchangeRecordVC.h"
#include "wallet_fixture.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using ::testing::ElementsAre;

namespace {

constexpr const char* kZorbRecords = "PayServer/ZorbPay/GainRechargeOrConsumptionRecords";
constexpr const char* kExchangeRecords = "PayServer/ZorbPay/GainRebateToZorbRecord";
constexpr const char* kRebateDetails = "PayServer/ZorbPay/GrainTransRecord";

// Builds a successful reply holding count identical rows, each with a money value of 50. Callers
// choose counts below, at or above the page size of 20.
std::string records(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::string(R"({"Title":"购买 T恤","Create_time":"2026-11-02 10:00","Trans_Money":50})");
    return okReply("[" + list + "]");
}

class RecordsTest : public test_support::WalletPageTest {
protected:
    template<typename Page>
    std::shared_ptr<Page> openList(int type, const char* key, const std::string& first)
    {
        reply(key, first);
        auto page = std::make_shared<Page>();
        // The kind has to be set before open, because opening sends the first request with the
        // kind's parameters.
        page->setTypeDetail(type);
        open(page);
        return page;
    }
    void pull(ZorbRecordsPage& page)
    {
        page.refreshFooter()->beginRefreshing();
        settle();
    }
};

}

TEST_F(RecordsTest, KindsChooseTitleRequestAndSign)
{
    struct Case {
        int type;
        const char* title;
        const char* changetype;
        const char* amount;
    };
    // Kind 1 asks with changetype 2 and shows amounts with a minus sign. Kind 2 asks with
    // changetype 1 and shows a plus sign. The unknown kind 7 gets an empty title but the same
    // request and sign as kind 1.
    for (auto& c : std::initializer_list<Case> { { 1, "交易明细", "2", "- 50" }, { 2, "充值记录", "1", "+ 50" }, { 7, "", "2", "- 50" } }) {
        SCOPED_TRACE(c.title);
        auto page = openList<DetailZorbViewController>(c.type, kZorbRecords, records(3));
        EXPECT_EQ(page->titleLabel()->text(), c.title);
        EXPECT_THAT(pageFieldNames(kZorbRecords), ElementsAre("token", "changetype", "pageindex", "pagesize"));
        EXPECT_EQ(field(kZorbRecords, "changetype"), c.changetype);
        EXPECT_EQ(field(kZorbRecords, "pagesize"), "20");
        auto cell = std::dynamic_pointer_cast<DetailZorbTableViewCell>(page->cellForRowAtIndexPath(*page->table(), { 0, 0 }));
        EXPECT_EQ(cell->priceLabel->text(), c.amount);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    struct ExchangeCase {
        int type;
        const char* title;
        const char* action;
    };
    // For the exchange list, kind 2 and kind 3 pick different actions, and neither request carries
    // a changetype.
    for (auto& c : std::initializer_list<ExchangeCase> { { 2, "兑换Kelva币记录", kExchangeRecords }, { 3, "可用返利明细", kRebateDetails } }) {
        auto page = openList<ExchangeRecordVC>(c.type, c.action, records(1));
        EXPECT_EQ(page->titleLabel()->text(), c.title);
        EXPECT_THAT(pageFieldNames(c.action), ElementsAre("token", "pageindex", "pagesize"));
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(RecordsTest, RowsShowEmptyTextsForMissingValuesAlsoInReusedCells)
{
    auto page = openList<DetailZorbViewController>(1, kZorbRecords,
        okReply(R"([{"Title":"购买 T恤","Create_time":"2026-11-02","Trans_Money":"12.50"},{"Title":null}])"));
    auto table = page->table();
    // Reloading hands the rows pooled cells, so the second row may get the cell that showed a time.
    for (int pass = 0; pass < 2; ++pass) {
        table->reloadData();
        table->layoutIfNeeded();
        auto first = std::dynamic_pointer_cast<DetailZorbTableViewCell>(table->cellForRowAtIndexPath(IndexPath { 0, 0 }));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->timelabel->text(), "2026-11-02");
        auto held = std::dynamic_pointer_cast<DetailZorbTableViewCell>(table->cellForRowAtIndexPath(IndexPath { 0, 1 }));
        ASSERT_TRUE(held);
        EXPECT_EQ(held->timelabel->text(), "");
    }
    auto second = std::dynamic_pointer_cast<DetailZorbTableViewCell>(page->cellForRowAtIndexPath(*table, { 0, 1 }));
    // With no money value, only the sign and its space are shown.
    EXPECT_EQ(second->priceLabel->text(), "- ");
    EXPECT_EQ(second->orderLabel->text(), "");

    auto columns = openList<ExchangeRecordVC>(3, kRebateDetails,
        okReply(R"([{"Trans_Time":"2026-11-02","Business_Orderno":null,"Trans_Amount":12.5},{}])"));
    auto row = std::dynamic_pointer_cast<ExchangeRecordCell>(columns->cellForRowAtIndexPath(*columns->table(), { 0, 0 }));
    EXPECT_EQ(row->secondLabel->text(), "");
    EXPECT_EQ(row->thirdLabel->text(), "12.5");
    // Exchange rows stripe by index: row 0 is white and row 1 is not.
    EXPECT_EQ(row->contentView()->backgroundColor(), Color::white());
    auto odd = columns->cellForRowAtIndexPath(*columns->table(), { 0, 1 });
    EXPECT_NE(odd->contentView()->backgroundColor(), Color::white());
}

TEST_F(RecordsTest, MorePagesAreAskedForOnlyWhileWholePagesAreHeld)
{
    // Seven rows are less than one page of 20, so a pull sends nothing. It shows the all-data
    // alert and ends the footer, and the request count stays at the one from opening.
    auto page = openList<DetailZorbViewController>(1, kZorbRecords, records(7));
    pull(*page);
    EXPECT_EQ(alertMessage(), "已显示所有数据");
    closeAlerts();
    EXPECT_EQ(sent(kZorbRecords), 1u);
    EXPECT_FALSE(page->refreshFooter()->isRefreshing());

    // Twenty rows is a whole page, so each pull asks for the next index: 2, then 3, for 60 rows.
    // An empty page is asked for as index 4, and no all-data alert follows.
    auto full = openList<DetailZorbViewController>(1, kZorbRecords, records(20));
    reply(kZorbRecords, records(20));
    pull(*full);
    EXPECT_EQ(field(kZorbRecords, "pageindex"), "2");
    pull(*full);
    EXPECT_EQ(field(kZorbRecords, "pageindex"), "3");
    EXPECT_EQ(full->records().size(), 60u);
    reply(kZorbRecords, okReply("[]"));
    pull(*full);
    pull(*full);
    EXPECT_EQ(field(kZorbRecords, "pageindex"), "4");
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(RecordsTest, TheExchangeListEndsAtAnEmptyPage)
{
    // An empty first page reports the end as soon as the list opens.
    auto empty = openList<ExchangeRecordVC>(2, kExchangeRecords, okReply("[]"));
    EXPECT_EQ(alertMessage(), "已显示所有数据");
    closeAlerts();
    nav->popToRootViewControllerAnimated(false);
    settle();

    auto page = openList<ExchangeRecordVC>(2, kExchangeRecords, records(20));
    reply(kExchangeRecords, okReply("[]"));
    pull(*page);
    EXPECT_TRUE(page->m_dataFinished_store);
    EXPECT_EQ(alertMessage(), "已显示所有数据");
    closeAlerts();
    pull(*page);
    EXPECT_EQ(alertMessage(), "已显示所有数据");
    // Three requests are counted: the empty list's open, the full list's open and the first pull.
    // Once the empty page marks the list finished, the last pull only repeats the alert.
    EXPECT_EQ(sent(kExchangeRecords), 3u);
}

TEST_F(RecordsTest, FailuresEndThePullKeepTheRowsAndAskTheSamePageAgain)
{
    auto page = openList<DetailZorbViewController>(1, kZorbRecords, records(20));
    // After each failure the pull ends, the 20 rows stay and the next try asks page 2 again.
    for (auto& c : test_support::failureReplies("{}")) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kZorbRecords, c.reply);
        page->refreshFooter()->beginRefreshing();
        settle(c.wait);
        EXPECT_FALSE(page->refreshFooter()->isRefreshing());
        EXPECT_EQ(page->records().size(), 20u);
        EXPECT_EQ(field(kZorbRecords, "pageindex"), "2");
        EXPECT_TRUE(hudIsDown());
        expectNetworkTextOnlyForTransportFailures(c.name, "您的网络好像不太给力哦～");
        closeAlerts();
    }
}
