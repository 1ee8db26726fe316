/*
 * Builds the rows of the seller's order lists. OrderBaseCell stacks three white bands on a grey
 * ground: a head, a middle band with the goods picture, name, specs, unit price, count and a
 * bottom line, and a foot. The middle band's views are found again by their tags. Each subclass
 * adds its own head and foot views and any foot button in its constructor. It fills the row from
 * its model through showGoodsOf, and it passes a button tap with that model to a weak delegate.
 * Each subclass's layoutSubviews first runs the base layout, which attaches the bands on the first
 * pass and places the goods views, and then runs relayoutCellHeight, which sizes each band from
 * its lowest child and stacks the bands.
 */
#include "sales/OrderBaseCell.h"

#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/tap.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kGround = "eaeaea";
constexpr const char* kSpecGrey = "828282";  // (130, 130, 130)
constexpr const char* kHeadGrey = "878787";  // (135, 135, 135)
constexpr const char* kUrgeRed = "d9001c";
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 25;

// A reused cell of the given identifier is returned when the table has one. Otherwise a new cell
// is made with that identifier.
template<typename Cell>
std::shared_ptr<Cell> dequeueOrMake(TableView& table, const char* identifier)
{
    if (auto cell = table.dequeueReusableCell<Cell>(identifier))
        return cell;
    return std::make_shared<Cell>(TableViewCellStyle::Default, identifier);
}

// Calls the delegate's member function with the row's model. If the delegate is gone nothing
// happens, and a row that never received a model passes a null pointer.
template<typename Model, typename Delegate, typename Call>
void tellDelegate(const std::weak_ptr<Delegate>& delegate, const std::shared_ptr<Model>& model, Call call)
{
    if (auto listener = delegate.lock())
        ((*listener).*call)(model);
}

}

// ---- the base row ----

OrderBaseCell::OrderBaseCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(colorFromHexString(kGround));
    sellersHeadView = std::make_shared<View>(Rect {});
    sellersMiddleView = std::make_shared<View>(Rect {});
    sellersFootView = std::make_shared<View>(Rect {});
    for (auto* band : { &sellersHeadView, &sellersMiddleView, &sellersFootView })
        (*band)->setBackgroundColor(Color::white());

    // The tags are how placeGoodsViews, the setters and relayoutCellHeight find these views again
    // inside the middle band.
    auto line = makeLine();
    line->setTag(kLineTag);
    auto picture = std::make_shared<ImageView>(Rect {});
    picture->setBackgroundColor(Color::clear());
    picture->setTag(kImageTag);
    auto name = makeLabel(13, Color::black());
    name->setTag(kNameTag);
    auto specs = makeLabel(11, colorFromHexString(kSpecGrey));
    specs->setTag(kSpecsTag);
    auto price = makeLabel(11, colorFromHexString(kSpecGrey));
    price->setTag(kPriceTag);
    auto count = makeLabel(11, colorFromHexString(kSpecGrey));
    count->setTag(kCountTag);
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> { line, picture, name, specs, price, count })
        sellersMiddleView->addSubview(view);
    placeGoodsViews();
}

void OrderBaseCell::placeGoodsViews()
{
    double W = Screen::main().bounds().width;
    // The width left for price and count is split in two. At W = 320, h = 95, so the price spans x
    // 90 to 195 and the count spans x 202.5 to 287.5. At W = 375, h = 122.5.
    double h = (W - 130) / 2;
    sellersMiddleView->viewWithTag(kImageTag)->setFrame({ 15, 10, 55, 55 });
    sellersMiddleView->viewWithTag(kNameTag)->setFrame({ 90, 10, W - 115, 20 });
    sellersMiddleView->viewWithTag(kSpecsTag)->setFrame({ 90, 37.5, W - 115, 15 });
    sellersMiddleView->viewWithTag(kPriceTag)->setFrame({ 90, 60, h + 10, 15 });
    sellersMiddleView->viewWithTag(kCountTag)->setFrame({ 107.5 + h, 60, h - 10, 15 });
}

std::shared_ptr<Label> OrderBaseCell::makeLabel(double fontSize, const Color& color)
{
    auto label = std::make_shared<Label>(Rect {});
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

std::shared_ptr<View> OrderBaseCell::makeLine()
{
    auto line = std::make_shared<View>(Rect {});
    line->setBackgroundColor(Color::gray());
    return line;
}

std::shared_ptr<Button> OrderBaseCell::addFootButton(const std::string& title, const Color& background,
    const Color& titleColor, const Color& highlightedColor, double fontSize, double y)
{
    double W = Screen::main().bounds().width;
    // The button is right-aligned 15 points from the screen edge, at x 225 on a 320-point screen.
    auto button = std::make_shared<Button>(Rect { W - 15 - kButtonWidth, y, kButtonWidth, kButtonHeight });
    button->setTitle(title);
    button->setTitle(title, ControlState::Highlighted);
    button->setTitleColor(titleColor);
    button->setTitleColor(highlightedColor, ControlState::Highlighted);
    button->setBackgroundColor(background);
    button->setCornerRadius(12);
    button->setFont(Font::systemFont(fontSize));
    sellersFootView->addSubview(button);
    return button;
}

void OrderBaseCell::giveSubViewValueWithMidViewImageStr(const std::string& imageStr, const std::string& goodsName,
    const std::string& goodsSpecs, const std::string& price, const std::string& countStr)
{
    auto picture = std::static_pointer_cast<ImageView>(sellersMiddleView->viewWithTag(kImageTag));
    // The image address is handed to the shared image cache along with the named "defaultImage".
    ImageCache::shared().setImage(picture, imageStr, Image::named("defaultImage"));
    std::static_pointer_cast<Label>(sellersMiddleView->viewWithTag(kNameTag))->setText(goodsName);
    std::static_pointer_cast<Label>(sellersMiddleView->viewWithTag(kSpecsTag))->setText(goodsSpecs);
    // A price of "12.50" shows as "单价：￥12.50元".
    std::static_pointer_cast<Label>(sellersMiddleView->viewWithTag(kPriceTag))->setText("单价：￥" + price + "元");
    std::static_pointer_cast<Label>(sellersMiddleView->viewWithTag(kCountTag))->setText("数量：" + countStr);
}

void OrderBaseCell::showGoodsOf(const OrderBaseModel& model)
{
    // Every shown text is read so that a missing key shows nothing rather than a placeholder word.
    giveSubViewValueWithMidViewImageStr(stringOrEmpty(model.productImage), stringOrEmpty(model.productName),
        stringOrEmpty(model.specs), stringOrEmpty(model.productPrice), std::to_string(model.quantity));
}

void OrderBaseCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    auto content = contentView();
    // The bands are attached to the content view only on the first layout, when the head band is
    // not yet a child of it, so later layouts do not add them again.
    if (sellersHeadView->superview() != content) {
        content->setBackgroundColor(colorFromHexString(kGround));
        content->addSubview(sellersHeadView);
        content->addSubview(sellersMiddleView);
        content->addSubview(sellersFootView);
    }
    placeGoodsViews();
}

double OrderBaseCell::getMaxHeightWithView(const View& view)
{
    // The result is the lowest bottom edge among the direct subviews. A view with no subviews
    // gives 0, so its band comes out 10 points high.
    double lowest = 0;
    for (const auto& subview : view.subviews())
        lowest = std::max(lowest, subview->frame().maxY());
    return lowest;
}

void OrderBaseCell::relayoutCellHeight()
{
    double width = bounds().width;
    // The base head band has no children and comes out 10 high. A completed-order head with its
    // order label ending at y 22 comes out 32 high.
    sellersHeadView->setFrame({ 0, 0, width, getMaxHeightWithView(*sellersHeadView) + 10 });

    auto line = sellersMiddleView->viewWithTag(kLineTag);
    // The line is taken out before measuring so that its old position cannot raise the height. It
    // is then placed on the new bottom edge and put back. With the price and count labels ending
    // at y 75, the band is 80 high and the line sits at y 79.5.
    line->removeFromSuperview();
    double middleHeight = getMaxHeightWithView(*sellersMiddleView) + 5;
    sellersMiddleView->setFrame({ 0, sellersHeadView->frame().maxY(), width, middleHeight });
    line->setFrame({ 15, middleHeight - 0.5, width - 30, 0.5 });
    sellersMiddleView->addSubview(line);

    // The foot band starts where the middle band ends. An awaiting-payment foot with its button
    // ending at 34 + 25 = 59 comes out 69 high.
    sellersFootView->setFrame({ 0, sellersMiddleView->frame().maxY(), width, getMaxHeightWithView(*sellersFootView) + 10 });
}

// ---- awaiting payment ----

std::shared_ptr<WaitBuyerspaymentCell> WaitBuyerspaymentCell::waitBuyerspaymentCellWithTableView(TableView& table)
{
    return dequeueOrMake<WaitBuyerspaymentCell>(table, kIdentifier);
}

WaitBuyerspaymentCell::WaitBuyerspaymentCell(TableViewCellStyle style, std::string reuseIdentifier)
    : OrderBaseCell(style, std::move(reuseIdentifier))
{
    lookWuliu = addFootButton("催付款", colorFromHexString(kUrgeRed), Color::white(), Color::gray(), 13, 34);
    onTap(*lookWuliu, this, &WaitBuyerspaymentCell::pleasePayActon);
}

void WaitBuyerspaymentCell::setPaymentModel(std::shared_ptr<WaitBuyersPayMentModle> model)
{
    paymentModel = std::move(model);
    // A null model is stored, but the texts from the previous model stay on screen.
    if (paymentModel)
        showGoodsOf(*paymentModel);
}

void WaitBuyerspaymentCell::pleasePayActon()
{
    tellDelegate(delegate, paymentModel, &WaitBuyersPayMentCellDelegate::waitBuyersPaymentCellClickPleasePay);
}

void WaitBuyerspaymentCell::layoutSubviews()
{
    OrderBaseCell::layoutSubviews();
    relayoutCellHeight();
}

// ---- awaiting shipment ----

std::shared_ptr<WaitBrandsSendGoodsCell> WaitBrandsSendGoodsCell::waitBrandsSendGoodsCellWithTableView(TableView& table)
{
    return dequeueOrMake<WaitBrandsSendGoodsCell>(table, kIdentifier);
}

WaitBrandsSendGoodsCell::WaitBrandsSendGoodsCell(TableViewCellStyle style, std::string reuseIdentifier)
    : OrderBaseCell(style, std::move(reuseIdentifier))
{
    alertSendGoodsBtn = addFootButton("催发货", colorFromHexString(kUrgeRed), Color::white(), Color::lightGray(), 15, 34);
    onTap(*alertSendGoodsBtn, this, &WaitBrandsSendGoodsCell::pleaseSendGoodsActon);
}

void WaitBrandsSendGoodsCell::setBrandSendGoodsModel(std::shared_ptr<WaitBrandsSendGoodsModel> model)
{
    brandSendGoodsModel = std::move(model);
    if (brandSendGoodsModel)
        showGoodsOf(*brandSendGoodsModel);
}

void WaitBrandsSendGoodsCell::pleaseSendGoodsActon()
{
    tellDelegate(delegate, brandSendGoodsModel, &WaitBrandsSendGoodsCellDelegate::waitBrandsSendGoodsCellClickPleaseSendGoods);
}

void WaitBrandsSendGoodsCell::layoutSubviews()
{
    OrderBaseCell::layoutSubviews();
    relayoutCellHeight();
}

// ---- completed ----

std::shared_ptr<WaitBuyerGetGoodsCell> WaitBuyerGetGoodsCell::waitBuyerGetGoodsCellWithTableView(TableView& table)
{
    return dequeueOrMake<WaitBuyerGetGoodsCell>(table, kIdentifier);
}

WaitBuyerGetGoodsCell::WaitBuyerGetGoodsCell(TableViewCellStyle style, std::string reuseIdentifier)
    : OrderBaseCell(style, std::move(reuseIdentifier))
{
    double W = Screen::main().bounds().width;
    orderLabel = makeLabel(14, colorFromHexString(kHeadGrey));
    orderLabel->setFrame({ 15, 7, W - 15, 15 });
    sellersHeadView->addSubview(orderLabel);
    topMidLine = makeLine();
    topMidLine->setFrame({ 15, 0, W - 30, 0.5 });
    sellersMiddleView->addSubview(topMidLine);
    alertLabel = makeLabel(11, colorFromHexString(kHeadGrey));
    alertLabel->setFrame({ 15, 7, 210, 15 });
    sellersFootView->addSubview(alertLabel);
    // In the completed row the button sits at y 7, beside the note label, so its foot band is 7 +
    // 25 + 10 = 42 high.
    lookWuliu = addFootButton("查看物流", colorFromHexString(kGround), Color::black(), Color::gray(), 15, 7);
    onTap(*lookWuliu, this, &WaitBuyerGetGoodsCell::lookWuliuActon);
}

void WaitBuyerGetGoodsCell::setBuyerGetGoodsModel(std::shared_ptr<WaitBuyerGetGoodsModel> model)
{
    buyerGetGoodsModel = std::move(model);
    if (!buyerGetGoodsModel)
        return;
    orderLabel->setText("订单号：" + stringOrEmpty(buyerGetGoodsModel->orderNo));
    showGoodsOf(*buyerGetGoodsModel);
}

void WaitBuyerGetGoodsCell::lookWuliuActon()
{
    tellDelegate(delegate, buyerGetGoodsModel, &WaitBuyerGetGoodsCellDelegate::waitBuyerGetGoodsCellLookWuliuClick);
}

void WaitBuyerGetGoodsCell::layoutSubviews()
{
    OrderBaseCell::layoutSubviews();
    relayoutCellHeight();
}

// ---- returns ----

std::shared_ptr<ReturnGoodsInfoCell> ReturnGoodsInfoCell::returnGoodsInfoCellWithTableView(TableView& table)
{
    return dequeueOrMake<ReturnGoodsInfoCell>(table, kIdentifier);
}

ReturnGoodsInfoCell::ReturnGoodsInfoCell(TableViewCellStyle style, std::string reuseIdentifier)
    : OrderBaseCell(style, std::move(reuseIdentifier))
{
    double W = Screen::main().bounds().width;
    returnGoodsStateLabel = makeLabel(12, colorFromHexString(kHeadGrey));
    returnGoodsStateLabel->setFrame({ 15, 10, 90, 15 });
    sellersHeadView->addSubview(returnGoodsStateLabel);
    orderNumberLabel = makeLabel(12, colorFromHexString(kHeadGrey));
    orderNumberLabel->setTextAlignment(TextAlignment::Right);
    // The order number label spans the full inner width and is right-aligned, so its text ends at
    // the right while the state label's text starts at the left.
    orderNumberLabel->setFrame({ 15, 10, W - 30, 15 });
    sellersHeadView->addSubview(orderNumberLabel);
    topMidline = makeLine();
    topMidline->setFrame({ 15, 0, W - 30, 0.5 });
    sellersMiddleView->addSubview(topMidline);
    alertMessageLabel = makeLabel(11, colorFromHexString(kHeadGrey));
    alertMessageLabel->setFrame({ 15, 7, 210, 15 });
    sellersFootView->addSubview(alertMessageLabel);
}

void ReturnGoodsInfoCell::setReturnGoodsModel(std::shared_ptr<ReturnGoodsModel> model)
{
    returnGoodsModel = std::move(model);
    if (!returnGoodsModel)
        return;
    // A missing status or order number shows as an empty text, and the "订单号：" prefix stays.
    returnGoodsStateLabel->setText(stringOrEmpty(returnGoodsModel->orderStatusName));
    orderNumberLabel->setText("订单号：" + stringOrEmpty(returnGoodsModel->orderNo));
    showGoodsOf(*returnGoodsModel);
}

void ReturnGoodsInfoCell::layoutSubviews()
{
    OrderBaseCell::layoutSubviews();
    relayoutCellHeight();
}
