#pragma once

// The look-around page for guests, titled "逛一逛". For now a base page with its title and back arrow
// (which pops back to the login page); the storefront's home view will fill its body. It takes no input.

#include "core/xBaseViewController.h"

class SeeViewController : public xBaseViewController {
public:
    std::string className() const override { return "SeeViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("逛一逛");
    }
};
