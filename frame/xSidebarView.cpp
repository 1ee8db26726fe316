/*
 * Builds the side menu once through create(), then answers the table's data-source and delegate
 * calls by drawing seven rows from the two title and icon arrays. Each row's button carries tag
 * kFirstButtonTag plus its row, and btnMenuAction turns that tag back into one of the container's
 * operations through the weak parent link, so taps do nothing once the container is gone. The logo
 * and name are found again by tag in updateHeadIcon, which build calls once and which stays public
 * for later refreshes from the session store.
 */
#include "frame/xSidebarView.h"

#include "frame/MyShop_1_ViewController.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

// In the 320-point design.
constexpr double kWidth = 255;
// Hex colour strings here are read by colorFromHexString.
constexpr const char* kBackgroundColour = "272727";
// The ring spans 20–110 across and 10–100 down, and the logo spans 35–95 and 25–85, so both share
// the centre (65, 55) and the logo sits 15 points inside the ring; each radius is half its side,
// which makes both round.
const Rect kRingFrame { 20, 10, 90, 90 };
constexpr double kRingRadius = 45;
constexpr const char* kRingBorderColour = "344952";
const Rect kLogoFrame { 35, 25, 60, 60 };
constexpr double kLogoRadius = 30;
const Rect kNameFrame { 130, 37, 100, 15 };
constexpr double kNameFont = 14;
// Starts at 110, just below the ring's bottom edge at 100; seven rows of kRowHeight 45 take 315 of
// its 330 points.
const Rect kTableFrame { 0, 110, 255, 330 };
constexpr const char* kPlaceholder = "icon.png";

// A row.
constexpr const char* kPressedBackground = "th_add_already.png";
const Rect kIconFrame { 59, 12, 20, 20 };
const Rect kTitleFrame { 100, 16, 100, 16 };
constexpr double kTitleFont = 15;

}

std::shared_ptr<xSidebarView> xSidebarView::create(const Rect& frame)
{
    // The constructor is private and only sets the frame; build runs after a shared_ptr owns the
    // object, because it calls shared_from_this to register the menu as the table's data source
    // and delegate.
    std::shared_ptr<xSidebarView> menu(new xSidebarView(frame));
    menu->build();
    return menu;
}

xSidebarView::xSidebarView(const Rect& frame)
    : View(frame)
{
}

void xSidebarView::build()
{
    // Corner radii are multiplied by the screen factor here by hand, while the subview frames are
    // given in design points and handed to scaleSubviewsForScreen at the end.
    double s = screenFactor();
    setBackgroundColor(Color::clear());

    // The dark panel is kWidth design points times the factor wide and as tall as the screen; the
    // rest of the menu's frame stays clear.
    auto background = std::make_shared<View>(Rect { 0, 0, kWidth * s, Screen::main().bounds().height });
    background->setBackgroundColor(colorFromHexString(kBackgroundColour));
    addSubview(background);

    auto ring = std::make_shared<View>(kRingFrame);
    ring->setBackgroundColor(Color::black());
    ring->setClipsToBounds(true);
    ring->setCornerRadius(kRingRadius * s);
    ring->setBorderColor(colorFromHexString(kRingBorderColour));
    ring->setBorderWidth(1);
    background->addSubview(ring);

    auto logo = std::make_shared<ImageView>(kLogoFrame);
    // The tag lets updateHeadIcon find the logo again without a stored member.
    logo->setTag(kLogoTag);
    logo->setClipsToBounds(true);
    logo->setCornerRadius(kLogoRadius * s);
    logo->setUserInteractionEnabled(true);
    onTap(*logo, this, &xSidebarView::editMyStore);
    background->addSubview(logo);

    auto name = std::make_shared<Label>(kNameFrame);
    name->setTag(kNameTag);
    name->setBackgroundColor(Color::clear());
    name->setTextAlignment(TextAlignment::Left);
    name->setAdjustsFontSizeToFitWidth(true);
    name->setTextColor(Color::white());
    name->setFont(Font::systemFont(kNameFont));
    background->addSubview(name);

    m_table = std::make_shared<TableView>(kTableFrame);
    m_table->setTag(kTableTag);
    m_table->setBackgroundColor(Color::clear());
    m_table->setSeparatorColor(Color::black());
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<xSidebarView>(shared_from_this());
    m_table->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    m_table->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    background->addSubview(m_table);

    // Runs after every subview of the panel has been added, so all of them are included.
    scaleSubviewsForScreen(*background);
    // Fills the logo and name before the table's first reload.
    updateHeadIcon();
    m_table->reloadData();
}

void xSidebarView::updateHeadIcon()
{
    // Each view is looked up by tag and cast; if it is missing or of another type, that part is
    // skipped. stringOrEmpty turns a missing logo or name into an empty string, and the
    // placeholder picture is passed along to the cache.
    const auto& store = UserSqlList::shareUserSqlList();
    if (auto logo = std::dynamic_pointer_cast<ImageView>(viewWithTag(kLogoTag)))
        ImageCache::shared().setImage(logo, stringOrEmpty(store.m_storeLogo), Image::named(kPlaceholder));
    if (auto name = std::dynamic_pointer_cast<Label>(viewWithTag(kNameTag)))
        name->setText(stringOrEmpty(store.m_storeName));
}

void xSidebarView::editMyStore()
{
    // The container is held weakly; once it is gone the tap does nothing.
    if (auto parent = m_parentController.lock())
        parent->editMyStore();
}

void xSidebarView::btnMenuAction(int tag)
{
    auto parent = m_parentController.lock();
    if (!parent)
        return;
    // Rows carry tags 10000 plus their row, so subtracting the first tag gives the row back: tag
    // 10003 gives 3 and opens password change; any tag outside 10000–10006 falls to default and
    // does nothing.
    switch (tag - kFirstButtonTag) {
    case 0:
        parent->goNoviceHelp();
        break;
    case 1:
        parent->goMyProfile();
        break;
    case 2:
        parent->goFeedback();
        break;
    case 3:
        parent->goChangePassword();
        break;
    case 4:
        parent->goUpgradeView();
        break;
    case 5:
        parent->cleanDiskAndCache();
        break;
    case 6:
        parent->outLogin();
        break;
    default:
        break;
    }
}

// ---- table ----

int xSidebarView::numberOfRowsInSection(TableView& tableView, int)
{
    // Only the menu's own table, told apart by its tag, gets rows and height; any other table
    // asking this object gets none and zero.
    return tableView.tag() == kTableTag ? kEntryCount : 0;
}

double xSidebarView::heightForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    return tableView.tag() == kTableTag ? kRowHeight : 0;
}

// No section header, so the first row starts at the table's top.
double xSidebarView::heightForHeaderInSection(TableView&, int)
{
    return 0;
}

std::shared_ptr<TableViewCell> xSidebarView::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A table without the menu's tag gets no cell.
    if (tableView.tag() != kTableTag)
        return nullptr;
    return cellforMenu(tableView, indexPath);
}

std::shared_ptr<TableViewCell> xSidebarView::cellforMenu(TableView& tableView, const IndexPath& indexPath)
{
    // Every row is built anew, so a reload never stacks buttons or lines.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // The row indexes both arrays; the table reports kEntryCount rows, the arrays' size, so it
    // stays in range.
    auto row = static_cast<std::size_t>(indexPath.row);
    double width = tableView.frame().width;

    // The button covers the whole row; icon and title are added above it with interaction turned
    // off, so taps on them reach the button.
    auto button = std::make_shared<Button>(Rect { 0, 0, width, kRowHeight });
    button->setBackgroundColor(Color::clear());
    button->setExclusiveTouch(true);
    button->setTag(kFirstButtonTag + indexPath.row);
    button->setBackgroundImage(Image::named(kPressedBackground), ControlState::Highlighted);
    // The handler reads the tag back from the sender, so each row's action comes from its own
    // button.
    onTap(*button, this, [](xSidebarView& sidebar, Control& sender) { sidebar.btnMenuAction(sender.tag()); });
    cell->contentView()->addSubview(button);

    // Every row draws a half-point line at its top, separating it from the row above; only the
    // last row, row 6, adds one at its bottom too, closing the list.
    auto topLine = std::make_shared<View>(Rect { 0, 0, width, 0.5 });
    topLine->setBackgroundColor(Color::black());
    cell->contentView()->addSubview(topLine);
    if (row + 1 == m_arrLeftMenuTitles.size()) {
        auto bottomLine = std::make_shared<View>(Rect { 0, kRowHeight - 0.5, width, 0.5 });
        bottomLine->setBackgroundColor(Color::black());
        cell->contentView()->addSubview(bottomLine);
    }

    // The icon sits at x 59 and the title at x 100, in design points.
    auto icon = std::make_shared<ImageView>(kIconFrame);
    icon->setImage(Image::named(m_arrLeftMenuImagesNormal[row]));
    icon->setBackgroundColor(Color::clear());
    icon->setUserInteractionEnabled(false);
    cell->contentView()->addSubview(icon);

    auto title = std::make_shared<Label>(kTitleFrame);
    title->setUserInteractionEnabled(false);
    title->setBackgroundColor(Color::clear());
    title->setTextColor(Color::white());
    title->setFont(Font::systemFont(kTitleFont));
    title->setText(m_arrLeftMenuTitles[row]);
    cell->contentView()->addSubview(title);
    return cell;
}
