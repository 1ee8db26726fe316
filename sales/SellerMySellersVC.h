#pragma once

// The seller's order list by state, opened from the Mine page. For now a stand-in: a base page under its title that takes no input; its own issue fills it.

#include "core/xBaseViewController.h"

class SellerMySellersVC : public xBaseViewController {
public:
    std::string className() const override { return "SellerMySellersVC"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("我卖的东西");
    }
};
