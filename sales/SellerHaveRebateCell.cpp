/*
 * Lays out one rebate row: the constructor creates its subviews without frames, and layoutSubviews
 * places them from fixed sizes and the row's width. setFrame narrows every frame the list gives
 * the row, so layoutSubviews works on the inset width.
 */
#include "sales/SellerHaveRebateCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"

using namespace platform;

namespace {

constexpr double kInset = 10;
constexpr double kPicture = 63;
constexpr double kNameHeight = 25;
constexpr double kPriceWidth = 80;
constexpr double kPriceHeight = 20;
constexpr double kFootHeight = 10;
constexpr Color kGrey234 = Color::rgb255(234, 234, 234);

// Created without a frame; layoutSubviews sets it.
std::shared_ptr<Label> makeLabel(const std::string& text, double size, const Color& colour)
{
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    return label;
}

}

std::shared_ptr<SellerHaveRebateCell> SellerHaveRebateCell::sellerHaveRebateCellWithTableView(TableView& tableView)
{
    // A dequeued row of some other type is passed over, and a new row is made instead.
    if (auto cell = std::dynamic_pointer_cast<SellerHaveRebateCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier)))
        return cell;
    return std::make_shared<SellerHaveRebateCell>(TableViewCellStyle::Default, kIdentifier);
}

SellerHaveRebateCell::SellerHaveRebateCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(Color::white());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    productImageView = std::make_shared<ImageView>();
    productImageView->setBackgroundColor(Color::clear());
    productNameLable = makeLabel("秋冬韩版休闲宽松圆领休闲等等", 13, Color::black());
    priceLable = makeLabel("价格：￥240.00", 11, Color::black());
    backRebateLable = makeLabel("返利： ￥20.0", 12, theme::accent);
    footView = std::make_shared<View>();
    footView->setBackgroundColor(kGrey234);
    for (const std::shared_ptr<View>& view :
        std::initializer_list<std::shared_ptr<View>> { productImageView, productNameLable, priceLable, backRebateLable, footView })
        contentView()->addSubview(view);
}

void SellerHaveRebateCell::setFrame(const Rect& frame)
{
    // For example, a frame 375 points wide at x 0 becomes 355 points wide at x 10.
    TableViewCell::setFrame({ frame.x + kInset, frame.y, frame.width - 2 * kInset, frame.height });
}

void SellerHaveRebateCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    double width = bounds().width;
    productImageView->setFrame({ kInset, kInset, kPicture, kPicture });
    double nameX = kInset + kPicture + kInset;
    // The name starts at x 83 and fills the width to the right of the picture, less a 10-point
    // margin.
    productNameLable->setFrame({ nameX, kInset, width - nameX - kInset, kNameHeight });
    // Bottom-aligns the price row with the picture: 10 + 63 - 20 = 53.
    double priceY = kInset + kPicture - kPriceHeight;
    priceLable->setFrame({ nameX, priceY, kPriceWidth, kPriceHeight });
    backRebateLable->setFrame({ nameX + kPriceWidth + kInset, priceY, kPriceWidth, kPriceHeight });
    // The strip starts at 53 + 20 + 10 = 83 and ends at 93, the cellHeight the list uses as its
    // row height.
    footView->setFrame({ 0, priceY + kPriceHeight + kInset, width, kFootHeight });
}
