/*
 * Records every call of the push component under one mutex, together with the state those calls
 * imply, so any thread may call in and tests may read back copies. A tag request either waits in a
 * pending list until completeTagCall takes the oldest, or, once a test has scripted a code, is
 * answered through a task posted to the main run loop. Tag callbacks run with the lock released,
 * so they may call back into the client.
 */
#include "platform/vendors/push_client.h"

#include "platform/foundation/run_loop.h"

#include <utility>

namespace platform {

namespace {

// Iterating the set gives sorted tags without duplicates, so the recorded list is the same for
// equal sets.
Value tagsValue(const std::set<std::string>& tags)
{
    Array list;
    list.reserve(tags.size());
    for (const auto& tag : tags)
        list.emplace_back(tag);
    return Value(std::move(list));
}

}

PushClient& PushClient::shared()
{
    static PushClient client;
    return client;
}

// Takes no lock itself; every caller holds m_lock, so the order of m_calls matches the order of
// the calls.
void PushClient::record(std::string name, Value argument)
{
    m_calls.push_back({ std::move(name), std::move(argument) });
}

void PushClient::setDebugMode(bool on)
{
    std::lock_guard lock(m_lock);
    m_debugMode = on;
    record("setDebugMode", on);
}

void PushClient::registerForRemoteNotificationTypes(unsigned types)
{
    std::lock_guard lock(m_lock);
    m_types = types;
    // The mask alone decides: registering with None (0) leaves the client unregistered even if it
    // was registered before.
    m_registered = types != PushNotificationType::None;
    record("registerForRemoteNotificationTypes", types);
}

void PushClient::setupWithOptions(const Value& launchOptions)
{
    std::lock_guard lock(m_lock);
    record("setupWithOptions", launchOptions);
}

bool PushClient::isRegisteredForRemoteNotifications() const
{
    std::lock_guard lock(m_lock);
    return m_registered;
}

unsigned PushClient::enabledRemoteNotificationTypes() const
{
    std::lock_guard lock(m_lock);
    // After registering Badge|Alert (5) and then a reported failure, this returns None (0).
    return m_registered ? m_types : PushNotificationType::None;
}

void PushClient::registerDeviceToken(std::string_view tokenBytes)
{
    // The conversion runs before the lock is taken, so the lock covers only the store and the
    // record.
    auto text = deviceTokenText(tokenBytes);
    std::lock_guard lock(m_lock);
    m_deviceToken = text;
    record("registerDeviceToken", std::move(text));
}

std::string PushClient::deviceTokenText(std::string_view tokenBytes)
{
    // Each byte gives two digits, high nibble first: the bytes 0x0f 0xa0 give "0fa0". Empty input
    // gives an empty string.
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(tokenBytes.size() * 2);
    for (unsigned char byte : tokenBytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

void PushClient::didFailToRegister(std::string_view error)
{
    std::lock_guard lock(m_lock);
    m_registered = false;
    m_registrationErrors.emplace_back(error);
    record("didFailToRegister", error);
}

void PushClient::setTags(std::set<std::string> tags, std::string alias, TagsCallback callback)
{
    // The script is read under the lock and kept in a local, so a later change to the script does
    // not affect this request.
    std::optional<int> scripted;
    {
        std::lock_guard lock(m_lock);
        record("setTags", Value::object({ { "tags", tagsValue(tags) }, { "alias", alias } }));
        // A copy goes to m_tagRequests because the originals are moved into the pending entry or
        // the posted task.
        m_tagRequests.push_back({ tags, alias });
        scripted = m_scriptedTagResult;
        // With no script, the request and its callback wait, and the function returns while still
        // inside the locked scope.
        if (!scripted) {
            m_pending.push_back({ { std::move(tags), std::move(alias) }, std::move(callback) });
            return;
        }
    }
    // A scripted request with a null callback is still recorded, but no task is posted.
    if (!callback)
        return;
    // Even when setTags is called on the main thread, the callback runs only on a later turn of
    // the loop, after setTags has returned.
    RunLoop::main().post([callback = std::move(callback), code = *scripted, tags = std::move(tags),
                             alias = std::move(alias)] { callback(code, tags, alias); });
}

void PushClient::resetBadge()
{
    std::lock_guard lock(m_lock);
    m_badge = 0;
    // The reset count is kept apart from the badge, because a badge of 0 cannot show whether a
    // reset happened.
    ++m_badgeResets;
    record("resetBadge");
}

void PushClient::setBadge(int number)
{
    std::lock_guard lock(m_lock);
    m_badge = number;
    record("setBadge", number);
}

void PushClient::handleRemoteNotification(const Value& payload)
{
    std::lock_guard lock(m_lock);
    m_payloads.push_back(payload);
    record("handleRemoteNotification", payload);
}

void PushClient::showLocalNotificationAtFront(const Value& notification, std::string_view identifierKey)
{
    std::lock_guard lock(m_lock);
    m_localNotifications.push_back(notification);
    record("showLocalNotificationAtFront",
        Value::object({ { "notification", notification }, { "identifierKey", identifierKey } }));
}

// Returns a copy, so the caller reads it without holding the lock while other threads keep
// recording.
std::vector<PushClient::Call> PushClient::calls() const
{
    std::lock_guard lock(m_lock);
    return m_calls;
}

std::vector<std::string> PushClient::callNames() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::string> names;
    names.reserve(m_calls.size());
    for (const auto& call : m_calls)
        names.push_back(call.name);
    return names;
}

std::vector<PushClient::TagRequest> PushClient::tagRequests() const
{
    std::lock_guard lock(m_lock);
    return m_tagRequests;
}

std::size_t PushClient::pendingTagCallCount() const
{
    std::lock_guard lock(m_lock);
    return m_pending.size();
}

bool PushClient::completeTagCall(int code)
{
    // The entry is taken under the lock and its callback is called after the lock is released. The
    // mutex is not recursive, so a callback that calls setTags or completeTagCall would deadlock
    // otherwise.
    PendingTagCall call;
    {
        std::lock_guard lock(m_lock);
        if (m_pending.empty())
            return false;
        // The front is the oldest request, because setTags appends at the back.
        call = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
    }
    if (call.callback)
        call.callback(code, call.request.tags, call.request.alias);
    return true;
}

void PushClient::setScriptedTagResult(std::optional<int> code)
{
    std::lock_guard lock(m_lock);
    // Only later requests are affected: requests already pending keep waiting for completeTagCall.
    m_scriptedTagResult = code;
}

std::vector<Value> PushClient::receivedPayloads() const
{
    std::lock_guard lock(m_lock);
    return m_payloads;
}

std::vector<Value> PushClient::localNotifications() const
{
    std::lock_guard lock(m_lock);
    return m_localNotifications;
}

std::string PushClient::deviceToken() const
{
    std::lock_guard lock(m_lock);
    return m_deviceToken;
}

std::vector<std::string> PushClient::registrationErrors() const
{
    std::lock_guard lock(m_lock);
    return m_registrationErrors;
}

int PushClient::badge() const
{
    std::lock_guard lock(m_lock);
    return m_badge;
}

int PushClient::badgeResets() const
{
    std::lock_guard lock(m_lock);
    return m_badgeResets;
}

bool PushClient::debugMode() const
{
    std::lock_guard lock(m_lock);
    return m_debugMode;
}

void PushClient::setRegisteredForTests(bool registered)
{
    std::lock_guard lock(m_lock);
    m_registered = registered;
}

void PushClient::resetForTests()
{
    std::vector<PendingTagCall> dropped;
    {
        std::lock_guard lock(m_lock);
        dropped.swap(m_pending);
        m_calls.clear();
        m_tagRequests.clear();
        m_scriptedTagResult.reset();
        m_payloads.clear();
        m_localNotifications.clear();
        m_registrationErrors.clear();
        m_deviceToken.clear();
        // Every field returns to its member-initialiser default.
        m_types = PushNotificationType::None;
        m_registered = false;
        m_debugMode = false;
        m_badge = 0;
        m_badgeResets = 0;
    }
    // The dropped callbacks are destroyed outside the lock: they may own things that call back in.
}

}
