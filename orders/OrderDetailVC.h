#pragma once

// The order detail page. For now it only holds its inputs, set before it is shown, under its title.

#include "core/OrderBaseModel.h"
#include "core/xBaseViewController.h"

#include <memory>
#include <string>

class OrderDetailVC : public xBaseViewController {
public:
    std::string className() const override { return "OrderDetailVC"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("订单详情");
    }

    // The order shown; the page reads only its orderNo.
    std::shared_ptr<OrderBaseModel> orderModel;

    // True when the page was presented in a navigation stack of its own: its back arrow dismisses it
    // instead of popping it.
    bool isDismiss { false };
};
