/*
 * Builds the Mine page's content: a grouped table whose header shows the store's logo, its name
 * and two order buttons, and whose rows hold the function tiles. create makes the object and then
 * calls build, which needs an existing shared pointer for shared_from_this. The table's data
 * source and delegate, the tiles' delegate and every tap hold the view weakly. Taps end in the
 * parent controller, either calling one of its methods or pushing a page onto its navigation
 * controller. Without a parent, nothing happens.
 */
#include "core/xMineView.h"

#include "checkout/ShippingAddrListVC.h"
#include "core/CenterLongBtn.h"
#include "core/MyShop_1_ViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "orders/S_CenterThingsIBuyVC.h"
#include "platform/foundation/readings.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "sales/SellerMySellersVC.h"
#include "wallet/WelfareViewController.h"

#include <cmath>

using namespace platform;

namespace {

// In the 320-point design; "scaled" lengths are multiplied by the screen factor when built.
constexpr double kTableBottom = 50;
constexpr double kSectionHeaderHeight = 0.01;
constexpr double kRowHeight = 110;
constexpr double kHeaderHeight = 182;
constexpr const char* kHeaderPicture = "mine_header.png";
constexpr double kAvatarSide = 54, kAvatarTop = 35;
constexpr double kNameGap = 3, kNameHeight = 21, kNameFont = 14;
constexpr double kOrderButtonWidth = 130, kOrderButtonHeight = 36, kOrderButtonGap = 18, kOrderButtonTop = 132;
constexpr double kOrderButtonFont = 14;
constexpr EdgeInsets kOrderTitleInsets { 0, 150, 0, 10 };
constexpr const char* kPlaceholder = "icon.png";

struct OrderButton {
    int tag;
    const char* title;
    const char* icon;
};
// The tag of each button is what btnPurchaseOrSellAction receives to choose the page.
constexpr OrderButton kOrderButtons[] = {
    { xMineView::kBoughtButtonTag, "我买的东西", "mine_bought.png" },
    { xMineView::kSoldButtonTag, "我卖的东西", "shop" },
};

// Tiles of a row.
constexpr double kTileX = 8, kTileStep = 104, kTileY = 10, kTileWidth = 96, kTileHeight = 99;

}

std::shared_ptr<xMineView> xMineView::create(const Rect& frame)
{
    // build runs only once the shared pointer exists, because it calls shared_from_this, which
    // cannot work inside a constructor.
    std::shared_ptr<xMineView> page(new xMineView(frame));
    page->build();
    return page;
}

xMineView::xMineView(const Rect& frame)
    : View(frame)
{
}

void xMineView::initData()
{
    // The two lists are parallel: entry i of each names and pictures tile i, and the cases of
    // goFunctionByIndex follow the same order.
    mArrFunName = { "客户管理", "收货地址", "绑定银行卡", "我的福利", "我的Kelva币", "销售统计" };
    mArrFunIcons = { "客户管理.png", "Oval 13 + Oval 12.png", "我的银行卡.png", "Rectangle 23 + ￥.png", "Group.png", "销售统计.png" };
}

void xMineView::build()
{
    setBackgroundColor(Color::clear());
    initData();
    auto self = std::static_pointer_cast<xMineView>(shared_from_this());

    // The table is as wide as the screen and stops kTableBottom points above the view's bottom
    // edge.
    myTable = std::make_shared<TableView>(Rect { 0, 0, Screen::main().bounds().width, frame().height - kTableBottom },
        TableViewStyle::Grouped);
    myTable->setBackgroundColor(Color::clear());
    myTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    myTable->setShowsVerticalScrollIndicator(true);
    myTable->setSectionFooterHeight(0);
    myTable->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    myTable->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    myTable->setTableHeaderView(createTableViewHeader());
    addSubview(myTable);
    myTable->reloadData();
}

std::shared_ptr<ImageView> xMineView::createTableViewHeader()
{
    double s = screenFactor();
    double width = Screen::main().bounds().width;
    // The avatar tap and the button actions capture this weakly, so these views do not keep the
    // page alive.
    auto weak = std::weak_ptr<xMineView>(std::static_pointer_cast<xMineView>(shared_from_this()));

    _bgView = std::make_shared<ImageView>(Rect { 0, 0, width, kHeaderHeight * s });
    _bgView->setUserInteractionEnabled(true);

    bgImageView = std::make_shared<ImageView>(_bgView->frame());
    bgImageView->setUserInteractionEnabled(true);
    bgImageView->setImage(Image::named(kHeaderPicture));
    _bgView->addSubview(bgImageView);

    double side = kAvatarSide * s;
    // The avatar is centred across the width and made round by a corner radius of half its side.
    _userIcon = std::make_shared<ImageView>(Rect { (width - side) / 2, kAvatarTop * s, side, side });
    _userIcon->setUserInteractionEnabled(true);
    _userIcon->setBackgroundColor(Color::white());
    _userIcon->setClipsToBounds(true);
    _userIcon->setCornerRadius(side / 2);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapShopAvaterAction();
    };
    _userIcon->addGestureRecognizer(tap);
    _bgView->addSubview(_userIcon);

    _userName = std::make_shared<Label>(Rect { 0, _userIcon->frame().maxY() + kNameGap, width, kNameHeight });
    _userName->setFont(Font::systemFont(kNameFont));
    _userName->setTextColor(theme::textOnAccent);
    _userName->setTextAlignment(TextAlignment::Center);
    _userName->setBackgroundColor(Color::clear());
    _bgView->addSubview(_userName);
    // Called only after _userIcon and _userName exist, since it fills both.
    mineViewWillAppear();

    double buttonWidth = kOrderButtonWidth * s;
    double buttonHeight = kOrderButtonHeight * s;
    double gap = kOrderButtonGap * s;
    // Centres the pair with one gap between them. With a factor of 1 and a width of 320, x starts
    // at (320 - 260 - 18) / 2 = 21, and the second button starts at 21 + 130 + 18 = 169.
    double x = (width - 2 * buttonWidth - gap) / 2;
    for (const auto& spec : kOrderButtons) {
        auto button = std::make_shared<CenterLongBtn>(Rect { x, kOrderButtonTop * s, buttonWidth, buttonHeight });
        button->setTag(spec.tag);
        button->setBorderColor(Color::white());
        button->setBorderWidth(0.5);
        button->setCornerRadius(buttonHeight / 2);
        button->setTitle(spec.title);
        button->setFont(Font::systemFont(kOrderButtonFont));
        button->setTitleEdgeInsets(kOrderTitleInsets);
        button->setImage(Image::named(spec.icon));
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock())
                self->btnPurchaseOrSellAction(sender.tag());
        });
        _bgView->addSubview(button);
        x += buttonWidth + gap;
    }
    return _bgView;
}

void xMineView::mineViewWillAppear()
{
    const auto& store = UserSqlList::shareUserSqlList();
    // The store values are read on each call, so calling this again refreshes the header, and
    // missing values are taken as empty text.
    ImageCache::shared().setImage(_userIcon, stringOrEmpty(store.m_storeLogo), Image::named(kPlaceholder));
    _userName->setText(stringOrEmpty(store.m_storeName));
}

void xMineView::tapShopAvaterAction()
{
    if (auto parent = m_parentController.lock())
        parent->editMyStore();
}

void xMineView::push(std::shared_ptr<ViewController> page)
{
    auto parent = m_parentController.lock();
    // Without a live parent, or when the parent has no navigation controller, the page is dropped
    // without being pushed.
    if (!parent)
        return;
    if (auto nav = parent->navigationController())
        nav->pushViewController(std::move(page), true);
}

void xMineView::btnPurchaseOrSellAction(int tag)
{
    // Every tag other than kBoughtButtonTag opens the seller list.
    if (tag == kBoughtButtonTag)
        push(std::make_shared<S_CenterThingsIBuyVC>());
    else
        push(std::make_shared<SellerMySellersVC>());
}

void xMineView::goFunctionByIndex(int index)
{
    auto parent = m_parentController.lock();
    if (!parent)
        return;
    // Indexes follow the order of mArrFunName, and anything outside 0 to 5 does nothing.
    switch (index) {
    case 0:
        parent->onEnterClient();
        break;
    case 1:
        push(std::make_shared<ShippingAddrListVC>());
        break;
    case 2:
        parent->bingBankCard();
        break;
    case 3:
        push(std::make_shared<WelfareViewController>());
        break;
    case 4:
        parent->toZorb();
        break;
    case 5:
        parent->onEnterSell();
        break;
    default:
        break;
    }
}

// ---- table ----

int xMineView::numberOfRowsInSection(TableView&, int)
{
    auto count = static_cast<int>(mArrFunName.size());
    // Rounds the tile count up to whole rows. If kTilesPerRow were 4, six names would give (6 + 3)
    // / 4 = 2 rows.
    return (count + kTilesPerRow - 1) / kTilesPerRow;
}

double xMineView::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // The row height scales with the screen, like the tiles placed in it.
    return kRowHeight * screenFactor();
}

double xMineView::heightForHeaderInSection(TableView&, int)
{
    return kSectionHeaderHeight;
}

double xMineView::heightForFooterInSection(TableView&, int)
{
    return 0;
}

std::shared_ptr<TableViewCell> xMineView::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Every row is built anew, so a reload never stacks tiles.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto count = static_cast<int>(mArrFunName.size());
    // Only the last row of an uneven count gets the remainder. With 4 per row and 6 names, row 1
    // gets 6 % 4 = 2 tiles and row 0 gets 4.
    int lastRow = (count + kTilesPerRow - 1) / kTilesPerRow - 1;
    int items = (count % kTilesPerRow != 0 && indexPath.row == lastRow) ? count % kTilesPerRow : kTilesPerRow;
    createVewOnCell(*cell, indexPath, items);
    return cell;
}

void xMineView::createVewOnCell(TableViewCell& cell, const IndexPath& indexPath, int itemNums)
{
    double s = screenFactor();
    auto self = std::static_pointer_cast<xMineView>(shared_from_this());
    for (int i = 0; i < itemNums; ++i) {
        // Tiles start 8 design points in and are 104 apart, leaving 8 between tiles 96 wide, and
        // all of it is multiplied by the screen factor.
        auto tile = std::make_shared<xFunctionCell>(Rect { (kTileX + kTileStep * i) * s, kTileY * s, kTileWidth * s, kTileHeight * s });
        tile->setBackgroundColor(Color::clear());
        tile->delegate = std::weak_ptr<xFunctionCellDelegate>(self);
        // The index runs on across rows, so it picks the name and icon here and the action in
        // goFunctionByIndex.
        tile->nFunIndex = kTilesPerRow * indexPath.row + i;
        auto index = static_cast<std::size_t>(tile->nFunIndex);
        tile->m_funName->setText(mArrFunName[index]);
        tile->m_funIcon->setImage(Image::named(mArrFunIcons[index]));
        cell.contentView()->addSubview(tile);
    }
}
