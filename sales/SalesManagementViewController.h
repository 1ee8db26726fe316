#pragma once

// The sales statistics page, opened from the Mine page. For now a stand-in: a base page under its title that takes no input; its own issue fills it.

#include "core/xBaseViewController.h"

class SalesManagementViewController : public xBaseViewController {
public:
    std::string className() const override { return "SalesManagementViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("销售统计");
    }
};
