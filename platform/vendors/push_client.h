#pragma once

// The outside push-notification component as the app sees it: registration for remote notifications,
// the device token, tags for the device with a result callback, the badge, reports of received payloads
// and foreground display of local notifications.
//
// There is no push service here. Every call is recorded for tests, and the results the service would
// send back are delivered by tests:
//  - a tag request waits in a pending list until a test completes it with a result code
//    (completeTagCall), or, when a test has scripted a default code (setScriptedTagResult), it is
//    answered with that code through a task posted to the main loop;
//  - the registration state is what the app asked for, until a failure is reported or a test sets it.
//
// Threads: every call may come from any thread (the app sets tags from a background queue). Result
// callbacks run on the main thread: on the loop's next turn for a scripted result, inside
// completeTagCall() for a test's completion (tests call it on the main thread).

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

// Kinds of remote notification the app asks for, as a mask.
namespace PushNotificationType {
inline constexpr unsigned None = 0;
inline constexpr unsigned Badge = 1 << 0;
inline constexpr unsigned Sound = 1 << 1;
inline constexpr unsigned Alert = 1 << 2;
}

class PushClient {
public:
    // The result of a tag request: the service's code (0 success; codes above 6000 ask the caller to
    // try again later), the tags and the alias of the request.
    using TagsCallback = std::function<void(int code, const std::set<std::string>& tags, const std::string& alias)>;

    // One recorded call: its name (the method's name) and its argument(s), if any.
    struct Call {
        std::string name;
        Value argument;
    };

    struct TagRequest {
        std::set<std::string> tags;
        std::string alias;
    };

    static PushClient& shared();

    // ---- the app's side ----

    void setDebugMode(bool on);
    // Registers for the given kinds (a PushNotificationType mask); the client counts as registered when
    // the mask is not None.
    void registerForRemoteNotificationTypes(unsigned types);
    // Starts the client with the app's launch options (recorded as given).
    void setupWithOptions(const Value& launchOptions);

    bool isRegisteredForRemoteNotifications() const;
    // The registered kinds; None while not registered.
    unsigned enabledRemoteNotificationTypes() const;

    // Hands the device token (raw bytes) to the service.
    void registerDeviceToken(std::string_view tokenBytes);
    // The text form of a device token: its bytes as lower-case hexadecimal digits, without separators.
    static std::string deviceTokenText(std::string_view tokenBytes);
    // The system could not register: recorded, and the client no longer counts as registered.
    void didFailToRegister(std::string_view error);

    // Asks the service to give the device exactly these tags (and the alias; empty for none). The
    // result arrives through `callback` (see the top of this file). A null callback is allowed.
    void setTags(std::set<std::string> tags, std::string alias, TagsCallback callback);

    void resetBadge();
    void setBadge(int number);

    // Reports a received remote payload to the service.
    void handleRemoteNotification(const Value& payload);
    // Shows a local notification while the app is in the foreground.
    void showLocalNotificationAtFront(const Value& notification, std::string_view identifierKey);

    // ---- tests ----

    // Every call in order.
    std::vector<Call> calls() const;
    // Names of the calls in order (a shorthand for order checks).
    std::vector<std::string> callNames() const;
    // Every tag request in order, answered or not.
    std::vector<TagRequest> tagRequests() const;
    std::size_t pendingTagCallCount() const;
    // Answers the oldest pending tag request with `code` (its callback runs now, on this thread);
    // false when none is pending.
    bool completeTagCall(int code);
    // From now on answer every new tag request with `code` through the main loop; nullopt: keep new
    // requests pending for completeTagCall().
    void setScriptedTagResult(std::optional<int> code);

    std::vector<Value> receivedPayloads() const;
    std::vector<Value> localNotifications() const;
    // The text form of the last device token handed over; empty when none.
    std::string deviceToken() const;
    std::vector<std::string> registrationErrors() const;
    int badge() const;
    int badgeResets() const;
    bool debugMode() const;
    void setRegisteredForTests(bool registered);

    // Forgets every call, pending request, script and state.
    void resetForTests();

private:
    PushClient() = default;

    struct PendingTagCall {
        TagRequest request;
        TagsCallback callback;
    };

    void record(std::string name, Value argument = {});

    mutable std::mutex m_lock;
    std::vector<Call> m_calls;
    std::vector<TagRequest> m_tagRequests;
    std::vector<PendingTagCall> m_pending;
    std::optional<int> m_scriptedTagResult;
    std::vector<Value> m_payloads;
    std::vector<Value> m_localNotifications;
    std::vector<std::string> m_registrationErrors;
    std::string m_deviceToken;
    unsigned m_types { PushNotificationType::None };
    bool m_registered { false };
    bool m_debugMode { false };
    int m_badge { 0 };
    int m_badgeResets { 0 };
};

}
