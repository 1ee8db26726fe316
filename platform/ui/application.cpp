/*
 * Implements the application object: launching and running the app, answering and recording
 * outside addresses, and passing http(s) ones to the desktop opener. Address handling starts in
 * splitURL, which lowers the scheme. canOpenURL then checks the scheme-specific rule, and openURL
 * records the address in m_openedURLs before handing web addresses to handToURLOpener. The other
 * members mostly forward to the status bar, network indicator and window singletons, or record
 * calls for tests.
 */
#include "platform/ui/application.h"

#include "platform/foundation/network_activity.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_program.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The scheme before "://" (lower case) and what follows; no scheme when there is none.
bool splitURL(const std::string& url, std::string& scheme, std::string& rest)
{
    auto colon = url.find("://");
    // An address with no "://", or one starting with it, has no scheme.
    if (colon == std::string::npos || colon == 0)
        return false;
    scheme = lower(url.substr(0, colon));
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    rest = url.substr(colon + 3);
    return true;
}

// The desktop's URL opener: the setting "url_opener", xdg-open when the settings do not name one.
std::string urlOpener()
{
    auto& settings = Settings::current();
    return settings.has("url_opener") ? settings.text("url_opener") : std::string("xdg-open");
}

// Hands the address to the opener as its one argument, started as the user would have started it
// (platform/foundation/user_program.h); a program that cannot start, or that ends with a failure, is logged
// on the main loop.
void handToURLOpener(const std::string& url)
{
    auto program = urlOpener();
    // An empty reason means success and logs nothing. The same callback is given to the starter
    // for failures reported later, and it is also called with the starter's immediate result.
    auto logFailure = [program, url](const std::string& why) {
        if (!why.empty())
            SystemLog::shared().write("cannot open " + SystemLog::clipped(url) + " with the URL opener \"" + program + "\": " + why);
    };
    logFailure(startUserProgram(program, { url }, logFailure));
}

}

Application& Application::shared()
{
    static Application application;
    return application;
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions)
{
    m_delegate = std::move(delegate);
    if (!m_delegate)
        return false;
    // The local copy keeps the delegate alive through the call even if it replaces the
    // application's delegate.
    auto keep = m_delegate;
    return keep->didFinishLaunchingWithOptions(*this, launchOptions);
}

int Application::run(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions)
{
    DisplayPass::install();
    // The delegate's answer is ignored here; run always proceeds to the loop and returns 0.
    launch(std::move(delegate), launchOptions);
    DisplayPass::run();
    RunLoop::main().run();
    return 0;
}

std::shared_ptr<Window> Application::keyWindow() const
{
    return Window::keyWindow();
}

bool Application::canOpenURL(const std::string& url) const
{
    std::string scheme;
    std::string rest;
    if (!splitURL(url, scheme, rest))
        return false;
    if (scheme == "http" || scheme == "https") {
        auto end = rest.find_first_of("/?#");
        return !rest.substr(0, end).empty();
    }
    if (scheme == "tel" || scheme == "telprompt")
        return !rest.empty();
    // Declared schemes are stored lower case, matching the lowered scheme from splitURL.
    return std::find(m_schemes.begin(), m_schemes.end(), scheme) != m_schemes.end();
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    m_openedURLs.add(url);
    std::string scheme;
    std::string rest;
    // Already known to succeed, since canOpenURL passed.
    splitURL(url, scheme, rest);
    if (scheme == "http" || scheme == "https")
        handToURLOpener(url);
    return true;
}

void Application::setCanOpenScheme(const std::string& scheme, bool can)
{
    std::string s = lower(scheme);
    // Erasing first means a scheme declared twice is stored once.
    std::erase(m_schemes, s);
    if (can)
        m_schemes.push_back(s);
}

bool Application::isNetworkActivityIndicatorVisible() const
{
    return NetworkActivityIndicator::isVisible();
}

void Application::setNetworkActivityIndicatorVisible(bool visible)
{
    NetworkActivityIndicator::setVisible(visible);
}

void Application::exitProcess(int code)
{
    if (m_exitHook) {
        // Calling a copy keeps the running hook intact even if it replaces or clears m_exitHook.
        auto hook = m_exitHook;
        hook(code);
        return;
    }
    // Only reached when no hook is set.
    std::exit(code);
}

void Application::resetForTests()
{
    m_delegate = nullptr;
    m_openedURLs.clear();
    m_schemes.clear();
    m_badge = 0;
    m_remoteRegistrations = 0;
    m_notificationSettings.clear();
    m_exitHook = nullptr;
    NetworkActivityIndicator::setVisible(false);
}

void Application::registerUserNotificationSettings(unsigned types)
{
    m_notificationSettings.push_back(types);
    // The delegate is looked up when the task runs, so a delegate set after this call still hears
    // of it.
    RunLoop::main().post([] {
        auto& application = Application::shared();
        if (auto delegate = application.delegate())
            delegate->didRegisterUserNotificationSettings(application);
    });
}

}
