#pragma once

// The root of a view tree shown on the screen. A new window covers the main screen's bounds, has no
// background and stays hidden until it is made key and visible, as on the platform.

#include "platform/ui/view.h"

#include <memory>

namespace platform {

class ViewController;

class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);

    // Shows the window and makes it the key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // The last window made key, while it lives.
    static std::shared_ptr<Window> keyWindow();

    // The page that fills the window. A new root's view goes to the back of the window, sized to it (views
    // put on the window itself stay in front); the old root's view and the views of pages it presented
    // leave the window, and the window lets go of the old root. While the window is visible the old page
    // gets its disappear calls and the new one its appear calls, at once.
    const std::shared_ptr<ViewController>& rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<ViewController> page);

private:
    std::shared_ptr<ViewController> m_rootViewController;
};

}
