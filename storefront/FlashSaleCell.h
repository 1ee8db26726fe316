#pragma once

// One row of the flash sale page: picture, name, flash price, struck-through market price, stock and sold
// count, a countdown strip and a buy button. The row draws from its item (shared with the page, which
// counts it down), and its state is worked out again at every layout: running ("马上抢购"), ended or sold
// out ("已抢完") or to come ("即将开抢"). Any tap on the row, the grey disabled button included, reports to
// the page with whether the item cannot be bought now.
//
// Drawn for a 375-point-wide screen and scaled per screen; fonts with three sizes are picked per screen.

#include "platform/foundation/value.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view_cell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
}
class LPLabel;

// One item of the flash sale list.
struct FlashSaleModel {
    platform::Value productID;      // "Id"
    platform::Value img_url;        // "ImageUrl"
    platform::Value price;          // "SellPrice"
    platform::Value oldPrice;       // "MarketPrice"
    platform::Value summary;        // "ProductName"
    platform::Value startTime;      // "StartTime", shown while the sale is to come
    std::string totalSeconds { "0" };   // seconds until the end; counted down below 0
    double CountDownSeconds { 0 };      // seconds until the start; never below 0
    std::string Stock;
    std::string Sales;
};

class flashSaleCellDelegate {
public:
    virtual ~flashSaleCellDelegate() = default;
    virtual void flashSaleButtonAction(const platform::IndexPath& indexPath, bool cannotBuy) = 0;
};

class FlashSaleCell final : public platform::TableViewCell {
public:
    explicit FlashSaleCell(std::string reuseIdentifier);

    // Fills the row from the item.
    void adjustUIByModel(std::shared_ptr<FlashSaleModel> item);
    // Applies the item's state.
    void layoutSubviews() override;
    static std::string timeFormatted(std::int64_t seconds);
    void buttonAction();

    std::shared_ptr<FlashSaleModel> model;
    platform::IndexPath index;
    std::weak_ptr<flashSaleCellDelegate> delegate;
    std::string priceText;
    std::string oldPrice;
    std::string time;

    std::shared_ptr<platform::View> backView;
    std::shared_ptr<platform::ImageView> productImageView;
    std::shared_ptr<platform::View> timerBackView;
    std::shared_ptr<platform::Label> timerLabel;
    std::shared_ptr<platform::Label> summaryLabel;
    std::shared_ptr<platform::Label> priceLebl;
    std::shared_ptr<LPLabel> oldPriceLabel;
    std::shared_ptr<platform::Label> stockLabel;
    std::shared_ptr<platform::Label> saleLabel;
    std::shared_ptr<platform::Button> buyButton;
    std::shared_ptr<platform::Button> noBuyButton;

private:
    void applyState();
};
