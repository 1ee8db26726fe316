#pragma once

// The base of a returned-goods row: three white bands on a grey ground (head, goods, foot). The goods band
// holds a picture, the name, size, colour, price and count (tags 101 to 108); relayoutCellHeight sizes the
// bands to what they hold.

#include "platform/ui/table_view_cell.h"

#include <memory>
#include <string>

class ReturnGoodsInfoBaseCell : public platform::TableViewCell {
public:
    static constexpr double cellHeight = 100;

    ReturnGoodsInfoBaseCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // The picture resource and the five texts of the goods band, unchanged.
    void giveSubViewValueWithMidViewImageStr(const std::string& imageName, const std::string& goodsName,
        const std::string& goodsSizeStr, const std::string& goodsColorStr, const std::string& price,
        const std::string& countStr);

    // Places the goods views; the goods band itself is left with a zero frame until relayoutCellHeight.
    void layoutSubviews() override;
    // Stacks the bands, each as high as what it holds plus 10 (head), 5 (goods) and 15 (foot) points.
    void relayoutCellHeight();

    std::shared_ptr<platform::View> sellersHeadView;
    std::shared_ptr<platform::View> sellersMiddleView;
    std::shared_ptr<platform::View> sellersFootView;
};
