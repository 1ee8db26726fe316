// The desktop window on a real display: a click sent through SDL's event queue taps a button, and the
// window's own pixels show what the tap changed. scripts/window_test.sh runs it under Xvfb with
// PB_WINDOW_TEST set; elsewhere it is skipped, since SDL's session-bus connection (D-Bus) stays allocated
// to the end of the process and the leak checker of the test build counts it.

#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/sdl_window.h"
#include "platform/ui/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

void pushButtonEvent(Uint32 type, int x, int y)
{
    SDL_Event event {};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

TEST(SdlWindowTest, ClickThroughTheEventQueueTapsAndTheWindowShowsIt)
{
    if (!std::getenv("PB_WINDOW_TEST") || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")))
        GTEST_SKIP() << "needs a display and PB_WINDOW_TEST (scripts/window_test.sh)";
    Screen::main().setSize({ 375, 667 });
    auto window = std::make_shared<Window>();
    window->setBackgroundColor(Color::white());
    window->makeKeyAndVisible();
    auto button = std::make_shared<Button>(Rect { 20, 100, 100, 60 });
    button->setBackgroundColor(Color::rgb255(255, 0, 0));
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control& sender) {
        ++taps;
        sender.setBackgroundColor(Color::rgb255(0, 200, 0));
    });
    window->addSubview(button);

    SdlWindow sdl;
    std::string error;
    ASSERT_TRUE(sdl.open("Pockabell", error)) << error;
    // Window coordinates: on a display of high density the window has more than one per point.
    int x = static_cast<int>(70 * sdl.scale());
    int y = static_cast<int>(130 * sdl.scale());
    pushButtonEvent(SDL_MOUSEBUTTONDOWN, x, y);
    pushButtonEvent(SDL_MOUSEBUTTONUP, x, y);
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    sdl.run();

    EXPECT_EQ(taps, 1);
    auto path = std::filesystem::temp_directory_path() / ("pockabell-window-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(sdl.writeScreenshot(path.string()));
    auto bytes = files::readFile(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes);
    auto picture = Image::fromData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(picture);
    double scale = sdl.scale();
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(375 * scale));
    auto at = [&](double x, double y) { return picture->pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
    EXPECT_EQ(at(70, 130), Color::rgb255(0, 200, 0));
    EXPECT_EQ(at(300, 400), Color::white());

    window.reset();
    Screen::main().reset();
    RunLoop::main().resetForTests();
}

}
