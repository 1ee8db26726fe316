#pragma once

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>

// A one-label row of the drop-down choice lists: a centred 12-point label, a grey line along the top that
// the list shows on its first row only (firstCellGap), and a grey line along the bottom. The frames are
// drawn for a 320-point-wide screen and scaled for the screen at creation.
class SelectionCell : public platform::TableViewCell {
public:
    SelectionCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::Label>& lb() const { return m_lb; }
    void setLb(std::shared_ptr<platform::Label> label) { m_lb = std::move(label); }
    const std::shared_ptr<platform::View>& firstCellGap() const { return m_firstCellGap; }
    void setFirstCellGap(std::shared_ptr<platform::View> view) { m_firstCellGap = std::move(view); }

private:
    std::shared_ptr<platform::Label> m_lb;
    std::shared_ptr<platform::View> m_firstCellGap;
};
