#pragma once

// "Top 100": yesterday's ranking of the shops, at most 100 rows of rank and shop name; a row opens the
// shop's page in the system browser when its address is a web address.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <string>

class RankViewCell : public platform::TableViewCell {
public:
    RankViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    std::shared_ptr<platform::Label> rankNum;
    std::shared_ptr<platform::Label> storeName;
    std::shared_ptr<platform::View> firstCellGap;
};

class RankViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr int kMaxRows = 100;

    platform::Value rankArr { platform::Value::array() };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 32; }
    double heightForHeaderInSection(platform::TableView&, int) override { return 32; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }

private:
    std::shared_ptr<platform::TableView> m_tableView;
};
