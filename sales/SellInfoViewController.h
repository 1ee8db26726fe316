#pragma once

// One sales series in full: its line graph in a white box and a table of date and value (turnover with two
// decimals, the others as whole numbers). The caller sets the title and the two lists before the push.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <string>
#include <vector>

class SellInfoCell : public platform::TableViewCell {
public:
    SellInfoCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    std::shared_ptr<platform::Label> dateLabel;
    std::shared_ptr<platform::Label> numberLabel;
};

class SellInfoViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    std::string sellInfoTitle;
    std::vector<platform::Value> dataArr;
    std::vector<platform::Value> datKeyArr;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The text a value shows in the table for this page's series.
    std::string valueText(const platform::Value& value) const;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }

private:
    std::shared_ptr<platform::TableView> m_tableView;
};
