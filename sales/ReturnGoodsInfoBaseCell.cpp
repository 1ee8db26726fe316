/*
 * Builds the returned-goods row: three white bands on a grey ground, and inside the goods band two
 * grey lines (tags 101 and 102), a picture (103), a 13-point black name label (104) and four
 * 12-point grey labels (105 to 108). giveSubViewValueWithMidViewImageStr fills these views by tag.
 * layoutSubviews places them at fixed points but leaves the goods band with a zero frame, so
 * relayoutCellHeight must run after it to size and stack the bands.
 */
#include "sales/ReturnGoodsInfoBaseCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "sales/SellersMessageBaseCell.h"

using namespace platform;

namespace {

constexpr Color kGrey130 = Color::rgb255(130, 130, 130);
constexpr Color kGrey241 = Color::rgb255(241, 241, 241);

std::shared_ptr<View> band()
{
    auto view = std::make_shared<View>();
    view->setBackgroundColor(Color::white());
    return view;
}

std::shared_ptr<Label> makeLabel(int tag, double size, const Color& colour)
{
    auto label = std::make_shared<Label>();
    label->setTag(tag);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    return label;
}

}

ReturnGoodsInfoBaseCell::ReturnGoodsInfoBaseCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    contentView()->setBackgroundColor(kGrey241);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    sellersHeadView = band();
    sellersMiddleView = band();
    sellersFootView = band();
    for (const auto& view : { sellersHeadView, sellersMiddleView, sellersFootView })
        contentView()->addSubview(view);

    // Tag 101 is the line at the top of the goods band; tag 102 is the closing line that
    // relayoutCellHeight moves to the band's bottom.
    for (int tag : { 101, 102 }) {
        auto line = std::make_shared<View>();
        line->setTag(tag);
        line->setBackgroundColor(Color::gray());
        sellersMiddleView->addSubview(line);
    }
    auto picture = std::make_shared<ImageView>();
    picture->setTag(103);
    picture->setBackgroundColor(theme::accent);
    sellersMiddleView->addSubview(picture);
    sellersMiddleView->addSubview(makeLabel(104, 13, Color::black()));
    for (int tag : { 105, 106, 107, 108 })
        sellersMiddleView->addSubview(makeLabel(tag, 12, kGrey130));
}

void ReturnGoodsInfoBaseCell::giveSubViewValueWithMidViewImageStr(const std::string& imageName,
    const std::string& goodsName, const std::string& goodsSizeStr, const std::string& goodsColorStr,
    const std::string& price, const std::string& countStr)
{
    // The casts skip any view under a tag that is not of the expected type.
    if (auto picture = std::dynamic_pointer_cast<ImageView>(sellersMiddleView->viewWithTag(103)))
        picture->setImage(Image::named(imageName));
    // Text i goes to tag 104 + i: name 104, size 105, colour 106, price 107, count 108.
    const std::string* texts[] = { &goodsName, &goodsSizeStr, &goodsColorStr, &price, &countStr };
    for (int i = 0; i < 5; ++i) {
        if (auto label = std::dynamic_pointer_cast<Label>(sellersMiddleView->viewWithTag(104 + i)))
            label->setText(*texts[i]);
    }
}

void ReturnGoodsInfoBaseCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    sellersMiddleView->setFrame({});
    // Example with a 375-point screen: line width 345, name width 255, column (255 − 15) / 2 =
    // 120. Tags 105 and 107 sit at x 95, and tags 106 and 108 at 95 + 120 + 7.5 = 222.5.
    double W = Screen::main().bounds().width;
    Rect line { 15, 0, W - 30, 0.5 };
    sellersMiddleView->viewWithTag(101)->setFrame(line);
    sellersMiddleView->viewWithTag(103)->setFrame({ 15, 20, 60, 60 });
    double nameWidth = line.width - 90;
    sellersMiddleView->viewWithTag(104)->setFrame({ 95, 20, nameWidth, 20 });
    double column = (nameWidth - 15) / 2;
    sellersMiddleView->viewWithTag(105)->setFrame({ 95, 50, column, 15 });
    sellersMiddleView->viewWithTag(106)->setFrame({ 95 + column + 7.5, 50, column, 15 });
    sellersMiddleView->viewWithTag(107)->setFrame({ 95, 70, column, 15 });
    sellersMiddleView->viewWithTag(108)->setFrame({ 95 + column + 7.5, 70, column, 15 });
}

void ReturnGoodsInfoBaseCell::relayoutCellHeight()
{
    double width = bounds().width;
    // An empty head band still gets 10 points.
    sellersHeadView->setFrame({ 0, 0, width, SellersMessageBaseCell::getMaxHeightWithView(*sellersHeadView) + 10 });
    // The closing line is left out of the goods band's height, then drawn along its bottom.
    auto closing = sellersMiddleView->viewWithTag(102);
    // Removing the closing line keeps its previous frame out of the height measured next.
    closing->removeFromSuperview();
    // With the layout above, the lowest view is tag 107 or 108 at 70 + 15 = 85, so the band is 90
    // high and the closing line goes to y 89.5. Under an empty head band (10 points), the goods
    // band starts at 10, and an empty foot band starts at 100 and is 15 high.
    double goodsHeight = SellersMessageBaseCell::getMaxHeightWithView(*sellersMiddleView) + 5;
    sellersMiddleView->setFrame({ 0, sellersHeadView->frame().maxY(), width, goodsHeight });
    // The line's width comes from the content view, while the bands take the cell's bounds.
    closing->setFrame({ 15, goodsHeight - 0.5, contentView()->bounds().width - 30, 0.5 });
    sellersMiddleView->addSubview(closing);
    sellersFootView->setFrame(
        { 0, sellersMiddleView->frame().maxY(), width, SellersMessageBaseCell::getMaxHeightWithView(*sellersFootView) + 15 });
}
