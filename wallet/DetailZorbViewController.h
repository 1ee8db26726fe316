#pragma once

// The account's own movements, 20 a page: typeDetail 1 the transaction records ("交易明细", amounts
// "- x"), 2 the recharge records ("充值记录", amounts "+ x"). Each row shows a title, a time and the
// signed amount.

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "wallet/ZorbRecordsPage.h"

class DetailZorbTableViewCell : public platform::TableViewCell {
public:
    DetailZorbTableViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<platform::Label> orderLabel;
    std::shared_ptr<platform::Label> timelabel;
    std::shared_ptr<platform::Label> priceLabel;
};

class DetailZorbViewController : public ZorbRecordsPage {
public:
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

protected:
    std::string title() const override;
    std::string action() const override;
    void addKindFields(platform::Value& fields) const override;
    std::shared_ptr<platform::TableView> makeTable(const platform::Rect& frame) override;
};
