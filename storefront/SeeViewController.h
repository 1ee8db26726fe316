#pragma once

// The look-around page for guests, titled "逛一逛": the home page under the title bar, loaded once when the
// page is built (with the empty token the guest entry left). Every tap on it shows the guest alert; back
// pops to the login page. It takes no input.

#include "core/xBaseViewController.h"

#include <memory>

namespace platform {
class ScrollView;
class View;
}
class xHomeView;

class SeeViewController : public xBaseViewController {
public:
    void viewDidLoad() override;

    std::shared_ptr<platform::View> contentView;
    std::shared_ptr<platform::ScrollView> my_scroll;
    std::shared_ptr<xHomeView> m_home;

private:
    void createRecommendView();
};
