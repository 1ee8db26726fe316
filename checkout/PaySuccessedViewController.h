#pragma once

// The pay success page: the order number, the receiver and the amount of the payment that just
// succeeded, with a way to the order's detail page. Back leads past the checkout, to the commodity
// detail page or the cart where the purchase started.

#include "core/xBaseViewController.h"

#include <optional>
#include <string>

namespace platform {
class ScrollView;
}

class PaySuccessedViewController : public xBaseViewController {
public:
    PaySuccessedViewController();

    // The payment order number; none when it could not be had.
    std::optional<std::string> orderID;

    void viewDidLoad() override;
    void clickBackBtnDown() override;
    void DetailOrderAction();

    std::shared_ptr<platform::ScrollView> scrollView() const { return m_scroll; }

private:
    std::shared_ptr<platform::ScrollView> m_scroll;
};
