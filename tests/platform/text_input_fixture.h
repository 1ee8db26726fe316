#pragma once

// A phone screen for the text-entry tests: ScreenTest plus no editing input, a hidden keyboard, a fresh
// keyboard manager and notifications recorded from the start.

#include "platform/ui/keyboard.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/text_input.h"
#include "ui_screen_fixture.h"

#include <string>
#include <vector>

namespace test_support {

inline void resetTextInputState()
{
    platform::TextInput::resetForTests();
    platform::Keyboard::shared().resetForTests();
    platform::KeyboardManager::shared().resetForTests();
}

class TextInputTest : public ScreenTest {
public:
    // Names of the notifications posted so far whose name contains `part`, in order.
    static std::vector<std::string> posted(const std::string& part)
    {
        std::vector<std::string> names;
        for (auto& n : platform::NotificationCenter::defaultCenter().recorded()) {
            if (n.name.find(part) != std::string::npos)
                names.push_back(n.name);
        }
        return names;
    }

protected:
    void SetUp() override
    {
        resetTextInputState();
        ScreenTest::SetUp();
        platform::NotificationCenter::defaultCenter().startRecording();
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
        resetTextInputState();
    }
};

}
