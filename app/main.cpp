// Pockabell: runs the platform's application loop with the application delegate.
//
//   pockabell [--device 320x568|375x667|414x736] [--headless]
//   pockabell [--device ...] [--headless] --tour FILE --shots DIR
//   pockabell --help
//
// With a display the app opens its window and runs until the window is closed. Without one (or with
// --headless) it reports what a display would show: it logs every first screen the start-up reaches, and
// once the start-up has settled (a screen other than the launch cover stands and the delegate waits for no
// reply, or an alert asks the user something) it logs a text dump of the screen and ends; without settling
// it ends after kStartupBound seconds. A tour (platform/ui/tour.h) runs without a window and writes its
// pictures into DIR; web pages are fetched and drawn by the web engine in the window and in a tour on a
// display (an X or Wayland display, such as Xvfb's); headless (--headless, with or without --tour, or no
// display) the engine is never used and they show only their address.
//
// First of all the process's file-mode mask becomes 077, so that whatever the app and every process it
// starts (the web engine's) make in the home is the owner's alone; the mask the user started the app with is
// kept for what the user asks for outside the home (F12 pictures, a tour's pictures) and for the programs
// started for the user (the URL opener). Then, before any thread starts, the secret settings leave the
// environment for the settings (platform/foundation/settings.h); later the home folder is made, or made
// owner-only again (files::prepareHome).

#include "frame/AppDelegate.h"
#include "core/BackArrow.h"
#include "platform/foundation/crypto.h"
#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/application.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/screen.h"
#include "platform/ui/sdl_window.h"
#include "platform/ui/tour.h"
#include "platform/ui/view_inspector.h"
#include "platform/ui/web_view.h"

#include <sys/stat.h>

#if PB_MIMALLOC
#include <mimalloc.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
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

// The --help text, the usage lines first; scripts/run.sh --help prints the same file without a build.
constexpr std::string_view kHelp =
#include "app/help.inc"
    ;
// The usage lines: the help text up to its first empty line.
constexpr std::string_view kUsage = kHelp.substr(0, kHelp.find("\n\n") + 1);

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

// Once the launch cover is gone, freed pages go back to the system at once rather than after the
// allocator's delay: pages and decoded pictures are let go in bursts (a page closed, a picture replaced) and
// memory kept for the delay adds to the app's peak. During launch the delay stays: there it saves more time
// than memory.
void returnFreedMemoryPromptly()
{
#if PB_MIMALLOC
    static const bool done = (mi_option_set(mi_option_decommit_delay, 0), true);
    (void)done;
#endif
}

// Logs the first screen whenever it changes: right after launch, then at the end of the loop turn that
// changed it.
// It also tells the allocator, once the launch cover is gone, to return freed memory promptly.
class FirstScreenLog {
public:
    explicit FirstScreenLog(std::shared_ptr<AppDelegate> delegate) : m_delegate(std::move(delegate)) { }

    void update()
    {
        if (!m_delegate->cover())
            returnFreedMemoryPromptly();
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

// The web engine where there is a display to run it on and no --headless; else the log says once that pages
// are not drawn, and why.
void chooseWebPages(bool display, bool headless = false)
{
    bool engine = display && !headless;
    platform::WebView::useEngine(engine);
    if (!engine)
        platform::SystemLog::shared().write(std::string(headless ? "--headless" : "no display")
            + ": web pages show their address only, they are not fetched or drawn");
}

bool hasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// `asked`: --headless was given (else no window could be opened).
int runHeadless(const std::shared_ptr<AppDelegate>& delegate, bool asked)
{
    chooseWebPages(false, asked);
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
    chooseWebPages(hasDisplay(), options.headless);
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
    platform::files::recordUserUmask(umask(077));
    // It changes the environment, so before anything can start a thread.
    platform::Settings::takeSecretsFromEnvironment();
    std::string problem;
    auto options = readOptions(argc, argv, problem);
    if (!options)
        return usage(problem);
    if (options->help) {
        std::cout << kHelp;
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
        return runHeadless(delegate, true);

    platform::SdlWindow window;
    std::string error;
    if (!window.open(kWindowTitle, error)) {
        platform::SystemLog::shared().write("cannot open a window (" + error + "); running headless");
        return runHeadless(delegate, false);
    }
    window.onEscape = [] { goBackFromTopPage(); };
    chooseWebPages(true);
    FirstScreenLog screens(delegate);
    launch(delegate);
    screens.follow();
    window.run();
    return 0;
}
