#pragma once

// What the page benchmarks share: a key window on a 375 x 667 device with the app clock on manual time,
// the scripted transport answering actions with the sample replies (or with given texts), and a surface
// that draws the screen at 2x as the desktop window draws a frame (FrameSurface).

#include "alloc_counter.h"
#include "frame_surface.h"

#include <benchmark/benchmark.h>

#include "core/UserSqlList.h"
#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/scripted_transport.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench_support {

inline constexpr platform::Size kDevice { 375, 667 };

// The sample reply file of an action ("{}" when there is none).
inline std::string sampleReply(std::string action)
{
    std::replace(action.begin(), action.end(), '/', '.');
    return platform::files::readFile(std::string(PB_SOURCE_DIR) + "/tools/sample-replies/" + action + ".json").value_or("{}");
}

struct PageStage {
    PageStage()
    {
        platform::Screen::main().setSize(kDevice);
        platform::RunLoop::main().useManualClock(1797143405);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        transport = platform::ScriptedTransport::install();
        UserSqlList::shareUserSqlList().m_token = "bench-token";
    }
    ~PageStage()
    {
        window->setRootViewController(nullptr);
        platform::RunLoop::main().drainPosted();
        transport->uninstall();
        platform::RunLoop::main().useSystemClock();
    }

    void answer(const std::string& action, std::string text)
    {
        transport->setReply(action, platform::ScriptedReply::text(std::move(text)));
    }

    // Shows the page at the root of a navigation stack and lets its requests be answered.
    void show(const std::shared_ptr<platform::ViewController>& page)
    {
        auto navigation = platform::NavigationController::create(page);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        if (settleSeconds > 0)
            platform::RunLoop::main().advance(settleSeconds);
        platform::RunLoop::main().drainPosted();
    }

    // Lays out and draws the screen at 2x.
    void draw() { surface.draw(); }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ScriptedTransport> transport;
    FrameSurface surface { kDevice };
    // Clock time let pass after showing a page, for pages that build their contents on a short delay.
    double settleSeconds { 0 };
};

// The loop of a page benchmark: a fresh page (given to setUp first) is shown and the screen drawn at 2x;
// taking the page down again is not measured.
template<typename Page>
void buildLayOutAndDraw(benchmark::State& state, PageStage& stage, const std::function<void(Page&)>& setUp = {})
{
    for (auto _ : state) {
        auto page = std::make_shared<Page>();
        if (setUp)
            setUp(*page);
        stage.show(page);
        stage.draw();
        benchmark::DoNotOptimize(stage.surface.pixels.data());
        state.PauseTiming();
        stage.window->setRootViewController(nullptr);
        platform::RunLoop::main().drainPosted();
        stage.transport->clearRequests();
        state.ResumeTiming();
    }
}

// Resident memory of the process (bytes).
inline double residentBytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What a page showing `rows` list items holds per item once its first frame is drawn, shown once more
// after the timed loop: "heap_per_row" the heap blocks still held (reply, models, cells, layout),
// "peak_per_row" the most held on the way (the reply's text and tree while it is handled), "rss_per_row"
// how much the process grew.
template<typename Page>
void memoryPerRow(benchmark::State& state, PageStage& stage, double rows, const std::function<void(Page&)>& setUp = {})
{
    auto page = std::make_shared<Page>();
    if (setUp)
        setUp(*page);
    const double residentBefore = residentBytes();
    bench_alloc::start();
    stage.show(page);
    stage.draw();
    const bench_alloc::Counts counts = bench_alloc::stop();
    const double resident = residentBytes() - residentBefore;
    stage.window->setRootViewController(nullptr);
    page.reset();
    platform::RunLoop::main().drainPosted();
    stage.transport->clearRequests();
    state.counters["heap_per_row"] = static_cast<double>(counts.live) / rows;
    state.counters["peak_per_row"] = static_cast<double>(counts.peak) / rows;
    state.counters["rss_per_row"] = resident / rows;
}

}
