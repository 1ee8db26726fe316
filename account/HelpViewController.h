#pragma once

// The new-user help ("新手帮助"): one tall picture, 1397 points high on every screen, to scroll through.

#include "core/xBaseViewController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"

class HelpViewController : public xBaseViewController {
public:
    static constexpr double kPictureHeight = 1397;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void createBody();

    const std::shared_ptr<platform::ScrollView>& my_scroll() const { return m_scroll; }
    const std::shared_ptr<platform::ImageView>& picture() const { return m_picture; }

private:
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::ImageView> m_picture;
};
