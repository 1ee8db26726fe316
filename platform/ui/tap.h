#pragma once

// The one way to bind a tap to an owner's member: onTap(*button, this, &Page::action). The owner (a page,
// a view, a cell: anything shared through std::enable_shared_from_this) is held weakly, so a tap that
// comes after the owner has gone does nothing, and no binding keeps its owner alive. A control binds its
// touch-up-inside (onControlEvent binds other events); any other view gets a tap gesture recogniser,
// which is returned for the callers that tune it.
//
// The action is a member function (or any callable taking the owner first). Extra arguments given to
// onTap are stored and passed after the owner (an index, a tag); an action that also takes the sender
// gets it between the owner and those arguments.
//
// A view that binds its own subviews while it is being constructed is not yet shared: it is then found
// at tap time among the ancestors of the tapped view, and the tap does nothing when it is not there.

#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

namespace tap_detail {

template<typename Owner>
class WeakOwner {
public:
    explicit WeakOwner(Owner* owner)
    {
        if (auto shared = owner->weak_from_this().lock()) {
            m_owner = std::shared_ptr<Owner>(shared, owner);
            return;
        }
        if constexpr (std::is_base_of_v<View, Owner>) {
            m_unshared = owner;
            m_unsharedView = static_cast<const View*>(owner);
        } else {
            // Only a view can be found again later; any other owner must be shared when it binds.
            throw std::bad_weak_ptr();
        }
    }
    explicit WeakOwner(std::weak_ptr<Owner> owner)
        : m_owner(std::move(owner))
    {
    }

    // The owner while it lives; `tapped` is where the tap landed.
    std::shared_ptr<Owner> lock(View* tapped) const
    {
        if (!m_unshared)
            return m_owner.lock();
        for (auto view = tapped ? tapped->weak_from_this().lock() : nullptr; view; view = view->superview()) {
            if (view.get() == m_unsharedView)
                return std::shared_ptr<Owner>(view, m_unshared);
        }
        return nullptr;
    }

private:
    std::weak_ptr<Owner> m_owner;
    // Set only for a view bound during its construction; compared, never followed, until found live.
    Owner* m_unshared { nullptr };
    const View* m_unsharedView { nullptr };
};

template<typename Owner>
WeakOwner<Owner> weakOwner(Owner* owner) { return WeakOwner<Owner>(owner); }
template<typename Owner>
WeakOwner<Owner> weakOwner(std::weak_ptr<Owner> owner) { return WeakOwner<Owner>(std::move(owner)); }
template<typename Owner>
WeakOwner<Owner> weakOwner(const std::shared_ptr<Owner>& owner) { return WeakOwner<Owner>(std::weak_ptr<Owner>(owner)); }

template<typename Owner, typename Sender, typename Action, typename... Args>
void call(Owner& owner, Sender& sender, const Action& action, const Args&... args)
{
    if constexpr (std::is_invocable_v<const Action&, Owner&, const Args&...>)
        std::invoke(action, owner, args...);
    else
        std::invoke(action, owner, sender, args...);
}

}

// Binds the control's events (any of them) to the owner's action.
template<typename OwnerRef, typename Action, typename... Args>
size_t onControlEvent(Control& control, unsigned events, OwnerRef&& owner, Action action, Args... args)
{
    return control.addTarget(events,
        [owner = tap_detail::weakOwner(std::forward<OwnerRef>(owner)), action = std::move(action), args...](Control& sender) {
            if (auto self = owner.lock(&sender))
                tap_detail::call(*self, sender, action, args...);
        });
}

// A control's touch-up-inside calls the owner's action.
template<typename OwnerRef, typename Action, typename... Args>
size_t onTap(Control& control, OwnerRef&& owner, Action action, Args... args)
{
    return onControlEvent(control, ControlEvent::TouchUpInside, std::forward<OwnerRef>(owner), std::move(action),
        std::move(args)...);
}

// A tap on the view calls the owner's action; the recogniser is added to the view and returned.
template<typename OwnerRef, typename Action, typename... Args>
std::shared_ptr<TapGestureRecognizer> onTap(View& view, OwnerRef&& owner, Action action, Args... args)
{
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [owner = tap_detail::weakOwner(std::forward<OwnerRef>(owner)), action = std::move(action), args...](
                        GestureRecognizer& recognizer) {
        if (auto self = owner.lock(recognizer.view().get()))
            tap_detail::call(*self, recognizer, action, args...);
    };
    view.addGestureRecognizer(tap);
    return tap;
}

}
