/*
 * Shows the address book as a table with one section per address, plus a bottom bar holding the
 * add button, and keeps the default address in step with the server. AddrListPageBase delivers
 * lists through addressesLoaded and successful replies through replySucceeded. commitEditingStyle
 * and sendSettingDefault park the id they act on in m_deletingId or m_defaultingId, and the reply
 * handler takes it back out. Both the local list and the cached default in shipping_address change
 * on replies, not when requests are sent.
 */
#include "checkout/ShippingAddrListVC.h"

#include "checkout/AddrListCell.h"
#include "checkout/DetailShippingAddrVC.h"
#include "checkout/NewOrEditShippingAddrVC.h"
#include "checkout/ShippingAddress.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

const char* const kCancelBookAction = "StoreServer/Store/CancelBook";
const char* const kSettingDefaultBookAction = "StoreServer/Store/SettingDefaultBook";

// The bottom bar: its top line and the add button (x and width scale with the screen).
constexpr double kBottomBarHeight = 50;
constexpr double kLineHeight = 0.5;
constexpr double kAddButtonX = 120;
constexpr double kAddButtonY = 10;
constexpr double kAddButtonWidth = 80;
constexpr double kAddButtonHeight = 30;
// The grey gap above each address.
constexpr double kSectionGap = 15;

// Any non-zero "isdefult" marks the default for display and for caching.
bool isDefaultOnBook(const Value& record)
{
    return intValue(record["isdefult"]) != 0;
}

}

void ShippingAddrListVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("管理收货地址");
    buildTable(kBottomBarHeight);

    Rect screen = Screen::main().bounds();
    auto bar = std::make_shared<View>(Rect { 0, screen.height - kBottomBarHeight, screen.width, kBottomBarHeight });
    bar->setBackgroundColor(theme::pageBackground);
    auto line = std::make_shared<View>(Rect { 0, 0, screen.width, kLineHeight });
    line->setBackgroundColor(Color::black());
    bar->addSubview(line);
    // Scales x and width with the screen while y and height stay fixed; for example, a factor of
    // 1.2 puts the button at x 144 with width 96.
    double factor = screenFactor();
    auto add = std::make_shared<Button>(
        Rect { kAddButtonX * factor, kAddButtonY, kAddButtonWidth * factor, kAddButtonHeight });
    add->setBackgroundColor(theme::accent);
    add->setCornerRadius(5);
    add->setTitle("添加新地址");
    add->setTitleColor(Color::white());
    add->setFont(Font::systemFont(13));
    // Holds the page weakly, so the button keeps no page alive and a tap after the page is gone
    // does nothing.
    add->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<ShippingAddrListVC>()](Control&) {
        if (auto page = weak.lock())
            page->addNewAddress();
    });
    bar->addSubview(add);
    view()->addSubview(bar);
}

int ShippingAddrListVC::numberOfSectionsInTableView(TableView&)
{
    // One section per address, with one row each, so indexPath.section indexes m_AddrListArr
    // throughout.
    return static_cast<int>(m_AddrListArr.size());
}

double ShippingAddrListVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return AddrListCell::kHeight * screenFactor();
}

std::shared_ptr<View> ShippingAddrListVC::viewForHeaderInSection(TableView& table, int)
{
    auto header = std::make_shared<View>(Rect { 0, 0, table.bounds().width, kSectionGap });
    header->setBackgroundColor(Color::white(244.0 / 255, 1));
    return header;
}

std::shared_ptr<TableViewCell> ShippingAddrListVC::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto cell = std::make_shared<AddrListCell>();
    const Value& record = m_AddrListArr[static_cast<std::size_t>(indexPath.section)];
    bool isDefault = isDefaultOnBook(record);
    cell->showRecord(record, isDefault, false);
    // Building the default's row refreshes the cached default with the server's latest copy of
    // that record.
    if (isDefault)
        shipping_address::storeDefault(record);
    return cell;
}

void ShippingAddrListVC::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto detail = std::make_shared<DetailShippingAddrVC>();
    detail->m_dictInfo = m_AddrListArr[static_cast<std::size_t>(indexPath.section)];
    nav->pushViewController(detail, true);
}

void ShippingAddrListVC::addNewAddress()
{
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto editor = std::make_shared<NewOrEditShippingAddrVC>();
    editor->m_nType = 0;
    nav->pushViewController(editor, true);
}

void ShippingAddrListVC::commitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath& indexPath)
{
    if (style != TableViewCellEditingStyle::Delete)
        return;
    const Value& record = m_AddrListArr[static_cast<std::size_t>(indexPath.section)];
    m_deletingId = shipping_address::idOf(record);
    m_deletingDefault = isDefaultOnBook(record);
    auto& session = UserSqlList::shareUserSqlList();
    // The order's chosen address is forgotten as soon as its delete is sent. An empty id is
    // skipped, so a record without an id clears nothing.
    if (!m_deletingId.empty() && session.m_consignee_id == m_deletingId)
        session.m_consignee_id.clear();
    sendAddressRequest(kCancelBookAction, kCancelBookTag, Value::object({ { "consignee_id", m_deletingId } }));
}

void ShippingAddrListVC::sendSettingDefault(const std::string& consigneeId)
{
    m_defaultingId = consigneeId;
    sendAddressRequest(kSettingDefaultBookAction, kSettingDefaultBookTag,
        Value::object({ { "consignee_id", consigneeId } }));
}

void ShippingAddrListVC::addressesLoaded(const Value& list)
{
    m_AddrListArr = list;
    if (list.size() == 0)
        shipping_address::removeDefault();
    m_tableView->reloadData();
    // A book of exactly one address that is not marked "1" has that address made the default; the
    // order's chosen id is cleared first.
    if (list.size() == 1 && intValue(list[0]["isdefult"]) != 1) {
        UserSqlList::shareUserSqlList().m_consignee_id.clear();
        sendSettingDefault(shipping_address::idOf(list[0]));
    }
}

void ShippingAddrListVC::replySucceeded(std::int64_t tag, const Value&)
{
    if (tag == kCancelBookTag) {
        // std::exchange hands over the parked id and empties it for the next delete, and every
        // record with that id is dropped. For example, deleting the default A from [A, B, C]
        // leaves [B, C], clears the cache if it held A, and asks to make B the default.
        std::string deleted = std::exchange(m_deletingId, {});
        Value remaining = Value::array();
        for (const auto& record : m_AddrListArr.asArray())
            if (shipping_address::idOf(record) != deleted)
                remaining.push_back(record);
        m_AddrListArr = remaining;
        shipping_address::addressDeleted(deleted);
        m_tableView->reloadData();
        if (m_AddrListArr.size() == 0)
            shipping_address::removeDefault();
        else if (m_deletingDefault)
            sendSettingDefault(shipping_address::idOf(m_AddrListArr[0]));
        return;
    }
    if (tag == kSettingDefaultBookTag) {
        std::string id = std::exchange(m_defaultingId, {});
        // The record with the parked id is marked "1" and cached; the other records' flags are
        // left untouched.
        for (std::size_t i = 0; i < m_AddrListArr.size(); ++i) {
            Value& record = m_AddrListArr[i];
            if (shipping_address::idOf(record) == id) {
                record.set("isdefult", "1");
                shipping_address::storeDefault(record);
            }
        }
        m_tableView->reloadData();
    }
}
