#pragma once

// Shown instead of the currency account when the owner has none yet ("我的Kelva币"): a caption and a
// picture; a tap on the picture opens the account-opening page.

#include "core/xBaseViewController.h"

namespace platform {
class ImageView;
}

class AddZorbViewController : public xBaseViewController {
public:
    void viewDidLoad() override;
    void pushToCode();

    const std::shared_ptr<platform::ImageView>& picture() const { return m_picture; }

private:
    std::shared_ptr<platform::ImageView> m_picture;
};
