#pragma once

// One row of the monthly rebate timeline, 100 points high: a piece of the vertical line with its dot, and
// for a month the month, "查看详情" and the rebate on one side and five coins on the other. Blank rows
// continue the line in grey; the topmost one carries the line's end dot on its top edge.

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>

class MonthProfitCellDelegate {
public:
    virtual ~MonthProfitCellDelegate() = default;
    virtual void btnProfitCellViewDetail(int /*index*/) { }
};

class MonthProfitCell : public platform::View {
public:
    static constexpr double kHeight = 100;

    static std::shared_ptr<MonthProfitCell> create(const platform::Rect& frame);
    explicit MonthProfitCell(const platform::Rect& frame);

    std::weak_ptr<MonthProfitCellDelegate> delegate;
    std::shared_ptr<platform::Label> m_lbl_date;
    std::shared_ptr<platform::Label> m_lbl_viewDetail;
    std::shared_ptr<platform::Label> m_lbl_money;
    std::shared_ptr<platform::ImageView> m_img_line;
    std::shared_ptr<platform::ImageView> m_img_dot;
    std::shared_ptr<platform::Button> m_btn_detail;
    int m_index { 0 };
    bool isLeft { false };
    bool isBlank { false };
    bool isLastDot { false };

    // Lays the row out for its flags, once it is in the timeline.
    void updateProfitCell();
    void showGoldsByNum(int count);
    void btnDetailAction();

    // The coins shown, in the order added.
    const std::vector<std::shared_ptr<platform::ImageView>>& golds() const { return m_golds; }

private:
    void build();
    std::vector<std::shared_ptr<platform::ImageView>> m_golds;
};
