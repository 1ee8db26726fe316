#pragma once

// "优惠券管理": the owner's coupons as cards, fetched once, whole, when the page loads.
//
// Two modes, chosen before the page is pushed:
//  - list mode (the default, from the welfare menu): every coupon of the owner ("GainMyCoupon"); a tap on
//    a card does nothing;
//  - picker mode (m_isAccordingToProducts, from the confirm-order page with the order's product ids): the
//    coupons the server finds valid for those goods ("GainProductForCoupon"); the cards offer "立即使用",
//    and a tap hands the coupon's code, title and amount to the delegate and goes back.
//
// An empty list (or a reply whose Data is no list) shows "您暂时还没有可用的优惠券！" instead of the table.
// Refusals are silent; a transport failure says so and leaves the table empty without the empty text.

#include "core/CouponsSelectedDelegate.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CouponsViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr std::int64_t kCouponsTag = 2018;
    static constexpr const char* kMyCouponsAction = "CouponServer/Coupon/GainMyCoupon";
    static constexpr const char* kProductCouponsAction = "CouponServer/Coupon/GainProductForCoupon";

    // Inputs, set before the page is pushed. The delegate is not owned.
    std::weak_ptr<CouponsSelectedDelegate> delegate;
    bool m_isAccordingToProducts { false };
    std::string m_strProductsId; // the order's product ids joined by ","; picker mode only

    void viewDidLoad() override;

    // Sends the coupon request of the page's mode. The list is not paged: neither the login name nor the
    // page index and size enter the request.
    void sendRechargeRecords(const std::string& loginName, int pageIndex, int pageSize);
    void clearRequest();

    // A server date as shown on the card: "2016-01-31" becomes "2016/01/31"; any text that does not read
    // as such a date (no "-", or a date followed by a time) is shown unchanged.
    static std::string backYMDStrWithDateStr(const std::string& text);

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::vector<platform::Value>& coupons() const { return dataArray; }
    const std::shared_ptr<platform::TableView>& table() const { return detailTable; }
    const std::shared_ptr<platform::View>& emptyView() const { return noDataView; }

private:
    void showListOrEmpty();

    std::vector<platform::Value> dataArray;
    std::shared_ptr<platform::TableView> detailTable;
    std::shared_ptr<platform::View> noDataView;
};
