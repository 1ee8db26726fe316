/*
 * Plays view animations as a model: changes apply at once and only the completions wait, kept as
 * Pending records in one process-wide Registry. animate runs the changes while a fresh token is
 * the registry's "changing" value, then stores the token with the completion. It schedules
 * complete() on the main run loop, either as a posted task or as a timer after duration plus
 * delay. complete removes the record, drops the token and timer, and runs the completion unless
 * its owner has gone. finishAll and resetForTests drain the same list in tests.
 */
#include "platform/ui/animation.h"
#include "platform/ui/animation_changes.h"

#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

namespace {

// One animation whose completion has not run; due and sequence give the order finishAll uses.
struct Pending {
    AnimationCompletion completion;
    double due { 0 };
    std::uint64_t sequence { 0 };
    std::weak_ptr<void> owner;
    // Set when a real owner was passed, so an expired owner can be told apart from no owner at
    // all.
    bool hasOwner { false };
    std::shared_ptr<Timer> timer;
    // What the views changed by this animation hold weakly while it runs.
    std::shared_ptr<void> running;

    // True only for an owned record whose owner has been destroyed.
    bool ownerGone() const { return hasOwner && owner.expired(); }
};

struct Registry {
    // Registry: instant skips the clock; changing is the token of the animation whose changes are
    // running, if any; nextSequence numbers each started animation.
    bool instant { false };
    std::shared_ptr<void> changing;
    std::uint64_t nextSequence { 0 };
    std::vector<std::shared_ptr<Pending>> pending;
};

Registry& registry()
{
    static Registry r;
    return r;
}

void forget(const std::shared_ptr<Pending>& p)
{
    auto& list = registry().pending;
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

// Runs a pending completion once; the record leaves the registry first, so the completion may animate again.
void complete(const std::shared_ptr<Pending>& p)
{
    forget(p);
    // Moving the completion out means a second complete() on the same record finds nothing to run.
    auto completion = std::move(p->completion);
    p->completion = nullptr;
    // Dropping the token lets the views it was lent to take touches again.
    p->running.reset();
    if (p->timer) {
        p->timer->invalidate();
        p->timer = nullptr;
    }
    // The lock keeps the owner alive while its completion runs.
    std::shared_ptr<void> keepOwner = p->owner.lock();
    if (p->hasOwner && !keepOwner)
        return;
    if (completion)
        completion(true);
}

bool hasOwner(const std::weak_ptr<void>& owner)
{
    // A weak_ptr that was never assigned is "no owner"; one that has already expired is an owner that has gone.
    return owner.owner_before(std::weak_ptr<void> {}) || std::weak_ptr<void> {}.owner_before(owner);
}

}

void Animation::animate(double duration, const std::function<void()>& changes, AnimationCompletion completion,
    std::weak_ptr<void> owner)
{
    animate(duration, AnimationOptions {}, changes, std::move(completion), std::move(owner));
}

void Animation::animate(double duration, const AnimationOptions& options, const std::function<void()>& changes,
    AnimationCompletion completion, std::weak_ptr<void> owner)
{
    bool owned = hasOwner(owner);
    // An owner already gone means the changes are not applied either.
    if (owned && owner.expired())
        return;
    auto& r = registry();
    auto running = std::make_shared<int>(0);
    if (changes) {
        // The outer token is saved and put back afterwards, so an animate nested inside another's
        // changes lends its own token only for its own changes.
        auto outer = std::exchange(r.changing, running);
        changes();
        r.changing = std::move(outer);
    }

    if (r.instant) {
        std::shared_ptr<void> keepOwner = owner.lock();
        if (owned && !keepOwner)
            return;
        if (completion)
            completion(true);
        return;
    }

    // Records whose owner has gone never complete; drop them here.
    std::erase_if(r.pending, [](auto& p) { return p->ownerGone(); });
    auto p = std::make_shared<Pending>();
    p->completion = std::move(completion);
    p->running = std::move(running);
    p->sequence = ++r.nextSequence;
    p->owner = owner;
    p->hasOwner = owned;
    // Negative values count as 0: duration 0.3, delay 0.1 at app time 5 gives due 5.4; duration -1
    // with no delay gives total 0 and a posted task.
    double total = std::max(0.0, duration) + std::max(0.0, options.delay);
    RunLoop& loop = RunLoop::main();
    p->due = loop.now() + total;
    r.pending.push_back(p);
    std::weak_ptr<Pending> weak = p;
    if (total <= 0) {
        loop.post([weak] {
            if (auto p = weak.lock())
                complete(p);
        });
    } else {
        // The timer is tied to the owner as well; the record is reached through a weak pointer, so
        // a record already completed or reset is not run twice.
        p->timer = loop.callAfter(owner, total, [weak] {
            if (auto p = weak.lock())
                complete(p);
        });
    }
}

std::shared_ptr<void> animation_detail::changesInProgress()
{
    return registry().changing;
}

void Animation::setInstant(bool instant)
{
    registry().instant = instant;
}

bool Animation::isInstant()
{
    return registry().instant;
}

std::size_t Animation::runningCount()
{
    auto& list = registry().pending;
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](auto& p) { return !p->ownerGone(); }));
}

void Animation::finishAll()
{
    // Completions started by completions run too, after those already pending.
    while (!registry().pending.empty()) {
        // Works on a copy, since each complete() edits the registry list; new records added by
        // completions are picked up on the next pass.
        auto list = registry().pending;
        std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) {
            // Same due time: the earlier-started animation goes first.
            return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
        });
        for (auto& p : list)
            complete(p);
    }
}

void Animation::resetForTests()
{
    // Records are dropped without calling complete(), so no completion runs; their tokens are
    // released with them.
    auto list = std::move(registry().pending);
    registry().pending.clear();
    for (auto& p : list) {
        if (p->timer)
            p->timer->invalidate();
    }
    registry().instant = false;
}

}
