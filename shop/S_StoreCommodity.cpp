/*
 * Builds one store product tile and forwards its taps to a delegate. The picture fills a square as
 * wide as the tile, and a translucent white strip over its bottom edge carries the price on the
 * left and the rebate on the right. Under the picture sit the name and a row holding a share
 * button and a take-off button. Each button tap and each tap elsewhere on the tile calls the
 * delegate with the tile's m_index. setM_model only refills the picture and labels, so a tile can
 * be reused.
 */
#include "shop/S_StoreCommodity.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shop/StoreProductModel.h"

using namespace platform;

namespace {

constexpr const char* kPlaceholder = "phone.png";
constexpr double kStripHeight = 23, kStripAlpha = 0.92;
constexpr double kPriceX = 10, kPriceFont = 14, kRebateFont = 12;
constexpr double kNameX = 10, kNameGap = 8, kNameHeight = 14, kNameFont = 13;
constexpr double kButtonGap = 8, kButtonHeight = 20, kIconSide = 20;
constexpr double kShareIconX = 2, kTakeOffIconX = 25;

}

// Building happens after construction because build calls shared_from_this, which needs the tile
// to be owned by a shared_ptr already; a constructor cannot do that.
std::shared_ptr<S_StoreCommodity> S_StoreCommodity::create(const Rect& frame)
{
    std::shared_ptr<S_StoreCommodity> tile(new S_StoreCommodity(frame));
    tile->build();
    return tile;
}

S_StoreCommodity::S_StoreCommodity(const Rect& frame)
    : View(frame)
{
}

void S_StoreCommodity::build()
{
    const double w = frame().width;
    const double s = screenFactor();
    // The closures hold only this weak pointer, so the buttons and the tap gesture do not keep the
    // tile alive; each closure checks the pointer when it fires.
    std::weak_ptr<S_StoreCommodity> weak = std::static_pointer_cast<S_StoreCommodity>(shared_from_this());
    setBackgroundColor(Color::white());

    m_storeIcon = std::make_shared<ImageView>(Rect { 0, 0, w, w });
    m_storeIcon->setBackgroundColor(Color::white());
    addSubview(m_storeIcon);

    // The strip overlaps the picture's bottom 23 points. For a 150-wide tile it spans y 127 to
    // 150.
    auto strip = std::make_shared<View>(Rect { 0, w - kStripHeight, w, kStripHeight });
    strip->setBackgroundColor(Color::white());
    strip->setAlpha(kStripAlpha);
    addSubview(strip);

    m_storePrice = std::make_shared<Label>(Rect { kPriceX, 0, w / 2, kStripHeight });
    m_storePrice->setFont(Font::boldSystemFont(kPriceFont));
    m_storePrice->setTextColor(theme::primaryText);
    m_storePrice->setTextAlignment(TextAlignment::Left);
    m_storePrice->setBackgroundColor(Color::clear());
    strip->addSubview(m_storePrice);

    m_storeRebate = std::make_shared<Label>(Rect { kPriceX + w / 2, 0, w / 2 - 20, kStripHeight });
    m_storeRebate->setFont(Font::systemFont(kRebateFont));
    m_storeRebate->setTextColor(theme::primaryText);
    m_storeRebate->setTextAlignment(TextAlignment::Right);
    m_storeRebate->setBackgroundColor(Color::clear());
    strip->addSubview(m_storeRebate);

    m_storeName = std::make_shared<Label>(Rect { kNameX, w + kNameGap, w - 2 * kNameX, kNameHeight });
    m_storeName->setFont(Font::systemFont(kNameFont));
    m_storeName->setTextColor(Color::gray());
    m_storeName->setTextAlignment(TextAlignment::Left);
    m_storeName->setBackgroundColor(Color::clear());
    addSubview(m_storeName);

    // The name runs from w + 8 for 14 points, and the buttons start 8 scaled points below it. At w
    // = 150 and s = 1 that is 150 + 8 + 14 + 8 = 180.
    const double buttonY = w + kNameGap + kNameHeight + kButtonGap * s;
    for (int i = 0; i < 2; ++i) {
        // For w = 150 the share button starts at x 11 and the take-off button at 11 + 170 / 2 =
        // 96, each 65 wide.
        const double x = 11 + i * (w + 20) / 2;
        auto button = std::make_shared<Button>(Rect { x, buttonY, w / 2 - 10, kButtonHeight });
        button->setBackgroundColor(Color::clear());
        button->setTag(i == 0 ? kShareButtonTag : kTakeOffButtonTag);
        auto icon = std::make_shared<ImageView>(
            Rect { x + (i == 0 ? kShareIconX : kTakeOffIconX), buttonY, kIconSide, kIconSide });
        icon->setBackgroundColor(Color::white());
        icon->setImage(Image::named(i == 0 ? "ic-15" : "ic-17"));
        // The icon goes in before its button, so the transparent button lies over the icon and
        // takes its touches.
        addSubview(icon);
        addSubview(button);
        const bool share = i == 0;
        // m_index is read when the tap happens, so giving a reused tile a new index needs no
        // rewiring.
        button->addTarget(ControlEvent::TouchUpInside, [weak, share](Control&) {
            auto tile = weak.lock();
            if (!tile)
                return;
            if (auto delegate = tile->delegate.lock()) {
                if (share)
                    delegate->SharePricingPressed(tile->m_index);
                else
                    delegate->btnStorePageDelete(tile->m_index);
            }
        });
    }

    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [weak](GestureRecognizer&) {
        auto tile = weak.lock();
        if (!tile)
            return;
        if (auto delegate = tile->delegate.lock())
            delegate->CommodityIsPressed(tile->m_index);
    };
    addGestureRecognizer(tap);
}

void S_StoreCommodity::setM_model(const StoreProductModel& model)
{
    // The named placeholder image shows until the cached or downloaded picture arrives. A missing
    // picture address becomes an empty string.
    ImageCache::shared().setImage(m_storeIcon, stringOrEmpty(model.productImage300300), Image::named(kPlaceholder));
    // Both amounts keep one decimal: a price of 12.5 shows as ¥12.5.
    m_storePrice->setText(format("¥%.1f", model.productPrice));
    m_storeRebate->setText(format("返利%.1f", model.rebates));
    m_storeName->setText(stringOrEmpty(model.productName));
}
