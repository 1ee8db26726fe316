#pragma once

// Rebate records in three columns under a pink column-title bar, 20 a page: typeDetail 2 the exchanges
// of rebate into coins ("兑换Kelva币记录"), 3 the details of the available rebate ("可用返利明细").
// Rows are striped white and "f2f2f3". Once a page comes back empty the list has ended and a pull only
// says so.

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "wallet/ZorbRecordsPage.h"

class ExchangeRecordCell : public platform::TableViewCell {
public:
    ExchangeRecordCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<platform::Label> firstLabel;
    std::shared_ptr<platform::Label> secondLabel;
    std::shared_ptr<platform::Label> thirdLabel;
    std::vector<std::shared_ptr<platform::View>> lines;
};

class ExchangeRecordVC : public ZorbRecordsPage {
public:
    bool m_dataFinished_store { false };

    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

protected:
    std::string title() const override;
    std::string action() const override;
    std::shared_ptr<platform::TableView> makeTable(const platform::Rect& frame) override;
    bool listHasEnded() const override { return m_dataFinished_store; }
    void willAppend(const platform::Array& list) override;
};
