/*
 * Builds the recharge menu as a grouped table. Its header is a background picture with a circle
 * holding the stored balance and a records button, and its one section has two menu rows. The
 * controller is the table's data source and delegate through weak references. Row 0 pushes the
 * e-voucher page, any other row pushes the phone-bill page, and the records button pushes the
 * record list. The balance is read once, when the header is built, so it shows the stored value as
 * it was when the page loaded.
 */
#include "wallet/RechargeViewController.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "wallet/DetailZorbViewController.h"
#include "wallet/ElectronicViewController.h"
#include "wallet/IWantRechargeVC.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

#include <array>

using namespace platform;

namespace {

// One menu row: its picture name and its caption.
struct MenuEntry {
    const char* img;
    const char* text;
};
// Entry order must match didSelectRowAtIndexPath, which pushes the e-voucher page for row 0 and
// the phone-bill page otherwise.
constexpr std::array<MenuEntry, 2> kMenu { {
    { "cz_dianzijuan.png", "Purzo电子券" },
    { "cz_huafei.png", "小额话费支付" },
} };

constexpr double kDesignHeaderHeight = 311.5;
// The caption, the balance and the records button are all laid out across this width, in the
// circle's own coordinates.
constexpr double kCircleWidth = 182;
// The width of the circle picture's ring, with a little air, that the balance keeps off.
constexpr double kBalanceRingInset = 16;
constexpr double kCircleHeight = 197;
const Color kBalanceColour { 224 / 255.0, 24 / 255.0, 128 / 255.0, 1 };

// The header keeps the picture's proportions: 311.5 high on a 375-point-wide screen.
double headerHeight()
{
    // For example, a 320-point-wide screen gives 311.5 × 320 / 375 ≈ 265.8, and a 414-point one ≈
    // 343.9.
    return kDesignHeaderHeight * Screen::main().bounds().width / 375;
}

}

void RechargeViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("我要充值");
    auto screen = Screen::main().bounds();
    // The table starts below the top area and fills the rest of the screen height.
    m_tableView = std::make_shared<TableView>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight },
        TableViewStyle::Grouped);
    m_tableView->setBackgroundColor(Color::clear());
    // Separators are cleared, so the only divider is the line that cellForRowAtIndexPath draws in
    // row 0.
    m_tableView->setSeparatorColor(Color::clear());
    m_tableView->setSeparatorInset({ 0, 0, 0, 0 });
    m_tableView->setTableHeaderView(makeTableHeader());
    // The table gets weak references, so it does not keep this controller alive.
    m_tableView->setDataSource(weakSelf<RechargeViewController>());
    m_tableView->setDelegate(weakSelf<RechargeViewController>());
    view()->addSubview(m_tableView);
}

std::shared_ptr<View> RechargeViewController::makeTableHeader()
{
    const double width = Screen::main().bounds().width;
    const double height = headerHeight();
    auto header = std::make_shared<ImageView>(Rect { 0, 0, width, height });
    header->setImage(Image::named("cz_bg.png"));
    header->setUserInteractionEnabled(true);
    // The left edge is width/2 − 81, and 81 is not half of 182, so the circle's centre sits 10
    // points right of the screen's centre. Vertically it is centred, then raised half a point.
    auto circle = std::make_shared<ImageView>(Rect { width / 2 - 81, (height - kCircleHeight) / 2 - 0.5, kCircleWidth, kCircleHeight });
    circle->setImage(Image::named("cz_circle.png"));
    circle->setUserInteractionEnabled(true);
    header->addSubview(circle);

    // Stacking in circle coordinates: the caption spans 37.5–49.5, the balance 65.5–90.5 and the
    // button 106.5–141.5, all inside the 197-high circle.
    auto caption = std::make_shared<Label>(Rect { 0, 37.5, kCircleWidth, 12 });
    caption->setText("账户余额（元）");
    caption->setFont(Font::systemFont(11));
    caption->setTextColor(kBalanceColour);
    caption->setTextAlignment(TextAlignment::Center);
    circle->addSubview(caption);
    auto balance = std::make_shared<Label>(Rect { 0, caption->frame().maxY() + 16, kCircleWidth, 25 });
    // The text is copied now and is not refreshed if the stored balance changes later.
    balance->setText(UserSqlList::shareUserSqlList().m_zorbyue);
    balance->setFont(Font::boldSystemFont(24));
    balance->setTextColor(kBalanceColour);
    balance->setTextAlignment(TextAlignment::Center);
    // A long balance stays inside the ring of the circle picture, shrinking before it is cut.
    balance->setTextInsets({ 0, kBalanceRingInset, 0, kBalanceRingInset });
    balance->setAdjustsFontSizeToFitWidth(true);
    circle->addSubview(balance);

    // (182 − 90) / 2 = 46 centres the 90-wide button in the circle, and a radius of 17.5 (half of
    // 35) rounds its ends fully.
    auto records = std::make_shared<Button>(Rect { (kCircleWidth - 90) / 2, balance->frame().maxY() + 16, 90, 35 });
    records->setTitle("充值记录");
    records->setFont(Font::systemFont(15));
    records->setTitleColor(theme::accent);
    records->setTitleColor(theme::accent, ControlState::Highlighted);
    records->setCornerRadius(17.5);
    records->setBorderWidth(1);
    records->setBorderColor(theme::accent);
    // The 10-point right title inset leaves room for the arrow, which covers x 60–90 of the
    // button.
    records->setTitleEdgeInsets({ 0, 0, 0, 10 });
    auto arrow = std::make_shared<ImageView>(Rect { 60, 2.5, 30, 30 });
    arrow->setImage(Image::named("cz_redArrow.png"));
    records->addSubview(arrow);
    // The closure holds the controller only weakly. The button lives in the view tree, so after
    // the controller is gone a tap does nothing.
    std::weak_ptr<RechargeViewController> weak = weakSelf<RechargeViewController>();
    records->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->goRecordAction();
    });
    circle->addSubview(records);
    return header;
}

std::shared_ptr<View> RechargeViewController::viewForHeaderInSection(TableView&, int)
{
    // The same 30-point strip is built for any section; its height agrees with
    // heightForHeaderInSection.
    auto header = std::make_shared<View>(Rect { 0, 0, Screen::main().bounds().width, 30 });
    header->setBackgroundColor(theme::pageBackground);
    auto label = std::make_shared<Label>(header->bounds());
    label->setText("我要充值");
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color { 153 / 255.0, 153 / 255.0, 153 / 255.0, 1 });
    label->setTextAlignment(TextAlignment::Center);
    header->addSubview(label);
    return header;
}

std::shared_ptr<TableViewCell> RechargeViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // A fresh cell is built on every call, with no dequeue, so added subviews never stack up on a
    // reused cell.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "menu");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    // The modulo keeps at() in range for any row. For example, row 3 maps to entry 1.
    const auto& entry = kMenu.at(static_cast<std::size_t>(indexPath.row) % kMenu.size());
    auto content = cell->contentView();
    // y = (50 − 27.5) / 2 = 11.25 centres the picture in the 50-point row. The label then starts
    // at 7.5 + 27.5 + 15 = 50.
    auto picture = std::make_shared<ImageView>(Rect { 7.5, 11.25, 27.5, 27.5 });
    picture->setImage(Image::named(entry.img));
    content->addSubview(picture);
    auto text = std::make_shared<Label>(Rect { picture->frame().maxX() + 15, 0, 200, 50 });
    text->setText(entry.text);
    text->setFont(Font::systemFont(14));
    content->addSubview(text);
    // Only row 0 gets a half-point line at its bottom, from the text's left edge to the screen's
    // right edge, as the divider between the two rows.
    if (indexPath.row == 0) {
        auto line = std::make_shared<View>(Rect { text->frame().x, 49, Screen::main().bounds().width - text->frame().x, 0.5 });
        line->setBackgroundColor(Color::lightGray());
        content->addSubview(line);
    }
    return cell;
}

void RechargeViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto nav = navigationController();
    // With no navigation controller, or for a section other than 0, nothing opens.
    if (!nav || indexPath.section != 0)
        return;
    if (indexPath.row == 0)
        nav->pushViewController(std::make_shared<ElectronicViewController>(), true);
    else
        nav->pushViewController(std::make_shared<IWantRechargeVC>(), true);
}

void RechargeViewController::goRecordAction()
{
    auto records = std::make_shared<DetailZorbViewController>();
    records->setTypeDetail(2);
    // Without a navigation controller, the record page just built is dropped.
    if (auto nav = navigationController())
        nav->pushViewController(records, true);
}
