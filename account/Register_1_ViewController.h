#pragma once

// The registration page ("注册"): phone number (the future user name), password, text-message code,
// image code ("附加码") and an optional invitation code, plus the agreement to the terms. On success the
// page logs the new owner in at once and opens the main container above itself.
//
// The image code comes from the server (decrypted "guid|code") and is drawn by an AuthCodeView; it is
// checked on the phone without regard to letter case and sent as typed. The text-message code is sent
// after a confirmation alert and followed by a 60-second countdown.
//
// The page keeps one request: each new one cancels the one in flight. The countdown and the delayed
// steps (0.5 s before the server time and a resend, 1.0 s before the confirmation and the login) end
// with the page. While a registration is under way the register button does nothing.

#include "account/AccountForm.h"
#include "account/AuthCodeView.h"
#include "core/xBaseViewController.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"

#include <optional>

class Register_1_ViewController
    : public xBaseViewController
    , public platform::TextFieldDelegate
    , public platform::AlertViewDelegate
    , public AuthCodeViewDataSource {
public:
    static constexpr std::int64_t kImageCodeTag = 374;
    static constexpr std::int64_t kSendCodeTag = 373;
    static constexpr std::int64_t kServerTimeTag = 10300;
    static constexpr std::int64_t kRegisterTag = 372;
    static constexpr std::int64_t kLoginTag = 103;
    static constexpr int kPhoneFieldTag = 100001;
    static constexpr int kAgreementBoxTag = 657;
    static constexpr int kConfirmPhoneAlertTag = 345;
    static constexpr std::size_t kPhoneLength = 11;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void createBody();
    void createRegister2();
    void createRegister3();
    void createRegister4();

    void btnIsRead();
    void onRegisterView();
    void GetCodeBtnClick();
    void tipsDelay();
    void resetBtnClick();
    void keyboardHidden();
    void onProtocolView();
    void onProtocolView2();

    bool checkPwd(const std::string& text);
    bool checkCode(const std::string& text);

    void sendGetVerificationNumbersRequest();
    void sendSendSmsCodeRequest();
    void getServerTimeRequest();
    void sendRegisterStoreRequest(const std::string& serverTime);
    void registerSucceedToLogin();
    void sendLoginRequest(const std::string& serverTime);

    // AuthCodeViewDataSource
    std::string authCodeView(AuthCodeView& view, int type) override { (void)view, (void)type; return m_verifyCode; }
    void getCodeByRequest() override;

    bool textFieldShouldReturn(platform::TextField& field) override;
    bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
        const std::string& replacement) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // The views, for tests and the tour.
    const std::shared_ptr<platform::TextField>& myTextField() const { return m_phone; }
    const std::shared_ptr<platform::TextField>& myPwdField() const { return m_password; }
    const std::shared_ptr<platform::TextField>& myTextField2() const { return m_smsCode; }
    const std::shared_ptr<platform::TextField>& myTextField3() const { return m_imageCode; }
    const std::shared_ptr<platform::TextField>& myTextField4() const { return m_inviteCode; }
    const std::shared_ptr<platform::Button>& getCodeBtn() const { return m_getCodeBtn; }
    const std::shared_ptr<platform::Button>& resetSend() const { return m_resetSend; }
    const std::shared_ptr<platform::View>& timeOutView() const { return m_timeOutView; }
    const std::shared_ptr<platform::Label>& timeOutLabel1() const { return m_timeOutLabel; }
    const std::shared_ptr<AuthCodeView>& codeViewText() const { return m_codeView; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityView() const { return m_activityView; }
    const std::shared_ptr<platform::ScrollView>& my_scroll() const { return m_scroll; }
    CodeCountdown& countdown() { return m_countdown; }
    bool isRead() const { return m_isRead; }
    const std::string& m_verifyCodeText() const { return m_verifyCode; }
    const std::string& m_strCodeGuidText() const { return m_strCodeGuid; }
    bool isRegistering() const { return m_registering; }

private:
    RequestHud m_hud;
    void startPageRequest(NetWebServiceRequest::Pointer request, std::int64_t tag);
    void stopImageCodeSpinner();
    void handleImageCodeReply(const ServerReply& reply);
    void handleServerTimeReply(const ServerReply& reply);
    void handleRegisterReply(const ServerReply& reply);
    void handleLoginReply(const ServerReply& reply);
    void handleSendCodeReply(const ServerReply& reply);
    void openTerms(const char* path);
    std::shared_ptr<platform::Label> addRowLabel(platform::View& row, const platform::Rect& frame, const char* text);
    std::shared_ptr<platform::TextField> addRowField(platform::View& row, const platform::Rect& frame,
        const char* placeholder);

    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::TextField> m_phone;
    std::shared_ptr<platform::TextField> m_password;
    std::shared_ptr<platform::TextField> m_smsCode;
    std::shared_ptr<platform::TextField> m_imageCode;
    std::shared_ptr<platform::TextField> m_inviteCode;
    std::shared_ptr<platform::Button> m_getCodeBtn;
    std::shared_ptr<platform::Button> m_resetSend;
    std::shared_ptr<platform::View> m_timeOutView;
    std::shared_ptr<platform::Label> m_timeOutLabel;
    std::shared_ptr<platform::View> m_agreementBox;
    std::shared_ptr<AuthCodeView> m_codeView;
    std::shared_ptr<platform::ActivityIndicatorView> m_activityView;
    CodeCountdown m_countdown;
    bool m_isRead { false };
    bool m_registering { false };
    std::string m_verifyCode;
    std::string m_strCodeGuid;
    // The registration under way: the server time it received and what it sent.
    std::string m_serverTime;
    std::string m_sentPhone;
    std::string m_sentPassword;
};
