#pragma once

// The welfare menu (gift packages, coupons, partner beans), opened from the Mine page. For now a stand-in: a base page under its title that takes no input; its own issue fills it.

#include "core/xBaseViewController.h"

class WelfareViewController : public xBaseViewController {
public:
    std::string className() const override { return "WelfareViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("我的福利");
    }
};
