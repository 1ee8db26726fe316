#pragma once

// The page that opens a currency account, opened when the balance request finds none. For now a stand-in: a base page under its title that takes no input; its own issue fills it.

#include "core/xBaseViewController.h"

class AddZorbViewController : public xBaseViewController {
public:
    std::string className() const override { return "AddZorbViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("开通Kelva币");
    }
};
