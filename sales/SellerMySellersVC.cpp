/*
 * Lists the seller's orders one status at a time under a four-button bar, with pull-down refresh
 * and pull-up paging. viewDidLoad builds the table, both refresh views, the empty view and the
 * bar, then loads page 1 of status 1. A tab change, a header pull or a footer pull each calls
 * abandonRunning and then startListRequest. Each list request carries kListTagBase plus the status
 * as its tag, so netRequestFinished knows which tab a reply belongs to. A valid page goes through
 * updateViewInfo, which builds the row models, sets that tab's badge and stores its count.
 * statusType, pageIndex, m_nextPageOutstanding and dataSource are the state that these steps
 * share.
 */
#include "sales/SellerMySellersVC.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "orders/LogisticsDetailVC.h"
#include "orders/OrderDetailVC.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

#include <array>

using namespace platform;

namespace {

// One bar button: its title, its picture's base name, the server's orderStatus code and the
// user-defaults key for its last total count.
struct Tab {
    const char* title;
    const char* picture;
    std::int32_t status;
    const char* countKey;
};
// A tab's index in this array is its button index on the bar. The statuses are 1, 2, 4 and 5;
// there is no tab for 3.
constexpr std::array<Tab, 4> kTabs { {
    { "待买家付款", "sellers_waitPay", 1, "kOrderStatusWaitPay" },
    { "待品牌商发货", "sellers_waitSendGoods", 2, "OrderStatusWaitSendGoods" },
    { "已完成", "sellers_waitGetGoods", 4, "OrderStatusWaitGetGoods" },
    { "退货信息", "sellers_returnGoods", 5, "OrderStatusReturnGoods" },
} };

constexpr double kBarTop = 64;
constexpr double kBarHeight = 60;
// Equals kBarTop plus kBarHeight (64 + 60), so the list starts right under the bar.
constexpr double kListTop = 124;

// Maps a server status back to its bar index, or -1 for a status without a tab (0 or 3, for
// example). Replies are checked with it before their data is used.
int tabOfStatus(std::int32_t status)
{
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        if (kTabs[i].status == status)
            return static_cast<int>(i);
    return -1;
}

// The tab pictures have a larger version for the 736-point screen.
std::string fitImageName(const std::string& name)
{
    // For example, "sellers_waitPay" becomes "sellers_waitPay_6p.png" on a screen 736 points high
    // and "sellers_waitPay.png" on any other.
    return name + (Screen::main().bounds().height == 736 ? "_6p.png" : ".png");
}

}

std::string SellerMySellersVC::countKeyForStatus(std::int32_t status)
{
    int tab = tabOfStatus(status);
    // A status without a tab gets an empty string rather than an index into kTabs.
    return tab < 0 ? std::string() : kTabs[static_cast<std::size_t>(tab)].countKey;
}

SellerMySellersVC::~SellerMySellersVC()
{
    // Either refresh view is null if viewDidLoad never ran, hence the checks before free().
    if (m_header)
        m_header->free();
    if (m_fooder)
        m_fooder->free();
}

void SellerMySellersVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("我卖的东西");
    double W = Screen::main().bounds().width;
    double H = view()->bounds().height;

    // Fills the view's height below the bar.
    m_tableView = std::make_shared<TableView>(Rect { 0, kListTop, W, H - kListTop }, TableViewStyle::Plain);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(theme::pageBackground);
    // A 10-point blank header opens a gap between the bar and the first row.
    auto tableHead = std::make_shared<View>(Rect { 0, 0, W, 10 });
    tableHead->setBackgroundColor(theme::pageBackground);
    m_tableView->setTableHeaderView(tableHead);
    // shared_from_this requires the controller to be owned by a shared_ptr by the time viewDidLoad
    // runs.
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(m_tableView);
    // Both pulls report to this one delegate; refreshViewBeginRefreshing tells them apart by
    // comparing against m_header.
    auto refreshDelegate = std::dynamic_pointer_cast<RefreshBaseViewDelegate>(shared_from_this());
    m_header = RefreshHeaderView::header();
    m_header->setScrollView(m_tableView);
    m_header->setDelegate(refreshDelegate);
    m_fooder = RefreshFooterView::footer();
    m_fooder->setScrollView(m_tableView);
    m_fooder->setDelegate(refreshDelegate);

    // The empty state sits over the list's area, hidden while a request runs.
    m_oneView = std::make_shared<View>(Rect { 0, kListTop, W, H - kListTop });
    m_oneView->setBackgroundColor(theme::pageBackground);
    // Only the vertical positions scale with the screen; the picture stays 120 by 120.
    double factor = screenFactor();
    auto phone = std::make_shared<ImageView>(Rect { (W - 120) / 2, 95 * factor, 120, 120 });
    phone->setImage(Image::named("phone.png"));
    m_oneView->addSubview(phone);
    // The text sits 10 points below the picture.
    auto emptyLabel = std::make_shared<Label>(Rect { 0, phone->frame().maxY() + 10, W, 40 * factor });
    emptyLabel->setText(kEmptyText);
    emptyLabel->setFont(Font::systemFont(15));
    emptyLabel->setTextAlignment(TextAlignment::Center);
    emptyLabel->setTextColor(theme::emptyListText);
    emptyLabel->setBackgroundColor(Color::clear());
    m_oneView->addSubview(emptyLabel);
    m_oneView->setHidden(true);
    view()->addSubview(m_oneView);

    m_bar = std::make_shared<MySellersBar>(Rect { 0, kBarTop, W, kBarHeight });
    m_bar->setTag(kBarTag);
    m_bar->delegate = std::dynamic_pointer_cast<MySellersBarDelegete>(shared_from_this());
    view()->addSubview(m_bar);
    auto& defaults = UserDefaults::standard();
    // The same picture is given for both of the button's states.
    for (const auto& tab : kTabs)
        m_bar->addSellersBarButtonIcon(fitImageName(tab.picture), fitImageName(tab.picture), tab.title);
    // The badges start from the counts that updateViewInfo stored on earlier visits.
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        m_bar->setButtonBadgeNumber(defaults.integerForKey(kTabs[i].countKey), i);

    statusType = 1;
    pageIndex = 1;
    // Ends both pulls and clears any page flag before the first load.
    abandonRunning(nullptr);
    startListRequest();
}

// ---- tabs and pulls ----

void SellerMySellersVC::sellersBar(MySellersBar&, std::uint64_t, std::uint64_t to)
{
    // Rows are cleared at once. Row height follows the new statusType while cells follow each
    // row's model type, so stale rows would be drawn at the wrong height.
    dataSource.clear();
    m_tableView->reloadData();
    // A button index past the end of kTabs falls back to status 1.
    statusType = to < kTabs.size() ? kTabs[to].status : 1;
    abandonRunning(nullptr);
    pageIndex = 1;
    startListRequest();
}

void SellerMySellersVC::refreshViewBeginRefreshing(RefreshBaseView& refreshView)
{
    // The pull that just began stays spinning; the other one ends. A next page still owed by the
    // replaced request is taken back.
    abandonRunning(&refreshView);
    if (&refreshView == m_header.get()) {
        pageIndex = 1;
        startListRequest();
        return;
    }
    // For example, on page 2 a footer pull asks for page 3. The flag lets a failure or a
    // replacement return pageIndex to 2.
    pageIndex += 1;
    startListRequest();
    m_nextPageOutstanding = true;
}

void SellerMySellersVC::startListRequest()
{
    m_oneView->setHidden(true);
    // Kept in the member, so parameters always holds the last list query sent.
    parameters = withSessionToken(Value::object({
        { "pageindex", std::to_string(pageIndex) },
        { "pagesize", std::to_string(kPageSize) },
        { "orderStatus", std::to_string(statusType) },
    }));
    // The tag encodes the status; for example, status 4 gives 1004, which netRequestFinished
    // decodes.
    startRequest(NetWebServiceRequest::requestActionURL(kListAction, parameters), kListTagBase + statusType);
}

void SellerMySellersVC::sendUrge(const char* action, std::int64_t tag, const char* field, const OrderBaseModel& model)
{
    // The urge replaces a list load in flight; the pulls that load started end now.
    abandonRunning(nullptr);
    Value fields = withSessionToken(Value::object({
        { field, stringOrEmpty(model.orderNo) },
    }));
    // The urge tags 1100 and 1101 fall outside the list range, so their replies are never taken as
    // a page.
    startRequest(NetWebServiceRequest::requestActionURL(action, fields), tag);
}

void SellerMySellersVC::abandonRunning(RefreshBaseView* keep)
{
    // A next page that never arrived is asked for again by the next footer pull.
    if (m_nextPageOutstanding && pageIndex > 1)
        --pageIndex;
    m_nextPageOutstanding = false;
    // Passing nullptr ends both pulls.
    if (keep != m_header.get())
        m_header->endRefreshing();
    if (keep != m_fooder.get())
        m_fooder->endRefreshing();
}

// ---- table ----

int SellerMySellersVC::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(dataSource.size());
}

double SellerMySellersVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // The height depends on the current tab, not on the row's model; statuses 1 and 2 both use the
    // payment cell's height.
    switch (statusType) {
    case 4:
        return WaitBuyerGetGoodsCell::cellHeight();
    case 5:
        return ReturnGoodsInfoCell::cellHeight();
    default:
        return WaitBuyerspaymentCell::cellHeight();
    }
}

std::shared_ptr<TableViewCell> SellerMySellersVC::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // at() throws if the row is past the end of dataSource.
    const auto& model = dataSource.at(static_cast<std::size_t>(indexPath.row));
    // The model's dynamic type picks the cell and its delegate.
    if (auto payment = std::dynamic_pointer_cast<WaitBuyersPayMentModle>(model)) {
        auto cell = WaitBuyerspaymentCell::waitBuyerspaymentCellWithTableView(table);
        cell->setPaymentModel(payment);
        cell->delegate = std::dynamic_pointer_cast<WaitBuyersPayMentCellDelegate>(shared_from_this());
        return cell;
    }
    if (auto shipment = std::dynamic_pointer_cast<WaitBrandsSendGoodsModel>(model)) {
        auto cell = WaitBrandsSendGoodsCell::waitBrandsSendGoodsCellWithTableView(table);
        cell->setBrandSendGoodsModel(shipment);
        cell->delegate = std::dynamic_pointer_cast<WaitBrandsSendGoodsCellDelegate>(shared_from_this());
        return cell;
    }
    if (auto completed = std::dynamic_pointer_cast<WaitBuyerGetGoodsModel>(model)) {
        auto cell = WaitBuyerGetGoodsCell::waitBuyerGetGoodsCellWithTableView(table);
        cell->setBuyerGetGoodsModel(completed);
        cell->delegate = std::dynamic_pointer_cast<WaitBuyerGetGoodsCellDelegate>(shared_from_this());
        return cell;
    }
    // Any other model is shown as a return row; the cast yields null if it is not a
    // ReturnGoodsModel. Return rows have no actions, so they get no delegate.
    auto cell = ReturnGoodsInfoCell::returnGoodsInfoCellWithTableView(table);
    cell->setReturnGoodsModel(std::dynamic_pointer_cast<ReturnGoodsModel>(model));
    return cell;
}

void SellerMySellersVC::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto nav = navigationControllerIfOnTop();
    // Nothing is pushed without a navigation controller or for a row outside dataSource.
    if (!nav || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size())
        return;
    auto detail = std::make_shared<OrderDetailVC>();
    detail->orderModel = dataSource[static_cast<std::size_t>(indexPath.row)];
    nav->pushViewController(detail, true);
}

// ---- row actions ----

void SellerMySellersVC::waitBuyersPaymentCellClickPleasePay(const std::shared_ptr<WaitBuyersPayMentModle>& model)
{
    // A null model sends nothing.
    if (model)
        sendUrge(kExpeditePayAction, kExpeditePayTag, "orderno", *model);
}

void SellerMySellersVC::waitBrandsSendGoodsCellClickPleaseSendGoods(const std::shared_ptr<WaitBrandsSendGoodsModel>& model)
{
    if (model)
        sendUrge(kExpediteAction, kExpediteTag, "suborderno", *model);
}

void SellerMySellersVC::waitBuyerGetGoodsCellLookWuliuClick(const std::shared_ptr<WaitBuyerGetGoodsModel>& model)
{
    auto nav = navigationControllerIfOnTop();
    if (!nav || !model)
        return;
    auto logistics = std::make_shared<LogisticsDetailVC>();
    // The logistics page opens the model's orderStatusUrl.
    logistics->urlStr = stringOrEmpty(model->orderStatusUrl);
    nav->pushViewController(logistics, true);
}

// ---- replies ----

void SellerMySellersVC::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // The request is released first, before any early return below.
    requestEnded(request);
    // Any reply settles the next page that was asked for, so the flag is read and cleared here.
    bool nextPage = m_nextPageOutstanding;
    m_nextPageOutstanding = false;
    // Both pulls end on every reply, urge replies included.
    m_header->endRefreshing();
    m_fooder->endRefreshing();
    ServerReply reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        // Undoes the footer's page bump before sessionExpired takes over.
        if (nextPage)
            --pageIndex;
        sessionExpired();
        return;
    }
    std::int64_t tag = request.tag;
    // Only tags strictly between 1000 and 1100 decode to a status; for example, 1005 gives 5. Urge
    // tags and anything else give 0, which has no tab.
    std::int32_t status = tag > kListTagBase && tag < kExpediteTag ? static_cast<std::int32_t>(tag - kListTagBase) : 0;
    // A page needs a successful reply for a status with a tab, whose data is an array or null.
    bool listPage = reply.succeeded() && tabOfStatus(status) >= 0 && (reply.data().isArray() || reply.data().isNull());
    // Any reply that is not a page gives back the requested next page.
    if (!listPage && nextPage)
        --pageIndex;
    // A failure always alerts. A success whose data is a string alerts only if it carries a
    // message; for example, an urge reply with text data and a message shows that message.
    if (!reply.succeeded() || reply.data().isString()) {
        if (!reply.succeeded() || !reply.message().empty())
            presentMessageAlert(reply.messageOr(kNetworkPoorTextAlt));
        return;
    }
    if (listPage)
        updateViewInfo(reply.data().isArray() ? reply.data() : Value::array(), status, reply.totalCount());
}

void SellerMySellersVC::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    // A failed request also ends both pulls and gives back any next page.
    abandonRunning(nullptr);
    presentMessageAlert(kNetworkPoorTextAlt);
}

void SellerMySellersVC::updateViewInfo(const Value& list, std::int32_t status, std::int64_t totalCount)
{
    // Fewer than 10 rows means there is no further page. For example, 7 rows hide the footer,
    // while 10 rows keep it.
    m_fooder->setHidden(list.size() <= 9);
    // Page 1 replaces the rows; later pages append to them.
    if (pageIndex == 1)
        dataSource.clear();
    for (const auto& dic : list.asArray()) {
        // The status picks the model factory; status 5 falls to the default.
        switch (status) {
        case 1:
            dataSource.push_back(WaitBuyersPayMentModle::orderModelWithDic(dic));
            break;
        case 2:
            dataSource.push_back(WaitBrandsSendGoodsModel::orderModelWithDic(dic));
            break;
        case 4:
            dataSource.push_back(WaitBuyerGetGoodsModel::orderModelWithDic(dic));
            break;
        default:
            dataSource.push_back(ReturnGoodsModel::orderModelWithDic(dic));
            break;
        }
    }
    // The index is valid here because netRequestFinished only passes statuses that have a tab.
    int tab = tabOfStatus(status);
    m_bar->setButtonBadgeNumber(totalCount, static_cast<std::size_t>(tab));
    auto& defaults = UserDefaults::standard();
    // The count is stored as a string; viewDidLoad reads it back with integerForKey.
    defaults.setString(kTabs[static_cast<std::size_t>(tab)].countKey, std::to_string(totalCount));
    defaults.synchronize();
    // The empty view shows only when no rows are held at all, not merely when this page is empty.
    m_oneView->setHidden(!dataSource.empty());
    m_tableView->reloadData();
}
