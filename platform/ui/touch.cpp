#include "platform/ui/touch.h"

#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view.h"

#include <algorithm>

namespace platform {

namespace {

// The recognisers that see a touch beginning in `hit`: those of the hit view first, then of its ancestors.
std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const std::shared_ptr<View>& hit, const Touch& touch)
{
    std::vector<std::shared_ptr<GestureRecognizer>> result;
    bool hitIsControl = dynamic_cast<Control*>(hit.get()) != nullptr;
    for (auto v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled())
                continue;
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

struct Delivery {
    std::shared_ptr<View> hit;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    TouchResult result;
    bool viewActive { true };
    std::shared_ptr<GestureRecognizer> winner;

    // A winner that cancels touches in the view ends the view's touch.
    void settle(const Touch& touch)
    {
        if (winner && winner->cancelsTouchesInView() && viewActive) {
            viewActive = false;
            result.cancelledInView = true;
            hit->touchesCancelled(touch);
        }
    }

    // Feeds a step to the recognisers still in play. The first one to recognise wins, and the others fail
    // before they see the step.
    template<typename F>
    void each(F f)
    {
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

}

TouchResult dispatchTouch(View& root, const TouchPath& path)
{
    auto keepRoot = root.weak_from_this().lock();
    Delivery d;
    int taps = std::max(path.tapCount, 1);
    for (int tap = 1; tap <= taps; ++tap) {
        auto hit = root.hitTest(path.down);
        if (!hit)
            break;
        Touch touch(path.down, hit, tap);
        if (tap == 1) {
            d.hit = hit;
            d.result.hitView = hit;
            d.recognizers = recognizersFor(hit, touch);
            for (auto& r : d.recognizers)
                r->reset();
        } else if (hit != d.hit) {
            break;
        }
        d.viewActive = true;

        d.each([&](GestureRecognizer& r) { r.touchBegan(touch); });
        hit->touchesBegan(touch);
        d.settle(touch);

        if (path.holdSeconds > 0) {
            d.each([&](GestureRecognizer& r) { r.touchHeld(touch, path.holdSeconds); });
            d.settle(touch);
        }
        for (Point p : path.moves) {
            touch.moveTo(p);
            d.each([&](GestureRecognizer& r) { r.touchMoved(touch); });
            d.settle(touch);
            if (d.viewActive)
                hit->touchesMoved(touch);
        }
        touch.moveTo(path.up);
        if (path.cancelled) {
            d.each([&](GestureRecognizer& r) { r.touchCancelled(touch); });
            if (d.viewActive) {
                d.viewActive = false;
                hit->touchesCancelled(touch);
            }
            break;
        }
        d.each([&](GestureRecognizer& r) { r.touchEnded(touch); });
        d.settle(touch);
        if (d.viewActive)
            hit->touchesEnded(touch);
    }
    // Recognisers still waiting for more taps give up.
    for (auto& r : d.recognizers) {
        if (r->state() == GestureState::Possible)
            r->fail();
    }
    return d.result;
}

TouchResult tapAt(View& root, Point point)
{
    return dispatchTouch(root, TouchPath::tap(point));
}

TouchResult tapView(View& view)
{
    auto root = view.rootView();
    Rect b = view.bounds();
    Point centre = view.convertPointTo(b.center(), nullptr);
    return tapAt(*root, centre);
}

}
