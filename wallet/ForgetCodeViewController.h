#pragma once

// The forgotten pay password ("忘记密码"): with the app's login password typed right, "获取" asks for a
// text-message code to the stored login name; "下一步" has the code verified and opens the reset page.

#include "wallet/PayPasswordPage.h"

class ForgetCodeViewController : public PayPasswordPage {
public:
    static constexpr std::int64_t kSendCodeTag = 2018;
    static constexpr std::int64_t kVerifyTag = 2008;

    void viewDidLoad() override;
    void createBody();
    void getCodeMessage();
    void sendForgetPayPassword(const std::string& phone);
    void comfirmAction() override;
    void sendVerifyRndOfPayPassword(const std::string& phone, const std::string& loginPass, const std::string& code);

    std::shared_ptr<platform::TextField> firstTextField;
    std::shared_ptr<platform::TextField> secondTextField;
    std::shared_ptr<platform::Button> codeButton;

protected:
    void replyAccepted(std::int64_t tag) override;
};
