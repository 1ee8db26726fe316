#pragma once

// The customer list, opened from the Mine page. For now a stand-in: a base page under its title that takes no input; its own issue fills it.

#include "core/xBaseViewController.h"

class GuestViewController : public xBaseViewController {
public:
    std::string className() const override { return "GuestViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("客户管理");
    }
};
