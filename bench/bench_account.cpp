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

#include "page_stage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A key window on the device and the account actions answered with their sample replies.
struct Stage : bench_support::PageStage {
    Stage()
    {
        for (const char* action : { "StoreServer/Store/VerificationNumbers", "StoreServer/StoreMasterInfo/GainMyProfile" })
            answer(action, bench_support::sampleReply(action));
    }
};

template<typename Page>
void buildLayOutAndDraw(benchmark::State& state)
{
    Stage stage;
    bench_support::buildLayOutAndDraw<Page>(state, stage);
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
    auto page = std::make_shared<MyProfileViewController>();
    stage.show(page);
    auto text = bench_support::sampleReply("StoreServer/StoreMasterInfo/GainMyProfile");
    stage.transport->setReply("StoreServer/StoreMasterInfo/GainMyProfile", ScriptedReply::stall());
    page->sendgetMyProfileRequest();
    auto request = page->runningRequest();
    for (auto _ : state) {
        page->netRequestFinished(*request, text, "");
        benchmark::DoNotOptimize(page->field()[2]->text().data());
    }
}
BENCHMARK(BM_ProfileReplyHandling)->Unit(benchmark::kMicrosecond);
