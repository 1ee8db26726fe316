/*
 * Registers the app for push messages, keeps the device token, and turns each received payload
 * into routing entries in the user defaults. A payload either waits under "rn_last_news" while
 * nobody is logged in or is routed: by "msgtype" when it carries "objectid" or "url", otherwise by
 * the first keyword row its alert text matches. Both paths end in route, which writes the id and
 * page and schedules one delayed announcement, cancelling any still pending. The single shared
 * instance is what owns that pending timer, so routing always goes through it.
 */
#include "frame/RemoteNotificationManager.h"

#include "frame/PushQVR.h"
#include "core/UserSqlList.h"
#include "core/WebAddress.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/vendors/push_client.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

using namespace platform;

namespace {

constexpr unsigned kAlertBadgeSound = 7;

// After the alert is split on "|", a row applies its id only when the part count equals
// partsNeeded, and then it takes part number partUsed, counting from 0.
struct KeywordRoute {
    std::array<const char*, 2> keywords;
    bool removeBlanks;
    std::size_t partsNeeded;
    std::size_t partUsed;   // from 0
    const char* key;
    int page;
};

// The first row whose keyword occurs in the alert decides.
const std::array<KeywordRoute, 8> kKeywordRoutes { {
    { { "订单", nullptr }, true, 4, 3, "rn_order_no", 1 },
    { { "新品", "热卖商品" }, false, 2, 1, "rn_new_and_hot_id", 2 },
    { { "促销", nullptr }, false, 2, 1, "rn_promotions_id", 3 },
    { { "资讯", nullptr }, false, 3, 1, "rn_Information_id", 4 },
    { { "消息推送", nullptr }, true, 2, 1, "rn_news_url", 5 },
    { { "任务", nullptr }, true, 2, 1, "rn_task_id", 6 },
    { { "攻略", nullptr }, true, 2, 1, "rn_strategy_id", 7 },
    { { "活动", nullptr }, true, 2, 1, "rn_activity_id", 8 },
} };

// The page number whose row cuts a web address instead of an id.
constexpr int kWebPage = 5;

UserDefaults& defaults() { return UserDefaults::standard(); }

// A null keyword never matches, which covers rows that have a single keyword.
bool contains(const std::string& text, const char* part) { return part && text.find(part) != std::string::npos; }

// Empty parts are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty part, so
// the part counts in the table count separators exactly.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A JSON object: the platform's check of a payload before it is handed on (no NaN or infinite numbers).
bool isValidJSONObject(const Value& value)
{
    // The lambda receives itself as an argument so it can recurse; strings, integers, booleans and
    // null always pass.
    auto valid = [](const Value& v, auto& self) -> bool {
        switch (v.kind()) {
        case ValueKind::Double:
            return std::isfinite(v.asDouble());
        case ValueKind::Array:
            return std::all_of(v.asArray().begin(), v.asArray().end(), [&](const Value& e) { return self(e, self); });
        case ValueKind::Object:
            for (const auto& member : v.asObject()) {
                if (!self(member.second, self))
                    return false;
            }
            return true;
        default:
            return true;
        }
    };
    // The top level has to be an object; an array or scalar payload fails even if every value in
    // it is finite.
    return value.isObject() && valid(value, valid);
}

// The web address of a row-5 alert part: what follows its first ":" ("网址:..."), with "http://" put in
// front unless it names its own http(s) scheme; nothing unless that is a usable web address.
std::string webAddressOfPart(const std::string& part)
{
    // Unlike the id rows, which cut at the last ":", this cuts at the first one.
    auto colon = part.find(':');
    std::string rest = colon == std::string::npos ? part : part.substr(colon + 1);
    std::string address = startsWith(rest, "http://") || startsWith(rest, "https://") ? rest : "http://" + rest;
    return isWebAddress(address) ? address : "";
}

}

RemoteNotificationManager& RemoteNotificationManager::shareRemoteNotification()
{
    // Created once, on the main thread, and kept for the whole run.
    static std::shared_ptr<RemoteNotificationManager> shared(new RemoteNotificationManager());
    return *shared;
}

// ---- registration ----

void RemoteNotificationManager::didFinishLaunchingWithOptions(const Value& launchOptions)
{
    auto& application = Application::shared();
    // System 8 and later register through the application; older systems register through the push
    // client.
    if (Device::current().systemVersionNumber() >= 8.0) {
        application.registerUserNotificationSettings(kAlertBadgeSound);
        application.registerForRemoteNotifications();
    } else {
        PushClient::shared().registerForRemoteNotificationTypes(kAlertBadgeSound);
    }

    if (!launchOptions.isObject())
        return;
    const Value* payload = launchOptions.find(Application::launchOptionsRemoteNotificationKey);
    if (!payload || payload->isNull())
        return;   // a message that already waits stays
    PushClient::shared().handleRemoteNotification(*payload);
    // Once the main container has launched, the payload is routed now; otherwise it is stored so
    // it can be replayed after login.
    if (UserSqlList::shareUserSqlList().m_bIsLaunched) {
        shareRemoteNotification().didReceiveRemoteNotification(*payload);
    } else {
        defaults().setValue("rn_last_news", *payload);
        defaults().synchronize();
    }
}

void RemoteNotificationManager::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenBytes,
    const std::string&)
{
    auto& push = PushClient::shared();
    // The token is stored only when registration shows the app may receive pushes; otherwise any
    // earlier token is left alone.
    if (Device::current().systemVersionNumber() >= 8) {
        if (!push.isRegisteredForRemoteNotifications())
            return;
    } else if (push.enabledRemoteNotificationTypes() == 0) {
        return;
    }
    defaults().setString("deviceToken", PushClient::deviceTokenText(tokenBytes));
    defaults().synchronize();
}

void RemoteNotificationManager::didFailToRegisterForRemoteNotificationsWithError(const std::string& error)
{
    SystemLog::shared().write("Error in registration. Error: " + error);
}

// ---- receipt and routing ----

void RemoteNotificationManager::didReceiveRemoteNotification(const Value& payload)
{
    // A second payload arriving while logged out overwrites the first, so only the newest one
    // waits.
    if (!defaults().boolForKey("ISLOGIN")) {
        defaults().setValue("rn_last_news", payload);
        defaults().synchronize();
        return;
    }
    defaults().removeObjectForKey("rn_last_news");
    defaults().synchronize();
    if (!isValidJSONObject(payload))
        return;
    PushClient::shared().handleRemoteNotification(payload);

    // Either field sends the payload to msgtype routing, even when its msgtype matches no case, so
    // the alert keywords are then never read.
    if (payload.contains("objectid") || payload.contains("url")) {
        handleJpushNotifycation(payload);
        return;
    }
    const Value& aps = payload["aps"];
    if (aps.isObject() && aps["alert"].isString())
        routeByKeyword(std::string(aps["alert"].asString()));
}

void RemoteNotificationManager::handleJpushNotifycation(const Value& payload)
{
    auto message = PushQVR::modelObjectWithDictionary(payload);
    // A missing field gives no id, and route then removes the key rather than leaving a stale
    // value; any other value is stored as text.
    auto idOf = [](const Value& field) -> std::optional<std::string> {
        if (field.isNull())
            return std::nullopt;
        return stringOrEmpty(field);
    };
    // Message types do not equal page numbers: for example msgtype 2 with objectid 55 stores "55"
    // under "rn_order_no" and page "1", and msgtype 3 takes its id from "url".
    switch (integerValue(message->msgtype)) {
    case 1:
        route("rn_new_and_hot_id", idOf(message->objectid), 2);
        break;
    case 2:
        route("rn_order_no", idOf(message->objectid), 1);
        break;
    case 3:
        route("rn_Information_id", idOf(message->url), 4);
        break;
    case 4:
        route("rn_activity_id", idOf(message->objectid), 8);
        break;
    case 5:
        route("rn_news_url", idOf(message->url), kWebPage);
        break;
    case 6:
        route("rn_task_id", idOf(message->objectid), 6);
        break;
    case 7:
        route("rn_strategy_id", idOf(message->objectid), 7);
        break;
    default:
        break;
    }
}

void RemoteNotificationManager::routeByKeyword(const std::string& alert)
{
    for (const auto& row : kKeywordRoutes) {
        // Matching is done on the original alert in table order, so an alert holding keywords of
        // two rows follows the earlier row.
        if (!contains(alert, row.keywords[0]) && !contains(alert, row.keywords[1]))
            continue;
        std::string text = alert;
        if (row.removeBlanks)
            std::erase(text, ' ');
        auto parts = split(text, '|');
        std::string id;
        // With the wrong number of parts, the id is the empty string, not no id, so the key is
        // still written, as "".
        if (parts.size() == row.partsNeeded) {
            const auto& part = parts[row.partUsed];
            if (row.page == kWebPage) {
                id = webAddressOfPart(part);
            } else {
                auto colon = part.rfind(':');
                id = colon == std::string::npos ? part : part.substr(colon + 1);
            }
        }
        route(row.key, id, row.page);
        return;
    }
}

void RemoteNotificationManager::route(const char* key, const std::optional<std::string>& id, int page)
{
    if (id)
        defaults().setString(key, *id);
    else
        defaults().removeObjectForKey(key);
    defaults().setString("gotoPage", std::to_string(page));
    defaults().synchronize();

    // Cancelling the earlier timer is what makes a second routing within kJumpDelay announce only
    // once, with the latest values.
    if (m_pendingJump)
        m_pendingJump->invalidate();
    m_pendingJump = RunLoop::main().callAfter(weak_from_this(), kJumpDelay, [this] {
        // The handle is cleared before the announcement, so a routing triggered by it starts a
        // fresh timer instead of cancelling a finished one.
        m_pendingJump.reset();
        jump_page();
    });
}

void RemoteNotificationManager::jump_page()
{
    // Observers of this notification read "gotoPage" and the id key that route stored.
    NotificationCenter::defaultCenter().post(kResultNotification);
}
