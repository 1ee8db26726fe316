// Web pages with the real engine (needs a display; under Xvfb: xvfb-run -a bench_web):
//  - BM_WebFirstPageColdEngine: from loadRequest to the first drawn picture of a page, the engine not yet
//    started (the first web view starts it); one run per process;
//  - BM_WebNextPage: the same for the next pages in a view whose engine runs;
//  - BM_WebMemory: resident memory of the app process before any web view and while a page shows, and of
//    the engine's own processes (web, network) apart.
// Pages come from a server inside the program on 127.0.0.1; the home folder is a fresh temporary one.

#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/graphics.h"
#include "platform/ui/screen.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

constexpr double kBound = 30;

bool hasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// A page like the app's detail and notice pages: a title, text and coloured blocks, one screen and more.
std::string samplePage(int n)
{
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{margin:0;font:15px sans-serif}"
                       "h1{font-size:20px;padding:12px}p{padding:0 12px;line-height:1.6}</style></head><body>";
    html += "<h1>商品图文详情 " + std::to_string(n) + "</h1>";
    for (int i = 0; i < 12; ++i)
        html += "<p>纯棉面料，亲肤透气，四季可用。第" + std::to_string(i + 1) + "段说明文字，介绍尺寸、洗涤与售后服务。</p>"
            "<div style=\"height:120px;background:#" + (i % 2 ? std::string("e6a23c") : std::string("409eff")) + "\"></div>";
    return html + "</body></html>";
}

// Resident memory of a process in MB.
double residentMb(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

struct Stage {
    httplib::Server server;
    int port { 0 };
    std::thread thread;
    std::shared_ptr<Window> window;
    // The process before its first web view.
    double residentBeforeWeb { 0 };

    Stage()
    {
        char home[] = "/tmp/pockabell-bench-web.XXXXXX";
        Settings::overrideForTests("home", std::string(mkdtemp(home)));
        server.Get(R"(/page/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(samplePage(std::stoi(request.matches[1])), "text/html; charset=utf-8");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        Screen::main().setSize({ 375, 667 });
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        WebView::useEngine(true);
        residentBeforeWeb = residentMb(getpid());
    }
    std::string url(int n) const { return "http://127.0.0.1:" + std::to_string(port) + "/page/" + std::to_string(n); }

    static Stage& shared()
    {
        static auto* stage = new Stage;
        return *stage;
    }
};

bool drawsPicture(WebView& view)
{
    Graphics graphics;
    view.drawRect(graphics, view.bounds());
    return graphics.count(DrawOp::Kind::Image) > 0;
}

// Loads the page and turns the loop until it has loaded and its picture is drawn; seconds it took.
double loadUntilDrawn(WebView& view, const std::string& url)
{
    double start = RunLoop::steadyNow();
    view.loadRequest(url);
    bool done = RunLoop::main().runUntil(
        [&] { return !view.isLoading() && WebView::busyCount() == 0 && drawsPicture(view); }, kBound);
    return done ? RunLoop::steadyNow() - start : -1;
}

std::shared_ptr<WebView> s_view;
int s_page = 0;

void BM_WebFirstPageColdEngine(benchmark::State& state)
{
    if (!hasDisplay()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    auto& stage = Stage::shared();
    for (auto _ : state) {
        if (s_view) {
            state.SkipWithError("the engine is warm already");
            return;
        }
        double start = RunLoop::steadyNow();
        s_view = std::make_shared<WebView>(Rect { 0, 64, 375, 603 });
        stage.window->addSubview(s_view);
        double made = RunLoop::steadyNow() - start;
        double seconds = loadUntilDrawn(*s_view, stage.url(++s_page));
        if (seconds < 0 || !s_view->hasEngine()) {
            state.SkipWithError("the page was not drawn (engine missing or page stuck)");
            return;
        }
        state.SetIterationTime(made + seconds);
        state.counters["view_made_ms"] = made * 1000;
    }
}
BENCHMARK(BM_WebFirstPageColdEngine)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WebNextPage(benchmark::State& state)
{
    if (!hasDisplay() || !s_view) {
        state.SkipWithError("needs a display and the first benchmark's view");
        return;
    }
    auto& stage = Stage::shared();
    for (auto _ : state) {
        double seconds = loadUntilDrawn(*s_view, stage.url(++s_page));
        if (seconds < 0) {
            state.SkipWithError("the page was not drawn");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_WebNextPage)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Every process below `root` (the engine's helpers, and the sandbox's processes around them).
std::vector<pid_t> descendants(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            auto close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            parents.emplace_back(pid, parent);
        }
        closedir(proc);
    }
    std::vector<pid_t> found { root };
    for (size_t i = 0; i < found.size(); ++i) {
        for (auto& [pid, parent] : parents) {
            if (parent == found[i])
                found.push_back(pid);
        }
    }
    found.erase(found.begin());
    return found;
}

void BM_WebMemory(benchmark::State& state)
{
    if (!hasDisplay()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        auto& stage = Stage::shared();
        if (!s_view) {
            s_view = std::make_shared<WebView>(Rect { 0, 64, 375, 603 });
            stage.window->addSubview(s_view);
        }
        if (loadUntilDrawn(*s_view, stage.url(++s_page)) < 0) {
            state.SkipWithError("the page was not drawn");
            return;
        }
        double engine = 0;
        int processes = 0;
        for (pid_t pid : descendants(getpid())) {
            engine += residentMb(pid);
            ++processes;
        }
        state.counters["app_rss_mb_before_web"] = stage.residentBeforeWeb;
        state.counters["app_rss_mb_page_shown"] = residentMb(getpid());
        state.counters["engine_rss_mb"] = engine;
        state.counters["engine_processes"] = processes;
    }
}
BENCHMARK(BM_WebMemory)->Iterations(1);

}
