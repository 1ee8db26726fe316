#pragma once

// The coupon list as the confirm-order page uses it: the coupons valid for the order's products, fetched
// with "CouponServer/Coupon/GainProductForCoupon"; a tap hands the coupon's code, title and amount to the
// delegate and goes back. The wallet's own coupon pages build on it later.

#include "core/xBaseViewController.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <string>

class CouponsSelectedDelegate {
public:
    virtual ~CouponsSelectedDelegate() = default;
    // Coupon code, coupon title, amount (yuan).
    virtual void selectedCoupons(const std::string& code, const std::string& title, const std::string& amount) = 0;
};

class CouponsViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr std::int64_t kCouponsTag = 4001;
    static constexpr const char* kCouponsAction = "CouponServer/Coupon/GainProductForCoupon";

    std::string className() const override { return "CouponsViewController"; }

    // Inputs.
    std::weak_ptr<CouponsSelectedDelegate> delegate;
    bool m_isAccordingToProducts { false };
    std::string m_strProductsId;

    void viewDidLoad() override;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 70; }
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& info, const std::string& text) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }

private:
    platform::Value m_coupons { platform::Value::array() };
    std::shared_ptr<platform::TableView> m_tableView;
};
