#pragma once

// The shipping address book, opened from the Mine page; it loads its list itself. For now a stand-in: a base page under its title that takes no input; its own issue fills it.

#include "core/xBaseViewController.h"

class ShippingAddrListVC : public xBaseViewController {
public:
    std::string className() const override { return "ShippingAddrListVC"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("管理收货地址");
    }
};
