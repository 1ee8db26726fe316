// Pockabell: runs the platform's application loop with the application delegate.
//
// There is no display here, so the program reports what a display would show: it logs every first screen
// the start-up reaches, and once the start-up has settled (a screen other than the launch cover stands and
// the delegate waits for no reply, or an alert asks the user something) it logs a text dump of the screen
// and ends. Without settling it ends after kStartupBound seconds.

#include "core/AppDelegate.h"
#include "platform/ui/application.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"
#include "platform/testing/test_driver.h"

#include <memory>
#include <string>

namespace {

constexpr double kStartupBound = 60;
constexpr double kCheckInterval = 0.1;

// The first screen as a name: the bottom page of a navigation stack, else the page's own class.
std::string firstScreenName(const platform::TestDriver& driver)
{
    auto names = driver.navigationClassNames();
    if (!names.empty())
        return names.front();
    auto root = driver.rootPage();
    return root ? root->className() : std::string("(none)");
}

}

int main()
{
    auto delegate = std::make_shared<AppDelegate>();
    auto& loop = platform::RunLoop::main();
    auto& log = platform::SystemLog::shared();
    platform::TestDriver driver;

    std::string lastScreen;
    bool settled = false;
    double deadline = loop.now() + kStartupBound;
    auto watch = loop.scheduleTimer({}, kCheckInterval, true, [&](platform::Timer& timer) {
        auto screen = firstScreenName(driver);
        if (screen != lastScreen) {
            log.write("first screen: " + (delegate->cover() ? screen + " (launch cover)" : screen));
            lastScreen = screen;
        }
        bool waiting = delegate->runningRequest() || delegate->cover();
        settled = !driver.alerts().empty() || (!waiting && driver.rootPage());
        if (settled || loop.now() >= deadline) {
            log.write(settled ? "start-up settled; the screen:" : "start-up did not settle in time; the screen:");
            log.write(driver.dump());
            timer.invalidate();
            loop.quit();
        }
    });

    int result = platform::Application::shared().run(delegate);
    return settled ? result : 1;
}
