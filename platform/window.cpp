/*
 * Keeps the key window in one weak slot. makeKeyAndVisible overwrites the slot, and the slot reads
 * empty once that window is destroyed.
 */
#include "platform/window.h"

#include "platform/screen.h"

namespace platform {

namespace {

std::weak_ptr<Window>& keyWindowSlot()
{
    static std::weak_ptr<Window> slot;
    return slot;
}

}

Window::Window()
    : Window(Screen::main().bounds())
{
}

Window::Window(const Rect& frame)
    : View(frame)
{
    setHidden(true);
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    keyWindowSlot() = std::static_pointer_cast<Window>(shared_from_this());
}

bool Window::isKeyWindow() const
{
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow()
{
    return keyWindowSlot().lock();
}

}
