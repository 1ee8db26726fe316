#pragma once

// Changing the pay password ("修改消费密码"): the old one, then a new one of at least six characters
// twice. A changed password shows the server's message and returns to the currency account page. The
// link "忘记消费密码?" opens the forgotten-password page. On screens under 568 points the page moves up
// 80 points while an entry is edited.

#include "wallet/PayPasswordPage.h"

class ZorbViewController;

class ChangeCodeViewController : public PayPasswordPage {
public:
    static constexpr std::int64_t kChangeTag = 2018;

    // The account page to return to.
    std::weak_ptr<ZorbViewController> zorb;

    void viewDidLoad() override;
    void createBody();
    void tapForget();
    void comfirmAction() override;
    void sendChangePayPassword(const std::string& user, const std::string& oldPass, const std::string& newPass);
    void onClick();

    void textFieldDidBeginEditing(platform::TextField&) override;
    void textFieldDidEndEditing(platform::TextField&) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

    std::shared_ptr<platform::TextField> firstTextField;
    std::shared_ptr<platform::TextField> secondTextField;
    std::shared_ptr<platform::TextField> thirdTextField;

protected:
    void replyAccepted(std::int64_t tag) override;

private:
    void moveViewTo(double top);
};
