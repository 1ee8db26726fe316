/*
 * Builds the fixed subviews of the confirm-order rows from frames drawn for a 320-point-wide
 * screen. Each row type gets its own reuse identifier, white background and no selection
 * highlight. AddrCell scales its subviews itself. PaymentCell, KelvaBiCell and ProductCell leave
 * scaling to the page, which fills, moves or hides their views first and then scales the content
 * view. PaymentCell's icon and tick get their frames only from the page.
 */
#include "checkout/ConfirmOrderCells.h"

#include "checkout/CheckoutViews.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using namespace platform;
using checkout::makeLabel;

namespace {

// The address row.
const Rect kAddressIconFrame { 20, 16, 16, 24 };
// The arrow and the phone label stop short of the right edge at 306 and 287 design points.
const Rect kAddressArrowFrame { 293, 20, 13, 19 };
const Rect kReceiverNameFrame { 55, 15, 100, 17 };
const Rect kReceiverPhoneFrame { 157, 15, 130, 17 };
// The payment rows: the caption row, and a channel row with its box and arrow.
const Rect kPayTitleFrame { 55, 0, 200, 35 };
// A channel name starts at 82, which is past the 17-point box at 14.
const Rect kPayNameFrame { 82, 0, 200, 35 };
const Rect kPayBoxFrame { 14, 9, 17, 17 };
const Rect kPayArrowFrame { 293, 9, 13, 19 };
// The goods row: picture, name, then price and count, colour and size in two columns.
const Rect kGoodsPictureFrame { 20, 10, 60, 60 };
const Rect kGoodsNameFrame { 117, 13, 187, 27 };
// Price and count share one line at y 48, and colour and size share the line at y 64. Each column
// is 65 wide, starting at 117 and 184.
const Rect kGoodsPriceFrame { 117, 48, 65, 12 };
const Rect kGoodsCountFrame { 184, 48, 65, 12 };
const Rect kGoodsColourFrame { 117, 64, 65, 12 };
const Rect kGoodsSizeFrame { 184, 64, 65, 12 };

// Shared by all four row types, so no row type shows a selection highlight.
void plainRow(TableViewCell& cell)
{
    cell.setSelectionStyle(TableViewCellSelectionStyle::None);
    cell.setBackgroundColor(Color::white());
}

}

AddrCell::AddrCell()
    : TableViewCell(TableViewCellStyle::Default, "AddrCell")
{
    plainRow(*this);
    auto content = contentView();
    auto icon = std::make_shared<ImageView>(kAddressIconFrame);
    icon->setImage(Image::named("addr_icon.png"));
    content->addSubview(icon);
    auto arrow = std::make_shared<ImageView>(kAddressArrowFrame);
    arrow->setImage(Image::named("addr_arrow.png"));
    content->addSubview(arrow);
    m_receiveUserName = makeLabel(kReceiverNameFrame, "", 16, Color::black());
    content->addSubview(m_receiveUserName);
    m_receiveUserTel = makeLabel(kReceiverPhoneFrame, "", 16, theme::tertiaryText, TextAlignment::Right);
    content->addSubview(m_receiveUserTel);
    // The width is worked out in design units (screen width divided by the factor) because the
    // content's subviews are scaled afterwards. On a 320-wide screen with a factor of 1 it is 238,
    // so the label ends 27 points short of the edge.
    double width = Screen::main().bounds().width / screenFactor() - 82;
    m_addr = makeLabel({ 55, 38, width, 30 }, "", 12, theme::tertiaryText);
    m_addr->setNumberOfLines(2);
    content->addSubview(m_addr);
    // Scaled here at construction; the page does not scale the address row again.
    scaleSubviewsForScreen(*content);
}

PaymentCell::PaymentCell()
    : TableViewCell(TableViewCellStyle::Default, "PaymentCell")
{
    plainRow(*this);
    // No frame is set here: the page sets the icon and tick frames on channel rows, and the
    // caption row leaves them empty.
    imgBg = std::make_shared<ImageView>();
    contentView()->addSubview(imgBg);
    // On channel rows this holds the channel name; the caption row adds its own label at the
    // page's caption frame.
    payL = makeLabel(kPayTitleFrame, "", 14, Color::black());
    contentView()->addSubview(payL);
    imgBox = std::make_shared<ImageView>();
    contentView()->addSubview(imgBox);
}

KelvaBiCell::KelvaBiCell()
    : TableViewCell(TableViewCellStyle::Default, "KelvaBiCell")
{
    plainRow(*this);
    imgBg = std::make_shared<ImageView>();
    contentView()->addSubview(imgBg);
    payL = makeLabel(kPayNameFrame, "", 14, Color::black());
    contentView()->addSubview(payL);
    // The box is framed here, unlike PaymentCell's, because every deduction row shows its tick in
    // the same place.
    imgBox = std::make_shared<ImageView>(kPayBoxFrame);
    contentView()->addSubview(imgBox);
    imgArrow = std::make_shared<ImageView>(kPayArrowFrame);
    // The page hides the arrow on the coin and bean rows, so it shows only on the coupon row.
    imgArrow->setImage(Image::named("addr_arrow.png"));
    contentView()->addSubview(imgArrow);
}

ProductCell::ProductCell()
    : TableViewCell(TableViewCellStyle::Default, "ProductCell")
{
    plainRow(*this);
    auto content = contentView();
    imgBg = std::make_shared<ImageView>(kGoodsPictureFrame);
    content->addSubview(imgBg);
    nameL = makeLabel(kGoodsNameFrame, "", 11, Color::black());
    // The name may wrap to two lines within its 27-point height.
    nameL->setNumberOfLines(2);
    priceL = makeLabel(kGoodsPriceFrame, "", 11, Color::black());
    numL = makeLabel(kGoodsCountFrame, "", 11, Color::black());
    colorL = makeLabel(kGoodsColourFrame, "", 11, Color::black());
    sizeL = makeLabel(kGoodsSizeFrame, "", 11, Color::black());
    // The labels start empty; the page fills them in and may move the size label before scaling.
    for (const auto& label : { nameL, priceL, numL, colorL, sizeL })
        content->addSubview(label);
}
