#pragma once

// The phone-bill entry ("我要充值"): an icon, "充值Kelva币" (the phone-bill recharge for the login number)
// and the link "查看可用话费余额" (the phone-bill balance query).

#include "core/xBaseViewController.h"

class IWantRechargeVC : public xBaseViewController {
public:
    void viewDidLoad() override;
    void goRechargeKelvaAction();
    void tapAction();
};
