// The account pages: building, laying out and drawing the heaviest of them at 2x with their sample reply
// in place, and handling the largest reply they read.

#include "account/MyProfileViewController.h"
#include "account/Register_1_ViewController.h"
#include "core/UserSqlList.h"
#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/scripted_transport.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

#include "frame_surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr Size kDevice { 375, 667 };

std::string sampleReply(std::string action)
{
    std::replace(action.begin(), action.end(), '/', '.');
    return files::readFile(std::string(PB_SOURCE_DIR) + "/tools/sample-replies/" + action + ".json").value_or("{}");
}


// A key window on the device and the account actions answered with their sample replies.
struct Stage {
    Stage()
    {
        Screen::main().setSize(kDevice);
        RunLoop::main().useManualClock(1797143405);
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        transport = ScriptedTransport::install();
        for (const char* action : { "StoreServer/Store/VerificationNumbers", "StoreServer/StoreMasterInfo/GainMyProfile" })
            transport->setReply(action, ScriptedReply::text(sampleReply(action)));
        UserSqlList::shareUserSqlList().m_token = "bench-token";
    }
    ~Stage()
    {
        window->setRootViewController(nullptr);
        RunLoop::main().drainPosted();
        transport->uninstall();
        RunLoop::main().useSystemClock();
    }

    template<typename Page>
    std::shared_ptr<Page> show()
    {
        auto page = std::make_shared<Page>();
        auto navigation = NavigationController::create(page);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        // The page's requests are answered.
        RunLoop::main().drainPosted();
        return page;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScriptedTransport> transport;
    FrameSurface surface { kDevice };
};

template<typename Page>
void buildLayOutAndDraw(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        auto page = stage.show<Page>();
        stage.surface.draw();
        benchmark::DoNotOptimize(stage.surface.pixels.data());
        state.PauseTiming();
        stage.window->setRootViewController(nullptr);
        stage.transport->clearRequests();
        state.ResumeTiming();
    }
}

}

// The registration page: five rows, the drawn image code with its noise, the agreement and terms labels.
static void BM_RegisterPageBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<Register_1_ViewController>(state);
}
BENCHMARK(BM_RegisterPageBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The profile page with its fetched profile filled in.
static void BM_ProfilePageBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<MyProfileViewController>(state);
}
BENCHMARK(BM_ProfilePageBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The largest reply of the account pages: the profile, read into its seven rows and the gender boxes.
static void BM_ProfileReplyHandling(benchmark::State& state)
{
    Stage stage;
    auto page = stage.show<MyProfileViewController>();
    auto text = sampleReply("StoreServer/StoreMasterInfo/GainMyProfile");
    stage.transport->setReply("StoreServer/StoreMasterInfo/GainMyProfile", ScriptedReply::stall());
    page->sendgetMyProfileRequest();
    auto request = page->runningRequest();
    for (auto _ : state) {
        page->netRequestFinished(*request, text, "");
        benchmark::DoNotOptimize(page->field()[2]->text().data());
    }
}
BENCHMARK(BM_ProfileReplyHandling)->Unit(benchmark::kMicrosecond);
