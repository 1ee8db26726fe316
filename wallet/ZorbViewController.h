#pragma once

// The currency account page. For now an empty base page; it takes no input (it shows the session store's
// balance once it is built).

#include "core/xBaseViewController.h"

#include <string>

class ZorbViewController : public xBaseViewController {
public:
    std::string className() const override { return "ZorbViewController"; }
};
