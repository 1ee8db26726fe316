/*
 * Builds the flash-sale row's views once in the constructor, places them on a 375-point design and
 * scales them at the end. adjustUIByModel keeps the item, fills the texts and fits each label's
 * width. applyState works out the countdown text and the button state again from the item, and
 * runs from adjustUIByModel and from every layoutSubviews, which the page calls once a second. A
 * tap on the row, on the buy button or on the clear button over it always goes to buttonAction,
 * which reports the row's index to the weak delegate.
 */
#include "storefront/FlashSaleCell.h"

#include "core/LPLabel.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "storefront/StorefrontSupport.h"

#include "platform/foundation/readings.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

using namespace platform;
using storefront::perScreen;

namespace {

const Color kGrey155 = Color::rgb255(155, 155, 155);
const Color kStripColor = Color::rgb255(238, 238, 238);
const Color kDisabledGrey = Color::white(0.5, 1);

constexpr const char* kRunningTitle = "马上抢购";
constexpr const char* kEndedTitle = "已抢完";
constexpr const char* kComingTitle = "即将开抢";
constexpr const char* kEndedText = "活动已结束";

// 375-point design.
const Rect kPicture { 10, 8, 100, 100 };
const Rect kStrip { 130, 8, 235, 21 };
const Rect kName { 130, 42, 231, 15 };
const Rect kBuy { 270, 90, 95, 20 };
// The price, old price, sold and stock labels start with zero width; fitWidth gives each one its
// width once its text is set.
constexpr double kPriceX = 125.5;
constexpr double kPriceY = 63.5;
constexpr double kPriceHeight = 18;
constexpr double kStockX = 129.5;
constexpr double kStockY = 94.5;
constexpr double kStockHeight = 10;

std::shared_ptr<Label> makeLabel(const Rect& frame, const Font& font, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setBackgroundColor(Color::clear());
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// Makes the label as wide as its text plus 2, at x.
void fitWidth(Label& label, double x)
{
    auto frame = label.frame();
    // For example, a text that measures 40 wide gives a frame 42 wide, keeping y and height.
    double width = TextMeasure::lineSize(label.text(), label.font()).width + 2;
    label.setFrame({ x, frame.y, width, frame.height });
}

}

FlashSaleCell::FlashSaleCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    double width = Screen::main().bounds().width;
    backView = std::make_shared<View>(Rect { 0, 0, width, perScreen(98.133333, 126.96, 115) });
    backView->setBackgroundColor(Color::white());
    auto tap = std::make_shared<TapGestureRecognizer>();
    // A tap anywhere on the row takes the same path as the buttons.
    tap->onAction = [this](GestureRecognizer&) { buttonAction(); };
    backView->addGestureRecognizer(tap);
    contentView()->addSubview(backView);

    productImageView = std::make_shared<ImageView>(kPicture);
    productImageView->setBackgroundColor(Color::clear());
    productImageView->setContentMode(ContentMode::ScaleAspectFill);
    productImageView->setClipsToBounds(true);
    backView->addSubview(productImageView);

    timerBackView = std::make_shared<View>(kStrip);
    timerBackView->setBackgroundColor(kStripColor);
    // The label fills the strip from the strip's own origin, because it is a subview of the strip.
    timerLabel = makeLabel({ 0, 0, kStrip.width, kStrip.height }, Font::boldSystemFont(perScreen(10.24, 13.248, 12)), Color::black());
    timerLabel->setTextAlignment(TextAlignment::Center);
    timerLabel->setAdjustsFontSizeToFitWidth(true);
    timerBackView->addSubview(timerLabel);
    backView->addSubview(timerBackView);

    summaryLabel = makeLabel(kName, Font::systemFont(14), kGrey155);
    summaryLabel->setNumberOfLines(1);
    backView->addSubview(summaryLabel);

    buyButton = std::make_shared<Button>(kBuy);
    buyButton->setTitle(std::string(kRunningTitle));
    buyButton->setTitleColor(Color::white());
    buyButton->setFont(Font::systemFont(14));
    buyButton->setCornerRadius(2);
    buyButton->setClipsToBounds(true);
    buyButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { buttonAction(); });
    backView->addSubview(buyButton);

    // Same frame as the buy button and added after it, so it lies on top; applyState enables it
    // only when the buy button is disabled. This way a tap on the grey button still reaches
    // buttonAction, and its enabled state is what that tap reports.
    noBuyButton = std::make_shared<Button>(kBuy);
    noBuyButton->setBackgroundColor(Color::clear());
    noBuyButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { buttonAction(); });
    backView->addSubview(noBuyButton);

    priceLebl = makeLabel({ kPriceX, kPriceY, 0, kPriceHeight }, Font::systemFont(perScreen(15.36, 19.872, 18)),
        theme::accent);
    backView->addSubview(priceLebl);
    // x is 0 because adjustUIByModel places this label after the price.
    oldPriceLabel = std::make_shared<LPLabel>(Rect { 0, kPriceY, 0, kPriceHeight });
    oldPriceLabel->setBackgroundColor(Color::clear());
    oldPriceLabel->setFont(Font::systemFont(perScreen(10.24, 13.248, 12)));
    oldPriceLabel->setTextColor(kGrey155);
    oldPriceLabel->setStrikeThroughColor(kGrey155);
    backView->addSubview(oldPriceLabel);

    Font smallFont = Font::systemFont(perScreen(8.533333, 11.04, 10));
    // x is 0 because adjustUIByModel places this label after the stock label.
    saleLabel = makeLabel({ 0, kStockY, 0, kStockHeight }, smallFont, kGrey155);
    backView->addSubview(saleLabel);
    stockLabel = makeLabel({ kStockX, kStockY, 0, kStockHeight }, smallFont, kGrey155);
    backView->addSubview(stockLabel);

    // Scaling runs after every subview is added; a view added later would not be scaled. The
    // second call scales the label inside the strip.
    storefront::scaleSubviewsFor375(*backView);
    storefront::scaleSubviewsFor375(*timerBackView);
}

void FlashSaleCell::adjustUIByModel(std::shared_ptr<FlashSaleModel> item)
{
    model = std::move(item);
    if (!model)
        return;
    priceText = stringOrEmpty(model->price);
    oldPrice = stringOrEmpty(model->oldPrice);
    time = model->totalSeconds;
    ImageCache::shared().setImage(productImageView, stringOrEmpty(model->img_url), Image::named("phone.png"));
    // State is applied before the texts are set; it touches only the strip and the two buttons.
    applyState();

    summaryLabel->setText(stringOrEmpty(model->summary));
    priceLebl->setText("￥" + priceText);
    fitWidth(*priceLebl, priceLebl->frame().x);
    oldPriceLabel->setText("原价￥" + oldPrice);
    // Must follow the price fit: a price label at x 125.5 that is 42 wide puts the old price at
    // 173.5.
    fitWidth(*oldPriceLabel, priceLebl->frame().maxX() + 6);
    // Stock is a string and is joined as it is, so an empty one shows only the prefix.
    stockLabel->setText("库存 " + model->Stock);
    fitWidth(*stockLabel, stockLabel->frame().x);
    saleLabel->setText("已售 " + model->Sales);
    // Sits 2 points right of the stock label, so the stock label is fitted first.
    fitWidth(*saleLabel, stockLabel->frame().maxX() + 2);
}

void FlashSaleCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    applyState();
}

void FlashSaleCell::applyState()
{
    if (!model)
        return;
    // Read again on every call because the page counts the item down.
    time = model->totalSeconds;
    auto left = integerValue(time);
    auto stock = integerValue(model->Stock);

    // The running state is set first and the two checks below override it; the later check wins
    // when both hold.
    timerLabel->setText("距离结束:" + timeFormatted(left));
    buyButton->setBackgroundColor(theme::accent);
    buyButton->setTitle(std::string(kRunningTitle));
    buyButton->setEnabled(true);
    noBuyButton->setEnabled(false);

    // Only a stock of exactly 0 counts as sold out; a time of 0 or below also ends the sale.
    if (left <= 0 || stock == 0) {
        timerLabel->setText(kEndedText);
        buyButton->setBackgroundColor(kDisabledGrey);
        buyButton->setTitle(std::string(kEndedTitle));
        buyButton->setEnabled(false);
        noBuyButton->setEnabled(true);
    }
    // Runs after the ended check and overrides it: with CountDownSeconds 30, totalSeconds "0" and
    // stock 5, the row shows the start time and the coming title.
    if (model->CountDownSeconds > 0 && stock >= 1) {
        timerLabel->setText("活动开始时间:" + stringOrEmpty(model->startTime));
        buyButton->setTitle(std::string(kComingTitle));
        buyButton->setBackgroundColor(kDisabledGrey);
        buyButton->setEnabled(false);
        noBuyButton->setEnabled(true);
    }
}

std::string FlashSaleCell::timeFormatted(std::int64_t seconds)
{
    // 90061 seconds gives 1 day, 1 hour, 1 minute and 1 second, so "1天:01:01:01". A negative count
    // is formatted too, but applyState then replaces that text with the ended text.
    auto days = seconds / 86400;
    auto hours = (seconds / 3600) % 24;
    auto minutes = (seconds / 60) % 60;
    auto secs = seconds % 60;
    return platform::format("%d天:%02d:%02d:%02d", static_cast<int>(days), static_cast<int>(hours),
        static_cast<int>(minutes), static_cast<int>(secs));
}

void FlashSaleCell::buttonAction()
{
    // Nothing happens once the page is gone. The clear button's enabled state is passed as
    // cannotBuy.
    if (auto target = delegate.lock())
        target->flashSaleButtonAction(index, noBuyButton->isEnabled());
}
