/*
 * Builds a goods row's picture and six labels once in the constructor, each tagged and added to
 * the content view. layoutSubviews then gives them fixed positions, with widths derived from the
 * cell's width. getMaxHeightWithView measures how far a view's direct subviews reach, for working
 * out row heights.
 */
#include "sales/SellersMessageBaseCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"

#include <algorithm>

using namespace platform;

namespace {

// The grey of the secondary labels.
constexpr Color kGrey130 = Color::rgb255(130, 130, 130);

// Sets no frame; layoutSubviews places every label.
std::shared_ptr<Label> makeLabel(int tag, double size, const Color& colour, const Color& background)
{
    auto label = std::make_shared<Label>();
    label->setTag(tag);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(background);
    return label;
}

}

SellersMessageBaseCell::SellersMessageBaseCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    contentView()->setBackgroundColor(Color::white());
    // Rows show no highlight when tapped.
    setSelectionStyle(TableViewCellSelectionStyle::None);
    goodsImageView = std::make_shared<ImageView>();
    goodsImageView->setTag(103);
    goodsImageView->setBackgroundColor(theme::accent);
    nameTitleLable = makeLabel(104, 13, Color::black(), Color::white());
    sizeLabel = makeLabel(105, 12, kGrey130, Color::clear());
    colorLable = makeLabel(106, 12, kGrey130, Color::clear());
    priceLabel = makeLabel(107, 12, kGrey130, Color::clear());
    countLabel = makeLabel(108, 12, kGrey130, Color::clear());
    hasGiftLabel = makeLabel(109, 12, Color::black(), Color::clear());
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> {
             goodsImageView, nameTitleLable, sizeLabel, colorLable, priceLabel, countLabel, hasGiftLabel })
        contentView()->addSubview(view);
}

void SellersMessageBaseCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    goodsImageView->setFrame({ 15, 20, 60, 60 });
    // The text column runs from x 95 to 10 points short of the right edge.
    double nameWidth = bounds().width - 105;
    nameTitleLable->setFrame({ 95, 20, nameWidth, 20 });
    // Two columns with a 7.5-point gap. For example, a 320-wide cell gives a name width of 215 and
    // columns of 100, the second starting at 202.5.
    double column = (nameWidth - 15) / 2;
    sizeLabel->setFrame({ 95, 50, column, 15 });
    colorLable->setFrame({ 95 + column + 7.5, 50, column, 15 });
    // The price row sits 5 points under the size row, at y 70; the gift label ends up at y 100.
    priceLabel->setFrame({ 95, sizeLabel->frame().maxY() + 5, column, 15 });
    countLabel->setFrame({ 95 + column + 7.5, colorLable->frame().maxY() + 5, column, 15 });
    hasGiftLabel->setFrame({ 95, priceLabel->frame().maxY() + 15, 100, 15 });
}

double SellersMessageBaseCell::getMaxHeightWithView(const View& view)
{
    double lowest = 0;
    // Only direct subviews count; nested views are not searched.
    for (const auto& subview : view.subviews())
        lowest = std::max(lowest, subview->frame().maxY());
    return lowest;
}
