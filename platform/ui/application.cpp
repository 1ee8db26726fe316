#include "platform/ui/application.h"

#include "platform/foundation/network_activity.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/window.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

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

// What ended the opener, for the log; empty for a success.
std::string failureOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? std::string() : "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended abnormally";
}

// Starts the opener with the address as its one argument (posix_spawnp: no shell, the program looked up in
// PATH) and lets a waiter thread reap it; a failure reaches the log on the main loop. The opener may start a
// browser that outlives the app, so it runs in a session of its own and keeps none of the app's descriptors.
void handToURLOpener(const std::string& url)
{
    auto program = urlOpener();
    auto logFailure = [program, url](const std::string& why) {
        SystemLog::shared().write("cannot open " + url + " with the URL opener \"" + program + "\": " + why);
    };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    std::string argument0 = program;
    std::string argument1 = url;
    char* argv[] = { argument0.data(), argument1.data(), nullptr };
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        logFailure(std::strerror(spawned));
        return;
    }

    auto wait = [pid, logFailure] {
        int status = 0;
        pid_t ended;
        do {
            ended = waitpid(pid, &status, 0);
        } while (ended < 0 && errno == EINTR);
        auto why = ended < 0 ? std::string("lost track of it (") + std::strerror(errno) + ")" : failureOf(status);
        if (!why.empty())
            RunLoop::main().post([logFailure, why] { logFailure(why); });
    };
    try {
        std::thread(wait).detach();
    } catch (const std::system_error& error) {
        // The opener runs, but without a thread to wait with it stays a zombie until the app ends.
        SystemLog::shared().write("no thread waits for the URL opener \"" + program + "\" (" + error.what() + ")");
    }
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
    auto keep = m_delegate;
    return keep->didFinishLaunchingWithOptions(*this, launchOptions);
}

int Application::run(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions)
{
    DisplayPass::install();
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
    return std::find(m_schemes.begin(), m_schemes.end(), scheme) != m_schemes.end();
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    m_openedURLs.push_back(url);
    std::string scheme;
    std::string rest;
    splitURL(url, scheme, rest);
    if (scheme == "http" || scheme == "https")
        handToURLOpener(url);
    return true;
}

void Application::setCanOpenScheme(const std::string& scheme, bool can)
{
    std::string s = lower(scheme);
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
        auto hook = m_exitHook;
        hook(code);
        return;
    }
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
    RunLoop::main().post([] {
        auto& application = Application::shared();
        if (auto delegate = application.delegate())
            delegate->didRegisterUserNotificationSettings(application);
    });
}

}
