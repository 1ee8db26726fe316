/*
 * Shows one shipping-address record in two table sections: five read-only rows built from
 * m_dictInfo (receiver, phone, postcode, region, street) and one "删除收货地址" row. The title-bar "修改"
 * pushes the editor with this record and this page as its delegate, and the editor hands the
 * changed record back through ModityReceiveAddr, which redraws the table. Delete and "set as
 * default" each send one request carrying the record's consignee_id. netRequestFinished tells the
 * two apart by tag, and on an accepted reply the page pops itself. A failed request only shows the
 * poor-network text.
 */
#include "checkout/DetailShippingAddrVC.h"

#include "checkout/CheckoutViews.h"
#include "checkout/NewOrEditShippingAddrVC.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

using namespace platform;

namespace {

const char* const kCancelBookAction = "StoreServer/Store/CancelBook";
const char* const kSettingDefaultBookAction = "StoreServer/Store/SettingDefaultBook";

// Rows and their contents are drawn for a 320-point-wide screen and scaled to it.
constexpr double kRowHeight = 43;
// Only row 4 of section 0, the multi-line street, uses this height; every other row uses
// kRowHeight.
constexpr double kStreetRowHeight = 90;
const Rect kRowTextFrame { 12, 14, 296, 17 };
const Rect kStreetFrame { 12, 14, 296, 62 };
// The bottom bar and its button; the button's x and width scale with the screen.
constexpr double kBottomBarHeight = 50;
constexpr double kBarButtonY = 10;
constexpr double kBarButtonHeight = 30;
constexpr double kDefaultButtonX = 100;
constexpr double kDefaultButtonWidth = 120;

// Builds a fresh cell on each call, with no reuse. The top divider's width is divided by
// screenFactor because cellForRowAtIndexPath scales every content subview afterwards, so the line
// ends up as wide as the screen.
std::shared_ptr<TableViewCell> whiteCell()
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "DetailCell");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::white());
    double width = Screen::main().bounds().width / screenFactor();
    cell->contentView()->addSubview(checkout::makeLine({ 0, 0, width, 0.5 }, Color::lightGray()));
    return cell;
}

}

void DetailShippingAddrVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("收货地址");
    // The handler holds the page weakly, so it does nothing once the page is gone and the button
    // does not keep the page alive.
    checkout::addTitleBarButton(*this, "修改", 270, 36, [weak = weakSelf<DetailShippingAddrVC>()] {
        if (auto page = weak.lock())
            page->editAddress();
    });

    Rect screen = Screen::main().bounds();
    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    content->setBackgroundColor(theme::pageBackground);
    view()->addSubview(content);
    // The table stops kBottomBarHeight short of the content area's bottom so the bar does not
    // cover its last rows.
    m_tableView
        = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - kTopAreaHeight - kBottomBarHeight });
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setAutomaticallyAdjustsInsets(false);
    // shared_from_this requires that the page is already owned by a shared_ptr when viewDidLoad
    // runs.
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    content->addSubview(m_tableView);

    // The bar is placed in the page's own view, not in content, so its y is measured from the top
    // of the screen.
    auto bar = std::make_shared<View>(Rect { 0, screen.height - kBottomBarHeight, screen.width, kBottomBarHeight });
    bar->setBackgroundColor(theme::pageBackground);
    bar->addSubview(checkout::makeLine({ 0, 0, screen.width, 0.5 }, Color::black()));
    double factor = screenFactor();
    // Only x and width scale with the screen; y and height stay fixed. For example, a factor of
    // 1.2 gives x 120 and width 144.
    auto setDefaultButton = std::make_shared<Button>(
        Rect { kDefaultButtonX * factor, kBarButtonY, kDefaultButtonWidth * factor, kBarButtonHeight });
    setDefaultButton->setBackgroundColor(theme::accent);
    setDefaultButton->setCornerRadius(5);
    setDefaultButton->setTitle("设成默认收货地址");
    setDefaultButton->setTitleColor(Color::white());
    setDefaultButton->setFont(Font::systemFont(13));
    setDefaultButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<DetailShippingAddrVC>()](Control&) {
        if (auto page = weak.lock())
            page->setDefault();
    });
    bar->addSubview(setDefaultButton);
    view()->addSubview(bar);
}

double DetailShippingAddrVC::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The street row is 90 and every other row is 43, both multiplied by screenFactor to match the
    // scaled cell contents.
    return (indexPath.section == 0 && indexPath.row == 4 ? kStreetRowHeight : kRowHeight) * screenFactor();
}

std::shared_ptr<TableViewCell> DetailShippingAddrVC::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto cell = whiteCell();
    auto content = cell->contentView();
    // The tap recognizer covers the whole delete cell, so a touch anywhere on the row deletes at
    // once, with no confirmation.
    if (indexPath.section == 1) {
        content->addSubview(checkout::makeLabel(kRowTextFrame, "删除收货地址", 16, theme::accent));
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->onAction = [weak = weakSelf<DetailShippingAddrVC>()](GestureRecognizer&) {
            if (auto page = weak.lock())
                page->deleteAddress();
        };
        cell->addGestureRecognizer(tap);
    } else if (indexPath.row < 3) {
        // Rows 0 to 2 map in order to these keys; all three share one placeholder.
        const char* keys[] = { "receiveUserName", "receiveUserTel", "deliveryZip" };
        auto field = std::make_shared<TextField>(kRowTextFrame);
        field->setFont(Font::systemFont(16));
        field->setPlaceholder("请输入用户名");
        field->setText(stringOrEmpty(m_dictInfo[keys[indexPath.row]]));
        // The fields are display-only; changes go through the "修改" editor.
        field->setEnabled(false);
        content->addSubview(field);
    } else if (indexPath.row == 3) {
        content->addSubview(
            checkout::makeLabel(kRowTextFrame, shipping_address::regionOf(m_dictInfo), 16, Color::black()));
    } else {
        auto street = std::make_shared<TextView>(kStreetFrame);
        street->setFont(Font::systemFont(15));
        street->setBackgroundColor(Color::clear());
        street->setEditable(false);
        street->setText(stringOrEmpty(m_dictInfo["deliveryAddress"]));
        content->addSubview(street);
    }
    // Scaling runs after every subview has been added, so the design-size frames above all become
    // screen-size frames.
    scaleSubviewsForScreen(*content);
    return cell;
}

// The editor calls this through ShippingAddrDelegate. The reload is skipped when the table does
// not exist yet, and viewDidLoad then builds it from the new record.
void DetailShippingAddrVC::ModityReceiveAddr(const Value& record)
{
    m_dictInfo = record;
    if (m_tableView)
        m_tableView->reloadData();
}

void DetailShippingAddrVC::editAddress()
{
    // When the page is not on top of a navigation stack, the tap does nothing.
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto editor = std::make_shared<NewOrEditShippingAddrVC>();
    editor->m_nType = 1;
    editor->m_dictInfo = m_dictInfo;
    editor->delegate = std::dynamic_pointer_cast<ShippingAddrDelegate>(shared_from_this());
    nav->pushViewController(editor, true);
}

void DetailShippingAddrVC::sendRequest(const char* action, std::int64_t tag)
{
    // The session token is merged into the parameters, so both requests identify the user as well
    // as the address.
    Value params = withSessionToken(Value::object({
        { "consignee_id", shipping_address::idOf(m_dictInfo) },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(action, params), tag);
}

// The session's chosen consignee is cleared before the request is sent, so it stays cleared even
// when the server refuses. An empty id never matches.
void DetailShippingAddrVC::deleteAddress()
{
    auto& session = UserSqlList::shareUserSqlList();
    std::string id = shipping_address::idOf(m_dictInfo);
    if (!id.empty() && session.m_consignee_id == id)
        session.m_consignee_id.clear();
    sendRequest(kCancelBookAction, kCancelBookTag);
}

void DetailShippingAddrVC::setDefault()
{
    sendRequest(kSettingDefaultBookAction, kSettingDefaultBookTag);
}

// Replies that acceptedReply rejects end here, and the page stays. Both request kinds pop the
// page; only a delete reports the removed id.
void DetailShippingAddrVC::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto accepted = acceptedReply(request, text, kNetworkPoorTextAlt);
    if (!accepted)
        return;
    if (request.tag == kCancelBookTag)
        shipping_address::addressDeleted(shipping_address::idOf(m_dictInfo));
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

// Handles both request tags alike, showing the same poor-network text.
void DetailShippingAddrVC::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestFailedWithText(request, kNetworkPoorTextAlt);
}
