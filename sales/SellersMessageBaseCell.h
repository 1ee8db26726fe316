#pragma once

// The base of a goods row on the seller side: a picture, the goods' name, size and colour, price and
// count, and whether a gift comes with it, found by their tags (103 to 109). It has no texts of its own.

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

#include <memory>
#include <string>

class SellersMessageBaseCell : public platform::TableViewCell {
public:
    SellersMessageBaseCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    void layoutSubviews() override;

    // The largest bottom edge among the view's direct subviews; 0 without subviews.
    static double getMaxHeightWithView(const platform::View& view);

    std::shared_ptr<platform::ImageView> goodsImageView;
    std::shared_ptr<platform::Label> nameTitleLable;
    std::shared_ptr<platform::Label> sizeLabel;
    std::shared_ptr<platform::Label> colorLable;
    std::shared_ptr<platform::Label> priceLabel;
    std::shared_ptr<platform::Label> countLabel;
    std::shared_ptr<platform::Label> hasGiftLabel;
};
