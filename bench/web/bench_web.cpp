// Web pages with the real engine, side by side with a floor (needs a display; under Xvfb:
// xvfb-run -a bench_web). The floor is web_floor (bench/floor/web_floor.cpp), a bare GTK + WebKitGTK program
// that shows the same pages the plain way; it runs first, on its own, so the two never share the machine.
//  - BM_WebFloorFirstPage, BM_WebFloorNextPage, BM_WebFloorMemory: the floor's numbers;
//  - BM_WebFirstPageColdEngine: from making the first web view (the engine not yet started) and asking for
//    a page to the first drawn picture of it; one run per process;
//  - BM_WebNextPage: the same for later pages, each in a new web view (as each web page of the app has its
//    own), the previous one gone first;
//  - BM_WebNextPageSameView: later pages loaded in one view;
//  - BM_WebMemory: the app process before any web view, and the app with its engine's processes (summed
//    resident and proportional set sizes) with one page shown.
// Each of the app's benchmarks prints its ratio to the floor (ratio_to_floor; for memory also the
// difference, over_floor_*). Goals: a later page drawn within 0.5 s and the first within 2 s; the app and its engine
// with one page shown within the floor's total + 30 MB; no engine in the process before its first web view.
// A picture counts as drawn when it shows the page's coloured blocks, not just a white page. Pages come
// from a server inside the program on 127.0.0.1; the home folder is a fresh temporary one.

#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/graphics.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"
#include "platform/testing/process_tree.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace platform;

namespace {

constexpr double kBound = 30;
// Later pages measured, in the app and in the floor alike.
constexpr int kNextPages = 20;
// The app's web view: below a navigation bar, the rest of a 375 × 667 screen.
const Rect kWebFrame { 0, 64, 375, 603 };
// The column of pixels where only the page's coloured blocks draw (the text starts 24 pixels in).
constexpr int kProbeColumn = 10;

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

bool engineMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libwebkit2gtk") != std::string::npos)
            return true;
    }
    return false;
}

struct Stage {
    httplib::Server server;
    int port { 0 };
    std::thread thread;
    std::string home;
    std::shared_ptr<Window> window;
    // The process before its first web view.
    processtree::Memory beforeWeb;
    bool engineBeforeWeb { false };
    int processesBeforeWeb { 0 };

    Stage()
    {
        char folder[] = "/tmp/pockabell-bench-web.XXXXXX";
        home = mkdtemp(folder);
        Settings::overrideForTests("home", home);
        server.Get(R"(/page/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(samplePage(std::stoi(request.matches[1])), "text/html; charset=utf-8");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        Screen::main().setSize({ 375, 667 });
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        WebView::useEngine(true);
        beforeWeb = processtree::of(getpid());
        engineBeforeWeb = engineMapped();
        processesBeforeWeb = static_cast<int>(processtree::descendants(getpid()).size());
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port) + "/page/"; }
    std::string url(int n) const { return base() + std::to_string(n); }

    static Stage& shared()
    {
        static auto* stage = new Stage;
        return *stage;
    }
};

// ---- the floor ----

struct FloorRun {
    bool ok { false };
    std::string error;
    double firstPage { 0 };
    std::vector<double> nextPages;
    processtree::Memory app;
    processtree::Memory engine;

    double nextMean() const
    {
        double sum = 0;
        for (double seconds : nextPages)
            sum += seconds;
        return nextPages.empty() ? 0 : sum / static_cast<double>(nextPages.size());
    }
};

// Runs web_floor over the stage's pages 1 .. 1 + kNextPages (the app then shows later ones, fetched anew).
FloorRun runFloor()
{
    FloorRun run;
    auto& stage = Stage::shared();
    std::string output = stage.home + "/floor.txt";
    std::string data = stage.home + "/floor";
    for (auto folder : { data, data + "/data", data + "/cache" })
        mkdir(folder.c_str(), 0700);
    // The last argument, the time the floor's first page counts from, is set just before it starts.
    std::vector<std::string> args { PB_WEB_FLOOR_PROGRAM, stage.base(), std::to_string(1 + kNextPages), "" };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("XDG_CACHE_HOME=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("XDG_DATA_HOME=" + data + "/data");
    env.push_back("XDG_CACHE_HOME=" + data + "/cache");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // As the app's first page counts from making its first web view.
    double since = RunLoop::steadyNow();
    args[3] = std::to_string(since);
    argv[3] = args[3].data();
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.error = "cannot start the floor program";
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = "the floor program failed";
        return run;
    }

    std::ifstream lines(output);
    std::string line;
    bool allShown = true;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "page") {
            int page = 0;
            double asked = 0;
            double finished = 0;
            double drawn = 0;
            int content = 0;
            std::string label;
            in >> page >> label >> asked >> label >> finished >> label >> drawn >> label >> content;
            allShown = allShown && content == 1;
            if (page == 1)
                run.firstPage = drawn - since;
            else
                run.nextPages.push_back(drawn - asked);
        } else if (word == "memory") {
            std::string label;
            in >> label >> run.app.rssMb >> label >> run.app.pssMb >> label >> run.engine.rssMb >> label
                >> run.engine.pssMb >> label >> run.engine.processes;
        }
    }
    run.ok = allShown && run.firstPage > 0 && static_cast<int>(run.nextPages.size()) == kNextPages;
    if (!run.ok)
        run.error = allShown ? "the floor program's report is incomplete" : "a floor picture showed no page";
    return run;
}

const FloorRun& floorRun()
{
    static const FloorRun run = runFloor();
    return run;
}

bool floorReady(benchmark::State& state)
{
    if (!hasDisplay()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return false;
    }
    if (!floorRun().ok) {
        state.SkipWithError(floorRun().error.c_str());
        return false;
    }
    return true;
}

void BM_WebFloorFirstPage(benchmark::State& state)
{
    if (!floorReady(state))
        return;
    for (auto _ : state)
        state.SetIterationTime(floorRun().firstPage);
}
BENCHMARK(BM_WebFloorFirstPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WebFloorNextPage(benchmark::State& state)
{
    if (!floorReady(state))
        return;
    size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(floorRun().nextPages[i++ % floorRun().nextPages.size()]);
}
BENCHMARK(BM_WebFloorNextPage)->UseManualTime()->Iterations(kNextPages)->Unit(benchmark::kMillisecond);

void BM_WebFloorMemory(benchmark::State& state)
{
    if (!floorReady(state))
        return;
    for (auto _ : state) {
    }
    auto& run = floorRun();
    state.counters["app_rss_mb"] = run.app.rssMb;
    state.counters["engine_rss_mb"] = run.engine.rssMb;
    state.counters["total_rss_mb"] = run.app.rssMb + run.engine.rssMb;
    state.counters["total_pss_mb"] = run.app.pssMb + run.engine.pssMb;
    state.counters["engine_processes"] = run.engine.processes;
}
BENCHMARK(BM_WebFloorMemory)->Iterations(1);

// ---- the app ----

// The picture the view draws, or null.
std::shared_ptr<const Image> drawnPicture(WebView& view)
{
    Graphics graphics;
    view.drawRect(graphics, view.bounds());
    for (auto& op : graphics.ops()) {
        if (op.kind == DrawOp::Kind::Image)
            return op.image;
    }
    return nullptr;
}

// Whether the view draws a picture other than `before` showing the page's coloured blocks.
bool drawsPage(WebView& view, const std::shared_ptr<const Image>& before)
{
    auto picture = drawnPicture(view);
    if (!picture || picture == before || picture->pixelWidth() <= kProbeColumn)
        return false;
    for (int y = 0; y < picture->pixelHeight(); y += 2) {
        Color pixel = picture->pixelColor(kProbeColumn, y);
        if (pixel.r < 0.8 || pixel.g < 0.8 || pixel.b < 0.8)
            return true;
    }
    return false;
}

// Loads the page and turns the loop until a new picture of it is drawn; seconds it took, or -1.
double loadUntilDrawn(WebView& view, const std::string& url)
{
    auto before = drawnPicture(view);
    double start = RunLoop::steadyNow();
    view.loadRequest(url);
    bool done = RunLoop::main().runUntil([&] { return drawsPage(view, before); }, kBound);
    return done ? RunLoop::steadyNow() - start : -1;
}

// Lets the page's load end and its last picture come, so the next measurement starts from a quiet engine.
void settle(WebView& view)
{
    RunLoop::main().runUntil([&] { return !view.isLoading() && WebView::busyCount() == 0; }, kBound);
}

std::shared_ptr<WebView> s_view;
// Pages the floor has not fetched, so neither program finds one in a cache.
int s_page = 1 + kNextPages;

std::shared_ptr<WebView> showNewView()
{
    if (s_view)
        s_view->removeFromSuperview();
    s_view = std::make_shared<WebView>(kWebFrame);
    Stage::shared().window->addSubview(s_view);
    return s_view;
}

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
        auto view = showNewView();
        double made = RunLoop::steadyNow() - start;
        double seconds = loadUntilDrawn(*view, stage.url(++s_page));
        if (seconds < 0 || !view->hasEngine()) {
            state.SkipWithError("the page was not drawn (engine missing or page stuck)");
            return;
        }
        state.SetIterationTime(made + seconds);
        state.counters["view_made_ms"] = made * 1000;
        if (floorRun().ok)
            state.counters["ratio_to_floor"] = (made + seconds) / floorRun().firstPage;
        settle(*view);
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
    double sum = 0;
    for (auto _ : state) {
        double start = RunLoop::steadyNow();
        auto view = showNewView();
        double seconds = loadUntilDrawn(*view, stage.url(++s_page));
        if (seconds < 0) {
            state.SkipWithError("the page was not drawn");
            return;
        }
        double total = RunLoop::steadyNow() - start;
        sum += total;
        state.SetIterationTime(total);
        settle(*view);
    }
    if (floorRun().ok)
        state.counters["ratio_to_floor"] = sum / kNextPages / floorRun().nextMean();
}
BENCHMARK(BM_WebNextPage)->UseManualTime()->Iterations(kNextPages)->Unit(benchmark::kMillisecond);

void BM_WebNextPageSameView(benchmark::State& state)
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
        settle(*s_view);
    }
}
BENCHMARK(BM_WebNextPageSameView)->UseManualTime()->Iterations(kNextPages)->Unit(benchmark::kMillisecond);

void BM_WebMemory(benchmark::State& state)
{
    if (!hasDisplay()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    auto& stage = Stage::shared();
    for (auto _ : state) {
        auto view = showNewView();
        if (loadUntilDrawn(*view, stage.url(++s_page)) < 0) {
            state.SkipWithError("the page was not drawn");
            return;
        }
        settle(*view);
    }
    auto app = processtree::of(getpid());
    auto engine = processtree::below(getpid());
    state.counters["app_rss_mb_before_web"] = stage.beforeWeb.rssMb;
    state.counters["engine_before_web"] = stage.engineBeforeWeb || stage.processesBeforeWeb > 0;
    state.counters["app_rss_mb"] = app.rssMb;
    state.counters["engine_rss_mb"] = engine.rssMb;
    state.counters["total_rss_mb"] = app.rssMb + engine.rssMb;
    state.counters["total_pss_mb"] = app.pssMb + engine.pssMb;
    state.counters["engine_processes"] = engine.processes;
    if (floorRun().ok) {
        auto& floor = floorRun();
        state.counters["over_floor_rss_mb"] = app.rssMb + engine.rssMb - floor.app.rssMb - floor.engine.rssMb;
        state.counters["ratio_to_floor_rss"] = (app.rssMb + engine.rssMb) / (floor.app.rssMb + floor.engine.rssMb);
        state.counters["over_floor_pss_mb"] = app.pssMb + engine.pssMb - floor.app.pssMb - floor.engine.pssMb;
    }
}
BENCHMARK(BM_WebMemory)->Iterations(1);

}
