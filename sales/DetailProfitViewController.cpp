/*
 * Lists one month's rebate entries as white cards in a grouped table, loaded a page at a time with
 * the month, m_pageIndex and kPageSize. Pulling either the header or the footer control calls
 * refreshViewBeginRefreshing, which asks for the page at m_pageIndex. Each reply appends its
 * entries to m_profitArr and moves m_pageIndex on; a short page sets it to 0, after which pulls
 * only close the control. The pulled control is held weakly and closed by endPull when a reply or
 * failure arrives. Tapping an entry that carries an order number opens that order.
 */
#include "sales/DetailProfitViewController.h"

#include "core/OrderBaseModel.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "orders/OrderDetailVC.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/toast.h"

using namespace platform;

namespace {

constexpr const char* kDetailsAction = "StoreServer/Store/MyProfitDetails";
constexpr double kRowHeight = 76;
constexpr double kHeaderHeight = 16;

std::shared_ptr<Label> addCardLabel(View& card, const Rect& frame, double size, const Color& colour, std::string text)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    label->setText(std::move(text));
    card.addSubview(label);
    return label;
}

}

DetailProfitViewController::~DetailProfitViewController()
{
    // Both controls are made in createBody, so either is null if the body was never built.
    if (m_header)
        m_header->free();
    if (m_footer)
        m_footer->free();
}

void DetailProfitViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    createBody();
    setTitleName("本月返利");
    // The toast is only a reminder; the list still loads when no bank card is bound.
    if (!UserSqlList::shareUserSqlList().m_bankBinded) {
        auto toast = Toast::show(view(), "亲，请绑定银行卡～");
        (void)toast;
    }
}

void DetailProfitViewController::createBody()
{
    auto screen = Screen::main().bounds();
    // Fills the screen below kTopAreaHeight.
    m_contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    m_contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(m_contentView);
    m_myTable = std::make_shared<TableView>(m_contentView->bounds(), TableViewStyle::Grouped);
    m_myTable->setBackgroundColor(Color::clear());
    m_myTable->setSeparatorColor(Color::clear());
    // The data source, the delegate and both refresh controls get weak references to this page.
    m_myTable->setDataSource(weakSelf<DetailProfitViewController>());
    m_myTable->setDelegate(weakSelf<DetailProfitViewController>());
    m_contentView->addSubview(m_myTable);
    m_header = RefreshHeaderView::header();
    m_header->setScrollView(m_myTable);
    m_header->setDelegate(weakSelf<DetailProfitViewController>());
    m_footer = RefreshFooterView::footer();
    m_footer->setScrollView(m_myTable);
    m_footer->setDelegate(weakSelf<DetailProfitViewController>());
    // The first page is requested as soon as the table exists, with whatever m_pageIndex holds and
    // without any pull.
    sendGetMyProfitDetailRequest();
}

void DetailProfitViewController::sendGetMyProfitDetailRequest()
{
    auto parameters = withSessionToken(Value::object({
        { "month", m_strMonth },
        { "pageindex", std::to_string(m_pageIndex) },
        { "pagesize", std::to_string(kPageSize) },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kDetailsAction, parameters), kDetailsTag);
}

void DetailProfitViewController::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // A cancelled load's control would otherwise stay pulled out.
    if (auto previous = m_refreshBaseView.lock(); previous && previous.get() != &control)
        previous->endRefreshing();
    // Kept weakly, so endPull simply skips a control that was destroyed in the meantime.
    m_refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    // A page index of 0 means the last page has already been read, so the pull closes at once
    // without a request.
    if (m_pageIndex == 0) {
        endPull();
        return;
    }
    sendGetMyProfitDetailRequest();
}

void DetailProfitViewController::endPull()
{
    if (auto control = m_refreshBaseView.lock())
        control->endRefreshing();
    // Cleared so that a later reply or failure without a new pull has nothing to close.
    m_refreshBaseView.reset();
}

void DetailProfitViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // Holds the request for the rest of the method, so it outlives requestEnded whatever that call
    // releases.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    // The control closes on every outcome, including the expiry and error returns below.
    endPull();
    auto reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        // An expired session is announced through the "GETSESSION" notification rather than an
        // alert.
        NotificationCenter::defaultCenter().post("GETSESSION");
        return;
    }
    // Replies with other tags are dropped once the pull has closed.
    if (request.tag != kDetailsTag)
        return;
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    const auto& data = reply.data();
    // Data that is not an array counts as no entries. Starting from m_pageIndex 3, a full page
    // moves it to 4, and a shorter page of 5 entries sets it to 0, which ends paging. An empty
    // reply leaves it at 3, so the next pull asks for page 3 again.
    const std::size_t count = data.isArray() ? data.asArray().size() : 0;
    // A server that sends more than a page still only moves on by one page, so nothing comes twice.
    if (count >= static_cast<std::size_t>(kPageSize))
        ++m_pageIndex;
    else if (count > 0)
        m_pageIndex = 0;
    // Entries are appended in reply order after the ones already shown.
    if (count > 0)
        m_profitArr.insert(m_profitArr.end(), data.asArray().begin(), data.asArray().end());
    // The table reloads even when nothing was added.
    m_myTable->reloadData();
}

void DetailProfitViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto keepAlive = request.shared_from_this();
    // The page index is left as it is, so the next pull retries the same page.
    requestEnded(request);
    endPull();
    presentMessageAlert(kNetworkPoorText);
}

int DetailProfitViewController::numberOfRowsInSection(TableView&, int)
{
    // One row per entry; the section index is not checked.
    return static_cast<int>(m_profitArr.size());
}

double DetailProfitViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // 76 units leave a 10-unit gap below the 66-unit card, scaled by the same factor.
    return kRowHeight * screenFactor();
}

double DetailProfitViewController::heightForHeaderInSection(TableView&, int section)
{
    // Only section 0 gets a clear 16-point strip above the first card.
    return section == 0 ? kHeaderHeight : 0;
}

std::shared_ptr<View> DetailProfitViewController::viewForHeaderInSection(TableView&, int section)
{
    if (section != 0)
        return nullptr;
    auto header = std::make_shared<View>(Rect { 0, 0, Screen::main().bounds().width, kHeaderHeight });
    header->setBackgroundColor(Color::clear());
    return header;
}

std::string DetailProfitViewController::statusPicture(const Value& status)
{
    // Statuses 1 and 2 each pick their own picture; any other value gets th_profit_applied.png.
    switch (integerValue(status)) {
    case 1:
        return "th_profit_finish.png";
    case 2:
        return "th_profit_not.png";
    default:
        return "th_profit_applied.png";
    }
}

std::shared_ptr<TableViewCell> DetailProfitViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // A fresh cell is built for every row, with no reuse by identifier.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // A row beyond the entries gets the empty cell.
    if (static_cast<std::size_t>(indexPath.row) >= m_profitArr.size())
        return cell;
    const auto& entry = m_profitArr[static_cast<std::size_t>(indexPath.row)];

    auto card = std::make_shared<View>(Rect { 10, 0, 300, 66 });
    card->setBackgroundColor(Color::white());
    card->setCornerRadius(3);
    card->setBorderWidth(1);
    card->setBorderColor(Color { 208 / 255.0, 207 / 255.0, 207 / 255.0, 1 });
    auto icon = std::make_shared<ImageView>(Rect { 16, 7, 17, 17 });
    icon->setImage(Image::named("th_profit_money.png"));
    card->addSubview(icon);
    // The profit amount appears in 15-point black beside the money icon, then order, description
    // and time in 8-point lines. A missing field shows as empty text after its prefix.
    addCardLabel(*card, { 40, 7, 270, 16 }, 15, Color::black(), stringOrEmpty(entry["profit"]));
    const auto dark = colorFromHexString("020202");
    addCardLabel(*card, { 18, 28, 270, 9 }, 8, dark, "订单:" + stringOrEmpty(entry["order_no"]));
    addCardLabel(*card, { 18, 39, 270, 9 }, 8, dark, "描述:" + stringOrEmpty(entry["description"]));
    addCardLabel(*card, { 18, 50, 270, 9 }, 8, colorFromHexString("9e9e9e"), "时间:" + stringOrEmpty(entry["addTime"]));
    auto state = std::make_shared<ImageView>(Rect { 248, 23, 42, 16 });
    // The status picture is chosen by statusPicture from the entry's "status".
    state->setImage(Image::named(statusPicture(entry["status"])));
    card->addSubview(state);
    scaleSubviewsForScreen(*card);
    cell->contentView()->addSubview(card);
    scaleSubviewsForScreen(*cell->contentView());
    return cell;
}

void DetailProfitViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Ignores a selection past the end of the entries.
    if (static_cast<std::size_t>(indexPath.row) >= m_profitArr.size())
        return;
    const auto orderNo = stringOrEmpty(m_profitArr[static_cast<std::size_t>(indexPath.row)]["order_no"]);
    // An entry without an order has nothing to open.
    if (orderNo.empty())
        return;
    auto detail = std::make_shared<OrderDetailVC>();
    // The order model gets only the order number, under the key "orderNo" rather than the list's
    // "order_no".
    detail->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", orderNo } }));
    // Nothing is pushed when the page has no navigation controller.
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}
