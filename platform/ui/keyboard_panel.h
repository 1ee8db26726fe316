#pragma once

// What the on-screen keyboard looks like on the desktop screen: a grey panel of key caps where the keyboard
// sits (Keyboard::frame()), shown while the keyboard is up. Typing itself comes from the desktop keyboard;
// the panel only shows where the phone's keyboard would cover the page, and takes the touches there.

#include "platform/ui/view.h"

#include <memory>

namespace platform {

class KeyboardPanel : public View {
public:
    // The one panel, placed at the keyboard's frame on every call.
    static std::shared_ptr<KeyboardPanel> shared();

    void drawRect(Graphics& graphics, const Rect& rect) override;
};

}
