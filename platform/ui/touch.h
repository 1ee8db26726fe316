#pragma once

// Delivers a finger's path to a view tree as the platform would: the view under the first point is found
// by hit testing; it and the gesture recognisers of it and its ancestors get the touch; a recognised
// gesture cancels the touch in the view.
//
// A control (enabled, as it was hit) takes single taps itself: single-tap recognisers of the views
// around it stay silent.

#include "platform/ui/geometry.h"

#include <memory>
#include <vector>

namespace platform {

class GestureRecognizer;
class View;

struct TouchPath {
    // Points in the root view's coordinates.
    Point down;
    std::vector<Point> moves;
    Point up;
    // How long the finger rests at `down` before moving on.
    double holdSeconds { 0 };
    // The path is repeated this many times at once, as for a double tap.
    int tapCount { 1 };
    // The system cancels the touch instead of the finger lifting.
    bool cancelled { false };

    static TouchPath tap(Point p) { return { p, {}, p, 0, 1, false }; }
};

struct TouchResult {
    // The view that the touch began in; null when nothing took it.
    std::shared_ptr<View> hitView;
    // Recognisers that recognised, in order.
    std::vector<std::shared_ptr<GestureRecognizer>> recognized;
    // The view's touch was cancelled by a recogniser.
    bool cancelledInView { false };
};

// One finger on a view tree as it goes: down, held, moved, lifted or cancelled, each step delivered as it
// happens (a drag scrolls while the finger moves). A second begin() after end() is the next tap of a
// multiple tap; it must hit the same view. finish() ends the finger's gesture and reports it.
class LiveTouch {
public:
    LiveTouch();
    ~LiveTouch();
    LiveTouch(const LiveTouch&) = delete;
    LiveTouch& operator=(const LiveTouch&) = delete;

    // The finger goes down at a point of the root's coordinates. False when nothing takes the touch (then
    // the other steps do nothing).
    bool begin(View& root, Point point);
    // Down and not yet lifted or cancelled in the view.
    bool isDown() const;
    void hold(double seconds);
    void move(Point point);
    void end(Point point);
    void cancel(Point point);
    // Recognisers still waiting for more taps give up; what happened is reported, and the finger is new.
    TouchResult finish();

private:
    struct Delivery;
    std::unique_ptr<Delivery> m_delivery;
};

// A whole path at once, through a LiveTouch.
TouchResult dispatchTouch(View& root, const TouchPath& path);

// A tap at a point of the root view's coordinates.
TouchResult tapAt(View& root, Point point);
// A tap at the centre of a view's visible bounds, through its root view.
TouchResult tapView(View& view);

}
