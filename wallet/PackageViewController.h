#pragma once

// "我的礼包": the gift packages the owner has received (data traffic, phone credit, red packets) as picture
// cards, a hundred a page: pull down to load the first page again, pull up for the next one while the
// packages held fill whole pages. The "说明" button in the title bar opens the explanation page: the first
// package's address, else the one the last reply named; nothing before an address is known.
//
// An empty list shows "您暂时还没有礼包！" instead of the table. Refusals are silent; a transport failure
// says so and keeps the packages.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
}

class PackageCell : public platform::TableViewCell {
public:
    PackageCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // The picture and the word of the package's kind ("typeid" 1, 2, 3); any other kind shows neither.
    void setKind(int typeId);

    std::shared_ptr<platform::ImageView> bgImageView;
    std::shared_ptr<platform::Label> packageCategory;
    std::shared_ptr<platform::Label> activityName;
    std::shared_ptr<platform::Label> cardPrice;
    std::shared_ptr<platform::Label> cardDate;
    std::shared_ptr<platform::Label> lab;
};

class PackageViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate {
public:
    static constexpr std::int64_t kPackagesTag = 2018;
    static constexpr const char* kPackagesAction = "CouponServer/Coupon/MyBoon";
    static constexpr int kPageSize = 100;

    ~PackageViewController() override;

    void viewDidLoad() override;

    // Sends the request for one page (the first is 1). Only the page index is sent.
    void sendRechargeRecords(const std::string& loginName, int pageIndex, int pageSize);
    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;
    // The explanation button.
    void buttonDown();
    void clearRequest();

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::vector<platform::Value>& packages() const { return dataArray; }
    const std::string& explanationAddress() const { return m_strURL; }
    const std::shared_ptr<platform::TableView>& table() const { return detailTable; }
    const std::shared_ptr<platform::View>& emptyView() const { return noDataView; }
    const std::shared_ptr<platform::RefreshHeaderView>& refreshHeader() const { return header; }
    const std::shared_ptr<platform::RefreshFooterView>& refreshFooter() const { return footer; }
    const std::shared_ptr<platform::Button>& explanationButton() const { return m_explanationButton; }

private:
    void endRefreshing();
    void showListOrEmpty();

    std::vector<platform::Value> dataArray;
    std::weak_ptr<platform::RefreshBaseView> refreshBaseView;
    std::string m_strURL;
    int m_requestedPage { 1 };
    std::shared_ptr<platform::RefreshHeaderView> header;
    std::shared_ptr<platform::RefreshFooterView> footer;
    std::shared_ptr<platform::TableView> detailTable;
    std::shared_ptr<platform::View> noDataView;
    std::shared_ptr<platform::Button> m_explanationButton;
};
