/*
 * Builds the home page's activity cells and their product tiles. The page sets a cell's blocks,
 * then calls setActModel. That call empties the horizontal strip, fills it with tiles made from
 * the activity's products and ends it with a "more" tile. Each tile reports a tap through its own
 * model block to the cell's reportProduct. The cover, the bar and the "more" tile go to
 * reportCover. Fixed frames use 375-point design units and are scaled once in each constructor,
 * while tile positions in the strip are scaled as they are computed.
 */
#include "storefront/homeActivityCell.h"

#include "core/LPLabel.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "storefront/StorefrontSupport.h"

#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

#include <algorithm>

using namespace platform;

namespace {

const Color kNameColor = Color::rgb255(34, 34, 34);
const Color kOldPriceColor = Color::rgb255(153, 153, 153);
// The same two font sizes are passed to textWidth when the price pair is centred, so changing one
// without the other misplaces the pair.
constexpr double kPriceFont = 11.5;
constexpr double kOldPriceFont = 9.5;
constexpr double kPriceHeight = 13;
constexpr const char* kMoreText = "点击进入\n浏览更多";

// First block (375 design).
constexpr double k99CoverHeight = 100;
constexpr double k99StripHeight = 170;
// At a factor of 1, tiles 117 wide placed 122 apart leave a 5-point gap between them.
constexpr double k99Step = 122;
constexpr double k99Margin = 7;   // not scaled
const Size k99Tile { 117, 170 };

// Activity rows (375 design).
constexpr double kBarTop = 10;
constexpr double kBarHeight = 30;
constexpr double kBigPictureTop = 40;
constexpr double kBigPictureSide = 375;
// The strip starts right under the big picture: 40 + 375 = 415 in design units.
constexpr double kStripTop = 415;
constexpr double kStripHeight = 135;
const Size kTile { 95, 125 };

std::string priceText(double price)
{
    // Always one decimal place; for example, 9 gives "¥9.0".
    return platform::format("¥%.1f", price);
}

void addTap(const std::shared_ptr<View>& view, std::function<void()> action)
{
    // Interaction is turned on before the recognizer is attached, and the action is moved into the
    // recognizer's callback.
    view->setUserInteractionEnabled(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [action = std::move(action)](GestureRecognizer&) { action(); };
    view->addGestureRecognizer(tap);
}

}

// ---- tiles ----

ActivityTileBase::ActivityTileBase(const Rect& frame, const Metrics& metrics)
    : View(frame)
    , m_metrics(metrics)
{
    setBackgroundColor(Color::clear());
    // The picture starts 5 points down. Every later top is measured from it.
    comImageVIew = std::make_shared<ImageView>(Rect { 0, 5, metrics.picture.width, metrics.picture.height });
    addSubview(comImageVIew);

    // Worked for activity99ProductView before scaling: name top 5 + 117 + 5 = 127, and price top
    // 127 + 13 + 5 = 145.
    double nameTop = 5 + metrics.picture.height + metrics.gapUnderPicture;
    comName = std::make_shared<Label>(Rect { 2, nameTop, metrics.name.width, metrics.name.height });
    comName->setBackgroundColor(Color::clear());
    comName->setTextColor(kNameColor);
    comName->setFont(Font::systemFont(metrics.nameFontSize));
    addSubview(comName);

    double priceTop = nameTop + metrics.name.height + metrics.gapUnderName;
    comPrice = std::make_shared<Label>(Rect { 2, priceTop, metrics.priceWidth, kPriceHeight });
    comPrice->setBackgroundColor(Color::clear());
    comPrice->setAdjustsFontSizeToFitWidth(true);
    comPrice->setFont(Font::systemFont(kPriceFont));
    comPrice->setTextColor(metrics.priceColor);
    addSubview(comPrice);

    // These first price frames are placeholders. setActProductModel replaces both once the texts
    // are known.
    comMarketPrice = std::make_shared<LPLabel>(Rect { 2 + metrics.priceWidth + 2, priceTop, metrics.oldPriceWidth, kPriceHeight });
    comMarketPrice->setBackgroundColor(Color::clear());
    comMarketPrice->setAdjustsFontSizeToFitWidth(true);
    comMarketPrice->setFont(Font::systemFont(kOldPriceFont));
    comMarketPrice->setTextColor(kOldPriceColor);
    comMarketPrice->setStrikeThroughColor(kOldPriceColor);
    addSubview(comMarketPrice);

    storefront::scaleSubviewsFor375(*this);
    // The price top is read after scaling, so later re-layouts keep the scaled position.
    m_priceTop = comPrice->frame().y;

    // Added after scaling and last of all, the button covers the whole tile and sits on top of it
    // to take its touches. It reports only when both a block and a model are set.
    auto cover = std::make_shared<Button>(bounds());
    cover->setExclusiveTouch(true);
    cover->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (modelBlock && actProductModel)
            modelBlock(actProductModel);
    });
    addSubview(cover);
}

void ActivityTileBase::setActProductModel(ActivitiesProducts::Pointer model)
{
    actProductModel = std::move(model);
    // A null model stores null but leaves the previous texts and picture showing.
    if (!actProductModel)
        return;
    comName->setText(stringOrEmpty(actProductModel->productName));
    auto price = priceText(actProductModel->sellPrice);
    auto oldPrice = priceText(actProductModel->marketPrice);
    comPrice->setText(price);
    comMarketPrice->setText(oldPrice);
    // The named image shows until the product picture loads, or when the URL is empty.
    ImageCache::shared().setImage(comImageVIew, stringOrEmpty(actProductModel->image300300), Image::named("phone.png"));

    // The two prices centred as a pair under the picture.
    double t = storefront::textWidth(price, kPriceFont);
    double m = storefront::textWidth(oldPrice, kOldPriceFont);
    double pictureWidth = comImageVIew->frame().width;
    // Worked: picture 117 wide, price 40, old price 30 gives x = (117 - 40 - 30 - 5) / 2 = 21. The
    // old price then starts at 21 + 42 + 2 = 65. Texts wider than the picture pin x at 0.
    double x = std::max(0.0, (pictureWidth - t - m - 5) / 2);
    comPrice->setFrame({ x, m_priceTop, t + 2, kPriceHeight });
    auto priceFrame = comPrice->frame();
    comMarketPrice->setFrame({ priceFrame.maxX() + 2, priceFrame.y, m + 2, priceFrame.height });
}

activity99ProductView::activity99ProductView(const Rect& frame)
    : ActivityTileBase(frame, { k99Tile, { 117, 117 }, { 113, 13 }, 5, 5, 60, 53, Color::rgb255(241, 60, 160), 10 })
{
}

activityProductView::activityProductView(const Rect& frame)
    : ActivityTileBase(frame, { kTile, { 90, 90 }, { 86, 12 }, 4, 2, 43, 43, theme::accent, 11 })
{
}

// ---- cells ----

ActivityCellBase::ActivityCellBase(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBackgroundColor(Color::clear());
    contentView()->setBackgroundColor(Color::clear());
    // Cells only show. Taps are handled by their own buttons and recognizers, not by row
    // selection.
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void ActivityCellBase::reportProduct(const ActivitiesProducts::Pointer& product) const
{
    if (!product)
        return;
    // The product id is written to the system log as a whole number before the block is called.
    platform::SystemLog::shared().write(platform::format("---%.f", product->activitiesProductsIdentifier));
    if (productBlock)
        productBlock(product);
}

void ActivityCellBase::reportCover() const
{
    // Does nothing until both the cover block and the activity are set.
    if (coverBlock && actModel)
        coverBlock(actModel);
}

void ActivityCellBase::resetStrip(Size contentSize)
{
    // The list is copied by auto before the loop, so removing views does not change the sequence
    // being walked.
    auto subviews = m_srv->subviews();
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
    m_srv->setContentSize(contentSize);
    // The offset goes back to the start, so a reused cell does not show the previous activity's
    // scroll position.
    m_srv->setContentOffset({ 0, 0 });
}

void ActivityCellBase::addMoreTile(double x, Size size, Rect label, double lineWidth, double lineTop, double lineBottom)
{
    double s = storefront::size375(1);
    // The button's own frame is scaled here by hand. Its label and lines are given in design units
    // and scaled by the call below.
    auto more = std::make_shared<Button>(Rect { x, 0, size.width * s, size.height * s });
    more->setBackgroundColor(Color::white());
    more->addTarget(ControlEvent::TouchUpInside, [this](Control&) { reportCover(); });

    auto text = std::make_shared<Label>(label);
    text->setText(kMoreText);
    text->setNumberOfLines(2);
    text->setTextColor(Color::black());
    text->setFont(Font::systemFont(12));
    text->setTextAlignment(TextAlignment::Right);
    text->setUserInteractionEnabled(false);
    more->addSubview(text);
    // Two hairlines: one above the label and one below it.
    for (double y : { lineTop, lineBottom }) {
        auto line = std::make_shared<View>(Rect { label.x, y, lineWidth, 0.5 });
        line->setBackgroundColor(colorFromHexString("000000"));
        line->setUserInteractionEnabled(false);
        more->addSubview(line);
    }
    storefront::scaleSubviewsFor375(*more);
    m_srv->addSubview(more);
}

home99ActivityCell::home99ActivityCell(std::string reuseIdentifier)
    : ActivityCellBase(std::move(reuseIdentifier))
{
    auto content = contentView();
    // Design-unit frames. scaleSubviewsFor375 on the content view converts the cover and the strip
    // together at the end of the constructor.
    m_imgCover = std::make_shared<ImageView>(Rect { 0, 0, 375, k99CoverHeight });
    m_imgCover->setBackgroundColor(Color::clear());
    addTap(m_imgCover, [this] { reportCover(); });
    content->addSubview(m_imgCover);

    m_srv = std::make_shared<ScrollView>(Rect { 0, k99CoverHeight, 375, k99StripHeight });
    m_srv->setBackgroundColor(Color::white());
    m_srv->setShowsHorizontalScrollIndicator(false);
    m_srv->setShowsVerticalScrollIndicator(false);
    content->addSubview(m_srv);
    storefront::scaleSubviewsFor375(*content);
}

void home99ActivityCell::setActModel(ActivitiesList::Pointer model)
{
    actModel = std::move(model);
    if (!actModel)
        return;
    ImageCache::shared().setImage(m_imgCover, stringOrEmpty(actModel->coverImage), Image::named("phone5.png"));
    // Worked at factor 1 with 3 products: tiles at 7, 129 and 251, the "more" tile at 373, and
    // content width 122 × 4 = 488.
    double step = storefront::size375(k99Step);
    auto& products = actModel->activitiesProducts;
    auto n = products.size();
    resetStrip({ step * static_cast<double>(n + 1), m_srv->frame().height });
    // With no products the strip stays empty, without a "more" tile.
    if (n == 0)
        return;
    double s = storefront::size375(1);
    for (std::size_t i = 0; i < n; ++i) {
        auto tile = std::make_shared<activity99ProductView>(
            Rect { step * static_cast<double>(i) + k99Margin, 0, k99Tile.width * s, k99Tile.height * s });
        tile->setActProductModel(products[i]);
        auto product = products[i];
        // Each tile reports the product captured for its own index, through this cell.
        tile->setModelBlock([this, product](const ActivitiesProducts::Pointer&) { reportProduct(product); });
        m_srv->addSubview(tile);
    }
    addMoreTile(step * static_cast<double>(n) + k99Margin, k99Tile, { 38.5, 66, 48, 37 }, 48, 57, 109);
}

homeActivityCell::homeActivityCell(std::string reuseIdentifier)
    : ActivityCellBase(std::move(reuseIdentifier))
{
    auto content = contentView();
    auto bar = std::make_shared<View>(Rect { 0, kBarTop, 375, kBarHeight });
    bar->setBackgroundColor(Color::white());
    content->addSubview(bar);

    m_colorLine = std::make_shared<View>(Rect { 0, kBarTop, 5, kBarHeight });
    content->addSubview(m_colorLine);

    m_title = std::make_shared<Label>(Rect { 10, kBarTop, 290, kBarHeight });
    m_title->setBackgroundColor(Color::clear());
    m_title->setFont(Font::boldSystemFont(16));
    content->addSubview(m_title);

    auto moreLabel = std::make_shared<Label>(Rect { 305, kBarTop, 60, kBarHeight });
    moreLabel->setBackgroundColor(Color::clear());
    moreLabel->setText("更多");
    moreLabel->setTextColor(Color::black());
    moreLabel->setTextAlignment(TextAlignment::Right);
    moreLabel->setFont(Font::systemFont(10));
    content->addSubview(moreLabel);

    // Added after the bar, title and label, so this transparent-bar button takes taps anywhere on
    // the bar.
    auto barButton = std::make_shared<Button>(Rect { 0, kBarTop, 375, kBarHeight });
    barButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { reportCover(); });
    content->addSubview(barButton);

    m_imgCover = std::make_shared<ImageView>(Rect { 0, kBigPictureTop, kBigPictureSide, kBigPictureSide });
    m_imgCover->setBackgroundColor(Color::clear());
    // The big picture opens the first product, which does not appear in the strip.
    addTap(m_imgCover, [this] {
        // Without goods there is nothing to open.
        if (actModel && !actModel->activitiesProducts.empty())
            reportProduct(actModel->activitiesProducts.front());
    });
    content->addSubview(m_imgCover);

    m_srv = std::make_shared<ScrollView>(Rect { 0, kStripTop, 375, kStripHeight });
    m_srv->setBackgroundColor(Color::white());
    m_srv->setShowsHorizontalScrollIndicator(false);
    m_srv->setShowsVerticalScrollIndicator(false);
    content->addSubview(m_srv);
    storefront::scaleSubviewsFor375(*content);
}

void homeActivityCell::setActModel(ActivitiesList::Pointer model)
{
    actModel = std::move(model);
    if (!actModel)
        return;
    m_title->setText(stringOrEmpty(actModel->activityName));
    auto color = colorFromHexString(stringOrEmpty(actModel->headColor));
    m_title->setTextColor(color);
    m_colorLine->setBackgroundColor(color);

    double step = storefront::size375(kTile.width);
    auto& products = actModel->activitiesProducts;
    auto n = products.size();
    // Content width covers n - 1 tiles plus the "more" tile. For example, 4 products at factor 1
    // give 95 × 4 = 380.
    resetStrip({ step * static_cast<double>(n), m_srv->frame().height });
    // Fewer than two products: the big picture is cleared and the strip is left empty, without
    // tiles or a "more" tile.
    if (n < 2) {
        m_imgCover->setImage(nullptr);
        return;
    }
    ImageCache::shared().setImage(m_imgCover, stringOrEmpty(products[0]->imageUrl), Image::named("phone.png"));
    double s = storefront::size375(1);
    // Products 1 to n - 1 go into the strip, shifted one place left. With 4 products, the tiles
    // sit at 0, 95 and 190, and the "more" tile at 285.
    for (std::size_t i = 1; i < n; ++i) {
        auto tile = std::make_shared<activityProductView>(
            Rect { step * static_cast<double>(i - 1), 0, kTile.width * s, kTile.height * s });
        tile->setActProductModel(products[i]);
        auto product = products[i];
        tile->setModelBlock([this, product](const ActivitiesProducts::Pointer&) { reportProduct(product); });
        m_srv->addSubview(tile);
    }
    addMoreTile(step * static_cast<double>(n - 1), kTile, { 21, 40, 48, 37 }, 51, 35, 83);
}
