#pragma once

// The application delegate: everything that belongs to the app as a whole rather than to one page.
//
// At launch it hands the payment engine its merchant settings, creates the window, connects the share
// platforms, observes the app-wide notifications, registers for push messages and chooses the first
// screen: the guide on the first start, the login page when nobody is logged in, and otherwise a cover
// while the stored account logs in again (server time, silent login, start picture), after which the main
// container shows.
//
// While the app runs it keeps the server clock, renews an expired session in the background whenever a
// page posts "GETSESSION", owns the one app-wide progress indicator ("HUD_SHOW_NOTIFICATION",
// "HUD_HIDDEN_NOTIFICATION"), opens the page a push message names, and takes the addresses and responses
// with which Alipay, WeChat and the share platforms return to the app.
//
// The delegate has one request slot: each of its requests cancels the one before, so a burst of
// "GETSESSION" posts collapses into one renewal. A transport failure of any of its requests (and a
// server-time or login reply without its payload) shows the alert "网络不太给力,请稍后重试～", whose
// button logs the user out.
//
// "CreateTimerNotification" carries the server time "yyyyMMddHHmmss" as its userInfo text; every page
// that announces a server time posts it that way, and the delegate restarts its clock from it.

#include "core/RequestSlot.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/progress_hud.h"
#include "platform/foundation/run_loop.h"
#include "platform/vendors/wechat_client.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class AppDelegate final
    : public platform::ApplicationDelegate
    , public NetWebServiceRequestDelegate
    , public platform::AlertViewDelegate
    , public platform::WeChatApiDelegate
    , public std::enable_shared_from_this<AppDelegate> {
public:
    // The app's own URL scheme.
    static constexpr const char* kURLScheme = "brightstall";

    // Request tags of the delegate's slot.
    static constexpr std::int64_t kServerTimeTag = 10300;
    static constexpr std::int64_t kLoginTag = 103;
    static constexpr std::int64_t kStartPictureTag = 6001;
    static constexpr std::int64_t kPayCallBackTag = 2525;

    // View tag of the launch cover, alert tag of the failure alert.
    static constexpr int kCoverTag = 211;
    static constexpr int kFailureAlertTag = 492;

    // The push hooks start out routed through the remote-notification manager.
    AppDelegate();
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The delegate of the running application, if it is one of these.
    static std::shared_ptr<AppDelegate> sharedDelegate();

    // Where push events go on from the delegate: the push routing's entry points. Empty hooks are skipped;
    // tests may replace them.
    struct PushRouting {
        // At launch, with the launch options.
        std::function<void(const platform::Value& launchOptions)> startUp;
        // The device token (text form) and the service name (empty).
        std::function<void(const std::string& token, const std::string& service)> didRegisterDeviceToken;
        std::function<void(const std::string& error)> didFailToRegister;
        // A payload received once the main container stands.
        std::function<void(const platform::Value& payload)> didReceiveRemoteNotification;
    };
    PushRouting pushRouting;

    // ---- application life ----

    bool didFinishLaunchingWithOptions(platform::Application&, const platform::Value& launchOptions) override;
    void willEnterForeground(platform::Application&) override;

    // Makes a new login page (in a navigation controller with hidden bar) the window's first screen.
    void reLogin();

    // ---- window and progress indicator ----

    const std::shared_ptr<platform::Window>& window() const { return m_window; }
    // Puts a new indicator on the view of the window's first screen (the previous one goes).
    void initHUD();
    const std::shared_ptr<platform::ProgressHUD>& HUD() const { return m_HUD; }
    void HUDShow();
    void HUDHidden();
    // The launch cover while it is on screen.
    std::shared_ptr<platform::ImageView> cover() const { return m_cover.lock(); }

    // ---- login chain and session renewal ----

    bool isSession() const { return m_isSession; }
    const NetWebServiceRequest::Pointer& runningRequest() const { return m_slot.runningRequest(); }
    void clearRequest() { m_slot.clearRequest(); }
    void getSession();
    void getServerTimeRequest();
    void sendLoginRequest(const std::string& serverTime);
    void sendGetStartPictureRequest();

    void netRequestFinished(NetWebServiceRequest&, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;
    void clickedButtonAtIndex(platform::AlertView&, int index) override;

    // ---- server clock ----

    // "yyyy-MM-dd HH:mm:ss" -> "yyyyMMddHHmmss", announced with "CreateTimerNotification"; a text without
    // "-" (or one that does not read as such a time) comes back unchanged and is not announced.
    // The login and registration pages announce their server time through it as well.
    static std::string backYMDStrWithDateStr(const std::string& dateText);
    // Restarts the one-second tick from a posted "yyyyMMddHHmmss" text; other notifications are ignored.
    void createTimer(const platform::Notification& notification);
    void changeTime() { m_AddingTimeSeconds += 1; }
    // The server time plus the ticks counted since it arrived, as "yyyyMMddHHmmss"; none before the first
    // tick.
    std::optional<std::string> getDateFromServertime() const;

    // ---- push ----

    void didRegisterUserNotificationSettings(platform::Application&) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application&, const std::string& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(platform::Application&, const std::string& error) override;
    void didReceiveRemoteNotification(platform::Application&, const platform::Value& userInfo) override;
    void didReceiveLocalNotification(platform::Application&, const platform::Value& userInfo) override;

    // Opens the page the last routed push message names ("gotoPage" 5, 2 or 1), when logged in.
    void responseRemoteNotificationAction();
    void openPreview();
    void sendGetProductRequest();
    void sendGetOrdergetOrderRequest();

    // ---- payment results and addresses from other apps ----

    bool handleOpenURL(platform::Application&, const std::string& url) override;
    bool openURL(platform::Application&, const std::string& url, const std::string& sourceApplication,
        const platform::Value& annotation) override;
    void onResp(const platform::WeChatResponse& response) override;
    void jump_successed();
    void jump_failed();
    // Reports a successful WeChat payment of the session store's order to the server.
    void sendResultOrder();

private:
    void observe(const char* name, void (*handler)(AppDelegate&, const platform::Notification&));
    void setFirstScreen(std::shared_ptr<platform::ViewController> page);
    void showLoginPage();
    void showCoverAndLogIn();
    void showNetworkFailure();
    void removeCover();
    void handleServerTimeReply(const platform::Value& reply);
    void handleLoginReply(const platform::Value& reply);
    void handleStartPictureReply(const platform::Value& reply);
    void presentFromFirstScreen(std::shared_ptr<platform::ViewController> page, bool withNavigation);

    std::shared_ptr<platform::Window> m_window;
    RequestSlot m_slot;
    std::shared_ptr<platform::ProgressHUD> m_HUD;
    std::weak_ptr<platform::ImageView> m_cover;
    bool m_isSession { false };
    std::shared_ptr<platform::Timer> m_timer;
    std::optional<double> m_serverDate;
    double m_AddingTimeSeconds { 0 };
};
