#pragma once

// One coupon as a card: a white card with the amount in a pink block at its left ("20元", the digits large),
// and beside it the coupon's title, "立即使用" where the coupon can be picked, the validity line and the
// description. The frames are those of the 320-point design, rescaled for the screen once when the cell is
// made; the page fills the texts.

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

#include <memory>
#include <string>

class CardCell : public platform::TableViewCell {
public:
    CardCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // "%@元" of the amount: the digits in a 30-point font, the "元" in the label's 16-point one.
    void setAmount(const std::string& amount);

    std::shared_ptr<platform::ImageView> bgImageView;
    std::shared_ptr<platform::View> amountBlock;
    std::shared_ptr<platform::Label> cardPrice;
    std::shared_ptr<platform::Label> cardNumber;
    std::shared_ptr<platform::Label> titleLab;
    std::shared_ptr<platform::Label> cardDate;
    std::shared_ptr<platform::Label> lab;
};
