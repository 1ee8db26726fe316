#pragma once

// The buyer's order list by state, opened from the Mine page. For now a stand-in: a base page under its title that takes no input; its own issue fills it.

#include "core/xBaseViewController.h"

class S_CenterThingsIBuyVC : public xBaseViewController {
public:
    std::string className() const override { return "S_CenterThingsIBuyVC"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("我买的东西");
    }
};
