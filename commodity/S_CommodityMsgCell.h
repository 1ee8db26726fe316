#pragma once

// A text row of the commodity detail page: an icon, a title and, for rows that lead somewhere (the
// brand row), an arrow with the hint "进店逛逛" and the title in bold. Gift and phone rows show only the
// icon and a regular title. Every such row is 50 points high.

#include "commodity/S_CommodityDetailModel.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

#include <memory>

class S_CommodityMsgCell : public platform::TableViewCell {
public:
    S_CommodityMsgCell();

    // A cell from the table's reuse queue under "S_CommodityMsgCell", or a new one.
    static std::shared_ptr<S_CommodityMsgCell> CommodityMsgCellWithTableView(platform::TableView& tableView);
    static double cellHeight() { return 50; }

    void setModel(std::shared_ptr<S_CommodityMsgModel> model);
    const std::shared_ptr<S_CommodityMsgModel>& model() const { return m_model; }

    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::ImageView> iconImageView;
    std::shared_ptr<platform::Label> guangguangL;
    std::shared_ptr<platform::ImageView> arrowView;

private:
    std::shared_ptr<S_CommodityMsgModel> m_model;
};
