/*
 * Builds the benefits menu: a grouped table whose three rows come from kRows, each drawn by a
 * WelfareCell, where tapping a row pushes the page for that row. viewDidLoad places the table
 * below the top area and makes the controller both its data source and its delegate. The row
 * count, icons and texts are all read from kRows, and didSelectRowAtIndexPath picks its page by
 * the same index. If kRows is reordered or grown, the switch must change with it. Cells are reused
 * under one identifier, and each use resets the icon and the text.
 */
#include "wallet/WelfareViewController.h"

#include "core/UIHelpers.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "wallet/CouponsViewController.h"
#include "wallet/MyTuneoDouViewController.h"
#include "wallet/PackageViewController.h"

#include <array>

using namespace platform;

namespace {

constexpr const char* kTitle = "我的福利";
constexpr const char* kCellIdentifier = "cell";
constexpr double kRowHeight = 65;
constexpr double kHeaderHeight = 10;
constexpr double kIconSide = 25;
constexpr Point kIconOrigin { 18, 20 };
const Rect kArrowFrame { 285, 20, 25, 25 };

struct Row {
    const char* icon;
    const char* text;
};
constexpr std::array<Row, 3> kRows { {
    { "icon_youhuiquan.png", "我的优惠券" },
    { "icon_libao.png", "我的礼包" },
    { "icon_wode tunedou.png", "我的Tuneo豆" },
} };

}

WelfareCell::WelfareCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = contentView();

    // The background fills the whole unscaled row: 320 wide and kRowHeight tall. The 0.5-high line
    // at y 64 then lies on the bottom edge of that 65-high row.
    bgImageView = std::make_shared<ImageView>(Rect { 0, 0, 320, kRowHeight });
    bgImageView->setBackgroundColor(Color::white());
    content->addSubview(bgImageView);
    titleLab = std::make_shared<Label>(Rect { 50, 0, 100, kRowHeight });
    titleLab->setFont(Font::systemFont(13));
    titleLab->setTextColor(Color::lightGray());
    titleLab->setTextAlignment(TextAlignment::Left);
    content->addSubview(titleLab);
    auto line = std::make_shared<View>(Rect { 10, 64, 300, 0.5 });
    line->setBackgroundColor(Color::lightGray());
    content->addSubview(line);
    auto arrow = std::make_shared<ImageView>(kArrowFrame);
    arrow->setImage(Image::named("icon_back.png"));
    content->addSubview(arrow);

    // This scaling covers only what has been added so far. The icon is added after it so that it
    // can place itself with its own scaled origin.
    scaleSubviewsForScreen(*content);
    // The arrow moves with the layout but keeps its size.
    auto placed = arrow->frame();
    // Keeps the scaled origin but puts back the unscaled 25×25 size.
    arrow->setFrame({ placed.x, placed.y, kArrowFrame.width, kArrowFrame.height });

    // Only the origin is scaled, so the side stays kIconSide. With a factor of 1.2 the icon sits
    // at (21.6, 24) and is still 25 square.
    iconImageView = std::make_shared<ImageView>(Rect { kIconOrigin.x * screenFactor(), kIconOrigin.y * screenFactor(), kIconSide, kIconSide });
    content->addSubview(iconImageView);
}

void WelfareCell::setIcon(const std::string& name)
{
    iconImageView->setImage(Image::named(name));
}

void WelfareViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName(kTitle);
    const Rect screen = Screen::main().bounds();
    detailTable = std::make_shared<TableView>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight },
        TableViewStyle::Grouped);
    detailTable->setBackgroundColor(Color::clear());
    detailTable->setSeparatorColor(Color::clear());
    detailTable->setDataSource(weakSelf<WelfareViewController>());
    detailTable->setDelegate(weakSelf<WelfareViewController>());
    view()->addSubview(detailTable);
}

int WelfareViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(kRows.size());
}

double WelfareViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // The row height is scaled to match the scaled content. A factor of 1.2 gives 78.
    return kRowHeight * screenFactor();
}

double WelfareViewController::heightForHeaderInSection(TableView&, int)
{
    // The header gap is not scaled, so it stays 10 on every screen.
    return kHeaderHeight;
}

std::shared_ptr<TableViewCell> WelfareViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A reused cell that is not a WelfareCell casts to null, so a new WelfareCell is made instead.
    auto cell = std::dynamic_pointer_cast<WelfareCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<WelfareCell>(TableViewCellStyle::Default, kCellIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past kRows keeps whatever icon and text a reused cell already had, or stays blank if
    // the cell is new.
    if (row < kRows.size()) {
        cell->setIcon(kRows[row].icon);
        cell->titleLab->setText(kRows[row].text);
    }
    return cell;
}

void WelfareViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    std::shared_ptr<ViewController> next;
    // The cases follow the order of kRows. Any other row returns without pushing anything.
    switch (indexPath.row) {
    case 0:
        next = std::make_shared<CouponsViewController>();
        break;
    case 1:
        next = std::make_shared<PackageViewController>();
        break;
    case 2:
        next = std::make_shared<MyTuneoDouViewController>();
        break;
    default:
        return;
    }
    // The new page is pushed only if this controller is on top; otherwise it is dropped.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(next, true);
}
