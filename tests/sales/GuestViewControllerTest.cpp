/*
 * Tests drive GuestViewController's customer list against a scripted transport. Each test scripts
 * the list endpoint's reply, opens the page, then pulls the header or footer and checks the page
 * index, the stored rows, alerts and posted notifications. One test follows a row tap into
 * ClientViewController and checks the detail request, the shown texts, calling and texting.
 * Replies are JSON text wrapped by the fixture's okReply or refusal, and the transport records
 * every request so its fields can be read back.
 */
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/message_compose_view_controller.h"
#include "platform/ui/screen.h"
#include "sales/ClientViewController.h"
#include "sales/GuestViewController.h"
#include "sales_fixture.h"

using namespace platform;
using namespace test_support;

namespace {

// Replies are scripted by these paths, and requestsTo filters the recorded requests by them.
constexpr const char* kList = "StoreServer/Store/GainCustomerList";
constexpr const char* kDetail = "StoreServer/Store/GainCustomer";

// Builds a successful list reply of count customers with ids running up from first. For example,
// clients(2, 4294967296) gives ids 4294967296 and 4294967297, and each consignee name ends with
// its id. A count of 0 gives "[]".
std::string clients(int count, std::int64_t first = 1)
{
    std::string list = "[";
    // A comma goes before every entry but the first, so the array stays valid JSON.
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(first + i) + R"(,"consignee":"张三)"
            + std::to_string(first + i) + R"(","phoneNumber":"138-0013-8000","deliveryAddress":"浙江省杭州市西湖区文三路1号"})";
    return okReply(list + "]");
}

class GuestViewControllerTest : public SalesPageTest {
protected:
    // The reply must be scripted before show, because opening the page sends the first list
    // request. drain runs the queued work, so the reply has been handled when open returns.
    void open(const std::string& firstPage)
    {
        transport->setReply(kList, ScriptedReply::text(firstPage));
        page = std::make_shared<GuestViewController>();
        show(page);
        driver.drain();
    }

    // Starts the given refresh control and advances the clock by 0.1, so the request is sent and
    // answered before the checks run.
    void pull(RefreshBaseView& control, const std::string& reply)
    {
        transport->setReply(kList, ScriptedReply::text(reply));
        control.beginRefreshing();
        driver.advance(0.1);
    }

    std::shared_ptr<GuestViewController> page;
};

TEST_F(GuestViewControllerTest, NoCustomersShowTheEmptyState)
{
    // The first request asks for page 1 with 20 rows and the sales token. An empty array hides the
    // table and shows the empty-state text.
    open(okReply("[]"));
    auto request = transport->requestsTo(kList).at(0);
    EXPECT_EQ(request.field("pageindex"), "1");
    EXPECT_EQ(request.field("pagesize"), "20");
    EXPECT_EQ(request.field("token"), kSalesToken);
    EXPECT_TRUE(page->myTable()->isHidden());
    EXPECT_TRUE(driver.isVisible(*driver.viewWithText("您还没有客户")));
}

TEST_F(GuestViewControllerTest, PagesOfTwentyAdvanceAShortPageEndsTheListAndThePullDownStartsAgain)
{
    // A full page of 20 rows moves the index on to 2.
    open(clients(20));
    EXPECT_EQ(page->_pageIndex, 2);
    EXPECT_FALSE(page->myTable()->isHidden());

    // An empty page 2 keeps the index, so the next pull-up asks for page 2 again.
    pull(*page->footer(), okReply("[]"));
    EXPECT_EQ(page->_pageIndex, 2);
    EXPECT_FALSE(page->footer()->isRefreshing());

    transport->clearRequests();
    // A short page of 5 rows is appended (20 + 5 = 25) and sets the index to 0, which marks the
    // list as ended.
    pull(*page->footer(), clients(5, 21));
    EXPECT_EQ(transport->requestsTo(kList).at(0).field("pageindex"), "2");
    EXPECT_EQ(page->clientArr.size(), 25u);
    EXPECT_EQ(page->_pageIndex, 0);

    // No more pages: a pull-up ends at once and sends nothing.
    transport->clearRequests();
    page->footer()->beginRefreshing();
    driver.advance(0.1);
    EXPECT_FALSE(page->footer()->isRefreshing());
    EXPECT_EQ(transport->requestCount(), 0u);

    // The header pull replaces the rows with the 3 new ones. The index stays 0 because 3 is fewer
    // than 20.
    pull(*page->header(), clients(3));
    EXPECT_EQ(page->clientArr.size(), 3u);
    EXPECT_EQ(page->_pageIndex, 0);
    EXPECT_FALSE(page->header()->isRefreshing());
}

TEST_F(GuestViewControllerTest, FailuresSayWhyOnlyForTransportAndEndThePull)
{
    // Transport failures expect the poor-network alert. The other cases carry a null alert, which
    // is compared as "". Each case reopens the page with 20 rows, so a failed header pull must
    // leave exactly 20 rows.
    auto cases = transportFailures(kNetworkPoorText);
    cases.push_back({ "not JSON", ScriptedReply::text("<html>502</html>", "text/html"), 0, nullptr });
    cases.push_back({ "object Data", ScriptedReply::text(okReply("{}")), 0, nullptr });
    cases.push_back({ "refusal", ScriptedReply::text(refusal("稍后再试")), 0, nullptr });
    cases.push_back({ "session expired", ScriptedReply::text(refusal("请重新登录", 1009)), 0, nullptr });
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        open(clients(20));
        transport->setReply(kList, failure.reply);
        page->header()->beginRefreshing();
        driver.advance(0.1);
        // failure.wait lets cases that depend on a delay run it out.
        driver.advance(failure.wait);
        EXPECT_FALSE(page->header()->isRefreshing());
        EXPECT_EQ(page->clientArr.size(), 20u);
        EXPECT_EQ(alertText(), failure.alert ? failure.alert : "");
        auto names = driver.postedNotificationNames();
        // The expired session (refusal code 1009) must end with GETSESSION; every other case ends
        // with HUD_HIDDEN_NOTIFICATION.
        EXPECT_EQ(names.back(), std::string(failure.name) == "session expired" ? "GETSESSION" : "HUD_HIDDEN_NOTIFICATION");
        closeAlerts();
    }
}

TEST_F(GuestViewControllerTest, ARowOpensTheCustomerWithTheirDetails)
{
    // Ids run beyond 32 bits: the row's own id is the one asked for.
    open(clients(2, 4294967296));
    transport->setReply(kDetail, ScriptedReply::text(okReply(
        R"({"consignee":"张三7","phoneNumber":"138-0013-8000","deliveryAddress":"浙江省杭州市西湖区文三路1号","buyerRemark":"","totalBuyAmount":"","totalBuyMoney":"256.80"})")));
    // Index path {0, 1} selects the second row, id 4294967297. That id must reach both clientId
    // and the customerid field without being cut to 32 bits.
    page->didSelectRowAtIndexPath(*page->myTable(), { 0, 1 });
    driver.advance(1);
    auto detail = std::dynamic_pointer_cast<ClientViewController>(driver.topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->clientId, 4294967297);
    EXPECT_EQ(transport->requestsTo(kDetail).at(0).field("customerid"), "4294967297");
    EXPECT_EQ(detail->payerName->text(), "张三7");
    EXPECT_EQ(detail->remark->text(), "");
    // An empty totalBuyAmount is shown as "0", while totalBuyMoney is shown as sent.
    EXPECT_EQ(detail->orderCount->text(), "0");
    EXPECT_EQ(detail->orderPrice->text(), "256.80");

    // Calling: the number is cleaned; a device without a phone says so.
    detail->callPayer();
    // The dashes are stripped, so "138-0013-8000" becomes "13800138000".
    EXPECT_EQ(Application::shared().openedURLs().back(), "telprompt://13800138000");
    // With the model set to iPad, callPayer shows an alert instead of opening a URL.
    Device::current().setModel("iPad");
    detail->callPayer();
    EXPECT_EQ(alertText(), "您的设备不支持电话功能");
    closeAlerts();

    // Texting opens the composer when the device can send, and nothing otherwise.
    detail->openMessageView();
    driver.advance(1);
    auto composer = std::dynamic_pointer_cast<MessageComposeViewController>(driver.presentedPage());
    ASSERT_TRUE(composer);
    // Cancelling the composer dismisses it.
    composer->finish(MessageComposeResult::Cancelled);
    driver.advance(1);
    EXPECT_FALSE(driver.presentedPage());
    MessageComposeViewController::setCanSendText(false);
    detail->openMessageView();
    driver.advance(1);
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(GuestViewControllerTest, TheDetailKeepsItsTextsOnFailures)
{
    // With no connection, the page shows the alert and keeps its default remark and price texts.
    transport->setReply(kDetail, ScriptedReply::noConnection());
    auto detail = std::make_shared<ClientViewController>();
    detail->clientId = 3;
    show(detail);
    driver.drain();
    EXPECT_EQ(alertText(), kNetworkPoorText);
    EXPECT_EQ(detail->remark->text(), "无");
    EXPECT_EQ(detail->orderPrice->text(), "0.00");
}

}
