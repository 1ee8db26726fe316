// Cold start: the app program started afresh (a new home folder, so nothing is stored yet) against the
// loopback server with the sample replies, timed until it logs its first screen. Each repetition is one
// start; the median of the repetitions is the figure. "settled_ms" is the time until the start-up has
// settled and the program ended.

#include "tools/loopback_server.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

tools::LoopbackServer& sampleServer()
{
    static tools::LoopbackServer* server = [] {
        auto* s = new tools::LoopbackServer;
        s->setReplyProvider(tools::replyFilesProvider(std::filesystem::path(PB_SOURCE_DIR) / "tools" / "sample-replies"));
        s->start();
        return s;
    }();
    return *server;
}

void BM_ColdStartToFirstScreen(benchmark::State& state)
{
    auto& server = sampleServer();
    using Clock = std::chrono::steady_clock;
    double settledTotal = 0;
    for (auto _ : state) {
        char homeTemplate[] = "/tmp/pockabell-bench-home.XXXXXX";
        std::string home = mkdtemp(homeTemplate);

        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (!entry.starts_with("PB_"))
                env.push_back(entry);
        }
        env.push_back("PB_API_BASE_URL=" + server.baseUrl());
        env.push_back("PB_WEB_BASE_URL=" + server.baseUrl());
        env.push_back("PB_ACTIVITY_BASE_URL=" + server.baseUrl());
        env.push_back("PB_HOME=" + home);
        std::vector<char*> envp;
        for (auto& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char program[] = PB_APP_PROGRAM;
        char* argv[] = { program, nullptr };

        auto start = Clock::now();
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            state.SkipWithError("the program did not start");
            break;
        }

        std::string output;
        double firstScreen = -1;
        char buffer[4096];
        for (;;) {
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            output.append(buffer, static_cast<std::size_t>(n));
            if (firstScreen < 0 && output.find("first screen: ") != std::string::npos)
                firstScreen = std::chrono::duration<double>(Clock::now() - start).count();
        }
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        settledTotal += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::filesystem::remove_all(home);
        if (firstScreen < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not reach a settled first screen");
            break;
        }
        state.SetIterationTime(firstScreen);
    }
    state.counters["settled_ms"] = benchmark::Counter(settledTotal / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ColdStartToFirstScreen)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}
