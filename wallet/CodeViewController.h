#pragma once

// Opening the currency account ("我的Kelva币"): the app's login password (compared with the stored one),
// then the new pay password twice. The server's message shows whatever the outcome; an opened account
// shows the currency account page over this one.

#include "wallet/PayPasswordPage.h"

class CodeViewController : public PayPasswordPage {
public:
    static constexpr std::int64_t kTurnOnTag = 2018;

    void viewDidLoad() override;
    void createBody();
    void comfirmAction() override;
    void sendTurnOnZorbAccount(const std::string& user, const std::string& payPassword);
    void onClick();

    std::shared_ptr<platform::TextField> firstTextField;
    std::shared_ptr<platform::TextField> secondTextField;
    std::shared_ptr<platform::TextField> thirdTextField;

protected:
    void replyAccepted(std::int64_t tag) override;
};
