#pragma once

// A boxed code entry with a code picture whose code the view makes up itself: four characters, each a
// digit or a letter. "确定" compares the entry with the code without regard to letter case; a right
// entry tells the delegate, a wrong one empties the field, shows "验证码输入错误" and draws a new code.
// No page uses it yet; it stands ready as a view.

#include "account/AuthCodeView.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

#include <memory>
#include <string>

class VerificationCodeViewDelegate {
public:
    virtual ~VerificationCodeViewDelegate() = default;
    virtual void clickConfirmButton() { }
};

class VerificationCodeView
    : public platform::View
    , public AuthCodeViewDataSource {
public:
    static std::shared_ptr<VerificationCodeView> initWithFrame(const platform::Rect& frame, std::string title,
        std::string message, std::weak_ptr<VerificationCodeViewDelegate> delegate);

    void initUI();
    void clickConfirm();

    // Type 0 makes up a new code and returns it; any other type gives the empty text.
    std::string authCodeView(AuthCodeView& view, int type) override;
    // A tap on the picture changes nothing.
    void getCodeByRequest() override { }

    std::string title;
    std::string message;
    std::weak_ptr<VerificationCodeViewDelegate> delegate;
    std::shared_ptr<platform::Button> cancelButton;
    std::shared_ptr<platform::Button> confirmButton;
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> messageLabel;
    std::shared_ptr<platform::TextField> firstTextField;
    std::shared_ptr<AuthCodeView> codeViewText;
    std::string m_verifyCode;

    explicit VerificationCodeView(const platform::Rect& frame);
};
