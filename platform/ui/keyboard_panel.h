#pragma once

// What the on-screen keyboard looks like on the desktop screen: a grey panel of labelled key caps where
// the keyboard sits (Keyboard::frame()), shown while the keyboard is up. Fields that take numbers (number,
// decimal and phone pads) get a pad of digits, every other input the letter keyboard with a space bar and
// a return key named by the field's return-key type. Typing itself comes from the desktop keyboard; the
// panel only shows where the phone's keyboard would cover the page, and takes the touches there.

#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class KeyboardPanel : public View {
public:
    // The one panel, placed at the keyboard's frame and set to the editing input's keyboard on every call.
    static std::shared_ptr<KeyboardPanel> shared();

    struct Key {
        Rect frame;
        std::string label;
        // A function key (shift, delete, the number switch, return), drawn darker.
        bool function { false };
    };
    // The keys of a panel of that size for a keyboard and return-key type.
    static std::vector<Key> keys(Size size, KeyboardType type, ReturnKeyType returnKey);
    static bool isPad(KeyboardType type);

    KeyboardType keyboardType() const { return m_type; }
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setKeyboard(KeyboardType type, ReturnKeyType returnKey);

    void drawRect(Graphics& graphics, const Rect& rect) override;

private:
    KeyboardType m_type { KeyboardType::Default };
    ReturnKeyType m_returnKey { ReturnKeyType::Default };
};

}
