// The main container, the heaviest screen of the app frame: building it with its five tab pages, side
// menu and Mine page, laying it out and drawing it at 2x with the Mine page shown; and handling its
// largest reply, the version check with an upgrade offer.

#include "frame_surface.h"

#include "frame/MyShop_1_ViewController.h"
#include "core/NetWebServiceRequest.h"
#include "core/UserSqlList.h"
#include "platform/foundation/value.h"
#include "platform/testing/scripted_transport.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace platform;

namespace {

constexpr Size kDevice { 375, 667 };
constexpr int kMinePage = 4;

const char* const kUpgradeReply = R"({"ResultCode":7001,"Message":"","Data":{"status":"1",)"
                                   R"("downloadPath":"https://dl.pockabell.example/app/pockabell-2.2.0.ipa",)"
                                   R"("description":"1. 新增店铺分享海报\n2. 优化首页加载速度\n3. 修复若干已知问题"}})";

// A logged-in store in a fresh home (no launch cover asked for), requests answered by nobody (they stay in
// flight).
struct World {
    TemporaryHome home;
    std::shared_ptr<ScriptedTransport> transport = ScriptedTransport::install();
    std::shared_ptr<Window> window;

    World()
    {
        transport->setDefaultReply(ScriptedReply::stall());
        Screen::main().setSize(kDevice);
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        auto& store = UserSqlList::shareUserSqlList();
        store.m_token = "bench-token";
        store.m_storeName = "小贝的店";
    }
    ~World()
    {
        window->setRootViewController(nullptr);
        transport->uninstall();
    }
};

}

static void BM_MainContainerBuiltLaidOutAndDrawn(benchmark::State& state)
{
    World world;
    FrameSurface surface(kDevice);
    for (auto _ : state) {
        auto container = std::make_shared<MyShop_1_ViewController>();
        auto navigation = NavigationController::create(container);
        navigation->setNavigationBarHidden(true, false);
        world.window->setRootViewController(navigation);
        container->clickTabBarByIndex(kMinePage);
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
        state.PauseTiming();
        world.window->setRootViewController(nullptr);
        container.reset();
        navigation.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainContainerBuiltLaidOutAndDrawn)->Unit(benchmark::kMillisecond);

static void BM_VersionCheckReplyHandled(benchmark::State& state)
{
    World world;
    auto container = std::make_shared<MyShop_1_ViewController>();
    auto navigation = NavigationController::create(container);
    world.window->setRootViewController(navigation);
    auto request = NetWebServiceRequest::requestActionURL("SoapApiServer/Version/CheckVersionForIos", Value::object());
    request->setTag(MyShop_1_ViewController::kVersionCheckTag);
    for (auto _ : state) {
        container->netRequestFinished(*request, kUpgradeReply, "");
        state.PauseTiming();
        AlertView::resetForTests();
        state.ResumeTiming();
    }
    request->cancel();
}
BENCHMARK(BM_VersionCheckReplyHandled)->Unit(benchmark::kMicrosecond);
