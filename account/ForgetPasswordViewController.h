#pragma once

// The forgotten-password page ("忘记密码"), opened by the login page with the typed user name as `tel`.
// As it loads it asks the server to send a text-message code to that number and starts a 60-second
// countdown, after which "重新获取" asks again; "下一步" in the title bar has the server verify the typed
// code and, when it is right, opens the reset page with it.
//
// The page starts each request without cancelling the one before, so a send and a verification can both
// be outstanding; replies are told apart by tag. Everything the page started ends with it.

#include "account/AccountForm.h"
#include "core/xBaseViewController.h"

class ForgetPasswordViewController
    : public xBaseViewController
    , public platform::TextFieldDelegate {
public:
    static constexpr std::int64_t kSendCodeTag = 374;
    static constexpr std::int64_t kVerifyTag = 373;

    std::string tel; // input: the phone number

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void createBar();
    void createBody();
    void resetBtnClick();
    void onNext();
    void sendGetMessageMaRequest();
    void sendRequest();
    void onClickScreen();
    bool textFieldShouldReturn(platform::TextField& field) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::shared_ptr<platform::TextField>& myTextField() const { return m_codeField; }
    CodeCountdown& countdown() { return m_countdown; }
    const std::shared_ptr<platform::View>& timeOutView() const { return m_timeOutView; }
    const std::shared_ptr<platform::Label>& timeOutLabel1() const { return m_timeOutLabel; }
    const std::shared_ptr<platform::Button>& resetSend() const { return m_resetSend; }
    const std::shared_ptr<platform::ScrollView>& my_scroll() const { return m_scroll; }

private:
    RequestHud m_hud;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::TextField> m_codeField;
    std::shared_ptr<platform::View> m_timeOutView;
    std::shared_ptr<platform::Label> m_timeOutLabel;
    std::shared_ptr<platform::Button> m_resetSend;
    CodeCountdown m_countdown;
    // The code each verification in flight carries, by request.
    SentValues m_sentCodes;
};
