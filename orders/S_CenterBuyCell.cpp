/*
 * Builds the two kinds of order-list row cell with fixed frames measured from the main screen's
 * width, then adds the state buttons when the page fills a row. Both constructors lay out the
 * picture and name through buildHead, and the first cell also adds the specs, price and quantity
 * labels. cellSetInfo picks each button's look and action from the tab and the row dictionary.
 * Each action is a closure holding the row and a weak copy of the delegate, so a tap reaches the
 * page only while the page is still alive. Confirming receipt first opens an alert owned by the
 * cell, and only its answer is reported.
 */
#include "orders/S_CenterBuyCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// Shared by both cells. The right button's x is W - 95, which is its 80-point width plus a
// 15-point right margin.
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 25;

// Frames are computed from the main screen's width, not from the cell's own bounds.
double screenWidth()
{
    return Screen::main().bounds().width;
}

// The grey strip over the row, the picture and the name, shared by both cells.
void buildHead(View& content, std::shared_ptr<ImageView>& picture, std::shared_ptr<Label>& name)
{
    double W = screenWidth();
    content.setBackgroundColor(Color::white());
    auto strip = std::make_shared<View>(Rect { 0, 0, W, 10 });
    strip->setBackgroundColor(theme::pageBackground);
    content.addSubview(strip);
    picture = std::make_shared<ImageView>(Rect { 15, 25, 55, 55 });
    picture->setContentMode(ContentMode::ScaleAspectFit);
    picture->setBackgroundColor(Color::clear());
    content.addSubview(picture);
    // The name starts at x 85, which is the picture's x of 15 plus its width of 55 plus a 15-point
    // gap. A width of W - 100 leaves a 15-point right margin.
    name = std::make_shared<Label>(Rect { 85, 25, W - 100, 20 });
    name->setFont(Font::systemFont(13));
    name->setTextColor(Color::black());
    name->setBackgroundColor(Color::clear());
    content.addSubview(name);
}

// Gives the 11-point grey text used for the specs, price and quantity lines.
std::shared_ptr<Label> smallGreyLabel(Rect frame)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(11));
    label->setTextColor(theme::emptyListText);
    label->setBackgroundColor(Color::clear());
    return label;
}

// The fields are filled by position in the braced lists of cellSetInfo, so their order matters.
// Unless given, the font is regular, the corner radius is 12 and there is no border.
struct ButtonLook {
    const char* title;
    Color background;
    Color titleColor;
    bool bold { false };
    double cornerRadius { 12 };
    bool pinkBorder { false };
};

// The tag carries the row. The action is moved into the touch-up-inside target and called there
// with no arguments.
std::shared_ptr<Button> stateButton(Rect frame, const ButtonLook& look, int tag, std::function<void()> action)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(look.title);
    button->setBackgroundColor(look.background);
    button->setTitleColor(look.titleColor);
    button->setFont(look.bold ? Font::boldSystemFont(13) : Font::systemFont(13));
    // Long state names (return states) shrink, down to 10 points, before they are cut.
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->setCornerRadius(look.cornerRadius);
    if (look.pinkBorder) {
        button->setBorderWidth(1);
        button->setBorderColor(theme::accent);
    }
    button->setTag(tag);
    button->addTarget(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
    return button;
}

// Locks the weak delegate only when the button is tapped, so a tap after the page has been
// released does nothing.
template<typename Delegate, typename Call>
std::function<void()> report(const std::weak_ptr<Delegate>& delegate, Call call)
{
    return [delegate, call] {
        if (auto target = delegate.lock())
            call(*target);
    };
}

}

// ---- S_CenterBuyCell ----

S_CenterBuyCell::S_CenterBuyCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    double W = screenWidth();
    View& content = *contentView();
    buildHead(content, orderImage, clientName);
    specsLabel = smallGreyLabel({ 85, 50, W - 100, 15 });
    content.addSubview(specsLabel);
    // With W = 375, half is 137.5. The price label spans x 85 to 217.5 and the quantity label
    // spans x 222.5 to 360, which keeps the 15-point right margin.
    double half = (W - 100) / 2;
    priceLabel = smallGreyLabel({ 85, 65, half - 5, 15 });
    content.addSubview(priceLabel);
    numberLabel = smallGreyLabel({ 85 + half - 5 + 5, 65, half, 15 });
    content.addSubview(numberLabel);
    // The separator sits under the text block at y 95. The buttons go at y 137.5, inside the
    // 177.5-point cell height.
    sepLine = std::make_shared<View>(Rect { 15, 95, W - 30, 0.5 });
    sepLine->setBackgroundColor(Color::lightGray());
    content.addSubview(sepLine);
}

void S_CenterBuyCell::cellSetInfo(int tab, const Value& dic)
{
    // cellTag and delegate are copied into the action closures here, so they must be set before
    // this call.
    orderDic = dic;
    double W = screenWidth();
    // With W = 375, the right button spans x 280 to 360 and the left button spans x 190 to 270.
    Rect right { W - 95, 137.5, kButtonWidth, kButtonHeight };
    Rect left { right.x - 10 - kButtonWidth, 137.5, kButtonWidth, kButtonHeight };
    Color pink = theme::accent;
    Color grey = colorFromHexString("EEEEEE");
    int row = cellTag;
    auto weak = delegate;
    switch (tab) {
    case 0:
        rightButton = stateButton(right, { "确定付款", pink, Color::white(), true }, row,
            report(weak, [row](S_CenterBuyCellDelegate& d) { d.payOrderClick(row); }));
        leftButton = stateButton(left, { "关闭订单", grey, Color::black() }, row,
            report(weak, [row](S_CenterBuyCellDelegate& d) { d.deleteOrderClick(row); }));
        break;
    case 1:
        rightButton = stateButton(right, { "催发货", pink, Color::white() }, row,
            report(weak, [row, dic](S_CenterBuyCellDelegate& d) { d.urgeOrderClick(row, dic); }));
        leftButton = stateButton(left, { "申请退款", pink, Color::white() }, row,
            report(weak, [row](S_CenterBuyCellDelegate& d) { d.refundOrderClick(row); }));
        // The refund button stays in the cell but is hidden when the row's isCanDrawback reads as
        // 0.
        leftButton->setHidden(integerValue(stringOrEmpty(dic["isCanDrawback"])) == 0);
        break;
    case 2: {
        // The closure captures the cell weakly because the cell owns this button. A strong capture
        // would keep both alive through each other. shared_from_this needs the cell to be already
        // held by a shared_ptr.
        std::weak_ptr<S_CenterBuyCell> self = std::static_pointer_cast<S_CenterBuyCell>(shared_from_this());
        rightButton = stateButton(right, { "确认收货", pink, Color::white() }, row, [self] {
            if (auto cell = self.lock())
                cell->askConfirmReceipt();
        });
        leftButton = stateButton(left, { "查看物流", grey, Color::black() }, row,
            report(weak, [row](S_CenterBuyCellDelegate& d) { d.logisticsOrderClick(row); }));
        break;
    }
    // Any other tab adds no buttons and leaves the button pointers as they were.
    default:
        return;
    }
    contentView()->addSubview(rightButton);
    contentView()->addSubview(leftButton);
}

// Keeps the alert in m_confirmAlert. The alert's delegate is a weak reference to this cell.
void S_CenterBuyCell::askConfirmReceipt()
{
    // The alert keeps the order it was asked for, whatever the cell shows by the time it is answered.
    m_alertRow = cellTag;
    m_alertOrder = orderDic;
    m_confirmAlert = std::make_shared<AlertView>("", "确认收货？",
        std::weak_ptr<AlertViewDelegate>(std::static_pointer_cast<S_CenterBuyCell>(shared_from_this())), "取消", std::vector<std::string> { "确认" });
    m_confirmAlert->setTag(kConfirmAlertTag);
    m_confirmAlert->show();
}

// Only a non-cancel answer to the confirm alert reaches the page, and it carries the row and order
// stored when the alert was opened.
void S_CenterBuyCell::clickedButtonAtIndex(AlertView& alert, int index)
{
    if (alert.tag() != kConfirmAlertTag || index == alert.cancelButtonIndex())
        return;
    if (auto target = delegate.lock())
        target->confirmOrderClick(m_alertRow, m_alertOrder);
}

// ---- S_CenterBuyCell2 ----

S_CenterBuyCell2::S_CenterBuyCell2(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    // This cell has only the head. Its buttons come from cellSetInfo.
    buildHead(*contentView(), orderImage, clientName);
}

void S_CenterBuyCell2::cellSetInfo(int tab, const Value& dic)
{
    orderDic = dic;
    double W = screenWidth();
    // The buttons sit at y 52 because this cell has no specs, price or separator rows.
    Rect right { W - 95, 52, kButtonWidth, kButtonHeight };
    Rect left { right.x - 10 - kButtonWidth, 52, kButtonWidth, kButtonHeight };
    Color pink = theme::accent;
    int row = cellTag;
    auto weak = delegate;
    if (tab == 3) {
        bool canRefund = integerValue(stringOrEmpty(dic["isCanDrawback"])) != 0;
        bool canShow = integerValue(stringOrEmpty(dic["isCanShow"])) != 0;
        // The refund button is white with pink text and a pink border. Its bold flag is false and
        // its corner radius is 12.
        rightButton = stateButton(right, { "退款", Color::white(), pink, false, 12, true }, row,
            report(weak, [row](S_CenterBuyCellDelegate2& d) { d.refundOrderClick(row); }));
        // Without refund, the show-order button takes the right slot, so on its own it sits at the
        // edge instead of leaving a gap.
        leftButton = stateButton(canRefund ? left : right, { "晒单", pink, Color::white(), false, 15 }, row,
            report(weak, [row](S_CenterBuyCellDelegate2& d) { d.showOrderClick(row); }));
        rightButton->setHidden(!canRefund);
        leftButton->setHidden(!canShow);
        contentView()->addSubview(rightButton);
        contentView()->addSubview(leftButton);
    } else if (tab == 4) {
        // The returns tab's button shows the server's status name and is hidden when that name is
        // empty.
        std::string status = stringOrEmpty(dic["orderStatusName"]);
        rightButton = stateButton(right, { "", Color::white(), pink, false, 15, true }, row,
            report(weak, [row](S_CenterBuyCellDelegate2& d) { d.successOrderClick(row); }));
        rightButton->setTitle(status);
        rightButton->setHidden(status.empty());
        contentView()->addSubview(rightButton);
    }
}
