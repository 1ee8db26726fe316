#pragma once

// The account settings ("账户设置"): one row, "修改消费密码", which opens the pay-password change and
// hands on the account page to return to.

#include "core/xBaseViewController.h"

class ZorbViewController;

namespace platform {
class Label;
}

class ZorbAccountViewController : public xBaseViewController {
public:
    // The account page that opened this one.
    std::weak_ptr<ZorbViewController> zorb;

    void viewDidLoad() override;
    void tapChangeCode();

    const std::shared_ptr<platform::Label>& changeRow() const { return m_row; }

private:
    std::shared_ptr<platform::Label> m_row;
};
