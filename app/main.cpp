// Pockabell: runs the platform's application loop with the application delegate.
//
//   pockabell [--device 320x568|375x667|414x736] [--headless]
//   pockabell [--device ...] --tour FILE --shots DIR
//   pockabell --help
//
// With a display the app opens its window and runs until the window is closed. Without one (or with
// --headless) it reports what a display would show: it logs every first screen the start-up reaches, and
// once the start-up has settled (a screen other than the launch cover stands and the delegate waits for no
// reply, or an alert asks the user something) it logs a text dump of the screen and ends; without settling
// it ends after kStartupBound seconds. A tour (platform/ui/tour.h) runs without a window and writes its
// pictures into DIR; web pages are fetched and drawn by the web engine in the window and in a tour on a
// display (an X or Wayland display, such as Xvfb's); headless they show only their address. Before anything else the home folder is made, or made
// owner-only again (files::prepareHome).

#include "frame/AppDelegate.h"
#include "core/BackArrow.h"
#include "platform/foundation/crypto.h"
#include "platform/foundation/files.h"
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
#include <thread>

namespace {

constexpr double kStartupBound = 60;
constexpr const char* kWindowTitle = "Pockabell";
// The phones the app can imitate; the first is the default.
constexpr platform::Size kDevices[] = { { 375, 667 }, { 320, 568 }, { 414, 736 } };

struct Options {
    platform::Size device = kDevices[0];
    bool headless { false };
    bool help { false };
    std::string tour;
    std::string shots;
};

constexpr const char* kUsage = "usage: pockabell [--device 320x568|375x667|414x736] [--headless]\n"
                               "       pockabell [--device ...] --tour FILE --shots DIR\n"
                               "       pockabell --help\n";

constexpr const char* kHelp
    = "Pockabell, the shop owner's app, in a window the size of a phone.\n"
      "\n"
      "Options:\n"
      "  --device WxH    the phone to imitate: 375x667 (default), 320x568 or 414x736\n"
      "  --headless      no window: log each first screen the start-up reaches, then a text dump of the\n"
      "                  settled screen, and end (also what happens when no display can be opened)\n"
      "  --tour FILE     walk through the app headless with the steps of FILE (tools/tours/*.tour)\n"
      "  --shots DIR     where a tour writes its pictures (needed with --tour)\n"
      "  --help, -h      this text\n"
      "\n"
      "In the window: the mouse is a finger (drag or wheel to scroll), typing goes to the field being edited,\n"
      "Escape taps the page's back arrow, F12 saves a screenshot in the pictures folder.\n"
      "\n"
      "Settings (config/settings.json; each key can be set by an environment variable PB_<KEY>):\n"
      "  PB_SETTINGS           another settings file\n"
      "  PB_HOME               the app's home folder (login, defaults, caches); default\n"
      "                        $XDG_DATA_HOME/pockabell, else ~/.local/share/pockabell\n"
      "  PB_API_BASE_URL       the application server (scheme://host[:port])\n"
      "  PB_WEB_BASE_URL       the web pages' server\n"
      "  PB_KEYRING            \"off\" keeps secrets in an owner-only file in the home instead of the\n"
      "                        desktop keyring\n"
      "  PB_PHOTO_ALBUM_FOLDER the photo album's folder; default the pictures folder when it has\n"
      "                        pictures, else the sample photos\n"
      "  PB_CAMERA_AVAILABLE   \"0\": the phone has no camera\n"
      "  PB_REQUEST_TIMEOUT    seconds a request may wait for an answer\n"
      "  PB_STAND_IN_*         what the payment and share stand-ins answer (empty: they wait)\n"
      "\n"
      "Exit status: 0 when done, 1 when a headless start-up did not settle or a tour failed, 2 for a usage\n"
      "error.\n";

int usage(const std::string& problem)
{
    std::cerr << "pockabell: " << problem << "\n" << kUsage << "Try pockabell --help.\n";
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
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        } else if (argument == "--headless") {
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
        } else if (argument == "--device" || argument == "--tour" || argument == "--shots") {
            problem = argument + " needs a value";
            return std::nullopt;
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

// Starts libcrypto on a thread of its own while the first screen is built: the start-up's first request
// signs its fields, and libcrypto's own start takes milliseconds. Joined when main returns, so the process
// never ends in the middle of it.
class CryptoWarmUp {
public:
    CryptoWarmUp() : m_thread([] { platform::warmUpCrypto(); }) { }
    ~CryptoWarmUp() { m_thread.join(); }
    CryptoWarmUp(const CryptoWarmUp&) = delete;
    CryptoWarmUp& operator=(const CryptoWarmUp&) = delete;

private:
    std::thread m_thread;
};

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
    if (options->help) {
        std::cout << kUsage << "\n" << kHelp;
        return 0;
    }
    CryptoWarmUp crypto;
    if (!platform::files::prepareHome())
        platform::SystemLog::shared().write("cannot make the home folder " + platform::files::home());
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
    window.onEscape = [] { goBackFromTopPage(); };
    chooseWebPages(true);
    FirstScreenLog screens(delegate);
    launch(delegate);
    screens.follow();
    window.run();
    return 0;
}
