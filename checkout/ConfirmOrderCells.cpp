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
    auto icon = std::make_shared<ImageView>(Rect { 20, 16, 16, 24 });
    icon->setImage(Image::named("addr_icon.png"));
    content->addSubview(icon);
    auto arrow = std::make_shared<ImageView>(Rect { 293, 20, 13, 19 });
    arrow->setImage(Image::named("addr_arrow.png"));
    content->addSubview(arrow);
    m_receiveUserName = makeLabel({ 55, 15, 100, 17 }, "", 16, Color::black());
    content->addSubview(m_receiveUserName);
    m_receiveUserTel = makeLabel({ 157, 15, 130, 17 }, "", 16, theme::tertiaryText, TextAlignment::Right);
    content->addSubview(m_receiveUserTel);
    double width = Screen::main().bounds().width / screenFactor() - 82;
    m_addr = makeLabel({ 55, 38, width, 30 }, "", 12, theme::tertiaryText);
    m_addr->setNumberOfLines(2);
    content->addSubview(m_addr);
    scaleSubviewsForScreen(*content);
}

PaymentCell::PaymentCell()
    : TableViewCell(TableViewCellStyle::Default, "PaymentCell")
{
    plainRow(*this);
    imgBg = std::make_shared<ImageView>();
    contentView()->addSubview(imgBg);
    payL = makeLabel({ 55, 0, 200, 35 }, "", 14, Color::black());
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
    payL = makeLabel({ 82, 0, 200, 35 }, "", 14, Color::black());
    contentView()->addSubview(payL);
    imgBox = std::make_shared<ImageView>(Rect { 14, 9, 17, 17 });
    contentView()->addSubview(imgBox);
    imgArrow = std::make_shared<ImageView>(Rect { 293, 9, 13, 19 });
    imgArrow->setImage(Image::named("addr_arrow.png"));
    contentView()->addSubview(imgArrow);
}

ProductCell::ProductCell()
    : TableViewCell(TableViewCellStyle::Default, "ProductCell")
{
    plainRow(*this);
    auto content = contentView();
    imgBg = std::make_shared<ImageView>(Rect { 20, 10, 60, 60 });
    content->addSubview(imgBg);
    nameL = makeLabel({ 117, 13, 187, 27 }, "", 11, Color::black());
    nameL->setNumberOfLines(2);
    priceL = makeLabel({ 117, 48, 65, 12 }, "", 11, Color::black());
    numL = makeLabel({ 184, 48, 65, 12 }, "", 11, Color::black());
    colorL = makeLabel({ 117, 64, 65, 12 }, "", 11, Color::black());
    sizeL = makeLabel({ 184, 64, 65, 12 }, "", 11, Color::black());
    for (const auto& label : { nameL, priceL, numL, colorL, sizeL })
        content->addSubview(label);
}
