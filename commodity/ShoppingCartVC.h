#pragma once

// The shopping cart, opened by the main container's cart button; it loads the cart itself. For now a stand-in: a base page under its title that takes no input; its own issue fills it.

#include "core/xBaseViewController.h"

class ShoppingCartVC : public xBaseViewController {
public:
    std::string className() const override { return "ShoppingCartVC"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("购物车");
    }
};
