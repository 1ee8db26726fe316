#pragma once

// The application object: the app's delegate, the key window, opening outside addresses, the icon badge,
// the network-activity indicator, the status bar and the process exit.
//
// Outside addresses: openURL() records the addresses it accepts, and tests read the record. Accepted are
// "http://" and "https://" addresses with a host, and "tel://" and "telprompt://" addresses with a number;
// other schemes only when a test has declared an app for them (setCanOpenScheme). The record keeps the
// latest kOpenedURLsKept addresses in at most kOpenedURLsBytes, the oldest dropped first, so that a page
// that keeps sending itself to long addresses cannot grow it without end; the latest address is always
// kept, however long.
//
// Only http(s) addresses leave the app: they go to the desktop's URL opener, the program named by the
// setting "url_opener" (xdg-open when absent, which opens the user's default browser). It is started as the
// user would have started it, not as the app runs (platform/foundation/user_program.h): without a shell,
// with the address as its one argument, in a session of its own, with the user's file-mode mask, default
// signal handling, no PB_ variable in its environment, /dev/null for its input and outputs and none of the
// app's other descriptors. No thread waits for it: the main loop reaps it when it ends. A program that
// cannot be started, or that ends with a failure, is logged; openURL() answers as before either way. Tests
// set the setting to a program that only records.

#include "platform/ui/screen.h"
#include "platform/foundation/latest_texts.h"
#include "platform/foundation/value.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Application;
class Window;

// The app's side of the application's life. Every message is optional.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // `launchOptions` is an object (possibly empty); a launch from a push message carries its payload.
    virtual bool didFinishLaunchingWithOptions(Application&, const Value&) { return true; }
    virtual void willResignActive(Application&) { }
    virtual void didEnterBackground(Application&) { }
    virtual void willEnterForeground(Application&) { }
    virtual void didBecomeActive(Application&) { }
    virtual void willTerminate(Application&) { }

    // Addresses handed to the app by other apps: the older call and the newer one with the source app.
    virtual bool handleOpenURL(Application&, const std::string&) { return false; }
    virtual bool openURL(Application&, const std::string&, const std::string& /*sourceApplication*/,
        const Value& /*annotation*/)
    {
        return false;
    }

    // Push registration and messages.
    virtual void didRegisterUserNotificationSettings(Application&) { }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& /*token*/) { }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string&) { }
    virtual void didReceiveRemoteNotification(Application&, const Value& /*userInfo*/) { }
    virtual void didReceiveLocalNotification(Application&, const Value& /*userInfo*/) { }
};

class Application {
public:
    static Application& shared();

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    // Sets the delegate and tells it the app has launched; returns its answer.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions = Object {});
    // launch(), then runs the main loop with the display pass (platform/ui/display_pass.h) until it quits;
    // returns 0.
    int run(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions = Object {});

    std::shared_ptr<Window> keyWindow() const;

    // Outside addresses (see above).
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    // The latest accepted addresses, oldest first (bounded, see above).
    const std::vector<std::string>& openedURLs() const { return m_openedURLs.texts(); }
    static constexpr std::size_t kOpenedURLsKept = 100;
    static constexpr std::size_t kOpenedURLsBytes = 64 * 1024;
    // Tests: declare whether an app for a scheme ("weixin") is installed.
    void setCanOpenScheme(const std::string& scheme, bool can);

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = number; }

    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible);

    // The status bar (see platform/ui/screen.h).
    bool isStatusBarHidden() const { return StatusBar::shared().isHidden(); }
    void setStatusBarHidden(bool hidden, bool animated = false) { StatusBar::shared().setHidden(hidden, animated); }
    StatusBarStyle statusBarStyle() const { return StatusBar::shared().style(); }
    void setStatusBarStyle(StatusBarStyle style, bool = false) { StatusBar::shared().setStyle(style); }
    Rect statusBarFrame() const { return StatusBar::shared().frame(); }

    // Push registration, recorded for tests.
    void registerForRemoteNotifications() { ++m_remoteRegistrations; }
    int remoteNotificationRegistrations() const { return m_remoteRegistrations; }
    // The user-notification settings (a mask of alert 4, sound 2, badge 1); the delegate hears of them
    // on the loop's next turn, as on a phone.
    void registerUserNotificationSettings(unsigned types);
    const std::vector<unsigned>& userNotificationSettings() const { return m_notificationSettings; }
    // The payload under which a push message that started the app arrives in the launch options.
    static constexpr const char* launchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

    // Ends the process through the exit hook (std::exit unless a test replaced it).
    void exitProcess(int code);
    void setExitHook(std::function<void(int)> hook) { m_exitHook = std::move(hook); }

    // Tests: no delegate, nothing opened, badge 0, indicator off, default exit hook, no declared schemes.
    void resetForTests();

private:
    Application() = default;

    std::shared_ptr<ApplicationDelegate> m_delegate;
    LatestTexts m_openedURLs { kOpenedURLsKept, kOpenedURLsBytes };
    std::vector<std::string> m_schemes;
    int m_badge { 0 };
    int m_remoteRegistrations { 0 };
    std::vector<unsigned> m_notificationSettings;
    std::function<void(int)> m_exitHook;
};

}
