#pragma once

// "我的福利": the owner's way to the three kinds of benefits, one row each: the coupons (the coupon list),
// the gift packages and the partner beans. The menu keeps no state beyond its table.

#include "core/xBaseViewController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <string>

class WelfareCell : public platform::TableViewCell {
public:
    WelfareCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // Sets the row's icon at its place left of the text.
    void setIcon(const std::string& name);

    std::shared_ptr<platform::ImageView> bgImageView;
    std::shared_ptr<platform::ImageView> iconImageView;
    std::shared_ptr<platform::Label> titleLab;
};

class WelfareViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    void viewDidLoad() override;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    const std::shared_ptr<platform::TableView>& table() const { return detailTable; }

private:
    std::shared_ptr<platform::TableView> detailTable;
};
