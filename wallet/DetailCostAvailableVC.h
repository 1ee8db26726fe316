#pragma once

// The phone-bill balance found ("查询话费余额"): the number and the available balance as the server sent
// it; "立即充值Kelva币" opens the phone-bill recharge for that number.

#include "core/xBaseViewController.h"

class DetailCostAvailableVC : public xBaseViewController {
public:
    std::string m_phone;
    std::string m_available;

    void viewDidLoad() override;
    void goRechargeAction();
};
