/*
 * Loads one activity's goods page by page, turns each reply element into a FlashSaleModel with its
 * seconds to start and to end counted from the element's own ServerTime, and lists them in the
 * table. After each accepted load, a repeating one-second timer is started again; each tick counts
 * every item down and lays out the visible cells again, so each cell works out its state anew. A
 * pull control keeps itself in refreshBaseView so that the reply or the failure can end it. Row
 * taps come back through flashSaleButtonAction and push the commodity detail page. The destructor
 * and btnBack both cancel the request, stop the timer and reset the hand-over.
 */
#include "storefront/FlashSaleViewController.h"

#include "core/Navigator.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "storefront/StorefrontSupport.h"

#include "platform/foundation/date_format.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

#include <cmath>

using namespace platform;
using storefront::perScreen;

namespace {

constexpr const char* kListPath = "ProductServer/Artivities/GainActivitiesProductList";
constexpr const char* kAllShownText = "已经显示所有商品";
constexpr const char* kAllLoadedText = "已加载所有商品";
constexpr const char* kDatePattern = "yyyy/MM/dd HH:mm:ss";

// Seconds from the server time to the date; 0 for a date that does not read.
double secondsFrom(const Value& date, std::optional<double> server)
{
    auto when = DateFormat::parse(stringOrEmpty(date), kDatePattern, TimeZone::device());
    // For example, a start at 10:00:30 with a server time of 10:00:00 gives 30.
    return when.value_or(0) - server.value_or(0);
}

void resetActivityHandOver()
{
    auto& store = UserSqlList::shareUserSqlList();
    store.m_commitActivityid = std::string("0");
    store.m_commitOrderStyleid = std::string("0");
}

}

FlashSaleViewController::~FlashSaleViewController()
{
    // Cancelled first so no reply arrives while the page is being torn down.
    cancelRequest();
    if (m_header)
        m_header->free();
    if (m_footer)
        m_footer->free();
    if (timer)
        timer->invalidate();
    resetActivityHandOver();
}

std::string FlashSaleViewController::activityIdText() const
{
    return storefront::idText(m_activityModel ? m_activityModel->internalBaseClassIdentifier : 0);
}

void FlashSaleViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    // With no activity, the title is empty and the id sent is that of 0.
    setTitleName(m_activityModel ? stringOrEmpty(m_activityModel->activityName) : std::string());
    auto screen = Screen::main().bounds();
    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    content->setBackgroundColor(Color::white());
    view()->addSubview(content);

    mainTableView = std::make_shared<TableView>(content->bounds(), TableViewStyle::Grouped);
    mainTableView->setBackgroundColor(Color::rgb255(241, 241, 241));
    mainTableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    mainTableView->setDataSource(std::weak_ptr<TableViewDataSource>(self<FlashSaleViewController>()));
    mainTableView->setDelegate(std::weak_ptr<TableViewDelegate>(self<FlashSaleViewController>()));
    auto header = std::make_shared<ImageView>(Rect { 0, 0, screen.width, perScreen(85.333333, 110.4, 100) });
    // An empty URL is used when there is no activity, so only the placeholder image shows.
    ImageCache::shared().setImage(header, m_activityModel ? stringOrEmpty(m_activityModel->coverImage) : std::string(),
        Image::named("phone5.png"));
    mainTableView->setTableHeaderView(header);
    content->addSubview(mainTableView);

    std::weak_ptr<RefreshBaseViewDelegate> delegate = self<FlashSaleViewController>();
    m_header = RefreshHeaderView::header();
    m_header->setScrollView(mainTableView);
    m_header->setDelegate(delegate);
    m_footer = RefreshFooterView::footer();
    m_footer->setScrollView(mainTableView);
    m_footer->setDelegate(delegate);

    // The first load always asks for page 1 with paging not yet finished.
    pageIndex = 1;
    m_dataFinished_store = false;
    sendGetActivityList();
}

// ---- requests ----

void FlashSaleViewController::sendGetActivityList()
{
    // Every parameter is sent as a string: the activity id, the current page and the page size of
    // 10.
    auto parameters = withSessionToken(Value::object({
        { "activityId", activityIdText() },
        { "pageindex", std::to_string(pageIndex) },
        { "pagesize", std::to_string(kPageSize) },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kListPath, parameters), kListTag);
}

void FlashSaleViewController::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // The control that started is kept so that netRequestFinished and netRequestFailed can end it.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    // Gets whether the pull is the header's, the paging state, the text for when all is loaded,
    // and the call that sends the next request.
    storefront::pullPagedList(control, &control == m_header.get(), pageIndex, m_dataFinished_store, kAllLoadedText,
        [this] { sendGetActivityList(); });
}

void FlashSaleViewController::endRefreshing()
{
    // Null until the first pull, so the first load ends no control.
    if (refreshBaseView)
        refreshBaseView->endRefreshing();
}

std::shared_ptr<FlashSaleModel> FlashSaleViewController::itemFrom(const Value& element)
{
    auto item = std::make_shared<FlashSaleModel>();
    item->productID = element["Id"];
    item->img_url = element["ImageUrl"];
    item->price = element["SellPrice"];
    item->oldPrice = element["MarketPrice"];
    item->summary = element["ProductName"];
    item->startTime = element["StartTime"];
    // Stock and Sales are kept as strings; the cell joins them into its texts as they are.
    item->Stock = stringOrEmpty(element["Stock"]);
    item->Sales = stringOrEmpty(element["Sales"]);
    // Only differences count, so one zone serves all three dates.
    auto server = DateFormat::parse(stringOrEmpty(element["ServerTime"]), kDatePattern, TimeZone::device());
    double toStart = secondsFrom(element["StartTime"], server);
    double toEnd = secondsFrom(element["EndTime"], server);
    // A start or end date that does not parse counts as 0 seconds.
    if (DateFormat::parse(stringOrEmpty(element["StartTime"]), kDatePattern, TimeZone::device()) == std::nullopt)
        toStart = 0;
    if (DateFormat::parse(stringOrEmpty(element["EndTime"]), kDatePattern, TimeZone::device()) == std::nullopt)
        toEnd = 0;
    // A start already past (-300) becomes 0, meaning the sale has begun; an end 600 seconds ahead
    // becomes "600".
    item->CountDownSeconds = toStart >= 0 ? toStart : 0;
    // "%0.f" prints with no decimals, rounding 599.6 to "600".
    item->totalSeconds = platform::format("%0.f", toEnd >= 0 ? toEnd : 0.0);
    return item;
}

void FlashSaleViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& replyText, const std::string&)
{
    auto tag = request.tag;
    auto reply = endedReply(request, replyText);
    // Every end of a load ends its pull control.
    endRefreshing();
    // A reply that is dropped here has still ended its pull control.
    if (reply.sessionExpired() || !storefront::acceptReply(reply) || tag != kListTag || !reply.data().isArray())
        return;
    const auto& list = reply.data().asArray();
    // Page 1 replaces the list, so a pull-down starts over.
    if (pageIndex == 1)
        dataArray.clear();
    // A full page of 10 moves on to the next page; a shorter one marks the end. An empty page
    // shows the alert and leaves m_dataFinished_store as it was.
    auto n = list.size();
    if (n == 0)
        presentMessageAlert(kAllShownText);
    else if (n == kPageSize)
        ++pageIndex;
    else if (n < kPageSize)
        m_dataFinished_store = true;
    for (const auto& element : list)
        dataArray.push_back(itemFrom(element));
    mainTableView->reloadData();
    // Restarted after every accepted load, so only one timer ever ticks.
    restartTimer();
}

void FlashSaleViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    endRefreshing();
    storefront::showNetworkFailure();
}

// ---- countdown ----

void FlashSaleViewController::restartTimer()
{
    if (timer)
        timer->invalidate();
    std::weak_ptr<FlashSaleViewController> weak = self<FlashSaleViewController>();
    // The tick holds the page weakly, so the timer does not keep the page alive; a tick after
    // release does nothing.
    timer = scheduleTimer(1.0, true, [weak](Timer&) {
        if (auto page = weak.lock())
            page->changeTime();
    });
}

void FlashSaleViewController::changeTime()
{
    // With no items, the timer stops and does not tick again until the next load.
    if (dataArray.empty()) {
        if (timer)
            timer->invalidate();
        return;
    }
    for (auto& item : dataArray) {
        // totalSeconds goes from "600" to "599" and keeps going below 0.
        item->totalSeconds = std::to_string(integerValue(item->totalSeconds) - 1);
        if (item->CountDownSeconds > 0)
            item->CountDownSeconds = std::max(0.0, item->CountDownSeconds - 1);
    }
    for (const auto& cell : mainTableView->visibleCells())
        cell->layoutSubviews();
}

// ---- table ----

std::shared_ptr<TableViewCell> FlashSaleViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // One identifier per row: a row's views only ever show the same item.
    auto identifier = platform::format("cell%ld", static_cast<long>(indexPath.row));
    auto cell = tableView.dequeueReusableCell<FlashSaleCell>(identifier);
    if (!cell) {
        cell = std::make_shared<FlashSaleCell>(identifier);
        cell->setBackgroundColor(Color::clear());
        // The delegate is set only when the cell is first made; dequeued cells keep it.
        cell->delegate = self<FlashSaleViewController>();
    }
    cell->setUserInteractionEnabled(true);
    auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the data keeps whatever the cell showed before.
    if (row < dataArray.size()) {
        cell->index = indexPath;
        cell->adjustUIByModel(dataArray[row]);
    }
    return cell;
}

double FlashSaleViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return perScreen(106.666667, 138, 125);
}

double FlashSaleViewController::heightForHeaderInSection(TableView&, int)
{
    return perScreen(8.533333, 11.04, 10);
}

std::shared_ptr<View> FlashSaleViewController::viewForHeaderInSection(TableView&, int)
{
    auto header = std::make_shared<View>();
    header->setBackgroundColor(Color::clear());
    return header;
}

void FlashSaleViewController::flashSaleButtonAction(const IndexPath& indexPath, bool cannotBuy)
{
    auto row = static_cast<std::size_t>(indexPath.row);
    // A tap reported for a row that is no longer in the list is ignored.
    if (row >= dataArray.size())
        return;
    const auto& item = *dataArray[row];
    auto page = Navigator::shared().commodityDetail({ .commodityId = stringOrEmpty(item.productID),
        .fromActivity = true,
        .fromId = activityIdText(),
        .productFrom = "qgactive",
        .canNotBuy = cannotBuy,
        .hasFinished = integerValue(item.Stock) == 0 });
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}

void FlashSaleViewController::btnBack()
{
    cancelRequest();
    resetActivityHandOver();
    if (timer) {
        timer->invalidate();
        // Unlike the destructor, this also drops the timer.
        timer.reset();
    }
    // Pops only when this page's navigation controller is on top.
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}
