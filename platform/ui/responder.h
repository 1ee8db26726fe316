#pragma once

// Something that takes part in touch handling. Touches not handled by a responder go on to the next one
// (a view's superview, or whatever the view names as its next responder).

#include "platform/ui/geometry.h"

#include <memory>

namespace platform {

class View;

// One finger on the screen. Locations are kept in the window's (root view's) coordinates.
class Touch {
public:
    Touch(Point windowLocation, std::weak_ptr<View> view, int tapCount)
        : m_windowLocation(windowLocation)
        , m_previousWindowLocation(windowLocation)
        , m_view(std::move(view))
        , m_tapCount(tapCount)
    {
    }

    // The location in a view's coordinates; with no view, in the window's.
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
    Point windowLocation() const { return m_windowLocation; }
    // The view that was hit when the touch began.
    std::shared_ptr<View> view() const { return m_view.lock(); }
    int tapCount() const { return m_tapCount; }

    void moveTo(Point windowLocation)
    {
        m_previousWindowLocation = m_windowLocation;
        m_windowLocation = windowLocation;
    }

private:
    Point m_windowLocation;
    Point m_previousWindowLocation;
    std::weak_ptr<View> m_view;
    int m_tapCount;
};

class Responder {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    // By default each passes the touch on to the next responder.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
};

}
