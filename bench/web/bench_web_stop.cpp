// Web pages the web view stops and honest pages it must never stop, with the real engine (needs a display;
// under Xvfb: xvfb-run -a bench_web_stop). bench/web/stop_under_load.sh runs three copies at once beside a
// busy machine, where a stop that only half works shows.
//  - BM_WebStoppedPage: a page that sends itself to a 100 KB phone address every 10 ms and fetches a
//    picture from its server every 200 ms (a beacon). Its time is the time from the load to the stop (the
//    log line or the kPageStopped failure, whichever comes first: stop_s; -1 and stopped = 0 when none
//    came within 20 s, the rest then counted from the give-up). first_beacon_s tells when the page's
//    scripts began (on a busy machine a late stop may be a late page). Then, from 1 s to 6 s after the
//    stop: the beacons the server still got (beacons_after_1s; a stopped page sends none), the processor
//    time of the engine's web processes in % of a core (web_cpu_pct) and their resident memory at both
//    ends (web_rss_mb_start, web_rss_mb_end). Then whether the view's scripts answer within 10 s of the
//    stop (scripts_answer), the time a new view takes to load a plain page (next_page_s) and the stopped
//    view (next_page_same_view_s; -1: not loaded within 20 s), and how often the page was stopped in all
//    (stop_lines, stop_failures: 1 each).
//  - BM_WebHonestPagesStayShown: seven honest pages at once, each in a view of its own, for
//    PB_SOAK_SECONDS (60 by default): one-pixel ad frames re-made every second at 4 KB tracking addresses
//    answered at once (ads), sent on by a redirect (click_tracker), answered after 1.5–3 s (slow_ads) or
//    at a port where nothing listens (server_down); one frame sent to a new 2 KB address of the slow
//    server every 500 ms (slow_rotating); a 32 KB address every 2 s answered 1.5 s late (long_slow); a
//    widget frame at an 8 KB address that moves its own fragment every 100 ms (widget). A page that is
//    still shown and was never stopped counts 1 (<case>_shown); <case>_requests are the frame requests
//    its servers got (none for server_down). stopped_pages should be 0.
// Pages come from servers inside the program on 127.0.0.1 (the slow ad server and the one for long
// addresses on ports of their own, as other hosts); the home folder is a fresh temporary one.

#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/screen.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"
#include "platform/testing/process_tree.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace platform;

namespace {

constexpr double kStopBound = 20;
constexpr double kLoadBound = 20;
// The old page must be silent from 1 s to 6 s after its stop; the view's scripts answer within 10 s.
constexpr double kQuietFrom = 1;
constexpr double kQuietTo = 6;
constexpr double kScriptsBound = 10;
constexpr double kDefaultSoakSeconds = 60;
const Rect kStoppedFrame { 0, 64, 375, 300 };
const Rect kNextFrame { 0, 364, 375, 300 };
constexpr double kSoakViewHeight = 95;

double now() { return RunLoop::steadyNow(); }
bool hasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

std::string page(const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">" + body + "</body></html>";
}

// The value of `name` in the query of a request's target ("/path?a=1&b=2"); empty when it has none.
std::string queryField(const std::string& target, const std::string& name)
{
    for (char before : { '?', '&' }) {
        auto at = target.find(before + name + "=");
        if (at == std::string::npos)
            continue;
        at += name.size() + 2;
        return target.substr(at, target.find_first_of("& ", at) - at);
    }
    return {};
}

// Frames of honest pages: helpers, then each case's script, run once the page has loaded.
const std::string kFrameScript =
    "var n=0;function pad(k){return 'x'.repeat(k);}function late(){return 1500+Math.floor(Math.random()*1500);}"
    "function frame(src,w,h){var f=document.createElement('iframe');f.width=w||1;f.height=h||1;f.src=src;"
    "document.body.appendChild(f);return f;}"
    "function remake(count,ms,address){var l=[];function round(){l.forEach(function(f){f.remove();});l=[];"
    "for(var i=0;i<count;i++)l.push(frame(address()));}round();setInterval(round,ms);}";

struct SoakCase {
    std::string name;
    std::string script;
};

struct Stage {
    httplib::Server server;
    // The slow ad server, a host of its own, answering each request after its "ms=" milliseconds.
    httplib::Server slowServer;
    int port { 0 };
    int slowPort { 0 };
    int longPort { 0 };
    int closedPort { 0 };
    std::map<std::string, std::string> pages;
    std::vector<SoakCase> soakCases;
    std::shared_ptr<Window> window;

    std::mutex mutex;
    std::vector<double> beacons;
    std::map<std::string, int> frameRequests;

    Stage()
    {
        char folder[] = "/tmp/pockabell-bench-web-stop.XXXXXX";
        Settings::overrideForTests("home", mkdtemp(folder));
        // Ad servers answer many frames at once, the slow one for seconds each.
        for (auto* one : { &server, &slowServer })
            one->new_task_queue = [] { return new httplib::ThreadPool(64); };
        server.Get(R"(/page/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
            auto found = pages.find(request.matches[1]);
            if (found == pages.end())
                response.status = 404;
            else
                response.set_content(found->second, "text/html; charset=utf-8");
        });
        server.Get("/beacon", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            beacons.push_back(now());
            response.status = 204;
        });
        server.Get("/track", [this](const httplib::Request& request, httplib::Response& response) {
            countFrame(request.get_param_value("c"));
            response.set_content(page("<b>ad</b>"), "text/html");
        });
        // A click tracker sends the frame on to the ad itself.
        server.Get("/click", [this](const httplib::Request& request, httplib::Response& response) {
            countFrame(request.get_param_value("c"));
            response.set_redirect("/track?c=landed");
        });
        server.Get("/widget", [this](const httplib::Request& request, httplib::Response& response) {
            countFrame(request.get_param_value("c"));
            response.set_content(page("<p>小组件</p><script>var k=0;setInterval(function(){location.hash='#w'+(k++%10);},100);</script>"),
                "text/html; charset=utf-8");
        });
        slowServer.Get("/slow", [this](const httplib::Request& request, httplib::Response& response) {
            countFrame(request.get_param_value("c"));
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(request.get_param_value("ms").c_str())));
            response.set_content(page("<b>ad</b>"), "text/html");
        });
        port = listen(server);
        slowPort = listen(slowServer);
        longPort = listenForLongAddresses();
        closedPort = closedSocketPort();
        buildPages();

        Screen::main().setSize({ 375, 667 });
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        WebView::useEngine(true);
    }

    static Stage& shared()
    {
        static auto* stage = new Stage;
        return *stage;
    }

    std::string origin(int at) const { return "http://127.0.0.1:" + std::to_string(at); }
    std::string url(const std::string& name) const { return origin(port) + "/page/" + name; }

    void countFrame(const std::string& tag)
    {
        std::lock_guard lock(mutex);
        ++frameRequests[tag];
    }
    int beaconsBetween(double from, double to)
    {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count_if(beacons.begin(), beacons.end(), [&](double at) { return at >= from && at < to; }));
    }
    // Seconds from `from` to the first beacon after it, or -1.
    double firstBeaconAfter(double from)
    {
        std::lock_guard lock(mutex);
        auto first = std::find_if(beacons.begin(), beacons.end(), [&](double at) { return at >= from; });
        return first == beacons.end() ? -1 : *first - from;
    }

private:
    static int listen(httplib::Server& one)
    {
        int bound = one.bind_to_any_port("127.0.0.1");
        std::thread([&one] { one.listen_after_bind(); }).detach();
        return bound;
    }

    // A socket bound to a free port of 127.0.0.1, and the port.
    static std::pair<int, int> boundSocket()
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), size);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        return { fd, ntohs(address.sin_port) };
    }

    // A port that stays bound and never listens, so a connection to it is refused: an ad server that is down.
    static int closedSocketPort() { return boundSocket().second; }

    // The HTTP server above takes request lines of 8 KB at most; a tracker's address may be far longer. This
    // one reads a request of any length on plain sockets and answers it after its "ms=" milliseconds.
    int listenForLongAddresses()
    {
        auto [fd, bound] = boundSocket();
        ::listen(fd, 64);
        std::thread([this, fd = fd] {
            for (int client; (client = accept(fd, nullptr, nullptr)) >= 0;) {
                std::thread([this, client] {
                    std::string request;
                    char buffer[16384];
                    ssize_t got = 1;
                    while (request.find("\r\n\r\n") == std::string::npos
                        && (got = recv(client, buffer, sizeof buffer, 0)) > 0)
                        request.append(buffer, static_cast<size_t>(got));
                    if (got > 0) {
                        std::string target = request.substr(0, request.find("\r\n"));
                        countFrame(queryField(target, "c"));
                        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(queryField(target, "ms").c_str())));
                        std::string body = page("<b>ad</b>");
                        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                            + std::to_string(body.size()) + "\r\n\r\n" + body;
                        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                    }
                    close(client);
                }).detach();
            }
        }).detach();
        return bound;
    }

    void buildPages()
    {
        // Sends itself to a phone number over and over, and keeps reporting to its server while it runs.
        pages["stopped"] = page("<p>来电</p><script>var s='tel:'+'1'.repeat(100000);setInterval(function(){location.href=s;},10);"
                                "var b=0;function beacon(){new Image().src='/beacon?'+(b++);}beacon();setInterval(beacon,200);</script>");
        pages["plain"] = page("<h1>商品详情</h1><p>纯棉面料，亲肤透气。</p><div style=\"height:200px;background:#409eff\"></div>");
        std::string slow = "'" + origin(slowPort) + "/slow?ms='+late()+'&c=";
        soakCases = {
            { "ads", "remake(10,1000,function(){return '/track?c=ads&n='+(n++)+'&d='+pad(4000);});" },
            { "click_tracker", "remake(10,1000,function(){return '/click?c=click_tracker&n='+(n++)+'&d='+pad(4000);});" },
            { "slow_ads", "remake(10,1000,function(){return " + slow + "slow_ads&n='+(n++)+'&d='+pad(4000);});" },
            { "server_down", "remake(10,1000,function(){return '" + origin(closedPort) + "/track?c=server_down&n='+(n++)+'&d='+pad(4000);});" },
            { "slow_rotating", "var f=frame('about:blank');setInterval(function(){f.src=" + slow + "slow_rotating&n='+(n++)+'&d='+pad(2000);},500);" },
            { "long_slow", "remake(1,2000,function(){return '" + origin(longPort) + "/late?ms=1500&c=long_slow&n='+(n++)+'&d='+pad(32*1024);});" },
            { "widget", "frame('/widget?c=widget&d='+pad(7800),300,60);" },
        };
        for (auto& soak : soakCases)
            pages[soak.name] = page("<p id=\"mark\">内容</p><script>" + kFrameScript + "onload=function(){" + soak.script + "};</script>");
    }
};

class Recorder : public WebViewDelegate {
public:
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void didFailLoadWithError(WebView&, const WebLoadError& error) override
    {
        if (error.code == WebView::kPageStopped)
            ++stops;
    }

    int finished { 0 };
    int stops { 0 };
};

std::vector<std::string> stopLines()
{
    auto lines = SystemLog::shared().captured();
    std::erase_if(lines, [](const std::string& line) { return line.rfind("web page stopped:", 0) != 0; });
    return lines;
}

void waitUntil(double moment)
{
    RunLoop::main().runUntil([&] { return now() >= moment; }, moment - now() + 1);
}

// Seconds from asking for the plain page to its end, or -1.
double loadPlainPage(WebView& view, Recorder& heard)
{
    int before = heard.finished;
    double start = now();
    view.loadRequest(Stage::shared().url("plain"));
    bool done = RunLoop::main().runUntil([&] { return heard.finished > before && !view.isLoading(); }, kLoadBound);
    return done ? now() - start : -1;
}

// The processor time of each of the engine's web processes, in seconds.
std::map<pid_t, double> webCpu()
{
    std::map<pid_t, double> seconds;
    for (pid_t pid : processtree::webProcesses(getpid()))
        seconds[pid] = processtree::cpuSeconds(pid);
    return seconds;
}

// The resident memory of the engine's web processes, summed.
double webRssMb()
{
    double sum = 0;
    for (pid_t pid : processtree::webProcesses(getpid()))
        sum += processtree::of(pid).rssMb;
    return sum;
}

std::shared_ptr<WebView> showView(const Rect& frame, const std::shared_ptr<Recorder>& heard)
{
    auto view = std::make_shared<WebView>(frame);
    view->setDelegate(heard);
    Stage::shared().window->addSubview(view);
    return view;
}

void BM_WebStoppedPage(benchmark::State& state)
{
    if (!hasDisplay()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    auto& stage = Stage::shared();
    for (auto _ : state) {
        auto heard = std::make_shared<Recorder>();
        auto web = showView(kStoppedFrame, heard);
        SystemLog::shared().startCapture();
        double start = now();
        web->loadRequest(stage.url("stopped"));
        bool stopped = RunLoop::main().runUntil([&] { return heard->stops > 0 || !stopLines().empty(); }, kStopBound);
        double stop = now();
        state.SetIterationTime(stop - start);
        state.counters["stop_s"] = stopped ? stop - start : -1;
        state.counters["stopped"] = stopped;
        state.counters["first_beacon_s"] = stage.firstBeaconAfter(start);
        state.counters["beacons_before_stop"] = stage.beaconsBetween(start, stop);

        waitUntil(stop + kQuietFrom);
        auto cpuFrom = webCpu();
        state.counters["web_rss_mb_start"] = webRssMb();
        double from = now();
        waitUntil(stop + kQuietTo);
        auto cpuTo = webCpu();
        state.counters["web_rss_mb_end"] = webRssMb();
        double cpu = 0;
        for (auto& [pid, seconds] : cpuTo)
            cpu += seconds - (cpuFrom.contains(pid) ? cpuFrom[pid] : 0);
        state.counters["web_cpu_pct"] = 100 * cpu / (now() - from);
        state.counters["beacons_after_1s"] = stage.beaconsBetween(stop + kQuietFrom, stop + kQuietTo);

        bool answers = RunLoop::main().runUntil([&] { return web->stringByEvaluatingJavaScriptFromString("6*7") == "42"; },
            std::max(0.0, stop + kScriptsBound - now()));
        state.counters["scripts_answer"] = answers;
        auto nextHeard = std::make_shared<Recorder>();
        auto next = showView(kNextFrame, nextHeard);
        state.counters["next_page_s"] = loadPlainPage(*next, *nextHeard);
        state.counters["next_page_same_view_s"] = loadPlainPage(*web, *heard);
        state.counters["stop_lines"] = static_cast<double>(stopLines().size());
        state.counters["stop_failures"] = heard->stops;
        SystemLog::shared().stopCapture();
        next->removeFromSuperview();
        web->removeFromSuperview();
    }
}
BENCHMARK(BM_WebStoppedPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WebHonestPagesStayShown(benchmark::State& state)
{
    if (!hasDisplay()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    auto& stage = Stage::shared();
    const char* soakSetting = std::getenv("PB_SOAK_SECONDS");
    double soakSeconds = soakSetting ? std::atof(soakSetting) : kDefaultSoakSeconds;
    for (auto _ : state) {
        SystemLog::shared().startCapture();
        std::vector<std::pair<std::shared_ptr<WebView>, std::shared_ptr<Recorder>>> views;
        for (auto& soak : stage.soakCases) {
            auto heard = std::make_shared<Recorder>();
            auto view = showView({ 0, kSoakViewHeight * static_cast<double>(views.size()), 375, kSoakViewHeight }, heard);
            view->loadRequest(stage.url(soak.name));
            views.emplace_back(view, heard);
        }
        bool loaded = RunLoop::main().runUntil([&] {
            return std::all_of(views.begin(), views.end(), [](auto& view) { return view.second->finished > 0; });
        }, kLoadBound);
        state.counters["all_loaded"] = loaded;
        state.counters["web_rss_mb_start"] = webRssMb();
        RunLoop::main().runUntil([] { return false; }, soakSeconds);

        auto lines = stopLines();
        int stoppedPages = 0;
        for (size_t i = 0; i < views.size(); ++i) {
            auto& [view, heard] = views[i];
            const auto& name = stage.soakCases[i].name;
            // A stop line names the address the page sent itself to last, which carries the case's name.
            bool stopped = heard->stops > 0 || std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find("c=" + name + "&") != std::string::npos;
            });
            stoppedPages += stopped;
            bool shown = view->stringByEvaluatingJavaScriptFromString("document.getElementById('mark') ? 1 : 0") == "1";
            state.counters[name + "_shown"] = !stopped && shown;
            std::lock_guard lock(stage.mutex);
            state.counters[name + "_requests"] = stage.frameRequests[name];
        }
        state.counters["stopped_pages"] = stoppedPages;
        state.counters["stop_lines"] = static_cast<double>(lines.size());
        state.counters["web_rss_mb_end"] = webRssMb();
        SystemLog::shared().stopCapture();
        for (auto& view : views)
            view.first->removeFromSuperview();
    }
}
BENCHMARK(BM_WebHonestPagesStayShown)->Iterations(1)->Unit(benchmark::kSecond);

}
