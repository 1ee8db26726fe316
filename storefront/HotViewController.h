#pragma once

// The product list of one activity: the activity's header picture and its goods two to a row, ten a page,
// with pull-down and pull-up and a share button (shown once a reply's first product carries a share
// address). A tap opens the commodity detail page marked with the activity, or the web page a product
// links to; two fixed products first ask for confirmation with their notice. Back returns straight to the
// main container; release ends the activity hand-over in the session store.

#include "core/xBaseViewController.h"

#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
}

class ActivityCellDelegate {
public:
    virtual ~ActivityCellDelegate() = default;
    virtual void activityBtnAction(std::int64_t position) = 0;
};

// One row: two product cards, the right one (tag 2222) hidden when the row has one product.
class ActivityCell final : public platform::TableViewCell {
public:
    static constexpr int kRightCardTag = 2222;

    explicit ActivityCell(std::string reuseIdentifier);

    std::shared_ptr<platform::View> leftCard;
    std::shared_ptr<platform::View> rightCard;
    std::shared_ptr<platform::ImageView> leftImageView, rightImageView;
    std::shared_ptr<platform::Label> leftDescLabel, rightDescLabel;
    std::shared_ptr<platform::Label> leftPriceLabel, rightPriceLabel;
    std::shared_ptr<platform::Label> leftRebatesLabel, rightRebatesLabel;
    std::int64_t tag_one { 0 };
    std::int64_t tag_two { 0 };
    std::weak_ptr<ActivityCellDelegate> delegate;
};

class HotViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate
    , public platform::AlertViewDelegate
    , public ActivityCellDelegate {
public:
    static constexpr std::int64_t kListTag = 2513;
    static constexpr int kNoticeAlertTag = 492;
    static constexpr int kPageSize = 10;

    HotViewController();
    ~HotViewController() override;

    void setM_activityShareUrl(std::string url) { m_activityShareUrl = std::move(url); }
    void setM_activityName(platform::Value name) { m_activityName = std::move(name); }
    void setM_activityId(std::string id) { m_activityId = std::move(id); }
    void setHeaderUrl(std::string url) { headerUrl = std::move(url); }
    void setM_type(std::string type) { m_type = std::move(type); }

    void viewDidLoad() override;
    void clickBackBtnDown() override;

    void sendGetActivityList();
    void activityBtnAction(std::int64_t position) override;
    void onShare();
    // The share sheet's dictionary for the activity; null with no products.
    platform::Value shareDictionary() const;

    std::string m_activityShareUrl;
    platform::Value m_activityName;     // as the opener's reply gave it
    std::string m_activityId;
    std::string headerUrl;
    std::string m_type;

    std::vector<platform::Value> dataArr;
    int pageIndex { 1 };
    bool m_dataFinished_store { false };
    std::shared_ptr<platform::TableView> hotTabelView;
    std::shared_ptr<platform::RefreshHeaderView> m_header;
    std::shared_ptr<platform::RefreshFooterView> m_footer;
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;
    std::shared_ptr<platform::ImageView> shareIcon;
    std::shared_ptr<platform::Button> shareButton;
    // The last share handed over (the share sheet takes it from here).
    platform::Value lastShare;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void netRequestFinished(NetWebServiceRequest& request, const std::string& reply, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

private:
    void openProduct(const platform::Value& product);
    void endRefreshing();
    void fillCard(ActivityCell& cell, bool left, std::size_t position);
    // The product waiting for the notice alert's answer.
    platform::Value m_noticeProduct;
};
