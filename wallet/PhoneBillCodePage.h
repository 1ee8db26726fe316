#pragma once

// What the phone-bill recharge and the phone-bill balance query share: a phone field (at most 11
// characters), a code field and the code controls. Asking for a code takes the server's time, sends
// the phone number with that time enciphered to the micro-payment server, and starts a 60-second
// countdown; the controls pass from "获取验证码" to the countdown and then to "重新获取". Every step
// shows the progress indicator and hides it when its reply or failure comes, or when the page goes; the
// countdown and the delayed steps end with the page.

#include "account/AccountForm.h"
#include "core/xBaseViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

class PhoneBillCodePage
    : public xBaseViewController
    , public platform::TextFieldDelegate
    , public platform::AlertViewDelegate {
public:
    static constexpr std::int64_t kServerTimeTag = 10300;
    static constexpr std::int64_t kSendSmsTag = 373;
    static constexpr int kConfirmPhoneAlertTag = 345;
    static constexpr std::size_t kPhoneLength = 11;

    void GetCodeBtnClick();
    void resetBtnClick();
    void getServerTimeRequest();
    void sendSendSmsCodeRequest(const std::string& serverTime);
    void keyboardHidden();
    void resetBtn() { m_countdown.resetBtn(); }
    void clearRequest() { cancelRequest(); }

    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // "yyyy-MM-dd HH:mm:ss" as "yyyyMMddHHmmss"; a text without "-" unchanged.
    static std::string backYMDStrWithDateStr(const std::string& text);

    std::shared_ptr<platform::TextField> m_phoneField;
    std::shared_ptr<platform::TextField> m_codeField;
    std::shared_ptr<platform::View> m_timeOutView;
    std::shared_ptr<platform::Label> m_timeOutLabel;
    std::shared_ptr<platform::Button> m_getCodeBtn;
    std::shared_ptr<platform::Button> m_resetSend;
    const CodeCountdown& countdown() const { return m_countdown; }

protected:
    // "1" for the recharge, "2" for the balance query.
    virtual std::string smsType() const = 0;
    // Whether a code may be asked for; the page shows its own refusal.
    virtual bool phoneGivenForCode() = 0;
    virtual const char* networkFailureText() const = 0;
    // Just before the code request goes out.
    virtual void willSendCode(const std::string&) { }
    // A reply to the page's own request (not the server time nor the code).
    virtual void pageReplyArrived(std::int64_t tag, const ServerReply& reply) = 0;

    // A field in a "f4f4f4" box with 2-point corners, the field 15 points inside; phone pad.
    std::shared_ptr<platform::TextField> addBoxedField(platform::View& parent, const platform::Rect& box,
        const std::string& placeholder, double fontSize);
    // The countdown box and both code buttons in one frame, in their first state.
    void addCodeControls(platform::View& parent, const platform::Rect& frame);
    // The pink 133 by 35 button, centred across `parent` at `y`.
    std::shared_ptr<platform::Button> addPinkButton(platform::View& parent, double y, const std::string& title, double width,
        void (PhoneBillCodePage::*action)());
    // The reply's Message when it is a text; nothing for a Message of any other kind.
    static void showTextMessage(const ServerReply& reply);
    // Sends a micro-payment request under `tag`, with the indicator up.
    void startStep(NetWebServiceRequest::Pointer request, std::int64_t tag);

    RequestHud m_hud;
    CodeCountdown m_countdown;

private:
    void showConfirmPhoneAlert();
    void serverTimeArrived(const ServerReply& reply);
    void codeReplyArrived(const ServerReply& reply);
};
