#pragma once

// A phone screen for the platform's own view tests: the app clock on manual time, a key window of the chosen
// size, and every app-wide object reset before and after the test. Page tests use PageTest
// (support/page_test.h), which adds a fresh home and the scripted transport.

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/overlay_window.h"
#include "platform/ui/status_indicator.h"
#include "platform/testing/test_driver.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <memory>

namespace test_support {

inline void resetScreenState()
{
    platform::resetSharedStateForTests();
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { startScreen({ 320, 568 }); }

    // Replaces the window by one on a screen of the size.
    void startScreen(platform::Size size)
    {
        stopScreen();
        platform::Screen::main().setSize(size);
        platform::RunLoop::main().useManualClock(1000);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
    }

    void stopScreen()
    {
        if (window)
            window->setRootViewController(nullptr);
        window.reset();
        resetScreenState();
    }

    void TearDown() override { stopScreen(); }

    std::shared_ptr<platform::Window> window;
    platform::TestDriver driver;
};

}
