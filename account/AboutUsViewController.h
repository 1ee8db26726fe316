#pragma once

// The version page ("版本信息"): the app's picture and its version ("V" and the short version text).
// The check for a newer version runs in the main container, not here.

#include "core/xBaseViewController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

class AboutUsViewController : public xBaseViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void createBody();

    const std::shared_ptr<platform::ImageView>& appPicture() const { return m_picture; }
    const std::shared_ptr<platform::Label>& versionLabel() const { return m_version; }

private:
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::ImageView> m_picture;
    std::shared_ptr<platform::Label> m_version;
};
