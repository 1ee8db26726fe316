// Pockabell: runs the platform's application loop with the application delegate.
//
//   pockabell [--device 320x568|375x667|414x736] [--headless]
//   pockabell [--device ...] --tour FILE --shots DIR
//
// With a display the app opens its window and runs until the window is closed. Without one (or with
// --headless) it reports what a display would show: it logs every first screen the start-up reaches, and
// once the start-up has settled (a screen other than the launch cover stands and the delegate waits for no
// reply, or an alert asks the user something) it logs a text dump of the screen and ends; without settling
// it ends after kStartupBound seconds. A tour (platform/ui/tour.h) runs without a window and writes its
// pictures into DIR. Web pages are fetched and drawn by the web engine in the window and in a tour on a
// display (an X or Wayland display, such as Xvfb's); headless they show only their address.

#include "core/AppDelegate.h"
#include "core/BackArrow.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/application.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/screen.h"
#include "platform/ui/sdl_window.h"
#include "platform/ui/tour.h"
#include "platform/ui/view_inspector.h"
#include "platform/ui/web_view.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr double kStartupBound = 60;
constexpr const char* kWindowTitle = "Pockabell";
// The phones the app can imitate; the first is the default.
constexpr platform::Size kDevices[] = { { 375, 667 }, { 320, 568 }, { 414, 736 } };

struct Options {
    platform::Size device = kDevices[0];
    bool headless { false };
    std::string tour;
    std::string shots;
};

int usage(const std::string& problem)
{
    std::cerr << "pockabell: " << problem << "\n"
              << "usage: pockabell [--device 320x568|375x667|414x736] [--headless]\n"
              << "       pockabell [--device ...] --tour FILE --shots DIR\n";
    return 2;
}

std::optional<platform::Size> deviceNamed(const std::string& text)
{
    for (auto size : kDevices) {
        if (text == std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height)))
            return size;
    }
    return std::nullopt;
}

std::optional<Options> readOptions(int argc, char** argv, std::string& problem)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--device" && hasValue) {
            auto device = deviceNamed(argv[++i]);
            if (!device) {
                problem = std::string("unknown device ") + argv[i];
                return std::nullopt;
            }
            options.device = *device;
        } else if (argument == "--tour" && hasValue) {
            options.tour = argv[++i];
        } else if (argument == "--shots" && hasValue) {
            options.shots = argv[++i];
        } else {
            problem = "unknown option " + argument;
            return std::nullopt;
        }
    }
    if (!options.tour.empty() && options.shots.empty()) {
        problem = "--tour needs --shots DIR";
        return std::nullopt;
    }
    return options;
}

// Launches the app with the display pass in place.
void launch(const std::shared_ptr<AppDelegate>& delegate)
{
    platform::DisplayPass::install();
    platform::Application::shared().launch(delegate);
    platform::DisplayPass::run();
}

// Logs the first screen whenever it changes: right after launch, then at the end of the loop turn that
// changed it.
class FirstScreenLog {
public:
    explicit FirstScreenLog(std::shared_ptr<AppDelegate> delegate) : m_delegate(std::move(delegate)) { }

    void update()
    {
        auto screen = platform::ViewInspector::firstScreenName();
        if (screen == m_last)
            return;
        m_last = screen;
        platform::SystemLog::shared().write(
            "first screen: " + (m_delegate->cover() ? screen + " (launch cover)" : screen));
    }

    void follow()
    {
        update();
        platform::RunLoop::main().addTurnObserver([this] { update(); });
    }

private:
    std::shared_ptr<AppDelegate> m_delegate;
    std::string m_last;
};

// The web engine where there is a display to run it on; else the log says once that pages are not drawn.
void chooseWebPages(bool display)
{
    platform::WebView::useEngine(display);
    if (!display)
        platform::SystemLog::shared().write("no display: web pages show their address only, they are not fetched or drawn");
}

bool hasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

int runHeadless(const std::shared_ptr<AppDelegate>& delegate)
{
    chooseWebPages(false);
    auto& loop = platform::RunLoop::main();
    auto& log = platform::SystemLog::shared();
    FirstScreenLog screens(delegate);
    launch(delegate);
    screens.follow();

    bool settled = false;
    auto check = [&] {
        bool waiting = delegate->runningRequest() || delegate->cover();
        settled = !platform::AlertView::openAlerts().empty() || (!waiting && platform::ViewInspector::rootPage());
        if (settled)
            loop.quit();
    };
    check();
    if (!settled) {
        auto observer = loop.addTurnObserver(check);
        auto bound = loop.armRealtime(kStartupBound, [&] { loop.quit(); });
        loop.run();
        loop.removeTurnObserver(observer);
        loop.cancelRealtime(bound);
    }
    log.write(settled ? "start-up settled; the screen:" : "start-up did not settle in time; the screen:");
    log.write(platform::ViewInspector::dump());
    return settled ? 0 : 1;
}

int runTour(const std::shared_ptr<AppDelegate>& delegate, const Options& options)
{
    std::ifstream file(options.tour);
    if (!file) {
        std::cerr << "pockabell: cannot read the tour " << options.tour << "\n";
        return 2;
    }
    std::stringstream script;
    script << file.rdbuf();
    std::string error;
    auto tour = platform::Tour::parse(script.str(), error);
    if (!tour) {
        std::cerr << "pockabell: tour " << options.tour << " " << error << "\n";
        return 2;
    }
    chooseWebPages(hasDisplay());
    FirstScreenLog screens(delegate);
    launch(delegate);
    screens.follow();
    if (!tour->run(options.shots, error)) {
        std::cerr << "pockabell: tour " << options.tour << " failed at " << error << "\n";
        return 1;
    }
    platform::SystemLog::shared().write("tour " + options.tour + " done; pictures in " + options.shots);
    return 0;
}

}

int main(int argc, char** argv)
{
    std::string problem;
    auto options = readOptions(argc, argv, problem);
    if (!options)
        return usage(problem);
    platform::Screen::main().setSize(options->device);
    auto delegate = std::make_shared<AppDelegate>();

    if (!options->tour.empty())
        return runTour(delegate, *options);
    if (options->headless)
        return runHeadless(delegate);

    platform::SdlWindow window;
    std::string error;
    if (!window.open(kWindowTitle, error)) {
        platform::SystemLog::shared().write("cannot open a window (" + error + "); running headless");
        return runHeadless(delegate);
    }
    window.onEscape = [] { tapBackArrowOfTopPage(); };
    chooseWebPages(true);
    FirstScreenLog screens(delegate);
    launch(delegate);
    screens.follow();
    window.run();
    return 0;
}
