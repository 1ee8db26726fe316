#pragma once

// The phone-number change ("修改手机号"): the new number, a text-message code sent to it (after a
// confirmation alert, then a 60-second countdown before "重新获取"), and "保存". A successful change
// ends the session on the phone: the login flag and the stored password are cleared and the login page
// becomes the window's first screen. The page is not scaled for larger screens.

#include "account/AccountForm.h"
#include "core/xBaseViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"

class ModifyPhoneViewController
    : public xBaseViewController
    , public platform::TextFieldDelegate
    , public platform::AlertViewDelegate {
public:
    static constexpr std::int64_t kSendCodeTag = 371;
    static constexpr std::int64_t kChangeTag = 370;
    static constexpr int kConfirmPhoneAlertTag = 345;
    static constexpr int kSuccessAlertTag = 666;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void createBody();
    void createRegister2();
    void GetCodeBtnClick();
    void onNext();
    void resetBtnClick();
    void onNext2();
    void sendGetMessageMaRequest();
    void sendRequest2();
    void goToLoginPage();
    void onClick();

    bool textFieldShouldReturn(platform::TextField& field) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::shared_ptr<platform::TextField>& myTextField() const { return m_phone; }
    const std::shared_ptr<platform::TextField>& myTextField2() const { return m_code; }
    const std::shared_ptr<platform::Button>& getCodeBtn() const { return m_getCodeBtn; }
    const std::shared_ptr<platform::Button>& resetSend() const { return m_resetSend; }
    const std::shared_ptr<platform::View>& timeOutView() const { return m_timeOutView; }
    const std::shared_ptr<platform::Label>& timeOutLabel1() const { return m_timeOutLabel; }
    const std::shared_ptr<platform::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<platform::ScrollView>& my_scroll() const { return m_scroll; }
    CodeCountdown& countdown() { return m_countdown; }

private:
    RequestHud m_hud;
    void keyboardWillHide(const platform::Notification& notification);

    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::TextField> m_phone;
    std::shared_ptr<platform::TextField> m_code;
    std::shared_ptr<platform::Button> m_getCodeBtn;
    std::shared_ptr<platform::Button> m_resetSend;
    std::shared_ptr<platform::View> m_timeOutView;
    std::shared_ptr<platform::Label> m_timeOutLabel;
    CodeCountdown m_countdown;
};
