/*
 * Runs the shared paging for the records lists. viewDidLoad builds the derived table, attaches the
 * pull-up footer and asks for page 1. A pull on the footer works out the next page from how many
 * records are held. A successful reply is appended, or replaces the records when the list is not
 * paged. Each send first cancels any request still running. The refresh control is held weakly
 * only so its spinner can be stopped when a reply or a failure arrives.
 */
#include "wallet/ZorbRecordsPage.h"

#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {
constexpr const char* kAllShownText = "已显示所有数据";
}

ZorbRecordsPage::~ZorbRecordsPage()
{
    // footer exists only if viewDidLoad ran, hence the check before free().
    if (footer)
        footer->free();
}

void ZorbRecordsPage::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    auto screen = Screen::main().bounds();
    detailTable = makeTable({ 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    detailTable->setDataSource(weakSelf<ZorbRecordsPage>());
    detailTable->setDelegate(weakSelf<ZorbRecordsPage>());
    view()->addSubview(detailTable);
    footer = RefreshFooterView::footer();
    footer->setScrollView(detailTable);
    footer->setDelegate(weakSelf<ZorbRecordsPage>());
    auto heading = title();
    if (!heading.empty())
        setTitleName(heading);
    // Page indexes start at 1. The "USER" login name is passed along, but it does not enter the
    // request.
    sendRechargeRecords(UserDefaults::standard().stringForKey("USER").value_or(""), 1, kPageSize);
}

void ZorbRecordsPage::sendRechargeRecords(const std::string&, int pageIndex, int pageSize)
{
    // Cancelling first means a late reply from an earlier page cannot land after this one.
    clearRequest();
    auto parameters = withSessionToken();
    addKindFields(parameters);
    if (pagedOnServer()) {
        parameters.set("pageindex", std::to_string(pageIndex));
        parameters.set("pagesize", std::to_string(pageSize));
    }
    startRequest(NetWebServiceRequest::requestActionURL(action(), parameters), kRecordsTag);
}

void ZorbRecordsPage::clearRequest()
{
    cancelRequest();
}

void ZorbRecordsPage::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    const auto held = dataArray.size();
    // Take 40 records held: 40 % 20 = 0, so page 40/20 + 1 = 3 is requested. With 45 held the last
    // page was short, so the spinner stops and the all-shown alert appears. With 0 held, page 1 is
    // requested again.
    if (held % kPageSize != 0 || listHasEnded()) {
        endRefreshing();
        presentMessageAlert(kAllShownText);
        return;
    }
    sendRechargeRecords(UserDefaults::standard().stringForKey("USER").value_or(""), static_cast<int>(held / kPageSize) + 1, kPageSize);
}

void ZorbRecordsPage::endRefreshing()
{
    if (auto control = refreshBaseView.lock())
        control->endRefreshing();
}

void ZorbRecordsPage::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // The spinner stops before any check, so even a refused or stale reply ends it.
    endRefreshing();
    auto reply = endedReply(request, text);
    if (reply.sessionExpired())
        return;
    // A failed reply, a reply from another request or data that is not an array all leave the
    // records untouched, with no alert.
    if (!reply.succeeded() || request.tag != kRecordsTag || !reply.data().isArray())
        return;
    const auto& list = reply.data().asArray();
    willAppend(list);
    // A list the server always sends whole is cleared first, so each reply replaces it instead of
    // piling up.
    if (!pagedOnServer())
        dataArray.clear();
    dataArray.insert(dataArray.end(), list.begin(), list.end());
    detailTable->reloadData();
}

void ZorbRecordsPage::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Holds a reference to the request for the rest of the call while requestEnded lets it go.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    postHudHidden();
    endRefreshing();
    presentMessageAlert(kNetworkPoorTextAlt);
}
