/*
 * Runs the buyer's order page. It has five tabs, each with its own table, laid out as pages of a
 * horizontal paging scroll view. Only the current tab's table shows rows. All of them come from
 * the single m_orderArr, which is cleared and then fetched page by page whenever the tab changes.
 * Every request goes through send, and netRequestFinished routes each reply by its tag. Row taps
 * come from the cells through the delegate methods. Closing an order and confirming receipt keep a
 * copy of the order and act only while the list still holds it. Re-payment opens a pay sheet, asks
 * the server for pay info, and hands the reply to the PayDispatcher.
 */
#include "orders/S_CenterThingsIBuyVC.h"

#include "checkout/CheckoutViews.h"
#include "checkout/PayDispatcher.h"
#include "core/OrderBaseModel.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "orders/EstimateViewController.h"
#include "orders/LogisticsDetailVC.h"
#include "orders/LookLogisticsModel.h"
#include "orders/OrderDetailVC.h"
#include "orders/RefoundViewController.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

#include <cmath>

using namespace platform;

namespace {

struct TabLook {
    const char* caption;
    const char* image;
};
// Indexed by tab. The server's orderStatus for a tab is its index plus one.
constexpr std::array<TabLook, S_CenterThingsIBuyVC::kTabCount> kTabs { {
    { "待付款", "waitPay" },
    { "待发货", "waitSend" },
    { "已发货", "waitGet" },
    { "已完成", "completed" },
    { "退货", "goodsReturn" },
} };

// Rows are matched by this value in rowOfOrder, removeOrder and the action handlers.
std::string orderNoOf(const Value& row)
{
    return stringOrEmpty(row["orderNo"]);
}

}

// Starting with an empty array lets asArray be used before the first list reply arrives.
S_CenterThingsIBuyVC::S_CenterThingsIBuyVC()
    : m_orderArr(Value::array())
{
}

// Frees every refresh header and footer that was attached to a table with this page as its
// delegate, and hides a pay sheet if one exists.
S_CenterThingsIBuyVC::~S_CenterThingsIBuyVC()
{
    for (auto& header : m_headers)
        if (header)
            header->free();
    for (auto& footer : m_footers)
        if (footer)
            footer->free();
    if (m_payView)
        m_payView->hide();
}

void S_CenterThingsIBuyVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("我买的东西");
    view()->setBackgroundColor(Color::clear());

    auto weak = weakSelf<S_CenterThingsIBuyVC>();
    // The dispatcher sends its requests through this page's startRequest with its own tag. It
    // holds the page only weakly.
    m_dispatcher = PayDispatcher::create(weak, {
        .sendRequest = [weak](NetWebServiceRequest::Pointer request, std::int64_t tag) {
            if (auto page = weak.lock())
                page->startRequest(std::move(request), tag);
        },
    });
    m_dispatcher->takeResults({
        .failed = [](NavigationController&) { presentMessageAlert(kPayFailedText); },
        .willPushSuccess = [weak] {
            if (auto page = weak.lock())
                page->setHidesBottomBarWhenPushed(true);
        },
    });

    // Tab widths and most vertical offsets scale by s. With s = 1, each tab is 64 points wide and
    // the five tabs span 320 points.
    double s = screenFactor();
    Rect screen = Screen::main().bounds();
    double W = screen.width;
    Rect bounds = view()->bounds();

    m_contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, bounds.width, bounds.height - kTopAreaHeight });
    m_contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(m_contentView);

    // Tab strip.
    for (int i = 0; i < kTabCount; ++i) {
        auto button = std::make_shared<Button>(Rect { 64 * s * i, 0, 64 * s, 40 });
        button->setBackgroundColor(Color::white());
        button->setImage(Image::named(kTabs[i].image));
        button->setTag(kTabButtonTag + i);
        button->addTarget(ControlEvent::TouchUpInside, [weak, i](Control&) {
            if (auto page = weak.lock())
                page->selectTab(i);
        });
        m_contentView->addSubview(button);
        auto caption = checkout::makeLabel({ 64 * s * i, 35, 64 * s, 16 }, kTabs[i].caption, 10,
            i == 0 ? theme::accent : theme::tertiaryText, TextAlignment::Center);
        caption->setBackgroundColor(Color::white());
        m_contentView->addSubview(caption);
        m_labels[i] = caption;
    }
    // Places four dividers between the five tabs, 63.5 points into each tab. For example, the
    // first divider is at x 63.5 * s.
    for (int i = 0; i < kTabCount - 1; ++i)
        m_contentView->addSubview(checkout::makeLine({ (64 * i + 63.5) * s, 11, 1, 30 }, Color::lightGray()));

    // Empty view, under the pager so that it shows wherever the current table is hidden.
    m_emptyView = std::make_shared<View>(Rect { 0, 108 * s, W, screen.height - 108 * s });
    m_emptyView->setBackgroundColor(Color::clear());
    auto phone = std::make_shared<ImageView>(Rect { (W - 120) / 2, 95 * s, 120, 120 });
    phone->setImage(Image::named("phone.png"));
    m_emptyView->addSubview(phone);
    auto emptyLabel = checkout::makeLabel({ 0, 95 * s + 120 + 10, W, 40 * s }, kEmptyText, 15,
        theme::emptyListText, TextAlignment::Center);
    m_emptyView->addSubview(emptyLabel);
    m_contentView->addSubview(m_emptyView);

    double pagerHeight = m_contentView->bounds().height - 40 * s;
    m_pager = std::make_shared<ScrollView>(Rect { 0, 50 * s, W, pagerHeight });
    m_pager->setBackgroundColor(Color::clear());
    m_pager->setPagingEnabled(true);
    m_pager->setShowsHorizontalScrollIndicator(false);
    // Page i shows at content offset i * W, so tab i's table is placed at x i * W.
    m_pager->setContentSize({ kTabCount * W, pagerHeight });
    m_pager->setDelegate(std::dynamic_pointer_cast<ScrollViewDelegate>(shared_from_this()));
    m_contentView->addSubview(m_pager);

    auto refreshDelegate = std::dynamic_pointer_cast<RefreshBaseViewDelegate>(shared_from_this());
    for (int i = 0; i < kTabCount; ++i) {
        // Each table starts hidden. showTableOrEmpty reveals it once a list reply arrives. Every
        // table gets its own pull-to-refresh header and footer.
        auto table = std::make_shared<TableView>(Rect { i * W, 0, W, pagerHeight }, TableViewStyle::Plain);
        table->setBackgroundColor(Color::clear());
        table->setSeparatorColor(Color::clear());
        table->setHidden(true);
        table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
        m_pager->addSubview(table);
        m_tables[i] = table;
        m_headers[i] = RefreshHeaderView::header();
        m_headers[i]->setScrollView(table);
        m_headers[i]->setDelegate(refreshDelegate);
        m_footers[i] = RefreshFooterView::footer();
        m_footers[i]->setScrollView(table);
        m_footers[i]->setDelegate(refreshDelegate);
    }

    // Loads the starting tab's first page.
    updateGroup();
}

void S_CenterThingsIBuyVC::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    // Re-decides between the table and the empty view on return, for example after a refund
    // removed the last row.
    if (m_tables[m_indexSegment])
        showTableOrEmpty();
}

void S_CenterThingsIBuyVC::viewDidAppear(bool animated)
{
    xBaseViewController::viewDidAppear(animated);
    m_dispatcher->takeWalletResultLater();
}

void S_CenterThingsIBuyVC::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    postHudHidden();
}

// ---- tabs and paging ----

void S_CenterThingsIBuyVC::selectTab(int tab)
{
    // An out-of-range tab is ignored. The empty view stays hidden until the new list reply
    // decides.
    if (tab < 0 || tab >= kTabCount)
        return;
    m_emptyView->setHidden(true);
    m_indexSegment = tab;
    updateGroup();
}

void S_CenterThingsIBuyVC::updateGroup()
{
    double W = Screen::main().bounds().width;
    // Scrolls with animation to the tab's page.
    m_pager->setContentOffset({ m_indexSegment * W, 0 }, true);
    auto& table = m_tables[m_indexSegment];
    table->setFrame({ m_indexSegment * W, 0, W, m_pager->bounds().height });
    for (int i = 0; i < kTabCount; ++i)
        m_labels[i]->setTextColor(i == m_indexSegment ? theme::accent : theme::tertiaryText);
    // A tab change restarts at page 1. The list request sends the tab plus one as orderStatus, so
    // tab 2 sends 3.
    m_pageIndex = 1;
    m_menuIndex = m_indexSegment + 1;
    // Clearing and reloading before the reply stops the new table from showing the old tab's rows.
    m_orderArr = Value::array();
    table->reloadData();
    sendOrderListRequest(m_menuIndex, m_pageIndex);
}

void S_CenterThingsIBuyVC::scrollViewDidScroll(ScrollView& scrollView)
{
    double W = Screen::main().bounds().width;
    // Hides the empty view once the offset passes (m_menuIndex + 0.5) * W. For tab 1, whose
    // m_menuIndex is 2, that is 2.5 * W.
    if (!m_emptyView->isHidden() && scrollView.contentOffset().x > (m_menuIndex + 0.5) * W)
        m_emptyView->setHidden(true);
}

void S_CenterThingsIBuyVC::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    // Only the pager's own deceleration can change the tab.
    if (&scrollView != m_pager.get())
        return;
    double width = m_pager->bounds().width;
    // Rounds the offset to the nearest page. An offset of 1.4w gives floor(0.9) + 1 = 1, and 1.6w
    // gives floor(1.1) + 1 = 2.
    int tab = static_cast<int>(std::floor((m_pager->contentOffset().x - width / 2) / width)) + 1;
    if (tab < 0 || tab >= kTabCount || tab == m_indexSegment)
        return;
    m_orderArr = Value::array();
    // Empties the old table before switching, so it shows no rows when scrolled back into view.
    m_tables[m_indexSegment]->reloadData();
    m_indexSegment = tab;
    m_emptyView->setHidden(true);
    updateGroup();
}

void S_CenterThingsIBuyVC::refreshViewBeginRefreshing(RefreshBaseView& refreshView)
{
    // A header pull restarts at page 1, while a footer pull asks for the next page. m_pageIndex is
    // 0 after a short page, so a footer pull then ends at once.
    if (dynamic_cast<RefreshHeaderView*>(&refreshView))
        m_pageIndex = 1;
    if (m_pageIndex == 0) {
        refreshView.endRefreshing();
        return;
    }
    sendOrderListRequest(m_menuIndex, m_pageIndex);
    // Stored after sending because send ends the stored pull first. Stored before, it would stop
    // this pull's spinner straight away.
    m_refreshBaseView = std::static_pointer_cast<RefreshBaseView>(refreshView.shared_from_this());
}

void S_CenterThingsIBuyVC::sendOrderListRequest(int menuIndex, int pageIndex)
{
    // Sends every value as a string.
    send(kListAction, kListTag, Value::object({
        { "pageindex", std::to_string(pageIndex) },
        { "pagesize", std::to_string(kPageSize) },
        { "orderStatus", std::to_string(menuIndex) },
    }));
}

void S_CenterThingsIBuyVC::send(const char* action, std::int64_t tag, Value params)
{
    // A request replaced before its reply ends the pull that started it.
    stopRefreshing();
    // Starts from the session token fields, and params then overwrite any key they share.
    Value fields = withSessionToken();
    for (const auto& [key, value] : params.asObject())
        fields.set(key, value);
    // Clears the pay-info flag for every request. sendGainPayInfoRequest sets it again after
    // calling send.
    m_payInfoOutstanding = false;
    startRequest(NetWebServiceRequest::requestActionURL(action, fields), tag);
}

void S_CenterThingsIBuyVC::stopRefreshing()
{
    if (auto refresh = m_refreshBaseView.lock())
        refresh->endRefreshing();
    m_refreshBaseView.reset();
}

void S_CenterThingsIBuyVC::showTableOrEmpty()
{
    // Exactly one of the current table and the empty view is visible.
    bool empty = m_orderArr.asArray().empty();
    m_tables[m_indexSegment]->setHidden(empty);
    m_emptyView->setHidden(!empty);
}

void S_CenterThingsIBuyVC::reloadCurrent()
{
    m_tables[m_indexSegment]->reloadData();
}

// ---- table ----

int S_CenterThingsIBuyVC::numberOfRowsInSection(TableView& tableView, int)
{
    // The rows belong to the current tab's table; the others show nothing when they load.
    if (&tableView != m_tables[m_indexSegment].get())
        return 0;
    return static_cast<int>(m_orderArr.asArray().size());
}

double S_CenterThingsIBuyVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // Tabs 0 to 2 use 177.5 points, tab 3 uses 109 and tab 4 uses 88.
    if (m_indexSegment <= 2)
        return S_CenterBuyCell::cellHeight();
    return m_indexSegment == 3 ? S_CenterBuyCell2::cellHeight() : S_CenterBuyCell2::cellHeight1();
}

double S_CenterThingsIBuyVC::heightForFooterInSection(TableView& tableView, int)
{
    // Only the completed tab's table gets a 0.1-point footer.
    return &tableView == m_tables[3].get() ? 0.1 : 0;
}

std::shared_ptr<TableViewCell> S_CenterThingsIBuyVC::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    int row = indexPath.row;
    // A null order leaves the cell as an empty frame with no buttons.
    const Value* order = rowAt(row);
    auto placeholder = Image::named("phone.png");
    if (m_indexSegment <= 2) {
        // A cell handed back for reuse carries another row's buttons: every row gets a new cell.
        if (auto old = tableView.dequeueReusableCellWithIdentifier("OredrCell"))
            old->removeFromSuperview();
        auto cell = std::make_shared<S_CenterBuyCell>(TableViewCellStyle::Default, "OredrCell");
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // Set before cellSetInfo, which copies the tag and delegate into the button actions.
        cell->cellTag = row;
        cell->delegate = std::dynamic_pointer_cast<S_CenterBuyCellDelegate>(shared_from_this());
        if (order) {
            ImageCache::shared().setImage(cell->orderImage, stringOrEmpty((*order)["productImage_300_300"]), placeholder);
            cell->clientName->setText(stringOrEmpty((*order)["product"]));
            cell->specsLabel->setText(stringOrEmpty((*order)["specs"]));
            cell->priceLabel->setText("单价：￥" + stringOrEmpty((*order)["productPrice"]) + "元");
            cell->numberLabel->setText("数量：" + stringOrEmpty((*order)["quantity"]));
            cell->cellSetInfo(m_indexSegment, *order);
        }
        return cell;
    }
    if (auto old = tableView.dequeueReusableCellWithIdentifier("OredrCell2"))
        old->removeFromSuperview();
    auto cell = std::make_shared<S_CenterBuyCell2>(TableViewCellStyle::Default, "OredrCell2");
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->cellTag = row;
    cell->delegate = std::dynamic_pointer_cast<S_CenterBuyCellDelegate2>(shared_from_this());
    if (order) {
        ImageCache::shared().setImage(cell->orderImage, stringOrEmpty((*order)["productImage_300_300"]), placeholder);
        cell->clientName->setText(stringOrEmpty((*order)["product"]));
        cell->cellSetInfo(m_indexSegment, *order);
    }
    return cell;
}

void S_CenterThingsIBuyVC::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Value* order = rowAt(indexPath.row);
    auto nav = navForPush();
    // Rows without an order number open no detail page.
    if (!order || !nav || orderNoOf(*order).empty())
        return;
    auto detail = std::make_shared<OrderDetailVC>();
    detail->orderModel = OrderBaseModel::orderModelWithDic(*order);
    nav->pushViewController(detail, true);
}

// Gives a bounds-checked pointer into m_orderArr that is valid only until the array is replaced.
// Callers that wait on a reply or alert therefore copy the row first.
const Value* S_CenterThingsIBuyVC::rowAt(int row) const
{
    const auto& rows = m_orderArr.asArray();
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return nullptr;
    return &rows[static_cast<size_t>(row)];
}

// Returns the first matching row, or -1 for an empty or absent number.
int S_CenterThingsIBuyVC::rowOfOrder(const std::string& orderNo) const
{
    if (orderNo.empty())
        return -1;
    const auto& rows = m_orderArr.asArray();
    for (size_t i = 0; i < rows.size(); ++i)
        if (orderNoOf(rows[i]) == orderNo)
            return static_cast<int>(i);
    return -1;
}

// Rebuilds the list without the matching row. With three rows, removing row 1 leaves the old rows
// 0 and 2 at indices 0 and 1. For this reason, later steps look orders up by number, not by a
// stored row.
bool S_CenterThingsIBuyVC::removeOrder(const std::string& orderNo)
{
    int row = rowOfOrder(orderNo);
    if (row < 0)
        return false;
    Value rows = Value::array();
    const auto& old = m_orderArr.asArray();
    for (size_t i = 0; i < old.size(); ++i)
        if (static_cast<int>(i) != row)
            rows.push_back(old[i]);
    m_orderArr = std::move(rows);
    reloadCurrent();
    return true;
}

// Sets the flag that hides the bottom bar only when there is a navigation controller to push on.
std::shared_ptr<NavigationController> S_CenterThingsIBuyVC::navForPush()
{
    auto nav = navigationControllerIfOnTop();
    if (nav)
        setHidesBottomBarWhenPushed(true);
    return nav;
}

// ---- row actions ----

void S_CenterThingsIBuyVC::deleteOrderClick(int row)
{
    const Value* order = rowAt(row);
    if (!order)
        return;
    // Copied now because the list can change before the alert is answered.
    m_actionOrder = *order;
    m_closeAlert = std::make_shared<AlertView>("关闭订单", "确定关闭订单?",
        std::dynamic_pointer_cast<AlertViewDelegate>(shared_from_this()), "取消", std::vector<std::string> { "确定" });
    m_closeAlert->setTag(kCloseAlertTag);
    m_closeAlert->show();
}

void S_CenterThingsIBuyVC::clickedButtonAtIndex(AlertView& alert, int index)
{
    // Only an answer other than index 0 on the close alert acts.
    if (alert.tag() != kCloseAlertTag || index == 0)
        return;
    // The order the question was asked for, if the list still holds it.
    std::string orderNo = orderNoOf(m_actionOrder);
    if (rowOfOrder(orderNo) < 0)
        return;
    // This action takes the order number under the lowercase key orderno.
    send(kCloseAction, kCloseTag, Value::object({ { "orderno", m_actionOrder["orderNo"] } }));
}

void S_CenterThingsIBuyVC::urgeOrderClick(int, const Value& orderDic)
{
    // Uses the order the cell holds, without checking it against the list.
    send(kUrgeAction, kUrgeTag, Value::object({ { "suborderno", orderDic["orderNo"] } }));
}

void S_CenterThingsIBuyVC::confirmOrderClick(int, const Value& orderDic)
{
    // Ends any pull spinner and the running request before checking that the order is still
    // listed.
    stopRefreshing();
    cancelRequest();
    if (rowOfOrder(orderNoOf(orderDic)) < 0)
        return;
    m_actionOrder = orderDic;
    send(kConfirmReceiptAction, kConfirmReceiptTag, Value::object({ { "suborderno", orderDic["orderNo"] } }));
}

void S_CenterThingsIBuyVC::refundOrderClick(int row)
{
    const Value* order = rowAt(row);
    auto nav = navForPush();
    if (!order || !nav)
        return;
    std::string orderNo = orderNoOf(*order);
    auto refund = std::make_shared<RefoundViewController>();
    refund->m_OrderNO = orderNo;
    // Removes by order number when the refund page reports back, because the rows may have shifted
    // by then.
    refund->RefoundBlock = [weak = weakSelf<S_CenterThingsIBuyVC>(), orderNo] {
        if (auto page = weak.lock())
            page->updateRefundOrder(orderNo);
    };
    nav->pushViewController(refund, true);
    // The flag is set only around the push, so this page keeps its bottom bar when shown again.
    setHidesBottomBarWhenPushed(false);
}

void S_CenterThingsIBuyVC::updateRefundOrder(const std::string& orderNo)
{
    removeOrder(orderNo);
}

void S_CenterThingsIBuyVC::logisticsOrderClick(int row)
{
    const Value* order = rowAt(row);
    auto nav = navForPush();
    if (!order || !nav)
        return;
    auto logistics = std::make_shared<LogisticsDetailVC>();
    logistics->urlStr = LookLogisticsModel::LookLogisticsModelWithDic(*order)->orderStatusUrl;
    nav->pushViewController(logistics, true);
}

void S_CenterThingsIBuyVC::successOrderClick(int row)
{
    // The returns status button only writes a log line.
    SystemLog::shared().write("returns row " + std::to_string(row));
}

// ---- re-payment ----

std::int32_t S_CenterThingsIBuyVC::sheetRowForPaymentId(const Value& paymentId)
{
    // Picks the sheet row to preselect from the order's stored payment id. An unknown id selects
    // row 0.
    switch (integerValue(stringOrEmpty(paymentId))) {
    case PayDispatcher::kAlipay:
        return 3;
    case PayDispatcher::kWeChat:
        return 1;
    case PayDispatcher::kUnionPay:
        return 2;
    default:
        return 0;
    }
}

std::string S_CenterThingsIBuyVC::paymentIdForSheetRow(std::int32_t row)
{
    switch (row) {
    case 0:
        return "105";
    case 1:
        return "16";
    case 2:
        return "97";
    case 3:
        return "14";
    default:
        // A row outside 0 to 3 gives an empty id, which leaves payment out of the request.
        return "";
    }
}

void S_CenterThingsIBuyVC::payOrderClick(int row)
{
    const Value* order = rowAt(row);
    if (!order)
        return;
    // Ignores taps while a pay sheet is on screen.
    if (m_payView && m_payView->superview())
        return;
    // The order number and a copy of the row are kept for the pay-info request and its reply.
    m_strOrderNO = orderNoOf(*order);
    m_payOrder = *order;
    if (m_payView)
        m_payView->hide();
    Rect screen = Screen::main().bounds();
    // The sheet starts with its top at the screen's height, just below the bottom edge.
    m_payView = XLOrderPayView::initWithFrame({ (screen.width - 300) / 2, screen.height, 300, 300 },
        sheetRowForPaymentId((*order)["paymentid"]));
    m_payView->setDelegate(std::dynamic_pointer_cast<XLOrderPayViewDelegate>(shared_from_this()));
    m_payView->showView(*view());
}

void S_CenterThingsIBuyVC::confirmButtonAction(std::int32_t selectedType)
{
    // One pay-info request at a time: a second "确定" while it runs does nothing.
    if (m_payInfoOutstanding)
        return;
    std::string payment = paymentIdForSheetRow(selectedType);
    sendGainPayInfoRequest(m_strOrderNO, payment);
}

void S_CenterThingsIBuyVC::sendGainPayInfoRequest(const std::string& orderNo, const std::string& payment)
{
    postHudShow();
    Value params = Value::object({ { "orderNo", orderNo } });
    if (!payment.empty())
        params.set("payment", payment);
    send(kPayInfoAction, kPayInfoTag, std::move(params));
    // Set after send because send clears the flag.
    m_payInfoOutstanding = true;
}

void S_CenterThingsIBuyVC::handlePayInfoReply(const ServerReply& reply)
{
    postHudHidden();
    // On failure, the sheet stays open so the buyer can try again.
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkText));
        return;
    }
    if (m_payView)
        m_payView->hide();
    m_dispatcher->keepMessage(reply.message());
    const Value& data = reply.data();
    // If the dispatcher handles the reply before the jump, no session fields are written and no
    // channel is started.
    if (m_dispatcher->handleBeforeJump(data, reply.message()))
        return;
    PayDispatcher::writeSessionFields(data);
    // The success page shows the receiver of the order being paid.
    auto& session = UserSqlList::shareUserSqlList();
    session.m_payReceiveName = stringOrEmpty(m_payOrder["consignee"]);
    session.m_payReceiveTel = stringOrEmpty(m_payOrder["phoneNumber"]);
    session.m_payReceiveAddr = stringOrEmpty(m_payOrder["deliveryAddress"]);
    m_dispatcher->keepPayInfo(data);
    m_dispatcher->startChannel(data);
}

void S_CenterThingsIBuyVC::jump_successed()
{
    m_dispatcher->payEnded(true);
}

void S_CenterThingsIBuyVC::jump_failed()
{
    m_dispatcher->payEnded(false);
}

void S_CenterThingsIBuyVC::payResultAction()
{
    m_dispatcher->payResultAction();
}

// ---- replies ----

void S_CenterThingsIBuyVC::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // Every reply ends the request, its pull spinner and the pay-info flag before the tag is read.
    // An expired session then skips all handlers.
    requestEnded(request);
    stopRefreshing();
    m_payInfoOutstanding = false;
    ServerReply reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        sessionExpired();
        return;
    }
    switch (request.tag) {
    case kListTag:
        handleListReply(reply);
        break;
    case kCloseTag:
        handleCloseReply(reply);
        break;
    case kUrgeTag:
        presentMessageAlert(reply.messageOr(kNetworkText));
        break;
    case kConfirmReceiptTag:
        handleConfirmReceiptReply(reply);
        break;
    case kPayInfoTag:
        handlePayInfoReply(reply);
        break;
    default:
        break;
    }
}

void S_CenterThingsIBuyVC::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Every failed request, whatever its tag, gets the same network alert, and the progress
    // indicator is hidden.
    requestEnded(request);
    stopRefreshing();
    m_payInfoOutstanding = false;
    postHudHidden();
    presentMessageAlert(kNetworkText);
}

void S_CenterThingsIBuyVC::handleListReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkText));
        return;
    }
    const Value& data = reply.data();
    size_t count = data.isArray() ? data.asArray().size() : 0;
    // A reply with more than a page of rows is dropped entirely.
    if (count > static_cast<size_t>(kPageSize))
        return;
    // Page 1 replaces the list, and later pages append to it. Rows that are not objects are
    // skipped but still count toward the page size.
    if (m_pageIndex == 1)
        m_orderArr = Value::array();
    if (data.isArray())
        for (const Value& row : data.asArray())
            if (row.isObject())
                m_orderArr.push_back(row);
    // A full page moves to the next page, so after page 1 m_pageIndex becomes 2, and the footer is
    // shown. A short page sets m_pageIndex to 0 and hides the footer.
    if (count == static_cast<size_t>(kPageSize)) {
        ++m_pageIndex;
        m_footers[m_indexSegment]->setHidden(false);
    } else {
        m_pageIndex = 0;
        m_footers[m_indexSegment]->setHidden(true);
    }
    showTableOrEmpty();
    reloadCurrent();
}

void S_CenterThingsIBuyVC::handleCloseReply(const ServerReply& reply)
{
    // The server's message is shown whatever the outcome. The row is removed by the stored order
    // number only on success.
    presentMessageAlert(reply.messageOr(kNetworkText));
    if (reply.succeeded())
        removeOrder(orderNoOf(m_actionOrder));
}

void S_CenterThingsIBuyVC::handleConfirmReceiptReply(const ServerReply& reply)
{
    presentMessageAlert(reply.messageOr(kNetworkText));
    if (!reply.succeeded())
        return;
    // The copy fills the review page after the order leaves the list. If the order was no longer
    // listed, no review page opens.
    Value order = m_actionOrder;
    if (!removeOrder(orderNoOf(order)))
        return;
    auto nav = navForPush();
    if (!nav)
        return;
    auto review = std::make_shared<EstimateViewController>();
    review->dict = Value::object({
        { "productImage", order["productImage"] },
        { "productName", order["product"] },
        { "productPrice", order["productPrice"] },
        { "id", order["productId"] },
    });
    nav->pushViewController(review, true);
}
