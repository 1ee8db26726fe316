#pragma once

// A row of the "已返利" list: a goods picture, its name, price and rebate over a grey foot strip, with
// sample texts. The row stands 10 points in from either edge of the list.

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

#include <memory>
#include <string>

class SellerHaveRebateCell : public platform::TableViewCell {
public:
    static constexpr const char* kIdentifier = "SellerHaveRebateCell";
    static constexpr double cellHeight = 93;

    // A row dequeued from the list, or a new one.
    static std::shared_ptr<SellerHaveRebateCell> sellerHaveRebateCellWithTableView(platform::TableView& tableView);

    SellerHaveRebateCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // Every frame given to the row loses 10 points on the left and 10 on the right.
    void setFrame(const platform::Rect& frame) override;
    void layoutSubviews() override;

    std::shared_ptr<platform::ImageView> productImageView;
    std::shared_ptr<platform::Label> productNameLable;
    std::shared_ptr<platform::Label> priceLable;
    std::shared_ptr<platform::Label> backRebateLable;
    std::shared_ptr<platform::View> footView;
};
