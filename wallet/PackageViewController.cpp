/*
 * Shows the owner's gift packages as cards in a table with pull-to-refresh at the top and
 * pull-for-more at the bottom, swapping in an empty view when nothing is held. Each request
 * cancels the one before it and records the page it asks for; a reply for page 1 replaces the
 * list, and a reply for any later page appends to it. The last pull control is kept weakly so that
 * every reply or failure can stop its spinner. The title-bar button opens a web preview of the
 * first package's detail address, or of the address from the last reply.
 */
#include "wallet/PackageViewController.h"

#include "core/PreviewViewController.h"
#include "core/UIHelpers.h"
#include "core/WebAddress.h"
#include "platform/foundation/readings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "wallet/EmptyListView.h"

#include <array>

using namespace platform;

namespace {

constexpr const char* kTitle = "我的礼包";
constexpr const char* kEmptyText = "您暂时还没有礼包！";
constexpr const char* kAllShownText = "已显示所有数据";
constexpr const char* kCellIdentifier = "cell";
constexpr double kRowHeight = 80;
constexpr double kEmptyTextY = 160;
constexpr double kButtonX = 270;
constexpr double kButtonSide = 44;
// A 12-point inset on every side of the 44-point button leaves a 20-point image.
constexpr double kButtonInset = 12;

struct Kind {
    const char* picture;
    const char* word;
};
// By "typeid": 1 data traffic, 2 phone credit, 3 red packet.
constexpr std::array<Kind, 3> kKinds { {
    { "liuliang.png", "流量" },
    { "huafei.png", "话费" },
    { "hongbao.png", "红包" },
} };

std::shared_ptr<Label> makeLabel(const Rect& frame, double fontSize, const char* colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(colorFromHexString(colour));
    label->setBackgroundColor(Color::clear());
    return label;
}

}

PackageCell::PackageCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = contentView();
    content->setBackgroundColor(Color::clear());

    // The card is laid out on a 320-point base; every subview is scaled together at the end of the
    // constructor.
    bgImageView = std::make_shared<ImageView>(Rect { 10, 10, 300, 70 });
    bgImageView->setBackgroundColor(Color::clear());
    bgImageView->setUserInteractionEnabled(true);
    content->addSubview(bgImageView);
    packageCategory = makeLabel({ 10, 10, 76, 70 }, 22, "ffffff");
    packageCategory->setTextAlignment(TextAlignment::Center);
    packageCategory->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(packageCategory);
    activityName = makeLabel({ 106, 30, 100, 15 }, 14, "666666");
    content->addSubview(activityName);
    cardPrice = makeLabel({ 206, 30, 96, 15 }, 14, "666666");
    cardPrice->setTextAlignment(TextAlignment::Right);
    cardPrice->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(cardPrice);
    cardDate = makeLabel({ 106, 53, 120, 13 }, 12, "b9b9b9");
    // The validity line is wider than its place on the narrow screen: it shrinks before it is cut.
    cardDate->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(cardDate);
    lab = makeLabel({ 226, 53, 76, 13 }, 12, "b9b9b9");
    lab->setTextAlignment(TextAlignment::Right);
    content->addSubview(lab);

    scaleSubviewsForScreen(*content);
}

void PackageCell::setKind(int typeId)
{
    // A reused card must not keep the picture and word of the package it showed before.
    if (typeId < 1 || typeId > static_cast<int>(kKinds.size())) {
        bgImageView->setImage(nullptr);
        packageCategory->setText("");
        return;
    }
    // typeid 1 to 3 maps to index 0 to 2; for example, 2 shows huafei.png and "话费".
    const auto& kind = kKinds[static_cast<std::size_t>(typeId - 1)];
    bgImageView->setImage(Image::named(kind.picture));
    packageCategory->setText(kind.word);
}

PackageViewController::~PackageViewController()
{
    // The header and footer exist only after viewDidLoad, so each is freed only if it was created.
    if (header)
        header->free();
    if (footer)
        footer->free();
}

void PackageViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName(kTitle);
    const double factor = screenFactor();

    // Only the button's x is scaled; its 44-point size stays the same on every screen.
    m_explanationButton = std::make_shared<Button>(Rect { kButtonX * factor, 0, kButtonSide, kButtonSide });
    m_explanationButton->setBackgroundColor(Color::clear());
    m_explanationButton->setImage(Image::named("说明.png"));
    m_explanationButton->setImageEdgeInsets({ kButtonInset, kButtonInset, kButtonInset, kButtonInset });
    m_explanationButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<PackageViewController>()](Control&) {
        if (auto page = weak.lock())
            page->buttonDown();
    });
    titleBar()->addSubview(m_explanationButton);

    const Rect screen = Screen::main().bounds();
    const Rect listArea { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight };
    detailTable = std::make_shared<TableView>(listArea, TableViewStyle::Plain);
    detailTable->setBackgroundColor(Color::clear());
    detailTable->setSeparatorColor(Color::clear());
    // The table gets weak references as its data source and delegate, so it does not keep the page
    // alive.
    detailTable->setDataSource(weakSelf<PackageViewController>());
    detailTable->setDelegate(weakSelf<PackageViewController>());
    view()->addSubview(detailTable);
    header = RefreshHeaderView::header();
    header->setScrollView(detailTable);
    header->setDelegate(weakSelf<PackageViewController>());
    footer = RefreshFooterView::footer();
    footer->setScrollView(detailTable);
    footer->setDelegate(weakSelf<PackageViewController>());

    // The empty view covers exactly the table's area; only its text height is scaled.
    noDataView = makeEmptyListView(listArea, kEmptyText, kEmptyTextY * factor);
    view()->addSubview(noDataView);

    // The first page is requested as soon as the view loads.
    sendRechargeRecords("", 1, kPageSize);
}

// ---- requests and pulls ----

void PackageViewController::sendRechargeRecords(const std::string&, int pageIndex, int)
{
    // Only one request is in flight: the previous one is cancelled, and the page number is kept so
    // the reply knows whether to replace or append.
    clearRequest();
    m_requestedPage = pageIndex;
    // The request carries only the session token, type "2" and the page number.
    auto fields = withSessionToken(Value::object({
        { "type", "2" },
        { "page", std::to_string(pageIndex) },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kPackagesAction, fields), kPackagesTag);
}

void PackageViewController::clearRequest()
{
    cancelRequest();
}

void PackageViewController::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // A pull that replaces another one ends the earlier control: its request is cancelled.
    if (auto earlier = refreshBaseView.lock(); earlier && earlier.get() != &control)
        earlier->endRefreshing();
    // The control is stored weakly, so a reply can stop its spinner without keeping the control
    // alive.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    if (&control == header.get()) {
        sendRechargeRecords("", 1, kPageSize);
        return;
    }
    // The next page number follows from the rows held: exactly 2 × kPageSize rows ask for page 3,
    // while any count that is not a multiple means the last page came back short and the list is
    // complete.
    const auto held = dataArray.size();
    if (held % kPageSize != 0) {
        endRefreshing();
        presentMessageAlert(kAllShownText);
        return;
    }
    sendRechargeRecords("", static_cast<int>(held / kPageSize) + 1, kPageSize);
}

void PackageViewController::endRefreshing()
{
    // The weak reference is cleared afterwards, so a later reply does not end the same control
    // again.
    if (auto control = refreshBaseView.lock())
        control->endRefreshing();
    refreshBaseView.reset();
}

void PackageViewController::buttonDown()
{
    // The first package's detailUrl takes priority; with no packages, the DetailUrl saved from the
    // last reply is used.
    std::string address = dataArray.empty() ? m_strURL : stringOrEmpty(dataArray.front()["detailUrl"]);
    // No page opens before a usable address is known.
    if (!isWebAddress(address))
        return;
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto preview = std::make_shared<PreviewViewController>();
    preview->discountUrl = address;
    nav->pushViewController(preview, true);
}

// ---- table ----

double PackageViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight * screenFactor();
}

std::shared_ptr<TableViewCell> PackageViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<PackageCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<PackageCell>(TableViewCellStyle::Default, kCellIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dataArray.size())
        return cell;
    const Value& package = dataArray[row];
    // typeid arrives as text and is converted; any value outside 1 to 3 clears the picture and the
    // word.
    cell->setKind(intValue(stringOrEmpty(package["typeid"])));
    cell->activityName->setText(stringOrEmpty(package["activity"]));
    cell->cardPrice->setText(stringOrEmpty(package["amountInfo"]));
    cell->cardDate->setText("获取时间：" + stringOrEmpty(package["activitytime"]));
    cell->lab->setText(stringOrEmpty(package["arrivaltime"]));
    return cell;
}

// ---- replies ----

void PackageViewController::showListOrEmpty()
{
    const bool empty = dataArray.empty();
    // Exactly one of the two views is visible: the empty view when no rows are held, and the table
    // otherwise.
    noDataView->setHidden(!empty);
    detailTable->setHidden(empty);
}

void PackageViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // The spinner stops first, so it also ends on an expired session or a refused reply.
    endRefreshing();
    auto reply = endedReply(request, text);
    if (reply.sessionExpired())
        return;
    // Refusals are not shown.
    if (!reply.succeeded() || request.tag != kPackagesTag)
        return;
    if (reply.data().isArray()) {
        const auto& list = reply.data().asArray();
        // A page-1 reply replaces the list; a reply for any later page is appended.
        if (m_requestedPage == 1)
            dataArray.assign(list.begin(), list.end());
        else
            dataArray.insert(dataArray.end(), list.begin(), list.end());
        detailTable->reloadData();
    }
    // DetailUrl is read from the reply root on every accepted reply, even one whose data is not an
    // array.
    m_strURL = stringOrEmpty(reply.root["DetailUrl"]);
    showListOrEmpty();
}

void PackageViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // A strong reference that keeps the request alive for the rest of this call, whatever
    // requestEnded releases.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    postHudHidden();
    endRefreshing();
    presentMessageAlert(kNetworkPoorTextAlt);
}
