#pragma once

// The reset page ("重置密码"), opened once the forgotten-password page had its code verified: the new
// password twice, checked on the phone, then sent with the verified code and the phone number. Its back
// arrow, and the button of its success alert, return straight to the login page.
//
// Nothing is stored on the phone: the user logs in with the new password on the login page.

#include "account/AccountForm.h"
#include "core/xBaseViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

#include <array>

class ResetPasswordViewController
    : public xBaseViewController
    , public platform::AlertViewDelegate {
public:
    static constexpr int kSuccessAlertTag = 650;

    std::string oldPassword; // input: the verified text-message code, sent as "RndCode"
    std::string tel;         // input: the phone number

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createBody();
    void onNext();
    void sendChangePasswordRequest();
    // Back to the lowest login page on the stack; nothing without one.
    void clickBackBtnDown() override;
    void onClick();

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

    const std::array<std::shared_ptr<platform::TextField>, 2>& field() const { return m_fields; }
    bool isSending() const { return m_sending; }

private:
    RequestHud m_hud;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::array<std::shared_ptr<platform::ImageView>, 2> m_rows;
    std::array<std::shared_ptr<platform::TextField>, 2> m_fields;
    bool m_sending { false };
};
