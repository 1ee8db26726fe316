/*
 * Turns a reply row into a Commodity and builds and drives one row of the product-library picker.
 * create builds the row's views in the 320 x 50 design and scales them. fill then sets the texts,
 * picture and tick for a record, and keeps its index and id for the taps. The tick state lives in
 * _flag: taps on the tick area and selectAllSmallItems both toggle it, and showTick redraws it.
 * Taps reach the delegate only while the delegate is still alive.
 */
#include "shop/commodityItem.h"

#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

// Tick images for _flag true and false.
constexpr const char* kTicked = "ws_select_add1.png";
constexpr const char* kUnticked = "ws_select_add0.png";
constexpr const char* kPriceColour = "#d0041f";

}

Commodity Commodity::fromDictionary(const Value& row)
{
    Commodity record;
    // Every field is kept as text, so numbers such as price and stock are shown exactly as the
    // reply wrote them.
    record.addTime = stringOrEmpty(row["addedTime"]);
    record.comId = stringOrEmpty(row["id"]);
    record.comDescription = stringOrEmpty(row["productDescription"]);
    record.imageUrl = stringOrEmpty(row["productImage"]);
    record.comName = stringOrEmpty(row["productName"]);
    record.comPrice = stringOrEmpty(row["productPrice"]);
    record.comSales = stringOrEmpty(row["sales"]);
    record.comStock = stringOrEmpty(row["stock"]);
    record.comUrl = stringOrEmpty(row["previewUrl"]);
    record.comBusinessName = stringOrEmpty(row["businessName"]);
    record.comCategoryName = stringOrEmpty(row["categoryName"]);
    record.comSortId = stringOrEmpty(row["sortId"]);
    record.comRebates = stringOrEmpty(row["rebates"]);
    return record;
}

std::shared_ptr<commodityItem> commodityItem::create(const Rect& frame)
{
    // The constructor is private, so every row gets its subviews from build through this factory.
    std::shared_ptr<commodityItem> item(new commodityItem(frame));
    item->build();
    return item;
}

commodityItem::commodityItem(const Rect& frame)
    : View(frame)
{
}

void commodityItem::build()
{
    setBackgroundColor(Color::clear());
    // Laid out in the 320 x 50 design, then scaled for the screen.
    auto divider = std::make_shared<View>(Rect { 13.5, 0, 320 - 27, 0.5 });
    divider->setBackgroundColor(Color::rgb255(170, 170, 170));
    addSubview(divider);

    _imgIcon = std::make_shared<ImageView>(Rect { 20, 5, 40, 40 });
    _imgIcon->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(_imgIcon);

    _lblProductName = std::make_shared<Label>(Rect { 76, 10, 190, 14 });
    _lblProductName->setFont(Font::systemFont(13));
    _lblProductName->setTextColor(colorFromHexString("#000000"));
    _lblProductName->setTextAlignment(TextAlignment::Left);
    _lblProductName->setBackgroundColor(Color::clear());
    addSubview(_lblProductName);

    auto currency = std::make_shared<Label>(Rect { 76, 30, 22, 11 });
    currency->setText("¥");
    currency->setFont(Font::systemFont(10));
    currency->setTextColor(colorFromHexString(kPriceColour));
    currency->setBackgroundColor(Color::clear());
    addSubview(currency);

    _lblProductPrice = std::make_shared<Label>(Rect { 83, 31, 60, 10 });
    _lblProductPrice->setFont(Font::systemFont(9));
    _lblProductPrice->setTextColor(colorFromHexString(kPriceColour));
    _lblProductPrice->setTextAlignment(TextAlignment::Left);
    _lblProductPrice->setBackgroundColor(Color::clear());
    addSubview(_lblProductPrice);

    _lblProductRebates = std::make_shared<Label>(Rect { 150, 31, 100, 10 });
    _lblProductRebates->setFont(Font::systemFont(9));
    _lblProductRebates->setTextColor(Color::lightGray());
    _lblProductRebates->setTextAlignment(TextAlignment::Left);
    _lblProductRebates->setAdjustsFontSizeToFitWidth(true);
    _lblProductRebates->setBackgroundColor(Color::clear());
    addSubview(_lblProductRebates);

    _lblSelected = std::make_shared<ImageView>(Rect { 280, 12, 17, 17 });
    addSubview(_lblSelected);

    // The tick area (62 x 36) is much larger than the 17 x 17 tick image it covers, so a tap near
    // the tick still toggles it.
    m_tickArea = std::make_shared<Button>(Rect { 260, 6, 62, 36 });
    m_tickArea->setBackgroundColor(Color::clear());
    onTap(*m_tickArea, this, &commodityItem::onSelectSmallImage);
    addSubview(m_tickArea);

    // Scales every subview built above for the screen, so all frames above are in design points.
    scaleSubviewsForScreen(*this);
    // _flag starts false, so a new row shows the unticked image until fill sets it.
    showTick();

    // A tap on the row reports _nIndex to the delegate; the tick area sends its own taps to
    // onSelectSmallImage.
    onTap(*this, this, &commodityItem::onClickImageView);
}

void commodityItem::fill(const Commodity& record, int index, ValueKind kind, bool ticked)
{
    // The index and id are kept for the taps, and they are replaced whenever the row is filled
    // with another record.
    _nIndex = index;
    _strId = record.comId;
    _lblProductName->setText(record.comName);
    _lblProductPrice->setText(record.comPrice);
    // The fourth line shows one value, chosen by the picker's key. For example, Stock with a
    // comStock of "12" shows "库存 12".
    switch (kind) {
    case ValueKind::Stock:
        _lblProductRebates->setText(format("库存 %@", record.comStock));
        break;
    case ValueKind::Rebate:
        _lblProductRebates->setText(format("返利 %@", record.comRebates));
        break;
    case ValueKind::Price:
        _lblProductRebates->setText(format("价格 %@", record.comPrice));
        break;
    case ValueKind::Sales:
        _lblProductRebates->setText(format("销售 %@", record.comSales));
        break;
    }
    // phone.png stands in while the picture at imageUrl loads.
    ImageCache::shared().setImage(_imgIcon, record.imageUrl, Image::named("phone.png"));
    // selectAllSmallItems inverts the flag, so it starts from the opposite.
    _flag = !ticked;
    selectAllSmallItems();
}

void commodityItem::showTick()
{
    _lblSelected->setImage(Image::named(_flag ? kTicked : kUnticked));
}

void commodityItem::onSelectSmallImage()
{
    // Toggle, redraw, then report. The delegate gets the new state and the product id, so ticking
    // an unticked row sends true.
    _flag = !_flag;
    showTick();
    // The delegate is held weakly; if its owner is gone, the tap only changes the tick.
    if (auto owner = delegate.lock())
        owner->commodityDotPress(_flag, _strId);
}

void commodityItem::selectAllSmallItems()
{
    // Toggles without reporting to the delegate. fill relies on this to show the state it is given
    // without a callback.
    _flag = !_flag;
    showTick();
}

void commodityItem::onClickImageView()
{
    // Reports the record's index as set by fill, or 0 if the row was never filled.
    if (auto owner = delegate.lock())
        owner->commodityIsPressed(_nIndex);
}
