/*
 * Builds one product tile of the category list and routes its taps. create makes the tile and then
 * runs build. build lays out a white card in the 145 x 220 design, scales it, and wires the add
 * spot, the share spot and a tap on the tile to the delegate together with cellTag. showInShop
 * later picks which of the overlapping add and share controls is shown.
 */
#include "shop/recommendItem.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using namespace platform;

namespace {

// Each label gets a clear background. The text defaults to empty for labels that the list fills in
// later.
std::shared_ptr<Label> makeLabel(const Rect& frame, double size, const Color& colour, const std::string& text = {})
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    label->setText(text);
    return label;
}

// The rebate has to read on the white card.

}

std::shared_ptr<recommendItem> recommendItem::create(const Rect& frame)
{
    // build calls shared_from_this, which only works once a shared_ptr owns the tile, so it cannot
    // run inside the constructor.
    std::shared_ptr<recommendItem> item(new recommendItem(frame));
    item->build();
    return item;
}

recommendItem::recommendItem(const Rect& frame)
    : View(frame)
{
}

void recommendItem::build()
{
    setBackgroundColor(Color::clear());
    // Each handler holds the tile weakly, so the buttons and gesture the tile owns do not keep it
    // alive. A tap that arrives after the tile is freed does nothing.
    std::weak_ptr<recommendItem> weak = std::static_pointer_cast<recommendItem>(shared_from_this());
    // Laid out in the 145 x 220 design, then scaled for the screen with the card's contents.
    auto card = std::make_shared<View>(Rect { 0, 0, 145, 220 });
    card->setBackgroundColor(Color::white());
    card->setCornerRadius(3);
    card->setBorderWidth(0.5);
    card->setBorderColor(colorFromHexString("#919191"));
    card->setClipsToBounds(true);
    addSubview(card);

    comImageVIew = std::make_shared<ImageView>(Rect { 0.5, 0.5, 144, 135 });
    card->addSubview(comImageVIew);
    comName = makeLabel({ 5, 147, 134, 28 }, 11, Color::black());
    comName->setNumberOfLines(2);
    card->addSubview(comName);
    card->addSubview(makeLabel({ 20, 179, 13, 13 }, 12, Color::black(), "售"));
    comPrice = makeLabel({ 37, 179, 51, 12 }, 11, Color::black());
    card->addSubview(comPrice);
    card->addSubview(makeLabel({ 87, 179, 13, 13 }, 12, theme::accent, "返"));
    comRebates = makeLabel({ 104, 179, 40, 12 }, 11, theme::accent);
    card->addSubview(comRebates);

    auto like = std::make_shared<Button>(Rect { 20, 194, 22, 22 });
    like->setImage(Image::named("ic-11.png"));
    card->addSubview(like);
    m_lbl_favorites = makeLabel({ 42, 199, 30, 12 }, 11, Color::black(), "收藏");
    card->addSubview(m_lbl_favorites);

    // m_share and m_add share one frame, and showInShop hides whichever of them does not apply.
    m_share = std::make_shared<Button>(Rect { 70, 199, 13, 13 });
    m_share->setImage(Image::named("ic-15.png"));
    card->addSubview(m_share);
    m_add = std::make_shared<Button>(Rect { 70, 199, 13, 13 });
    m_add->setBackgroundImage(Image::named("ic-13.png"));
    card->addSubview(m_add);
    m_lbl_addOrShare = makeLabel({ 85, 199, 41, 12 }, 11, Color::black(), "分享");
    m_lbl_addOrShare->setTextAlignment(TextAlignment::Left);
    card->addSubview(m_lbl_addOrShare);

    // The big spot covers the icon, its label and the area around them (72 x 52 from y 179), so a
    // tap does not need to hit the 13-point icon.
    m_share_big = std::make_shared<Button>(Rect { 70, 179, 72, 52 });
    m_share_big->setExclusiveTouch(true);
    m_share_big->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        auto item = weak.lock();
        if (auto owner = item ? item->delegate.lock() : nullptr)
            owner->btnRecommendShare(item->cellTag);
    });
    card->addSubview(m_share_big);
    m_add_big = std::make_shared<Button>(Rect { 70, 179, 72, 52 });
    m_add_big->setExclusiveTouch(true);
    m_add_big->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        auto item = weak.lock();
        if (auto owner = item ? item->delegate.lock() : nullptr)
            owner->btnRecommendAdd(item->cellTag);
    });
    // Because it is added after m_share_big, it lies on top and takes the taps while it is shown.
    // showInShop hides it for products already in the shop, and then the share spot below receives
    // the taps.
    card->addSubview(m_add_big);

    // The card's contents are scaled first, then the card itself as a subview of the tile.
    scaleSubviewsForScreen(*card);
    scaleSubviewsForScreen(*this);

    // A tap elsewhere on the tile reports btnRecommendPageClick with cellTag.
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [weak](GestureRecognizer&) {
        auto item = weak.lock();
        if (auto owner = item ? item->delegate.lock() : nullptr)
            owner->btnRecommendPageClick(item->cellTag);
    };
    addGestureRecognizer(tap);
}

void recommendItem::showInShop(bool inShop)
{
    // For a product in the shop, the tile shows the share icon, the share spot and "分 享".
    // Otherwise it shows the add icon, the add spot on top, and "添 加".
    m_add->setHidden(inShop);
    m_add_big->setHidden(inShop);
    m_share->setHidden(!inShop);
    m_lbl_addOrShare->setText(inShop ? "分 享" : "添 加");
}
