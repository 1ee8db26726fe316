#pragma once

// The home page: the first tab page of the main container, also hosted by the guests' look-around page.
// One grouped table shows, under a header of the banner carousel (and a news ticker when there is news),
// the first activity block and one coloured row per further activity.
//
// Three requests fill it one after the other, each sent on the previous one's success: advertisements,
// news, activities. requestAds() starts that chain when a load is due (after creation and after every
// pull-down); otherwise it does nothing. A stopped chain (failure, refusal, expired session) keeps what is
// on screen and starts again only from a pull-down.
//
// Every tap needs a logged-in owner inside the main container; anyone else sees the guest alert. Pages
// open on the container's navigation stack.
//
// Made with std::make_shared; the view is the delegate of its table, pull control and request, and ends
// the request and the pull control when it goes away.

#include "storefront/StorefrontListView.h"
#include "storefront/ActivitiesList.h"
#include "storefront/ZixunModel.h"
#include "core/AdModel.h"

#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}
class CycleScrollView;
class CycleScrollView_up;
class SeeViewController;

class xHomeView : public StorefrontListView {
public:
    static constexpr std::int64_t kAdsTag = 2659;
    static constexpr std::int64_t kNewsTag = 2100;
    static constexpr std::int64_t kActivitiesTag = 2559;

    explicit xHomeView(const platform::Rect& frame);

    // The container the page pushes its screens on; held weakly.
    void setM_parentController(std::weak_ptr<platform::ViewController> parent) { m_parentController = std::move(parent); }
    std::shared_ptr<platform::ViewController> parentController() const { return m_parentController.lock(); }
    // The guests' page hosting the view; held weakly.
    void setM_seeController(std::weak_ptr<SeeViewController> page) { m_seeController = std::move(page); }

    // Starts the chain when a load is due; otherwise nothing.
    void requestAds();
    // Chains started so far.
    int loadsStarted() const { return m_loadsStarted; }

    // Taps (also reached from the carousels and the cells).
    void tapAdsAction(std::int64_t index);
    void tapAdsActionZiXun(std::int64_t index);
    void tap99Activity();
    void didSelectedCover(const ActivitiesList::Pointer& activity);
    void didSelectedOneProduct(const ActivitiesProducts::Pointer& product);

    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::RefreshHeaderView> m_header;
    // The pull-to-refresh view of the current load, or none.
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;
    std::shared_ptr<CycleScrollView> mainScorllView;
    std::shared_ptr<CycleScrollView_up> upScrollView;

    std::vector<AdModel::Pointer> m_adBanners;
    std::vector<ZixunModel::Pointer> m_zixunArray;
    bool m_hasZixun { false };
    std::vector<ActivitiesList::Pointer> m_allActivities;
    std::vector<ActivitiesList::Pointer> m_activityArray;
    bool m_needRefresh { true };

    // Table.
    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    double heightForFooterInSection(platform::TableView&, int) override { return 0.01; }

    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& reply, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

private:
    void createTableViewHeader();
    void updateAdBanner();
    void updateActivities();
    void getTuneoZhuanQuInfo();
    void endRefreshing();
    // The page whose stack receives pushes: the container, or none (guests: every tap is refused).
    std::shared_ptr<platform::ViewController> hostForTaps() const;
    void push(std::shared_ptr<platform::ViewController> page) const;

    std::weak_ptr<platform::ViewController> m_parentController;
    std::weak_ptr<SeeViewController> m_seeController;
    int m_loadsStarted { 0 };
    std::shared_ptr<platform::View> m_tickerStrip;
};
