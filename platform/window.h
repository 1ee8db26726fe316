#pragma once

// The root of a view tree shown on the screen. A new window covers the main screen's bounds, has no
// background and stays hidden until it is made key and visible, as on the platform.

#include "platform/view.h"

#include <memory>

namespace platform {

class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);

    // Shows the window and makes it the key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // The last window made key, while it lives.
    static std::shared_ptr<Window> keyWindow();
};

}
