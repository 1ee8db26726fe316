/*
 * Tracks the key window in one process-wide weak slot, so being key never keeps a window alive.
 * makeKeyAndVisible fills that slot and sends the root page its appear calls only when the window
 * goes from hidden to shown. setRootViewController passes the old and new roots to
 * ViewController::windowRootChanged.
 */
#include "platform/ui/window.h"

#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"

namespace platform {

namespace {

std::weak_ptr<Window>& keyWindowSlot()
{
    // A function-local static, built on first use, so no global is needed before any window
    // exists.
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
    bool wasHidden = isHidden();
    setHidden(false);
    // shared_from_this needs the window to be owned by a shared_ptr before this call.
    keyWindowSlot() = std::static_pointer_cast<Window>(shared_from_this());
    if (wasHidden && m_rootViewController) {
        // The local copy keeps the root alive through its appear calls, even if they replace
        // m_rootViewController.
        auto root = m_rootViewController;
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    }
}

void Window::setRootViewController(std::shared_ptr<ViewController> page)
{
    if (page == m_rootViewController)
        return;
    auto old = std::move(m_rootViewController);
    m_rootViewController = page;
    ViewController::windowRootChanged(*this, old, page);
    // `old` is released here: destroyed unless something else still holds it.
}

bool Window::isKeyWindow() const
{
    // An expired or empty slot locks to null, which matches no window, so the result is false.
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow()
{
    return keyWindowSlot().lock();
}

}
