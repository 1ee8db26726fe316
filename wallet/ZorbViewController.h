#pragma once

// The currency account ("我的Kelva币"): a grouped table with a header row (shop logo, shop name and the
// balance as the server sent it) and three rows: "充值", "交易明细", "账户设置". The balance is asked for
// when the page loads, and again when the page comes back into view after a recharge page set
// "refreshKelvaBi" to "1". The back arrow returns straight to the main container.

#include "account/AccountForm.h"
#include "core/xBaseViewController.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

class ZorbViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr std::int64_t kBalanceTag = 2008;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void clickBackBtnDown() override;
    void createBody();
    void sendGetCurrentBalance();
    void clearRequest();

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::shared_ptr<platform::TableView>& zorbTableView() const { return m_table; }
    const std::shared_ptr<platform::Label>& priceLabel() const { return m_priceLabel; }

private:
    std::shared_ptr<platform::TableViewCell> headerCell();

    RequestHud m_hud;
    std::shared_ptr<platform::TableView> m_table;
    std::shared_ptr<platform::Label> m_priceLabel;
};
