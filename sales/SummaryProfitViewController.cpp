/*
 * Fetches the owner's monthly rebate totals and draws them as a timeline of rows in a scroll view.
 * viewDidLoad builds the scroll view and then sends the one request. The reply fills
 * m_summaryProfits, and layTimeline rebuilds all rows from it. Each month row calls back
 * btnProfitCellViewDetail with its index, which opens that month's detail page.
 */
#include "sales/SummaryProfitViewController.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "sales/DetailProfitViewController.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

constexpr const char* kMyProfitAction = "StoreServer/Store/MyProfit";
// Space left free below the content area.
constexpr double kBottomSpace = 38;

}

void SummaryProfitViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    // The scroll view must exist before the request is sent, because layTimeline uses it when the
    // reply arrives.
    createBody();
    setTitleName("我的总返利");
    sendGetMyProfitRequest();
}

void SummaryProfitViewController::createBody()
{
    auto screen = Screen::main().bounds();
    contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight - kBottomSpace });
    contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(contentView);
    my_scroll = std::make_shared<ScrollView>(contentView->bounds());
    my_scroll->setBackgroundColor(Color::clear());
    my_scroll->setPagingEnabled(false);
    my_scroll->setScrollEnabled(true);
    // The content starts at the visible size; layTimeline enlarges it.
    my_scroll->setContentSize(contentView->bounds().size());
    contentView->addSubview(my_scroll);
}

void SummaryProfitViewController::sendGetMyProfitRequest()
{
    // The query carries only the session token.
    auto parameters = withSessionToken();
    startRequest(NetWebServiceRequest::requestActionURL(kMyProfitAction, parameters), kMyProfitTag);
}

void SummaryProfitViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // Keeps the request alive while requestEnded releases it and while its tag is still read.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    auto reply = ServerReply::fromText(text);
    // An expired session is handled before the tag check, so it applies to any reply.
    if (reply.sessionExpired()) {
        NotificationCenter::defaultCenter().post("GETSESSION");
        return;
    }
    if (request.tag != kMyProfitTag)
        return;
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    m_summaryProfits.clear();
    const auto& months = reply.data()["monthSummary"];
    if (months.isArray()) {
        const auto& list = months.asArray();
        // Stored in reverse of the server's order, so the server's last month becomes index 0, the
        // bottom row. Non-array data leaves the list empty, and only blank rows are drawn.
        m_summaryProfits.assign(list.rbegin(), list.rend());
    }
    layTimeline();
}

void SummaryProfitViewController::layTimeline()
{
    // Rows from an earlier reply are removed, so a repeated load does not stack rows.
    for (auto& row : m_rows)
        row->removeFromSuperview();
    m_rows.clear();
    const int count = static_cast<int>(m_summaryProfits.size());
    const double visible = my_scroll->bounds().height;
    // The content holds every row, so the first month stays in reach however long the list grows.
    const double height = std::max(visible, (count + kBlankRows) * MonthProfitCell::kHeight);
    const double width = Screen::main().bounds().width;
    my_scroll->setContentSize({ width, height });
    // Opens scrolled to the bottom. For example, 3 months give 13 rows; if they are taller than
    // the view, the offset is their height minus the visible height.
    my_scroll->setContentOffset({ 0, height - visible });
    std::vector<std::shared_ptr<MonthProfitCell>> topDown;
    for (int i = count + kBlankRows - 1; i >= 0; --i) {
        // Row i spans from height - kHeight*(i+1) downward by kHeight, so row 0 is the bottom
        // strip and the loop builds from the top down.
        auto row = MonthProfitCell::create({ 0, height - MonthProfitCell::kHeight * (i + 1), width, MonthProfitCell::kHeight });
        row->setBackgroundColor(Color::clear());
        if (i < count) {
            const auto& entry = m_summaryProfits[static_cast<std::size_t>(i)];
            row->delegate = weakSelf<SummaryProfitViewController>();
            row->m_index = i;
            row->isBlank = false;
            // Months alternate sides by index: even indexes go left.
            row->isLeft = i % 2 == 0;
            row->m_lbl_date->setText(stringOrEmpty(entry["month"]));
            row->m_lbl_money->setText(stringOrEmpty(entry["monthProfit"]));
        } else {
            row->isBlank = true;
            // Only the topmost blank row is the timeline's end dot.
            row->isLastDot = i == count + kBlankRows - 1;
        }
        my_scroll->addSubview(row);
        // Called after all flags are set, so the row draws its final state.
        row->updateProfitCell();
        topDown.push_back(row);
    }
    // Reversed so that m_rows[i] is row i, which matches m_summaryProfits[i] for every month.
    m_rows.assign(topDown.rbegin(), topDown.rend());
}

void SummaryProfitViewController::btnProfitCellViewDetail(int index)
{
    // Ignores indexes outside the loaded months.
    if (index < 0 || static_cast<std::size_t>(index) >= m_summaryProfits.size())
        return;
    auto details = std::make_shared<DetailProfitViewController>();
    details->m_strMonth = stringOrEmpty(m_summaryProfits[static_cast<std::size_t>(index)]["month"]);
    if (auto nav = navigationController())
        nav->pushViewController(details, true);
}

void SummaryProfitViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Same as in netRequestFinished: the request stays alive through requestEnded.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    presentMessageAlert(kNetworkPoorText);
}
