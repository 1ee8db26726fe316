// Cold start: the app program started afresh against the loopback server with the sample replies, timed
// until it logs its first screen. Each repetition is one start; the median of the repetitions is the
// figure. "settled_ms" is the time until the start-up has settled and the program ended.
//
// BM_StartSideBySide runs, round by round, the link-only floor (an empty program that loads the same
// libraries, bench/floor), a fresh start (a new home folder, so nothing is stored yet: the guide) and a start
// with a stored login (the sample home: the launch cover, then the main screen), and gives their medians
// and the ratios to the floor. With PB_BENCH_BASE_APP naming another build of the app, its two starts run
// in the same rounds too (base_*), for a before-and-after in one run.

#include "tools/loopback_server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

struct StartTimes {
    double firstScreenMs { -1 };
    double settledMs { -1 };
    bool ok { false };
};

// Starts the program with a new home folder (a copy of `seedHome` when given) and the loopback server's
// address, and times its first "first screen: " line and its end.
StartTimes startProgram(const std::string& program, const std::string& seedHome = {})
{
    using Clock = std::chrono::steady_clock;
    StartTimes times;
    char homeTemplate[] = "/tmp/pockabell-bench-home.XXXXXX";
    std::string home = mkdtemp(homeTemplate);
    if (!seedHome.empty())
        std::filesystem::copy(seedHome, home, std::filesystem::copy_options::recursive);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!entry.starts_with("PB_"))
            env.push_back(entry);
    }
    auto& server = sampleServer();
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
        std::filesystem::remove_all(home);
        return times;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string path = program;
    char* argv[] = { path.data(), nullptr };

    auto start = Clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::filesystem::remove_all(home);
        return times;
    }

    std::string output;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
        if (times.firstScreenMs < 0 && output.find("first screen: ") != std::string::npos)
            times.firstScreenMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    times.settledMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::filesystem::remove_all(home);
    times.ok = times.firstScreenMs >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return times;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_ColdStartToFirstScreen(benchmark::State& state)
{
    double settledTotal = 0;
    for (auto _ : state) {
        auto times = startProgram(PB_APP_PROGRAM);
        if (!times.ok) {
            state.SkipWithError("the program did not reach a settled first screen");
            break;
        }
        settledTotal += times.settledMs;
        state.SetIterationTime(times.firstScreenMs / 1000);
    }
    state.counters["settled_ms"] = benchmark::Counter(settledTotal / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ColdStartToFirstScreen)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_StartSideBySide(benchmark::State& state)
{
    const std::string storedHome = std::string(PB_SOURCE_DIR) + "/tools/sample-home";
    const char* base = std::getenv("PB_BENCH_BASE_APP");
    struct Series {
        const char* name;
        std::string program;
        std::string home;
        std::vector<double> firstScreen;
        std::vector<double> settled;
    };
    std::vector<Series> series { { "floor", PB_LINK_FLOOR_PROGRAM, {}, {}, {} }, { "fresh", PB_APP_PROGRAM, {}, {}, {} },
        { "stored", PB_APP_PROGRAM, storedHome, {}, {} } };
    if (base && *base) {
        series.push_back({ "base_fresh", base, {}, {}, {} });
        series.push_back({ "base_stored", base, storedHome, {}, {} });
    }
    for (auto _ : state) {
        for (int round = 0; round < state.range(0); ++round) {
            for (auto& one : series) {
                auto times = startProgram(one.program, one.home);
                if (!times.ok) {
                    state.SkipWithError((std::string(one.name) + ": no settled first screen").c_str());
                    return;
                }
                one.firstScreen.push_back(times.firstScreenMs);
                one.settled.push_back(times.settledMs);
            }
        }
    }
    double floor = median(series[0].firstScreen);
    for (auto& one : series) {
        std::string name = one.name;
        state.counters[name + "_ms"] = median(one.firstScreen);
        if (name != "floor") {
            state.counters[name + "_settled_ms"] = median(one.settled);
            state.counters[name + "_x_floor"] = median(one.firstScreen) / floor;
        }
    }
}
BENCHMARK(BM_StartSideBySide)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

}
