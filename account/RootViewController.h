#pragma once

// The login page, the app's first screen whenever nobody is logged in. It is a plain page (no title bar)
// that draws its whole screen: a header picture, the user and password boxes, the guest ("逛一逛") and
// login ("登 录") buttons, and the "忘记密码" and "立即注册" labels.
//
// Logging in fetches the server time, sends the account check with a one-time key made of the user name
// and that time, then stores the user name (user defaults) and the password (secure store), hands the
// login to the session store, announces the device token and pushes the main container; the login page
// stays below it. While "boot_animation" is "1" the page lays the launch picture over itself at load and
// slides it away to the left.
//
// The page keeps one request: the server-time and account-check requests cancel the kept one; the
// device-token request takes the place of the finished account check. Leaving the app's memory cancels it.

#include "core/NetWebServiceRequestDelegate.h"
#include "core/RequestSlot.h"
#include "core/ServerReply.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class RootViewController
    : public platform::ViewController
    , public NetWebServiceRequestDelegate
    , public platform::TextFieldDelegate {
public:
    static constexpr std::int64_t kServerTimeTag = 10300;
    static constexpr std::int64_t kLoginTag = 103;
    static constexpr std::int64_t kPushDeviceTag = 105;
    static constexpr int kCoverTag = 211;
    static constexpr double kCoverSlideDuration = 0.8;

    RootViewController() = default;
    ~RootViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void initUI();
    void BootAnimation();
    void showHUD();
    void hideHUD();

    // The login button: input checks, then the server time and the account check.
    void onEnterMainView();
    void getServerTimeRequest();
    void sendLoginRequest(const std::string& serverTime);
    void sendTokenRequest();

    void goShopping();
    void resetPassword();
    void onEnterRegisterView();
    void onClick();
    void clearRequest() { m_slot.clearRequest(); }

    bool textFieldShouldReturn(platform::TextField& field) override;
    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::shared_ptr<platform::TextField>& firstTextField() const { return m_firstTextField; }
    const std::shared_ptr<platform::TextField>& secondTextField() const { return m_secondTextField; }
    const std::shared_ptr<platform::ProgressHUD>& HUD() const { return m_HUD; }
    const NetWebServiceRequest::Pointer& runningRequest() const { return m_slot.runningRequest(); }

private:
    std::weak_ptr<RootViewController> weakSelf();
    void handleServerTimeReply(const ServerReply& reply);
    void handleLoginReply(const ServerReply& reply);
    void showLoginFailure();
    void pushPage(std::shared_ptr<platform::ViewController> page, bool showStatusBar);

    std::shared_ptr<platform::TextField> m_firstTextField;
    std::shared_ptr<platform::TextField> m_secondTextField;
    std::shared_ptr<platform::ProgressHUD> m_HUD;
    RequestSlot m_slot;
    // What the account check in flight carries; stored as the login when it is accepted.
    std::string m_sentUser;
    std::string m_sentPassword;
};
