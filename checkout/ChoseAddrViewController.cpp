/*
 * The address choice list shown from the confirm-order page. It shares its state with that page
 * through the UserSqlList singleton: the constructor raises m_is_use_default, the chosen row is
 * marked by matching m_consignee_id, and drawing the default row stores it as the cached default.
 * A tap hands the record's id to the weak delegate and pops the page. An empty GainBook list
 * removes the cached default.
 */
#include "checkout/ChoseAddrViewController.h"

#include "checkout/AddrListCell.h"
#include "checkout/CheckoutViews.h"
#include "checkout/ShippingAddrListVC.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tap.h"

using namespace platform;

ChoseAddrViewController::ChoseAddrViewController()
{
    // Once this is set, the confirm page's updateDefualtAddr runs in full the next time that page
    // appears.
    UserSqlList::shareUserSqlList().m_is_use_default = true;
}

void ChoseAddrViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("选择收货地址");
    // No bar sits below the list, so the table fills the content area.
    buildTable(0);
    if (auto manage = checkout::addTitleBarButton(*this, "管理", 270, 36))
        onTap(*manage, this, &ChoseAddrViewController::manageAddresses);
}

void ChoseAddrViewController::manageAddresses()
{
    // Nothing is pushed when no navigation controller comes back.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(std::make_shared<ShippingAddrListVC>(), true);
}

int ChoseAddrViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(m_AddrListArr.size());
}

double ChoseAddrViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // 85 design points, scaled; on a factor of 1.5 a row is 127.5 high.
    return AddrListCell::kHeight * screenFactor();
}

std::shared_ptr<TableViewCell> ChoseAddrViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Every row is a new cell; nothing is dequeued.
    auto cell = std::make_shared<AddrListCell>();
    const Value& record = m_AddrListArr[static_cast<std::size_t>(indexPath.row)];
    // Only "1" marks the default here.
    bool isDefault = stringOrEmpty(record["isdefult"]) == "1";
    std::string chosenId = UserSqlList::shareUserSqlList().m_consignee_id;
    // With no stored consignee id, no row is marked as chosen.
    cell->showRecord(record, isDefault, !chosenId.empty() && shipping_address::idOf(record) == chosenId);
    if (isDefault)
        shipping_address::storeDefault(record);
    return cell;
}

void ChoseAddrViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    std::string id = shipping_address::idOf(m_AddrListArr[static_cast<std::size_t>(indexPath.row)]);
    // If the delegate is gone, the id is dropped, but the page still pops.
    if (auto listener = delegate.lock())
        listener->choseReceiveAddr(id);
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

void ChoseAddrViewController::addressesLoaded(const Value& list)
{
    m_AddrListArr = list;
    // An empty book removes the cached default, so the confirm page finds none when it appears
    // again and enters its no-address state.
    if (list.size() == 0)
        shipping_address::removeDefault();
    m_tableView->reloadData();
}
