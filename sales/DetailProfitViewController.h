#pragma once

// One month's rebate entries ("本月返利"), 20 a page: amount, order, description, time and a state
// picture on a card each. Both pull controls ask for the next page and append it; once a short page has
// come, pulls end at once. A card opens its order.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"

#include <vector>

class DetailProfitViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate {
public:
    static constexpr std::int64_t kDetailsTag = 1062;
    static constexpr int kPageSize = 20;

    ~DetailProfitViewController() override;

    // Input: the month whose entries are listed.
    std::string m_strMonth;

    void viewDidLoad() override;
    void createBody();
    void sendGetMyProfitDetailRequest();
    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    int pageIndex() const { return m_pageIndex; }
    const std::vector<platform::Value>& profitArr() const { return m_profitArr; }
    const std::shared_ptr<platform::TableView>& myTable() const { return m_myTable; }
    const std::shared_ptr<platform::RefreshHeaderView>& header() const { return m_header; }
    const std::shared_ptr<platform::RefreshFooterView>& footer() const { return m_footer; }

    // The state picture of an entry's "status".
    static std::string statusPicture(const platform::Value& status);

private:
    void endPull();

    std::vector<platform::Value> m_profitArr;
    int m_pageIndex { 1 };
    std::weak_ptr<platform::RefreshBaseView> m_refreshBaseView;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::TableView> m_myTable;
    std::shared_ptr<platform::RefreshHeaderView> m_header;
    std::shared_ptr<platform::RefreshFooterView> m_footer;
};
