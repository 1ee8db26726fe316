/*
 * Checks the TuneoDou balance page and its records page: what they request, how they lay out and
 * what they show for good, partial and failing replies. openBalance and openRecords script the
 * reply before the page opens, since each page asks on open. backToRoot closes alerts and pops to
 * the root, so each case starts from the same stack. The records page fetches its whole list with
 * only a token and replaces its rows on every pull. Its pull-up still follows the whole-page rule
 * of the paged lists.
 */
#include "orders/OrderDetailVC.h"
#include "wallet/MyTuneoDouViewController.h"
#include "wallet/TuneoDouRecordVC.h"
#include "wallet_fixture.h"

#include "core/NSStringToString.h"
#include "core/UIHelpers.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/text_view.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using ::testing::ElementsAre;

namespace {

constexpr const char* kSumary = "TuneoDouServer/TuneoDou/GetSumary";
constexpr const char* kDetail = "TuneoDouServer/TuneoDou/GetDetail";

// Builds count movement rows. The day cycles 1 to 9 and the order number ends in 100 + i, so rows
// differ while each keeps all four fields.
std::string movements(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += (i ? "," : "") + std::string(R"({"CreatedDateTime":"2016-03-0)") + std::to_string(i % 9 + 1)
            + R"( 10:20","Type":"获赠","OrderNo":"P2016030100)" + std::to_string(100 + i) + R"(","TuneoDouQuantity":"+200"})";
    }
    return okReply("[" + list + "]");
}

class TuneoDouTest : public test_support::WalletPageTest {
protected:
    std::shared_ptr<MyTuneoDouViewController> openBalance(const ScriptedReply& summary)
    {
        transport->setReply(kSumary, summary);
        auto page = std::make_shared<MyTuneoDouViewController>();
        open(page);
        return page;
    }
    std::shared_ptr<TuneoDouRecordVC> openRecords(const std::string& list)
    {
        reply(kDetail, list);
        auto page = std::make_shared<TuneoDouRecordVC>();
        open(page);
        return page;
    }
    // Reads the four column labels of one row, left to right, through the page's own data source.
    std::vector<std::string> rowTexts(TuneoDouRecordVC& page, int row)
    {
        auto cell = std::dynamic_pointer_cast<TuneoDouRecordCell>(page.cellForRowAtIndexPath(*page.table(), { 0, row }));
        return { cell->firstLabel->text(), cell->secondLabel->text(), cell->thirdLabel->text(), cell->fourthLabel->text() };
    }
    void pullUp(TuneoDouRecordVC& page)
    {
        page.refreshFooter()->beginRefreshing();
        settle();
    }
    void backToRoot()
    {
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
};

}

TEST_F(TuneoDouTest, TheBalanceReadsZeroUntilTheSummaryArrivesThenShowsItsTotalAndExpiry)
{
    // While the summary is stalled the page shows 0 and no expiry, and it has sent only the token.
    auto page = openBalance(ScriptedReply::stall());
    EXPECT_EQ(page->titleLabel()->text(), "我的Tuneo豆");
    EXPECT_EQ(page->valueLabel->text(), "0");
    EXPECT_EQ(page->dateLabel->text(), "");
    EXPECT_THAT(pageFieldNames(kSumary), ElementsAre("token"));
    EXPECT_EQ(field(kSumary, "token"), test_support::kToken);
    backToRoot();

    struct Case {
        const char* data;
        const char* value;
        const char* date;
    };
    // Numeric and string totals both show as digits. A missing total shows empty, and a null
    // expiry keeps only the prefix. Replies that are not objects leave the initial 0 and empty
    // date untouched.
    for (auto& c : std::initializer_list<Case> {
             { R"({"Total":1500,"ExpiresAt":"2016-12-31"})", "1500", "有效期至:2016-12-31" },
             { R"({"Total":"320","ExpiresAt":null})", "320", "有效期至:" },
             { R"({})", "", "有效期至:" },
             { R"([{"Total":1500}])", "0", "" },
             { R"("1500")", "0", "" },
         }) {
        SCOPED_TRACE(c.data);
        auto shown = openBalance(ScriptedReply::text(okReply(c.data)));
        EXPECT_EQ(shown->valueLabel->text(), c.value);
        EXPECT_EQ(shown->dateLabel->text(), c.date);
        backToRoot();
    }
}

TEST_F(TuneoDouTest, TheBalanceBlockAndTheExplanationSitAsDrawn)
{
    auto page = openBalance(ScriptedReply::text(okReply(R"({"Total":1500,"ExpiresAt":"2016-12-31"})")));
    // The block starts under the 64-point bar and is 153 points tall, so the explanation below
    // begins at 64 + 153 = 217.
    EXPECT_EQ(page->balanceBlock->frame(), Rect(0, 64, 320, 153));
    EXPECT_EQ(page->balanceBlock->backgroundColor(), Color::rgb255(230, 23, 126));
    for (auto& [text, frame] : std::initializer_list<std::pair<const char*, Rect>> {
             { "可用Tuneo豆", { 20, 35, 320, 16 } }, { "1500", { 20, 78, 320, 34 } },
             { "明细>", { 0, 35, 307, 16 } }, { "有效期至:2016-12-31", { 0, 90, 307, 16 } } }) {
        auto label = driver.viewWithText(text);
        ASSERT_TRUE(label) << text;
        EXPECT_EQ(label->frame(), frame) << text;
        EXPECT_EQ(label->superview(), page->balanceBlock) << text;
    }

    auto& text = *page->descriptionView;
    const auto lines = std::vector<std::string> { "Tuneo豆说明:",
        "1.购买“Tuneo音乐商城”内支持赠送Tuneo豆的商品，支付成功后，立即获赠Tuneo豆；",
        "2.Tuneo豆可用于购买Pockabell内任何商品，抵扣部分商品金额，100Tuneo豆可抵扣1元；",
        "3.购买“Tuneo音乐商城”商品，支付方式若包含Tuneo豆，则不再获赠Tuneo豆；",
        "4.用Tuneo豆支付的所有订单，如发生退货、退款，Tuneo豆不予退还；",
        "5.购买“Tuneo音乐商城”商品，不支持退款，若商品确有问题，请联系商家更换或返修" };
    std::string joined;
    for (auto& line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    EXPECT_EQ(text.text(), joined);
    ParagraphStyle style;
    style.paragraphSpacingBefore = 1;
    style.lineSpacing = 1;
    EXPECT_EQ(text.attributedText().attributesAt(text.attributedText().length() - 1).paragraphStyle, style);
    // Measured where the lines break: 320 less the 15-point insets and the text view's 5-point padding.
    const double measured = getHeightOfFont(joined, Font::systemFont(15), 280, style);
    EXPECT_GT(measured, 6 * 15.0) << "six lines, several of them wrapping";
    EXPECT_EQ(text.frame(), Rect(0, 217, 320, measured + 20));
    EXPECT_EQ(text.textContainerInset(), (EdgeInsets { 10, 15, 0, 15 }));
    EXPECT_FALSE(text.isEditable());
    EXPECT_FALSE(text.isSelectable());
    EXPECT_EQ(text.textColor(), colorFromHexString("6d6d6d"));
    EXPECT_LE(text.contentSize().height, text.frame().height) << "the whole explanation shows";
    // On this short screen the explanation ends below the screen: the body scrolls to its end.
    EXPECT_GT(text.frame().maxY(), 568);
    // The scroll body's content ends exactly at the explanation's bottom edge.
    EXPECT_EQ(page->bodyView->contentSize().height, text.frame().maxY());
    EXPECT_EQ(page->bodyView->frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(page->view()->subviews().front(), page->bodyView) << "scrolling under the title bar";
}

TEST_F(TuneoDouTest, BalanceFailuresLeaveThePageAndOnlyTransportFailuresSpeak)
{
    // Each failure uses a fresh page and a cleared request log. That way "never repeated" means
    // one summary request per page, and an expired session also posts the HUD-hidden notification.
    for (auto& c : test_support::failureReplies("[1]")) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kSumary, c.reply);
        auto page = std::make_shared<MyTuneoDouViewController>();
        open(page);
        settle(c.wait);
        EXPECT_EQ(page->valueLabel->text(), "0");
        EXPECT_EQ(page->dateLabel->text(), "");
        EXPECT_TRUE(hudIsDown());
        expectNetworkTextOnlyForTransportFailures(c.name, "您的网络好像不太给力哦～");
        if (std::string(c.name) == "session expired") {
            EXPECT_TRUE(posted("HUD_HIDDEN_NOTIFICATION"));
        }
        EXPECT_EQ(sent(kSumary), 1u) << "never repeated";
        backToRoot();
        transport->clearRequests();
    }
}

TEST_F(TuneoDouTest, TheBlockOpensTheRecordsAndComingBackAsksForNothing)
{
    auto page = openBalance(ScriptedReply::text(okReply(R"({"Total":1500})")));
    reply(kDetail, movements(3));
    // Tapping the label and then the block pushes one records page, not two. Coming back triggers
    // no second summary or detail request.
    driver.tap(*driver.viewWithText("明细>"));
    driver.tap(*page->balanceBlock);
    settle();
    EXPECT_THAT(driver.navigationClassNames(), ElementsAre("xBaseViewController", "MyTuneoDouViewController", "TuneoDouRecordVC"));
    nav->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(topClass(), "MyTuneoDouViewController");
    EXPECT_EQ(sent(kSumary), 1u);
    EXPECT_EQ(sent(kDetail), 1u);
}

TEST_F(TuneoDouTest, LeavingAPageWhileItsRequestRunsEndsTheRequest)
{
    std::weak_ptr<xBaseViewController> gone;
    {
        // The scope drops the test's own reference, so after backToRoot only a leak could keep the
        // page alive.
        auto balance = openBalance(ScriptedReply::stall());
        gone = balance;
    }
    backToRoot();
    EXPECT_TRUE(gone.expired());
    {
        transport->setReply(kDetail, ScriptedReply::stall());
        auto records = std::make_shared<TuneoDouRecordVC>();
        open(records);
        gone = records;
    }
    backToRoot();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(transport->pendingCount(), 0u);
    // 31 seconds passes any request time-out. Since nothing is pending, no alert may appear.
    settle(31);
    EXPECT_FALSE(driver.topAlert()) << "no time-out reaches a page that is gone";
}

TEST_F(TuneoDouTest, RecordsShowTheFourColumnsOfEachMovementOnStripedRows)
{
    // The third row has a null type and the fourth is not an object. Both still take a row, with
    // all four columns empty. Numeric order numbers and quantities are shown as their digits.
    auto page = openRecords(okReply(R"([
        {"CreatedDateTime":"2016-03-01 10:20","Type":"获赠","OrderNo":"P2016030100123","TuneoDouQuantity":"+200"},
        {"CreatedDateTime":"2016-03-02 08:00","Type":"抵扣","OrderNo":20160302000456,"TuneoDouQuantity":-150},
        {"Type":null},
        "not a movement"])"));
    EXPECT_EQ(page->titleLabel()->text(), "Tuneo豆明细");
    EXPECT_THAT(pageFieldNames(kDetail), ElementsAre("token"));
    EXPECT_EQ(page->table()->frame(), Rect(0, 64, 320, 568 - 64));
    ASSERT_EQ(page->numberOfRowsInSection(*page->table(), 0), 4);
    EXPECT_THAT(rowTexts(*page, 0), ElementsAre("2016-03-01 10:20", "获赠", "P2016030100123", "+200"));
    EXPECT_THAT(rowTexts(*page, 1), ElementsAre("2016-03-02 08:00", "抵扣", "20160302000456", "-150"));
    EXPECT_THAT(rowTexts(*page, 2), ElementsAre("", "", "", ""));
    EXPECT_THAT(rowTexts(*page, 3), ElementsAre("", "", "", ""));
    for (int row = 0; row < 4; ++row) {
        auto cell = page->cellForRowAtIndexPath(*page->table(), { 0, row });
        // Odd rows use the f2f2f3 stripe and even rows are white. Every row is 25 points at the
        // 320-point width.
        EXPECT_EQ(cell->contentView()->backgroundColor(), row % 2 ? colorFromHexString("f2f2f3") : Color::white()) << row;
        EXPECT_EQ(page->heightForRowAtIndexPath(*page->table(), { 0, row }), 25);
    }
    // Reused cells show the row they are given, not the one they showed.
    page->table()->reloadData();
    page->table()->layoutIfNeeded();
    auto third = std::dynamic_pointer_cast<TuneoDouRecordCell>(page->table()->cellForRowAtIndexPath(IndexPath { 0, 2 }));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->thirdLabel->text(), "");
    auto cell = std::dynamic_pointer_cast<TuneoDouRecordCell>(page->cellForRowAtIndexPath(*page->table(), { 0, 0 }));
    EXPECT_EQ(cell->thirdLabel->frame(), Rect(125, 0, 125, 25));
    EXPECT_EQ(cell->lines[2]->frame(), Rect(250, 0, 0.5, 25));
}

TEST_F(TuneoDouTest, TheColumnStripAndRowsGrowWithTheScreen)
{
    struct Case {
        Size screen;
        double factor;
    };
    // Sizes scale with width / 320: 375 / 320 = 1.171875 and 414 / 320 = 1.29375. The strip is 25
    // × factor tall, and its fourth title starts at 250 × factor.
    for (auto& c : std::initializer_list<Case> { { { 320, 568 }, 1 }, { { 375, 667 }, 1.171875 }, { { 414, 736 }, 1.29375 } }) {
        SCOPED_TRACE(c.screen.height);
        startScreen(c.screen);
        nav = show(root);
        nav->setNavigationBarHidden(true, false);
        auto page = openRecords(okReply("[]"));
        auto strip = page->table()->tableHeaderView();
        ASSERT_TRUE(strip);
        EXPECT_NEAR(strip->frame().height, 25 * c.factor, 1e-4);
        EXPECT_EQ(strip->frame().width, c.screen.width);
        EXPECT_EQ(strip->backgroundColor(), colorFromHexString("f02896"));
        std::vector<std::string> titles;
        for (auto& label : strip->subviews())
            titles.push_back(TestDriver::text(*label).value_or(""));
        EXPECT_THAT(titles, ElementsAre("时间", "类型", "订单编号", "状态"));
        EXPECT_NEAR(strip->subviews()[3]->frame().x, 250 * c.factor, 1e-3);
        EXPECT_NEAR(page->heightForRowAtIndexPath(*page->table(), { 0, 0 }), 25 * c.factor, 1e-4);
        EXPECT_EQ(page->numberOfRowsInSection(*page->table(), 0), 0) << "an empty list shows only the strip";
        EXPECT_FALSE(driver.topAlert());
    }
}

TEST_F(TuneoDouTest, APullUpFetchesTheWholeListAgainOnlyWhileTheRowsFillWholePages)
{
    // Seven rows are not a whole page of 20, so the pull sends nothing and shows the all-data
    // alert.
    auto seven = openRecords(movements(7));
    pullUp(*seven);
    EXPECT_EQ(alertMessage(), "已显示所有数据");
    EXPECT_FALSE(seven->refreshFooter()->isRefreshing());
    EXPECT_EQ(sent(kDetail), 1u);
    backToRoot();

    // Counts carry over: 1 from the seven-row page, 2 for this open and 3 for its pull. The pull
    // reloads the whole list with only a token, and its three rows replace the twenty.
    auto twenty = openRecords(movements(20));
    reply(kDetail, movements(3));
    pullUp(*twenty);
    EXPECT_EQ(sent(kDetail), 3u);
    EXPECT_THAT(pageFieldNames(kDetail), ElementsAre("token")) << "no page index or size";
    EXPECT_EQ(twenty->records().size(), 3u) << "the new list replaces the old one";
    EXPECT_FALSE(twenty->refreshFooter()->isRefreshing());
    EXPECT_FALSE(driver.topAlert());
    backToRoot();

    // Zero rows count as whole pages, so opening (4) and pulling (5) both request, and no alert is
    // shown.
    auto none = openRecords(okReply("[]"));
    pullUp(*none);
    EXPECT_EQ(sent(kDetail), 5u);
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(TuneoDouTest, ARowOpensTheOrderOfItsMovementAndARowWithoutOrderOpensNothing)
{
    auto page = openRecords(okReply(R"([
        {"CreatedDateTime":"2016-03-01","Type":"获赠","OrderNo":"P2016030100123","TuneoDouQuantity":"+200"},
        {"CreatedDateTime":"2016-03-02","Type":"抵扣","OrderNo":20160302000456,"TuneoDouQuantity":"-150"},
        {"CreatedDateTime":"2016-03-03","Type":"赠送","OrderNo":"","TuneoDouQuantity":"+50"},
        {"CreatedDateTime":"2016-03-04","Type":"赠送","OrderNo":null,"TuneoDouQuantity":"+50"}])"));
    // The order request is stalled, so each detail page opens without loading. The test only
    // checks which order number it was given.
    transport->setReply(OrderDetailVC::kOrderAction, ScriptedReply::stall());
    struct Case {
        int row;
        const char* orderNo;
    };
    // String and numeric order numbers each open their order. An empty or null order number opens
    // nothing, and the records page stays on top.
    for (auto& c : std::initializer_list<Case> { { 0, "P2016030100123" }, { 1, "20160302000456" }, { 2, nullptr }, { 3, nullptr } }) {
        SCOPED_TRACE(c.row);
        page->didSelectRowAtIndexPath(*page->table(), { 0, c.row });
        settle();
        if (!c.orderNo) {
            EXPECT_EQ(topClass(), "TuneoDouRecordVC");
            continue;
        }
        auto detail = std::dynamic_pointer_cast<OrderDetailVC>(driver.topPage());
        ASSERT_TRUE(detail);
        EXPECT_EQ(stringOrEmpty(detail->orderModel->orderNo), c.orderNo);
        EXPECT_EQ(field(OrderDetailVC::kOrderAction, "orderNo"), c.orderNo);
        nav->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_EQ(page->records().size(), 4u) << "tapping leaves the rows as they were";
}

TEST_F(TuneoDouTest, RecordFailuresKeepTheRowsAndEndThePull)
{
    // Every case opens a fresh page with 20 rows, then fails the pull. The rows stay, the footer
    // ends and only transport failures show the network text.
    for (auto& c : test_support::failureReplies(R"({"rows":[]})")) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        auto page = openRecords(movements(20));
        transport->setReply(kDetail, c.reply);
        page->refreshFooter()->beginRefreshing();
        settle(c.wait);
        EXPECT_FALSE(page->refreshFooter()->isRefreshing());
        EXPECT_EQ(page->records().size(), 20u);
        EXPECT_TRUE(hudIsDown());
        expectNetworkTextOnlyForTransportFailures(c.name, "您的网络好像不太给力哦～");
        backToRoot();
    }
}
