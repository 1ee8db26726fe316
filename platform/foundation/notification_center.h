#pragma once

// Notifications by name, delivered synchronously on the main thread.
//
// The sender passes an optional `object` (an opaque shared_ptr<void>; receivers that know its type use
// std::static_pointer_cast) and a `userInfo` value. Observers observe a name from any sender. Every
// observation belongs to an `owner`: once the owner has expired nothing is delivered to it any more and the
// observation is dropped. An empty owner means the observation lives until it is removed by its token.
//
// Delivery is in registration order. An observation added during a post does not get that post; one removed
// during a post does not get it any more if it had not yet had it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    Value userInfo;
};

class NotificationCenter {
public:
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    void post(std::string_view name, std::shared_ptr<void> object = {}, Value userInfo = {});

    Token addObserver(std::weak_ptr<void> owner, std::string name, std::function<void(const Notification&)> callback);
    void removeObserver(Token token);
    void removeObserver(const std::weak_ptr<void>& owner);   // every observation of the owner
    void removeObserver(const std::weak_ptr<void>& owner, std::string_view name);

    // Tests: record every post (name, object, user info) in order, also those nobody observes.
    // startRecording() starts afresh; stopRecording() stops and forgets the recorded posts.
    void startRecording();
    const std::vector<Notification>& recorded() const { return m_recorded; }
    void stopRecording();

    // Tests: drops every observation and the recording.
    void resetForTests();

private:
    struct Observation {
        Token token;
        std::weak_ptr<void> owner;
        bool hasOwner;
        std::string name;
        std::function<void(const Notification&)> callback;
        bool removed { false };
    };

    void prune();
    template<typename Predicate>
    void removeWhere(Predicate predicate);

    Token m_nextToken { 0 };
    std::vector<std::shared_ptr<Observation>> m_observations;
    bool m_recording { false };
    std::vector<Notification> m_recorded;
};

}
