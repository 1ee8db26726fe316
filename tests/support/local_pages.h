#pragma once

// Small web pages served from inside a test on 127.0.0.1 (a free port), for tests that drive the real web
// engine, and the switch those tests share: they run only where scripts/web_test.sh starts them (a
// virtual display and PB_WEB_TEST set), since the engine's toolkit keeps allocations to the end of the
// process that the leak checker of the test build would count.

#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/web_view.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

inline bool webEngineTestsWanted()
{
    return std::getenv("PB_WEB_TEST") && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
}

// One home folder for the engine of the whole test program (the engine keeps the folder it started
// with); its path.
inline const std::string& useEngineHome()
{
    static auto* home = new platform::TemporaryHome;
    return home->path();
}

// Starts the engine with the home folder above (the first web view of the engine starts it), leaving the
// engine in use.
inline void startEngine()
{
    useEngineHome();
    platform::WebView::useEngine(true);
    platform::WebView probe;
}

class LocalPages {
public:
    // path -> HTML of the page. A path in `stalled` answers (404) only once released or when the pages are
    // gone (a picture that never arrives). A path in `redirects` answers 302 with its address as the
    // Location.
    explicit LocalPages(std::map<std::string, std::string> pages, std::vector<std::string> stalled = {},
        std::map<std::string, std::string> redirects = {})
        : m_pages(std::move(pages))
        , m_redirects(std::move(redirects))
    {
        for (auto& [path, html] : m_pages) {
            m_server.Get(path, [&html = html](const httplib::Request&, httplib::Response& response) {
                response.set_content(html, "text/html; charset=utf-8");
            });
        }
        for (auto& [path, location] : m_redirects) {
            m_server.Get(path, [&location = location](const httplib::Request&, httplib::Response& response) {
                response.status = 302;
                response.set_header("Location", location);
            });
        }
        for (auto& path : stalled) {
            m_server.Get(path, [this](const httplib::Request&, httplib::Response& response) {
                std::unique_lock lock(m_mutex);
                m_closing.wait(lock, [this] { return m_released; });
                response.status = 404;
            });
        }
        // Every request is noted with its path and time, answered or not.
        m_server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            m_requests.emplace_back(request.path, std::chrono::steady_clock::now());
        });
        // A connection the engine keeps open holds the server's stop for this long.
        m_server.set_keep_alive_timeout(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // Bound means listening: a connection before the thread accepts waits in the queue.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LocalPages()
    {
        releaseStalled();
        m_server.stop();
        m_thread.join();
    }

    // The stalled paths answer from now on.
    void releaseStalled()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_closing.notify_all();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // Requests for `path` (without the query) that came at `since` or later.
    std::size_t requestsFor(const std::string& path, std::chrono::steady_clock::time_point since = {})
    {
        std::lock_guard lock(m_mutex);
        return static_cast<std::size_t>(std::count_if(m_requests.begin(), m_requests.end(),
            [&](const auto& request) { return request.first == path && request.second >= since; }));
    }

private:
    std::map<std::string, std::string> m_pages;
    std::map<std::string, std::string> m_redirects;
    httplib::Server m_server;
    int m_port { 0 };
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_closing;
    bool m_released { false };
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> m_requests;
};

// A page of one block `height` CSS pixels high in `color`, with `extra` HTML above the block.
inline std::string blockPage(int height, const std::string& color = "#3366cc", const std::string& extra = {})
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html,body{margin:0;padding:0}</style></head>"
           "<body>" + extra + "<div style=\"height:" + std::to_string(height) + "px;background:" + color
        + "\"></div></body></html>";
}

// Turns the main loop until `condition` holds, for at most `seconds` of real time. (The bound is generous:
// on a machine busy with other work a web process takes tens of seconds to start, and a wait ends as soon
// as its condition holds.)
inline bool waitFor(const std::function<bool()>& condition, double seconds = 60)
{
    return platform::RunLoop::main().runUntil(condition, seconds);
}

}
