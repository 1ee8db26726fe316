#pragma once

// Setting a new pay password after a verified code ("修改密码"): exactly six characters, typed twice.
// The server's message shows; the page stays.

#include "wallet/PayPasswordPage.h"

class NewCodeViewController : public PayPasswordPage {
public:
    static constexpr std::int64_t kResetTag = 2008;

    void viewDidLoad() override;
    void createBody();
    void comfirmAction() override;
    void sendResetPayPassword(const std::string& user, const std::string& code, const std::string& newPass);

    std::shared_ptr<platform::TextField> firstTextField;
    std::shared_ptr<platform::TextField> secondTextField;
};
