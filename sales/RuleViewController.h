#pragma once

// The rebate rules ("规则说明"): the app's text resource "rule.txt" in a read-only text view; empty when
// the resource is missing.

#include "core/xBaseViewController.h"

namespace platform {
class TextView;
}

class RuleViewController : public xBaseViewController {
public:
    void viewDidLoad() override;

    const std::shared_ptr<platform::TextView>& textView() const { return m_textView; }

private:
    std::shared_ptr<platform::TextView> m_textView;
};
