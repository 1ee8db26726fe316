/*
 * Builds one shopping-cart row: a selection mark, the product picture and texts, a count field
 * between minus and plus buttons, a delete area and a gift line. Every user action goes to the
 * weakly held delegate with the row's nIndex, product and sku ids. Rows must come from create(),
 * because build needs shared_from_this. Typed counts use an arming step: starting to edit arms
 * this row and disarms any other. When kEditNumNotification arrives, every row hears it but only
 * the armed one checks and hands over its text.
 */
#include "commodity/ShoppingCartCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kChosenMark = "select_pay.png";
constexpr const char* kUnchosenMark = "unselect_pay.png";

// The row whose count field was edited last: only it hands a count over on Done.
std::weak_ptr<ShoppingCartCell> s_armedRow;

std::shared_ptr<Label> addLabel(View& parent, Rect frame, double size, Color color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    parent.addSubview(label);
    return label;
}

std::shared_ptr<Button> addStepButton(View& parent, Rect frame, const char* title)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setFont(Font::systemFont(13));
    button->setTitleColor(colorFromHexString("000000"));
    button->setBackgroundColor(Color::clear());
    button->setCornerRadius(5);
    button->setBorderWidth(1);
    button->setBorderColor(Color::gray());
    parent.addSubview(button);
    return button;
}

// A typed count that can be handed over: digits only, worth 1 or more, without leading zeros.
std::optional<std::string> normalisedCount(const std::string& text)
{
    // Returns the digits as text rather than a number, so a long count cannot overflow here: "007"
    // gives "7", while "", "000" and "7a" give nothing.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    auto first = text.find_first_not_of('0');
    if (first == std::string::npos)
        return std::nullopt;
    return text.substr(first);
}

}

// The only way to get a complete row: build needs shared_from_this, which works only once a
// shared_ptr owns the cell.
std::shared_ptr<ShoppingCartCell> ShoppingCartCell::create()
{
    auto cell = std::make_shared<ShoppingCartCell>();
    cell->build();
    return cell;
}

ShoppingCartCell::ShoppingCartCell()
    : TableViewCell(TableViewCellStyle::Default, "ShoppingCartCell")
{
}

ShoppingCartCell::~ShoppingCartCell()
{
    // Removes the observer only when build registered one, so a cell that was never built skips
    // it.
    if (m_observing)
        NotificationCenter::defaultCenter().removeObserver(m_editToken);
}

void ShoppingCartCell::build()
{
    auto self = std::static_pointer_cast<ShoppingCartCell>(shared_from_this());
    // The buttons, tap and observer capture this weak pointer, so the cell's own subviews do not
    // keep it alive.
    std::weak_ptr<ShoppingCartCell> weak = self;
    auto content = contentView();

    _lblSelected = std::make_shared<ImageView>(Rect { 15, 40, 17, 17 });
    _lblSelected->setImage(Image::named(kUnchosenMark));
    // A clear 50 by 100 strip at the left edge takes the taps for the selection mark, a much
    // larger target than the 17-point image.
    auto strip = std::make_shared<Button>(Rect { 0, 0, 50, 100 });
    strip->setBackgroundColor(Color::clear());
    strip->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto cell = weak.lock())
            cell->onSelectSmallImage();
    });

    auto backdrop = std::make_shared<View>(Rect { 0, 0, 320, 126 });
    backdrop->setBackgroundColor(Color::clear());
    content->addSubview(backdrop);
    comImageVIew = std::make_shared<ImageView>(Rect { 45, 22, 60, 60 });
    comImageVIew->setCornerRadius(5);
    comImageVIew->setClipsToBounds(true);
    content->addSubview(comImageVIew);
    double textX = comImageVIew->frame().maxX() + 12;
    comName = addLabel(*content, { textX, 22, 190, 26 }, 10, Color::black());
    comName->setNumberOfLines(2);
    comPrice = addLabel(*content, { textX, comName->frame().maxY() + 9, 85, 12 }, 11, theme::tertiaryText);
    comNum = addLabel(*content, { comPrice->frame().maxX() + 4, comPrice->frame().y, 85, 12 }, 11, theme::tertiaryText);
    comColor = addLabel(*content, { textX, comPrice->frame().maxY() + 5, 85, 12 }, 11, theme::tertiaryText);
    comSize = addLabel(*content, { comNum->frame().x, comColor->frame().y, 85, 12 }, 11, theme::tertiaryText);

    m_bgEdit = std::make_shared<View>(Rect { textX, 22 + 30, 200, 40 });
    m_bgEdit->setBackgroundColor(Color::white());
    content->addSubview(m_bgEdit);
    m_decreaseBtn = addStepButton(*m_bgEdit, { 0, 0, 30, 30 }, "-");
    m_decreaseBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto cell = weak.lock())
            cell->btnDecreaseAction();
    });
    // The count field starts at "1", and the cell is its delegate, which arms the row when editing
    // begins.
    m_buy_numL = std::make_shared<TextField>(Rect { 35, 0, 70, 30 });
    m_buy_numL->setBackgroundColor(Color::clear());
    m_buy_numL->setCornerRadius(5);
    m_buy_numL->setBorderWidth(1);
    m_buy_numL->setBorderColor(Color::gray());
    m_buy_numL->setTextColor(Color::black());
    m_buy_numL->setFont(Font::systemFont(14));
    m_buy_numL->setTextAlignment(TextAlignment::Center);
    m_buy_numL->setAdjustsFontSizeToFitWidth(true);
    m_buy_numL->setText("1");
    m_buy_numL->setKeyboardType(KeyboardType::NumberPad);
    m_buy_numL->setDelegate(std::weak_ptr<TextFieldDelegate>(self));
    m_bgEdit->addSubview(m_buy_numL);
    m_increaseBtn = addStepButton(*m_bgEdit, { m_buy_numL->frame().maxX() + 5, 0, 30, 30 }, "+");
    m_increaseBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto cell = weak.lock())
            cell->btnIncreaseAction();
    });
    auto deleteIcon = std::make_shared<ImageView>(Rect { m_increaseBtn->frame().maxX() + 20, 0, 30, 30 });
    deleteIcon->setImage(Image::named("cart_delete.png"));
    m_bgEdit->addSubview(deleteIcon);
    // The delete area is 60 by 60, starting at the plus button's right edge and 15 above it, so it
    // surrounds the 30-point icon placed 20 to the right.
    auto deleteArea = std::make_shared<Button>(Rect { m_increaseBtn->frame().maxX(), -15, 60, 60 });
    deleteArea->setBackgroundColor(Color::clear());
    deleteArea->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto cell = weak.lock())
            cell->btnDeleteAction();
    });
    m_bgEdit->addSubview(deleteArea);

    double giftY = m_bgEdit->frame().maxY() + 5;
    m_giftDesL = addLabel(*content, { comImageVIew->frame().x, giftY, 35, 12 }, 11, theme::accent);
    m_giftDesL->setText("赠品：");
    m_giftL = addLabel(*content, { m_giftDesL->frame().maxX() + 4, giftY, 200, 12 }, 11, theme::tertiaryText);

    m_lineL = std::make_shared<View>(Rect { 0, m_bgEdit->frame().maxY() + 16, Screen::main().bounds().width, 0.5 });
    m_lineL->setBackgroundColor(Color::lightGray());
    content->addSubview(m_lineL);

    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [weak](GestureRecognizer&) {
        if (auto cell = weak.lock())
            cell->tapSelf();
    };
    content->addGestureRecognizer(tap);

    // Scales only the content view's subviews; the mark and its strip are added to the cell
    // afterwards, outside the content view.
    scaleSubviewsForScreen(*content);
    addSubview(_lblSelected);
    addSubview(strip);

    // Every row observes the same notification; doneEidtNum narrows it down to the armed row.
    m_editToken = NotificationCenter::defaultCenter().addObserver(weak, kEditNumNotification, [weak](const Notification&) {
        if (auto cell = weak.lock())
            cell->doneEidtNum();
    });
    m_observing = true;
}

void ShoppingCartCell::showMark()
{
    _lblSelected->setImage(Image::named(flag ? kChosenMark : kUnchosenMark));
}

void ShoppingCartCell::selectAllSmallItems()
{
    // Toggles the mark without telling the delegate, unlike onSelectSmallImage.
    flag = !flag;
    showMark();
}

void ShoppingCartCell::UpdateShoppingCartCell()
{
    // The field shows m_count; a typed count is handed to the delegate but never stored in
    // m_count.
    m_buy_numL->setText(format("%d", m_count));
}

void ShoppingCartCell::onSelectSmallImage()
{
    flag = !flag;
    showMark();
    if (auto page = delegate.lock())
        page->commodityDotPress(flag, strId, m_skuId);
}

void ShoppingCartCell::btnDecreaseAction()
{
    // This button never takes the count below 1; at 1 an alert shows and the delegate hears
    // nothing.
    if (m_count <= 1) {
        presentMessageAlert("不可以再减少了～");
        return;
    }
    // The local count and the field change before the delegate is asked to change the cart.
    --m_count;
    UpdateShoppingCartCell();
    if (auto page = delegate.lock())
        page->editShoppingCartNum(m_productId, "plus", nIndex, m_skuId);
}

void ShoppingCartCell::btnIncreaseAction()
{
    // The count stops at INT32_MAX, so the increment cannot overflow.
    if (m_count < INT32_MAX)
        ++m_count;
    UpdateShoppingCartCell();
    if (auto page = delegate.lock())
        page->editShoppingCartNum(m_productId, "add", nIndex, m_skuId);
}

void ShoppingCartCell::btnDeleteAction()
{
    if (auto page = delegate.lock())
        page->deleteShoppingCartByIndex(nIndex);
}

void ShoppingCartCell::tapSelf()
{
    if (auto page = delegate.lock())
        page->ClickShoppingCartByIndex(nIndex);
}

bool ShoppingCartCell::textFieldShouldBeginEditing(TextField&)
{
    // The steppers are off while typing and come back in textFieldDidEndEditing.
    m_decreaseBtn->setUserInteractionEnabled(false);
    m_increaseBtn->setUserInteractionEnabled(false);
    // Arming is exclusive: the row armed before is disarmed by setting its m_click to -1, then
    // this row arms itself with its own nIndex.
    if (auto other = s_armedRow.lock(); other && other.get() != this)
        other->m_click = -1;
    s_armedRow = std::static_pointer_cast<ShoppingCartCell>(shared_from_this());
    m_click = nIndex;
    if (auto page = delegate.lock())
        page->selectedIndexPath(m_indexPath);
    return true;
}

void ShoppingCartCell::textFieldDidEndEditing(TextField&)
{
    m_decreaseBtn->setUserInteractionEnabled(true);
    m_increaseBtn->setUserInteractionEnabled(true);
}

bool ShoppingCartCell::textFieldShouldReturn(TextField& field)
{
    field.endEditing(true);
    return true;
}

void ShoppingCartCell::doneEidtNum()
{
    // Acts only when this row is armed and its index still matches, so a row whose nIndex changed
    // after arming ignores Done.
    if (m_click != nIndex || m_click < 0)
        return;
    auto count = normalisedCount(m_buy_numL->text());
    // Invalid text is reset to 1, but the row stays armed, so the next Done checks it again.
    if (!count) {
        presentMessageAlert("输入的数目不合法～");
        m_buy_numL->setText("1");
        return;
    }
    // Disarmed before the hand-over, so a second notification does not send the count twice.
    m_click = -1;
    if (auto page = delegate.lock())
        page->setShoppingCartNum(nIndex, *count);
}
