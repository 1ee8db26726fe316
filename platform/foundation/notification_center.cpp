/*
 * Keeps observations as shared records marked `removed` instead of erased, so a post holding a
 * snapshot still sees removals made by its callbacks. post() snapshots the matching observations
 * and calls each one not removed while holding its owner alive; prune() then drops the marked and
 * expired ones. addObserver() and every removeObserver() prune as well.
 */
#include "platform/foundation/notification_center.h"

namespace platform {

namespace {

// Equal when neither orders before the other by control block, so two empty pointers match and an
// expired pointer still matches its own owner.
bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Allocated once and never deleted, so it survives static destruction at exit.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::post(std::string_view name, std::shared_ptr<void> object, Value userInfo)
{
    Notification notification { std::string(name), std::move(object), std::move(userInfo) };
    if (m_recording)
        m_recorded.push_back(notification);

    std::vector<std::shared_ptr<Observation>> receivers;
    for (auto& observation : m_observations) {
        if (!observation->removed && observation->name == name)
            receivers.push_back(observation);
    }
    for (auto& observation : receivers) {
        if (observation->removed)
            continue;
        // Holding the owner for the call keeps it from expiring mid-callback; an owner already
        // gone marks the observation removed instead of calling it.
        std::shared_ptr<void> keepOwner;
        if (observation->hasOwner) {
            keepOwner = observation->owner.lock();
            if (!keepOwner) {
                observation->removed = true;
                continue;
            }
        }
        // The snapshot's shared_ptr keeps this observation alive even if the callback removes it
        // and a nested call prunes it.
        observation->callback(notification);
    }
    prune();
}

NotificationCenter::Token NotificationCenter::addObserver(std::weak_ptr<void> owner, std::string name,
                                                          std::function<void(const Notification&)> callback)
{
    prune();
    // Compared with an empty pointer rather than tested for expiry, so an already expired owner
    // still counts and is pruned later.
    bool hasOwner = !sameOwner(owner, std::weak_ptr<void>());
    auto observation = std::make_shared<Observation>(
        Observation { ++m_nextToken, std::move(owner), hasOwner, std::move(name), std::move(callback) });
    m_observations.push_back(observation);
    return observation->token;
}

template<typename Predicate>
void NotificationCenter::removeWhere(Predicate predicate)
{
    for (auto& observation : m_observations) {
        if (predicate(*observation))
            observation->removed = true;
    }
    prune();
}

void NotificationCenter::removeObserver(Token token)
{
    removeWhere([token](const Observation& observation) { return observation.token == token; });
}

void NotificationCenter::removeObserver(const std::weak_ptr<void>& owner)
{
    // An empty owner matches every observation that has none.
    removeWhere([&owner](const Observation& observation) { return sameOwner(observation.owner, owner); });
}

void NotificationCenter::removeObserver(const std::weak_ptr<void>& owner, std::string_view name)
{
    removeWhere([&owner, name](const Observation& observation) {
        return observation.name == name && sameOwner(observation.owner, owner);
    });
}

void NotificationCenter::prune()
{
    // Move out first: dropping an observation destroys its callback's captures, which may call back in.
    auto old = std::move(m_observations);
    // A moved-from vector is only valid, not necessarily empty.
    m_observations.clear();
    std::vector<std::shared_ptr<Observation>> dropped;
    for (auto& observation : old) {
        if (observation->hasOwner && observation->owner.expired())
            observation->removed = true;
        if (observation->removed)
            dropped.push_back(std::move(observation));
        else
            m_observations.push_back(std::move(observation));
    }
    // Anything added by a destructor while `dropped` goes away lands in m_observations as usual.
}

void NotificationCenter::startRecording()
{
    m_recorded.clear();
    m_recording = true;
}

void NotificationCenter::stopRecording()
{
    m_recording = false;
    m_recorded.clear();
}

void NotificationCenter::resetForTests()
{
    // Marking each one removed stops a post in progress from calling it; the old lists are
    // destroyed at the end, once the members are empty.
    auto old = std::move(m_observations);
    m_observations.clear();
    for (auto& observation : old)
        observation->removed = true;
    m_recording = false;
    auto recorded = std::move(m_recorded);
    m_recorded.clear();
}

}

