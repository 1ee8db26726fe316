#pragma once

// Told which coupon the owner picked on the coupons page (opened in picker mode from the order being
// confirmed).

#include <string>

class CouponsSelectedDelegate {
public:
    virtual ~CouponsSelectedDelegate() = default;
    // Coupon code, coupon title, amount in yuan; each the text of the reply's value, empty when missing.
    virtual void selectedCoupons(const std::string& code, const std::string& title, const std::string& amount) = 0;
};
