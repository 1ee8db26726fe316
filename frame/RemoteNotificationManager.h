#pragma once

// Push messages: registration at launch, the device token, and the routing of a received payload into the
// user defaults: the page to open under "gotoPage" ("1" order detail, "2" product, "3" promotion,
// "4" information, "5" web page, "6" task, "7" strategy, "8" activity) and the id of what to show under
// one routing key. One second after a routing, "RemoteNotificationResult" is posted; the application
// delegate then opens the page. A newer routing within that second replaces the pending announcement, so
// each payload opens its page once.
//
// A payload names its target by "msgtype" (with "objectid" or "url"), or, without either field, by a
// keyword in its alert text, from which the id is cut. A payload that arrives while nobody is logged in
// waits under "rn_last_news" until the main container loads.
//
// One shared instance; main thread only.

#include "platform/foundation/value.h"

#include <memory>
#include <string>

namespace platform {
class Timer;
}

class RemoteNotificationManager : public std::enable_shared_from_this<RemoteNotificationManager> {
public:
    static constexpr double kJumpDelay = 1.0;
    static constexpr const char* kResultNotification = "RemoteNotificationResult";

    static RemoteNotificationManager& shareRemoteNotification();

    // ---- class operations ----

    // Registers for alert, badge and sound, and takes a payload that started the app (it waits for the
    // main container unless that already stands). Launch options without a payload leave a waiting one.
    static void didFinishLaunchingWithOptions(const platform::Value& launchOptions);
    // Stores the token (its bytes as hexadecimal text) under "deviceToken" when the app may receive pushes.
    static void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenBytes, const std::string& service);
    static void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);

    // ---- the shared instance ----

    void didReceiveRemoteNotification(const platform::Value& payload);
    // Routing by message type.
    void handleJpushNotifycation(const platform::Value& payload);
    void jump_page();

    RemoteNotificationManager(const RemoteNotificationManager&) = delete;
    RemoteNotificationManager& operator=(const RemoteNotificationManager&) = delete;

private:
    RemoteNotificationManager() = default;

    void routeByKeyword(const std::string& alert);
    // Stores the id (none removes the key) and the page, then announces the page a second later.
    void route(const char* key, const std::optional<std::string>& id, int page);

    std::shared_ptr<platform::Timer> m_pendingJump;
};
