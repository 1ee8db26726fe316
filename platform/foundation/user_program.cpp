#include "platform/foundation/user_program.h"

#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace platform {

namespace {

// The longest the loop goes without looking at a program the system gave no process descriptor for.
constexpr double kLookWithoutDescriptor = 1;

// What ended a program, for its caller; empty for a success.
std::string failureOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? std::string() : "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended abnormally";
}

// The programs started and not yet reaped, watched by one poll source on the main loop for the life of the
// process (poll sources stay across RunLoop::resetForTests(), so a test's program is still reaped after its
// test).
class Reaper {
public:
    static Reaper& shared()
    {
        static Reaper* reaper = new Reaper;
        return *reaper;
    }

    void watch(pid_t pid, std::function<void(const std::string&)> ended)
    {
        // -1 when the system has no process descriptors (before Linux 5.3, or a sandbox that refuses them).
        // Called through syscall(): the C library's declaration is not the same in every version.
        int descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        m_running.push_back({ pid, descriptor, std::move(ended) });
        if (m_installed)
            return;
        m_installed = true;
        RunLoop::main().addPollSource({
            .prepare = [this](std::vector<pollfd>& fds, double& wait) { prepare(fds, wait); },
            .dispatch = [this](pollfd* fds, std::size_t count) { return dispatch(fds, count); },
        });
    }

private:
    struct Running {
        pid_t pid;
        int descriptor;
        std::function<void(const std::string&)> ended;
    };

    void prepare(std::vector<pollfd>& fds, double& wait) const
    {
        for (const auto& running : m_running) {
            if (running.descriptor >= 0)
                fds.push_back({ running.descriptor, POLLIN, 0 });
            else
                wait = std::min(wait, kLookWithoutDescriptor);
        }
    }

    bool dispatch(const pollfd* fds, std::size_t count)
    {
        bool someEnded = std::any_of(fds, fds + count, [](const pollfd& fd) { return fd.revents != 0; });
        bool undescribed = std::any_of(
            m_running.begin(), m_running.end(), [](const Running& running) { return running.descriptor < 0; });
        if (!someEnded && !undescribed)
            return false;
        // Every program is asked, not only the ones whose descriptor spoke: cheap for the few there are, and
        // right whatever order the descriptors came in. All are reaped before any caller hears of it.
        std::vector<std::pair<std::function<void(const std::string&)>, std::string>> ended;
        std::erase_if(m_running, [&](Running& running) {
            int status = 0;
            pid_t reaped;
            do {
                reaped = waitpid(running.pid, &status, WNOHANG);
            } while (reaped < 0 && errno == EINTR);
            if (reaped == 0)
                return false;
            auto why = reaped < 0 ? std::string("lost track of it (") + std::strerror(errno) + ")" : failureOf(status);
            if (running.descriptor >= 0)
                close(running.descriptor);
            ended.emplace_back(std::move(running.ended), std::move(why));
            return true;
        });
        for (auto& [tell, why] : ended) {
            if (tell)
                tell(why);
        }
        return !ended.empty();
    }

    std::vector<Running> m_running;
    bool m_installed { false };
};

// The descriptor moved above the standard three (which the child replaces), still closed on exec.
int aboveStandard(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

// Closes the descriptors from `from` to `upTo`; the loop stands in for close_range before Linux 5.9.
void closeRange(int from, unsigned upTo)
{
    if (from < 0 || static_cast<unsigned>(from) > upTo || close_range(static_cast<unsigned>(from), upTo, 0) == 0)
        return;
    struct rlimit limit {};
    unsigned last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0
        ? static_cast<unsigned>(std::min<rlim_t>(limit.rlim_cur - 1, upTo))
        : std::min(upTo, 65535u);
    for (unsigned fd = static_cast<unsigned>(from); fd <= last; ++fd)
        close(static_cast<int>(fd));
}

// The child's side, between fork and exec: only calls that are safe in a signal handler, since the app's other
// threads may have held any lock at the fork. Tells the parent through `report` why the program did not start.
[[noreturn]] void becomeProgram(const char* program, char* const* argv, char* const* envp, mode_t mask, int input,
    int report)
{
    umask(mask);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &byDefault, nullptr);   // SIGKILL, SIGSTOP and the C library's own refuse; fine
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    for (int standard : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
        dup2(input, standard);
    // The report stays open until the exec closes it.
    closeRange(STDERR_FILENO + 1, static_cast<unsigned>(report - 1));
    closeRange(report + 1, ~0U);
    execvpe(program, argv, envp);
    int error = errno;
    ssize_t written = write(report, &error, sizeof error);
    (void)written;
    _exit(127);
}

}

std::string startUserProgram(const std::string& program, const std::vector<std::string>& arguments,
    std::function<void(const std::string& failure)> ended)
{
    // Everything the child needs is made before the fork.
    std::vector<std::string> texts { program };
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // The app's settings stay with the app.
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "PB_", 3) != 0)
            envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    mode_t mask = files::userUmask();

    int input = aboveStandard(open("/dev/null", O_RDWR | O_CLOEXEC));
    if (input < 0)
        return std::string("cannot open /dev/null (") + std::strerror(errno) + ")";
    int report[2] = { -1, -1 };
    if (pipe2(report, O_CLOEXEC) == 0) {
        report[0] = aboveStandard(report[0]);
        report[1] = aboveStandard(report[1]);
    }
    if (report[0] < 0 || report[1] < 0) {
        int error = errno;
        for (int fd : { input, report[0], report[1] }) {
            if (fd >= 0)
                close(fd);
        }
        return std::strerror(error);
    }

    // No signal handler of the app's may run in the child before the child has put them back to default.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pid_t pid = fork();
    int forkError = errno;
    if (pid == 0)
        becomeProgram(program.c_str(), argv.data(), envp.data(), mask, input, report[1]);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(input);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return std::strerror(forkError);
    }

    // Nothing to read once the exec has closed the report: the program runs.
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
        return std::strerror(error);
    }
    Reaper::shared().watch(pid, std::move(ended));
    return {};
}

}
