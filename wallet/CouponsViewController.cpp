/*
 * Shows coupon cards from one unpaged request sent in viewDidLoad. The reply's Data array is
 * appended to dataArray and the table reloaded, and showListOrEmpty then picks between the table
 * and the empty-text view. Each card is filled from one coupon's fields, with its dates passed
 * through backYMDStrWithDateStr. In picker mode a tap hands the coupon to the weak delegate and
 * pops. m_isAccordingToProducts and m_strProductsId must be set before viewDidLoad, because they
 * fix the action and fields of the only request.
 */
#include "wallet/CouponsViewController.h"

#include "core/UIHelpers.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/readings.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "wallet/CardCell.h"
#include "wallet/EmptyListView.h"

using namespace platform;

namespace {

constexpr const char* kTitle = "优惠券管理";
constexpr const char* kEmptyText = "您暂时还没有可用的优惠券！";
constexpr const char* kCellIdentifier = "cell";
constexpr double kRowHeight = 85;
constexpr double kEmptyTextY = 160;

}

void CouponsViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName(kTitle);
    // Replies append to dataArray, so the list has to start empty here.
    dataArray.clear();

    const Rect screen = Screen::main().bounds();
    // The table and the empty view share this area below the top bar. showListOrEmpty keeps
    // exactly one of them visible after a successful reply.
    const Rect listArea { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight };
    detailTable = std::make_shared<TableView>(listArea, TableViewStyle::Plain);
    detailTable->setBackgroundColor(Color::clear());
    detailTable->setSeparatorColor(Color::clear());
    detailTable->setDataSource(weakSelf<CouponsViewController>());
    detailTable->setDelegate(weakSelf<CouponsViewController>());
    view()->addSubview(detailTable);

    noDataView = makeEmptyListView(listArea, kEmptyText, kEmptyTextY);
    view()->addSubview(noDataView);

    // The login name, page index and page size are all ignored by sendRechargeRecords.
    sendRechargeRecords("", 0, 0);
}

void CouponsViewController::sendRechargeRecords(const std::string&, int, int)
{
    // Any earlier request is cancelled first, so only one reply can arrive for kCouponsTag.
    clearRequest();
    auto fields = withSessionToken();
    // The products field is sent only in picker mode. List mode sends only the session fields.
    if (m_isAccordingToProducts)
        fields.set("products", m_strProductsId);
    const char* action = m_isAccordingToProducts ? kProductCouponsAction : kMyCouponsAction;
    startRequest(NetWebServiceRequest::requestActionURL(action, fields), kCouponsTag);
}

void CouponsViewController::clearRequest()
{
    cancelRequest();
}

std::string CouponsViewController::backYMDStrWithDateStr(const std::string& text)
{
    // Text without a dash, such as "20160131", is returned as it is.
    if (text.find('-') == std::string::npos)
        return text;
    // Parsing and formatting both use GMT, so the day cannot shift. "2016-01-31" becomes
    // "2016/01/31"; text that fails to parse is returned unchanged.
    auto date = DateFormat::parse(text, "yyyy-MM-dd", TimeZone::gmt());
    if (!date)
        return text;
    return DateFormat::format(*date, "yyyy/MM/dd", TimeZone::gmt());
}

// ---- table ----

double CouponsViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight * screenFactor();
}

std::shared_ptr<TableViewCell> CouponsViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A dequeued cell of another type casts to null, and a fresh CardCell is built.
    auto cell = std::dynamic_pointer_cast<CardCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<CardCell>(TableViewCellStyle::Default, kCellIdentifier);
    // The "立即使用" title shows only in picker mode, and it is set before the bounds check below, so
    // even an out-of-range row gets it right.
    cell->titleLab->setHidden(!m_isAccordingToProducts);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dataArray.size())
        return cell;
    const Value& coupon = dataArray[row];
    cell->cardNumber->setText(stringOrEmpty(coupon["couponTitle"]));
    cell->setAmount(stringOrEmpty(coupon["amount"]));
    // A coupon from "2016-01-01" to "2016-01-31" reads "有效期：2016/01/01-2016/01/31".
    cell->cardDate->setText("有效期：" + backYMDStrWithDateStr(stringOrEmpty(coupon["beginTime"])) + "-"
        + backYMDStrWithDateStr(stringOrEmpty(coupon["endTime"])));
    cell->lab->setText(stringOrEmpty(coupon["Description"]));
    return cell;
}

void CouponsViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (!m_isAccordingToProducts)
        return;
    auto listener = delegate.lock();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // With the delegate gone, or the row past the list, the tap does nothing and the page stays.
    if (!listener || row >= dataArray.size())
        return;
    const Value& coupon = dataArray[row];
    listener->selectedCoupons(stringOrEmpty(coupon["couponCode"]), stringOrEmpty(coupon["couponTitle"]),
        stringOrEmpty(coupon["amount"]));
    // The delegate is told before the pop, so it has the coupon before the previous page
    // reappears.
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

// ---- replies ----

void CouponsViewController::showListOrEmpty()
{
    const bool empty = dataArray.empty();
    noDataView->setHidden(!empty);
    detailTable->setHidden(empty);
}

void CouponsViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto reply = endedReply(request, text);
    // An expired session is left to endedReply's own handling; the views are not touched.
    if (reply.sessionExpired())
        return;
    // Refusals are not shown; the views stay as they are.
    if (!reply.succeeded() || request.tag != kCouponsTag)
        return;
    // If Data is not an array, dataArray is unchanged. When it is still empty, showListOrEmpty
    // shows the empty text.
    if (reply.data().isArray()) {
        const auto& list = reply.data().asArray();
        dataArray.insert(dataArray.end(), list.begin(), list.end());
        detailTable->reloadData();
    }
    showListOrEmpty();
}

void CouponsViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Holds the request alive while requestEnded may release the page's last reference to it.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    postHudHidden();
    // showListOrEmpty is not called, so after a failure neither view changes.
    presentMessageAlert(kNetworkPoorTextAlt);
}
