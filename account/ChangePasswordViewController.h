#pragma once

// The password change ("修改密码") of a logged-in owner: the old password once, the new one twice, one
// button. On success the new password becomes the stored one (so the next silent login uses it) and an
// alert's button pops the page. While a change is under way the button does nothing.

#include "account/AccountForm.h"
#include "core/xBaseViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

#include <array>

class ChangePasswordViewController
    : public xBaseViewController
    , public platform::AlertViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void createBody();
    void onNext();
    void onClick();
    void sendChangePasswordRequest();

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

    const std::array<std::shared_ptr<platform::TextField>, 3>& field() const { return m_fields; }
    bool isSending() const { return m_sentPassword.has_value(); }

private:
    RequestHud m_hud;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::array<std::shared_ptr<platform::ImageView>, 3> m_rows;
    std::array<std::shared_ptr<platform::TextField>, 3> m_fields;
    // The new password of the change under way.
    std::optional<std::string> m_sentPassword;
};
