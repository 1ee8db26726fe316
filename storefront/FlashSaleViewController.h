#pragma once

// The page of one flash-sale activity: the activity's cover over its goods, ten a page with pull-down and
// pull-up, each row with a live countdown. One page-owned timer counts every item down once a second; it
// ends with the page. A row tap opens the commodity in flash-sale mode. Leaving the page (back or release)
// ends the activity hand-over in the session store ("0"/"0"), which the opener set before the push.

#include "core/xBaseViewController.h"
#include "storefront/ActivitiesList.h"
#include "storefront/FlashSaleCell.h"

#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <vector>

class FlashSaleViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate
    , public flashSaleCellDelegate {
public:
    static constexpr std::int64_t kListTag = 2513;
    static constexpr int kPageSize = 10;

    ~FlashSaleViewController() override;

    void setM_activityModel(ActivitiesList::Pointer activity) { m_activityModel = std::move(activity); }

    void viewDidLoad() override;
    void clickBackBtnDown() override { btnBack(); }
    void btnBack();

    void sendGetActivityList();
    // The timer's tick.
    void changeTime();
    void flashSaleButtonAction(const platform::IndexPath& indexPath, bool cannotBuy) override;

    // The activity id as sent and handed on.
    std::string activityIdText() const;

    ActivitiesList::Pointer m_activityModel;
    std::vector<std::shared_ptr<FlashSaleModel>> dataArray;
    int pageIndex { 1 };
    bool m_dataFinished_store { false };
    std::shared_ptr<platform::Timer> timer;
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;
    std::shared_ptr<platform::TableView> mainTableView;
    std::shared_ptr<platform::RefreshHeaderView> m_header;
    std::shared_ptr<platform::RefreshFooterView> m_footer;

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int) override;
    double heightForFooterInSection(platform::TableView&, int) override { return 0.01; }

    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;
    void netRequestFinished(NetWebServiceRequest& request, const std::string& reply, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

private:
    void endRefreshing();
    void restartTimer();
    static std::shared_ptr<FlashSaleModel> itemFrom(const platform::Value& element);
};
