/*
 * ScrollRecorder turns each delegate call into a string in events and stores the offset of each
 * did-scroll. Its onScroll hook lets a test act on the view from inside did-scroll. ScreenFixture
 * sets a 320 × 568 screen, starts the manual clock at 1000 and shows a full-screen key window. Its
 * teardown resets the process-wide animation, loop, footer query, screen and device state, so no
 * test inherits another's. The two picture helpers agree on PB_RENDER_DIR: either the picture
 * stays in that directory, or it goes to a temp file that is removed.
 */
#pragma once

// Shared pieces of the scroll view, table and pull-to-refresh tests: a window on a manual app clock, and a
// scroll delegate that writes down what it is told.

#include "platform/ui/animation.h"
#include "platform/ui/refresh_control.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace scroll_test {

class ScrollRecorder : public virtual platform::ScrollViewDelegate {
public:
    // Records before calling the hook, so offsets holds what was reported even when the hook moves
    // the view again.
    void scrollViewDidScroll(platform::ScrollView& s) override
    {
        events.push_back("scroll");
        offsets.push_back(s.contentOffset());
        if (onScroll)
            onScroll(s);
    }
    void scrollViewWillBeginDragging(platform::ScrollView&) override { events.push_back("begin-drag"); }
    void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override
    {
        // The decelerate flag is kept in the event name, which lets tests compare plain string
        // lists.
        events.push_back(decelerate ? "end-drag(decelerate)" : "end-drag");
    }
    void scrollViewDidEndDecelerating(platform::ScrollView&) override { events.push_back("end-decelerating"); }
    void scrollViewDidEndScrollingAnimation(platform::ScrollView&) override { events.push_back("end-animation"); }

    // The events other than did-scroll, in order.
    std::vector<std::string> milestones() const
    {
        std::vector<std::string> out;
        for (auto& e : events) {
            if (e != "scroll")
                out.push_back(e);
        }
        return out;
    }
    // Only did-scroll adds offsets, so this equals the number of "scroll" events.
    size_t scrollCount() const { return offsets.size(); }
    // Clears events and offsets together but keeps onScroll, so a hook installed earlier keeps
    // running.
    void clear()
    {
        events.clear();
        offsets.clear();
    }

    std::vector<std::string> events;
    std::vector<platform::Point> offsets;
    std::function<void(platform::ScrollView&)> onScroll;
};

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets the screen size before the window is made.
        platform::Screen::main().setSize({ 320, 568 });
        platform::RunLoop::main().useManualClock(1000);
        window = std::make_shared<platform::Window>(platform::Rect { 0, 0, 320, 568 });
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // Releases the window before the global resets that follow.
        window.reset();
        platform::Animation::resetForTests();
        platform::RunLoop::main().resetForTests();
        platform::RefreshFooterView::setSlimFormQuery(nullptr);
        platform::resetScreenAndDevice();
    }

    // Moves the manual clock forward and runs whatever falls due. drain runs only the work already
    // posted.
    void advance(double seconds) { platform::RunLoop::main().advance(seconds); }
    void drain() { platform::RunLoop::main().drainPosted(); }

    std::shared_ptr<platform::Window> window;
};

// PB_RENDER_DIR keeps the pictures there for a look; otherwise they go to a temporary file and away.
inline std::string picturePath(const std::string& name)
{
    if (const char* dir = std::getenv("PB_RENDER_DIR"))
        return std::string(dir) + "/" + name;
    // The process id in the name keeps concurrent runs from sharing one temp file.
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

inline void disposePicture(const std::string& path)
{
    // Removes the file only when picturePath put it in the temp directory.
    if (!std::getenv("PB_RENDER_DIR"))
        std::filesystem::remove(path);
}

}
