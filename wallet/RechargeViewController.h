#pragma once

// The recharge menu ("我要充值"): the balance in a circle over a picture, with "充值记录", and two rows:
// "Purzo电子券" (the e-voucher recharge) and "小额话费支付" (recharge by phone bill).

#include "core/xBaseViewController.h"
#include "platform/ui/table_view.h"

class RechargeViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    void viewDidLoad() override;
    void goRecordAction();

    int numberOfRowsInSection(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    double heightForHeaderInSection(platform::TableView&, int) override { return 30; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }

private:
    std::shared_ptr<platform::View> makeTableHeader();
    std::shared_ptr<platform::TableView> m_tableView;
};
