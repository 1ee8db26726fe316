/*
 * Provides the single overlay window, sized to the main screen, and routes screen touches. A touch
 * goes to the overlay only when one of its views lies under the touch's first point; otherwise it
 * goes to the key window.
 */
#include "platform/ui/overlay_window.h"

#include "platform/ui/screen.h"

namespace platform {

OverlayWindow::OverlayWindow()
    : Window(Screen::main().bounds())
{
    setHidden(false);
}

std::shared_ptr<OverlayWindow> OverlayWindow::shared()
{
    static std::shared_ptr<OverlayWindow> overlay = std::make_shared<OverlayWindow>();
    Rect screen = Screen::main().bounds();
    // Checking on every call keeps the overlay matching the main screen when the screen's bounds
    // change.
    if (overlay->frame() != screen)
        overlay->setFrame(screen);
    return overlay;
}

std::shared_ptr<View> OverlayWindow::hitTest(Point point)
{
    auto hit = Window::hitTest(point);
    return hit.get() == this ? nullptr : hit;
}

void OverlayWindow::resetForTests()
{
    auto overlay = shared();
    // The loop walks a copy of the subviews, because each removal changes the overlay's list.
    auto subviews = overlay->subviews();
    for (auto& v : subviews)
        v->removeFromSuperview();
}

std::shared_ptr<Window> screenWindowAt(Point point)
{
    auto overlay = OverlayWindow::shared();
    if (overlay->hitTest(point))
        return overlay;
    return Window::keyWindow();
}

TouchResult dispatchScreenTouch(const TouchPath& path)
{
    auto window = screenWindowAt(path.down);
    return window ? dispatchTouch(*window, path) : TouchResult {};
}

}
