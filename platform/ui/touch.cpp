/*
 * Delivers one finger's steps to a view tree and records what came of them. begin() hit-tests the
 * root, collects the recognisers of the hit view and its ancestors, and stores them with the hit
 * view in a Delivery that lives until finish(). Each later step reaches the recognisers first; the
 * first to recognise becomes the winner and fails the rest, and if it cancels touches in the view
 * the view gets touchesCancelled and no more steps. dispatchTouch, tapAt and tapView replay a
 * whole TouchPath through one LiveTouch.
 */
#include "platform/ui/touch.h"

#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// The recognisers that see a touch beginning in `hit`: those of the hit view first, then of its ancestors.
std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const std::shared_ptr<View>& hit, const Touch& touch)
{
    // Filled from the hit view outwards, so the hit view's own recognisers come first and get each
    // step first.
    std::vector<std::shared_ptr<GestureRecognizer>> result;
    bool hitIsControl = dynamic_cast<Control*>(hit.get()) != nullptr;
    for (auto v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled())
                continue;
            // Only recognisers of ancestors are skipped, and only single-tap ones; a double-tap
            // recogniser around a control, or a single-tap one on the control itself, still takes
            // part.
            if (hitIsControl && v != hit) {
                auto* tap = dynamic_cast<TapGestureRecognizer*>(r.get());
                if (tap && tap->numberOfTapsRequired() == 1)
                    continue;
            }
            if (r->shouldReceiveTouch && !r->shouldReceiveTouch(*r, touch))
                continue;
            result.push_back(r);
        }
    }
    return result;
}

}

// The state of one finger from its first begin() until finish(), kept across the taps of a
// multiple tap.
struct LiveTouch::Delivery {
    std::shared_ptr<View> root;
    std::shared_ptr<View> hit;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    TouchResult result;
    std::optional<Touch> touch;
    bool viewActive { false };
    int taps { 0 };
    std::shared_ptr<GestureRecognizer> winner;

    // A winner that cancels touches in the view ends the view's touch.
    void settle()
    {
        // viewActive is cleared here, so the view is cancelled at most once per tap however many
        // steps the winner sees.
        if (winner && winner->cancelsTouchesInView() && viewActive) {
            viewActive = false;
            result.cancelledInView = true;
            hit->touchesCancelled(*touch);
        }
    }

    // Feeds a step to the recognisers still in play. The first one to recognise wins, and the others fail
    // before they see the step.
    template<typename F>
    void each(F f)
    {
        // Runs over a copy, so a callback that changes `recognizers` cannot invalidate the loop.
        // The other recognisers are failed at once, so later ones in the list are skipped by the
        // state check.
        auto list = recognizers;
        for (auto& r : list) {
            if (r->state() == GestureState::Failed || r->state() == GestureState::Cancelled)
                continue;
            f(*r);
            if (!winner && r->isRecognized()) {
                winner = r;
                result.recognized.push_back(r);
                for (auto& other : recognizers) {
                    if (other != r)
                        other->fail();
                }
            }
        }
    }
};

LiveTouch::LiveTouch()
    : m_delivery(std::make_unique<Delivery>())
{
}

LiveTouch::~LiveTouch() = default;

bool LiveTouch::begin(View& root, Point point)
{
    auto& d = *m_delivery;
    // Only the first tap stores the root. A later tap needs the same root, and the previous tap
    // must have ended or been cancelled in the view.
    if (d.taps == 0)
        d.root = root.weak_from_this().lock();
    else if (d.root.get() != &root || d.viewActive)
        return false;
    auto hit = root.hitTest(point);
    if (!hit || (d.taps > 0 && hit != d.hit))
        return false;
    ++d.taps;
    d.touch.emplace(point, hit, d.taps);
    // Recognisers are gathered and reset only on the first tap. Later taps keep their state, so a
    // double-tap recogniser sees both taps.
    if (d.taps == 1) {
        d.hit = hit;
        d.result.hitView = hit;
        d.recognizers = recognizersFor(hit, *d.touch);
        for (auto& r : d.recognizers)
            r->reset();
    }
    d.viewActive = true;
    // Recognisers see the step before the view; if one wins and cancels touches, settle() cancels
    // the view right after its touchesBegan.
    d.each([&](GestureRecognizer& r) { r.touchBegan(*d.touch); });
    hit->touchesBegan(*d.touch);
    d.settle();
    return true;
}

bool LiveTouch::isDown() const
{
    return m_delivery->touch && m_delivery->viewActive;
}

void LiveTouch::hold(double seconds)
{
    auto& d = *m_delivery;
    if (!d.touch || seconds <= 0)
        return;
    d.each([&](GestureRecognizer& r) { r.touchHeld(*d.touch, seconds); });
    d.settle();
}

void LiveTouch::move(Point point)
{
    auto& d = *m_delivery;
    if (!d.touch)
        return;
    d.touch->moveTo(point);
    d.each([&](GestureRecognizer& r) { r.touchMoved(*d.touch); });
    d.settle();
    // Checked after settle(): when a pan is recognised on this move, the view is cancelled and
    // does not get the move.
    if (d.viewActive)
        d.hit->touchesMoved(*d.touch);
}

void LiveTouch::end(Point point)
{
    auto& d = *m_delivery;
    if (!d.touch)
        return;
    d.touch->moveTo(point);
    d.each([&](GestureRecognizer& r) { r.touchEnded(*d.touch); });
    d.settle();
    if (d.viewActive) {
        d.viewActive = false;
        d.hit->touchesEnded(*d.touch);
    }
}

void LiveTouch::cancel(Point point)
{
    auto& d = *m_delivery;
    if (!d.touch)
        return;
    d.touch->moveTo(point);
    // No settle() here, because the view is cancelled directly below anyway.
    d.each([&](GestureRecognizer& r) { r.touchCancelled(*d.touch); });
    if (d.viewActive) {
        d.viewActive = false;
        d.hit->touchesCancelled(*d.touch);
    }
}

TouchResult LiveTouch::finish()
{
    auto& d = *m_delivery;
    // Recognisers still waiting for more taps give up.
    for (auto& r : d.recognizers) {
        if (r->state() == GestureState::Possible)
            r->fail();
    }
    TouchResult result = std::move(d.result);
    // A fresh Delivery has taps at 0, so the next begin() starts a new gesture instead of adding a
    // tap.
    m_delivery = std::make_unique<Delivery>();
    return result;
}

TouchResult dispatchTouch(View& root, const TouchPath& path)
{
    LiveTouch finger;
    // A tapCount of 0 or less still gives one tap.
    int taps = std::max(path.tapCount, 1);
    for (int tap = 1; tap <= taps; ++tap) {
        if (!finger.begin(root, path.down))
            break;
        finger.hold(path.holdSeconds);
        for (Point p : path.moves)
            finger.move(p);
        if (path.cancelled) {
            finger.cancel(path.up);
            // A cancelled touch ends the gesture, so no further taps of a multiple tap follow.
            break;
        }
        finger.end(path.up);
    }
    return finger.finish();
}

TouchResult tapAt(View& root, Point point)
{
    return dispatchTouch(root, TouchPath::tap(point));
}

TouchResult tapView(View& view)
{
    auto root = view.rootView();
    Rect b = view.bounds();
    // Passing nullptr converts to the root's coordinates, which is what tapAt expects.
    Point centre = view.convertPointTo(b.center(), nullptr);
    return tapAt(*root, centre);
}

}
