#pragma once

// View animations as the app sees them: the changes are applied to the views at once (what the app reads
// back is the final value), and the completion runs when the animation would have ended, on the run loop's
// app clock. Tests drive that clock with RunLoop::main().advance().
//
// Completion rules:
//  - a duration above 0 (plus any delay): the completion runs that many seconds later on the app clock;
//    completions fall due in the order of their end times, equal end times in the order they were started;
//  - a duration of 0 and no delay: the completion runs on the loop's next turn (a posted task), never inside
//    the call, so code after animate() runs first, as on the platform;
//  - Animation::setInstant(true) (tests): every completion runs at once, inside animate(), after `changes`.
// The completion always runs with finished = true, unless its owner has gone: an animation given an owner
// (usually the view or page that animates) does nothing after the owner is destroyed.

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

enum class AnimationCurve {
    EaseInOut,
    EaseIn,
    EaseOut,
    Linear,
};

using AnimationCompletion = std::function<void(bool finished)>;

struct AnimationOptions {
    double delay { 0 };
    // Kept for the app's keyboard-following animations; the model values do not depend on it.
    AnimationCurve curve { AnimationCurve::EaseInOut };
};

class Animation {
public:
    // See the rules above. `owner` empty means "no owner".
    static void animate(double duration, const std::function<void()>& changes, AnimationCompletion completion = {},
        std::weak_ptr<void> owner = {});
    static void animate(double duration, const AnimationOptions& options, const std::function<void()>& changes,
        AnimationCompletion completion = {}, std::weak_ptr<void> owner = {});

    // Tests: completions at once instead of on the clock.
    static void setInstant(bool instant);
    static bool isInstant();

    // Animations whose completion has not run yet (owners that have gone are not counted).
    static std::size_t runningCount();
    // Tests: runs every pending completion now, in the order they would have run on the clock.
    static void finishAll();
    // Tests: drops every pending completion without running it.
    static void resetForTests();
};

// Shorthand for Animation::animate.
inline void animate(double duration, const std::function<void()>& changes, AnimationCompletion completion = {},
    std::weak_ptr<void> owner = {})
{
    Animation::animate(duration, changes, std::move(completion), std::move(owner));
}

}
