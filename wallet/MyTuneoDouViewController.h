#pragma once

// The partner-beans balance page, opened from the welfare menu. For now a stand-in: a base page under its
// title; the partner-beans work fills the balance, the explanation and the records.

#include "core/xBaseViewController.h"

class MyTuneoDouViewController : public xBaseViewController {
public:
    std::string className() const override { return "MyTuneoDouViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("我的Tuneo豆");
    }
};
