#include "ui_screen_fixture.h"

#include "platform/ui/application.h"
#include "platform/foundation/files.h"
#include "platform/foundation/network_activity.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"
#include "support/user_umask.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

class LaunchDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(Application& app, const Value& options) override
    {
        launched = options.isObject();
        app.setApplicationIconBadgeNumber(0);
        return true;
    }
    bool launched { false };
};

using ApplicationTest = ScreenTest;

// Real bound on waiting for the URL opener, a program of its own: a fault fails the test instead of hanging it.
constexpr double kOpenerBound = 30;

// http(s) addresses reach the desktop's URL opener; here that is tools/record-url.sh, which appends each
// address it is handed to a file of the test's own (and refuses anything but one argument).
class URLOpenerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Settings::overrideForTests("url_opener", std::string(PB_SOURCE_DIR) + "/tools/record-url.sh");
        SystemLog::shared().startCapture();
    }
    void TearDown() override
    {
        SystemLog::shared().stopCapture();
        ScreenTest::TearDown();
    }

    static std::vector<std::string> linesOf(const std::string& path)
    {
        std::vector<std::string> lines;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> recorded() const { return linesOf(record); }
    // An opener of the test's own: a bash script with this body (bash, as dash clears the blocked signals).
    std::string openerScript(const std::string& name, const std::string& body)
    {
        auto path = folder.file(name);
        EXPECT_TRUE(files::atomicWrite(path, "#!/bin/bash\n" + body, 0755));
        return path;
    }
    bool waitUntilRecorded(std::size_t count)
    {
        return RunLoop::main().runUntil([&] { return recorded().size() >= count; }, kOpenerBound);
    }
    static std::size_t logLinesWith(const std::string& text)
    {
        auto lines = SystemLog::shared().captured();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    test_support::TempHome folder;   // also keeps the settings' own opener away from the browser
    std::string record = folder.file("opened.txt");
    test_support::ScopedEnvironment recordTo { "POCKABELL_URL_RECORD", record };
};

// The process's threads, by id and name. Threads of earlier tests may still be ending, so a test compares
// which threads there are, not how many.
std::map<std::string, std::string> threadsByID()
{
    std::map<std::string, std::string> threads;
    for (auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        threads[task.path().filename().string()] = name;
    }
    return threads;
}

// The threads in `now` that were not in `before`, as "id name" texts.
std::vector<std::string> threadsAdded(const std::map<std::string, std::string>& before,
    const std::map<std::string, std::string>& now)
{
    std::vector<std::string> added;
    for (auto& [id, name] : now) {
        if (!before.contains(id))
            added.push_back(id + " " + name);
    }
    return added;
}

}

TEST_F(ApplicationTest, OpensAndRecordsOnlyAddressesItCanHandle)
{
    auto& app = Application::shared();
    struct Case {
        const char* url;
        bool opens;
    };
    for (auto [url, opens] : std::initializer_list<Case> {
             { "telprompt://4008009000", true },
             { "tel://10086", true },
             { "https://example.com/html/rua.html", true },
             { "HTTP://example.com", true },
             { "http://", false },
             { "https:///path", false },
             { "telprompt://", false },
             { "weixin://pay", false },
             { "example.com", false },
             { "", false },
         }) {
        EXPECT_EQ(app.canOpenURL(url), opens) << url;
        EXPECT_EQ(app.openURL(url), opens) << url;
    }
    EXPECT_THAT(app.openedURLs(), ElementsAre("telprompt://4008009000", "tel://10086",
                                      "https://example.com/html/rua.html", "HTTP://example.com"));

    app.setCanOpenScheme("weixin", true);
    EXPECT_TRUE(app.openURL("weixin://pay"));
}

TEST_F(ApplicationTest, TheRecordOfOpenedAddressesKeepsTheLatestWithinItsBounds)
{
    auto& app = Application::shared();
    // By count: the latest ones, oldest dropped first.
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < Application::kOpenedURLsKept + 50; ++i)
        numbers.push_back("tel://" + std::to_string(10000 + i));
    for (const auto& number : numbers)
        EXPECT_TRUE(app.openURL(number));
    EXPECT_THAT(app.openedURLs(), ElementsAreArray(numbers.end() - Application::kOpenedURLsKept, numbers.end()));

    // By bytes: long addresses push out everything older beyond the bound, the short ones first.
    std::string longNumber = "tel://" + std::string(Application::kOpenedURLsBytes * 3 / 10, '1');
    for (char last : { 'a', 'b', 'c', 'd' })
        EXPECT_TRUE(app.openURL(longNumber + last));
    EXPECT_THAT(app.openedURLs(), ElementsAre(longNumber + 'b', longNumber + 'c', longNumber + 'd'));

    // An address longer than the whole bound is still the latest one, kept alone until the next.
    std::string hugeNumber = "tel://" + std::string(Application::kOpenedURLsBytes * 2, '2');
    EXPECT_TRUE(app.openURL(hugeNumber));
    EXPECT_THAT(app.openedURLs(), ElementsAre(hugeNumber));
    EXPECT_TRUE(app.openURL("tel://10086"));
    EXPECT_THAT(app.openedURLs(), ElementsAre("tel://10086"));
}

TEST_F(ApplicationTest, LaunchBadgeIndicatorStatusBarAndExit)
{
    auto& app = Application::shared();
    app.setApplicationIconBadgeNumber(5);
    auto delegate = std::make_shared<LaunchDelegate>();
    EXPECT_TRUE(app.launch(delegate));
    EXPECT_TRUE(delegate->launched);
    EXPECT_EQ(app.delegate(), delegate);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app.keyWindow(), window);

    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(NetworkActivityIndicator::isVisible());

    app.setStatusBarHidden(true, true);
    EXPECT_TRUE(StatusBar::shared().isHidden());
    EXPECT_TRUE(StatusBar::shared().lastChangeAnimated());
    EXPECT_EQ(app.statusBarFrame(), Rect {});

    int exitCode = -1;
    app.setExitHook([&](int code) { exitCode = code; });
    app.exitProcess(0);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(URLOpenerTest, AnHttpAddressReachesTheOpenerAsItsOneArgumentWhateverItHolds)
{
    auto& app = Application::shared();
    auto planted = folder.file("planted");
    std::vector<std::string> addresses {
        "https://example.com/html/shop.html?id=5",
        "http://example.com/a b  c",
        "https://example.com/?q=\"quoted\"&r='single'",
        "https://example.com/;touch " + planted + ";",
        "https://example.com/$(touch " + planted + ")`touch " + planted + "`",
        "HTTPS://example.com/*?|&>" + planted + " \\ -x --help",
    };
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        EXPECT_TRUE(app.openURL(addresses[i])) << addresses[i];
        // One at a time, so the record keeps their order.
        ASSERT_TRUE(waitUntilRecorded(i + 1)) << addresses[i];
    }
    EXPECT_THAT(recorded(), ElementsAreArray(addresses));
    EXPECT_THAT(app.openedURLs(), ElementsAreArray(addresses));
    EXPECT_FALSE(files::exists(planted));
    EXPECT_EQ(logLinesWith("URL opener"), 0u);
}

TEST_F(URLOpenerTest, OtherSchemesAreRecordedButNeverStartTheOpener)
{
    auto& app = Application::shared();
    app.setCanOpenScheme("weixin", true);
    EXPECT_TRUE(app.openURL("tel://10086"));
    EXPECT_TRUE(app.openURL("telprompt://4008009000"));
    EXPECT_TRUE(app.openURL("weixin://pay"));
    EXPECT_FALSE(app.openURL("ftp://example.com/file"));
    EXPECT_TRUE(app.openURL("https://example.com/last"));

    // The opener runs for the last address alone: by the time it has recorded that, nothing else came.
    ASSERT_TRUE(waitUntilRecorded(1));
    EXPECT_THAT(recorded(), ElementsAre("https://example.com/last"));
    EXPECT_THAT(app.openedURLs(), ElementsAre("tel://10086", "telprompt://4008009000", "weixin://pay", "https://example.com/last"));
}

TEST_F(URLOpenerTest, AnOpenerThatCannotStartOrFailsIsLoggedAndTheAddressStillCountsAsOpened)
{
    auto& app = Application::shared();
    struct Case {
        std::string opener;
        std::string why;
    };
    for (const auto& [opener, why] : std::vector<Case> {
             { folder.file("no-such-opener"), "No such file or directory" },
             { "pockabell-no-such-opener-on-the-path", "No such file or directory" },
             { "false", "exit status 1" },
             { "", "No such file or directory" },
         }) {
        Settings::overrideForTests("url_opener", opener);
        std::string url = "https://example.com/" + std::to_string(app.openedURLs().size());
        EXPECT_TRUE(app.openURL(url)) << opener;
        EXPECT_EQ(app.openedURLs().back(), url);
        std::string line = "cannot open " + url + " with the URL opener \"" + opener + "\": " + why;
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return logLinesWith(line) == 1; }, kOpenerBound)) << line;
    }
    EXPECT_TRUE(recorded().empty());
}

TEST_F(URLOpenerTest, TheOpenerStartsWithTheUsersMaskDefaultSignalsAndNoneOfTheAppsSettings)
{
    // What the opener started with, as the opener sees it.
    auto seen = folder.file("seen.txt");
    Settings::overrideForTests("url_opener",
        openerScript("describe.sh",
            "{ umask; grep -E '^Sig(Blk|Ign):' /proc/self/status; env; } >" + seen + ".part && mv " + seen + ".part "
                + seen + "\n"));
    test_support::AppUmask masks(027);
    test_support::ScopedEnvironment secret("PB_ALIPAY_RSA_PRIVATE_KEY", "the app's private key");
    test_support::ScopedEnvironment host("PB_API_BASE_URL", "http://127.0.0.1:1");
    test_support::ScopedEnvironment other("POCKABELL_OPENER_SEES", "this");
    // The app ignores SIGPIPE; a signal blocked on the opening thread stands for any it may block.
    auto pipeHandling = signal(SIGPIPE, SIG_IGN);
    sigset_t user1;
    sigset_t before;
    sigemptyset(&user1);
    sigaddset(&user1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &user1, &before);
    EXPECT_TRUE(Application::shared().openURL("https://example.com/describe"));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    signal(SIGPIPE, pipeHandling);

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return files::exists(seen); }, kOpenerBound));
    auto lines = linesOf(seen);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "0027");
    EXPECT_THAT(lines, Contains("SigBlk:\t0000000000000000"));
    EXPECT_THAT(lines, Contains("SigIgn:\t0000000000000000"));
    EXPECT_THAT(lines, Contains("POCKABELL_OPENER_SEES=this"));
    EXPECT_THAT(lines, Each(Not(StartsWith("PB_"))));
    EXPECT_EQ(logLinesWith("URL opener"), 0u);
}

TEST_F(URLOpenerTest, WhatTheOpenerPrintsStaysOutOfTheAppsOutput)
{
    auto done = folder.file("done");
    Settings::overrideForTests("url_opener",
        openerScript("noisy.sh",
            "yes opener-output | head -n 100000\nyes opener-error | head -n 100000 >&2\ntouch " + done + "\n"));
    // The app's output and error output, caught in a file while the opener runs.
    auto caught = folder.file("app-output.txt");
    int file = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    std::fflush(stdout);
    std::fflush(stderr);
    int output = dup(STDOUT_FILENO);
    int errorOutput = dup(STDERR_FILENO);
    dup2(file, STDOUT_FILENO);
    dup2(file, STDERR_FILENO);
    close(file);
    EXPECT_TRUE(Application::shared().openURL("https://example.com/noisy"));
    bool ended = RunLoop::main().runUntil([&] { return files::exists(done); }, kOpenerBound);
    dup2(output, STDOUT_FILENO);
    dup2(errorOutput, STDERR_FILENO);
    close(output);
    close(errorOutput);

    ASSERT_TRUE(ended);
    auto caughtText = files::readFile(caught);
    ASSERT_TRUE(caughtText);
    EXPECT_EQ(caughtText->find("opener-"), std::string::npos)
        << caughtText->size() << " bytes reached the app's output";
}

TEST_F(URLOpenerTest, RunningOpenersTakeNoThreadOfTheAppAndAreReapedWhenTheyEnd)
{
    constexpr int kOpeners = 20;
    auto started = folder.file("started.txt");
    auto release = folder.file("release");
    // Each waits for the test to let it go (for 30 seconds at most, should the test fail first).
    Settings::overrideForTests("url_opener",
        openerScript("waiting.sh",
            "echo $$ >>" + started + "\ni=0\nwhile [ ! -e " + release
                + " ] && [ $i -lt 1000 ]; do sleep 0.03; i=$((i + 1)); done\n"));
    struct LetGo {
        std::string path;
        ~LetGo() { files::atomicWrite(path, ""); }
    } letGo { release };

    // No thread comes for the openers: not one for each, and none that waits for them all.
    auto threadsBefore = threadsByID();
    std::vector<std::string> added;
    for (int i = 0; i < kOpeners; ++i) {
        EXPECT_TRUE(Application::shared().openURL("https://example.com/wait/" + std::to_string(i)));
        for (auto& thread : threadsAdded(threadsBefore, threadsByID()))
            added.push_back(thread);
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] {
        for (auto& thread : threadsAdded(threadsBefore, threadsByID()))
            added.push_back(thread);
        return linesOf(started).size() == kOpeners;
    }, kOpenerBound));
    EXPECT_THAT(added, ::testing::IsEmpty());

    ASSERT_TRUE(files::atomicWrite(release, ""));
    std::vector<pid_t> pids;
    for (const auto& line : linesOf(started))
        pids.push_back(static_cast<pid_t>(std::stol(line)));
    // An ended program nobody has reaped stays in the process table and still answers kill(pid, 0).
    auto allReaped = [&] {
        return std::all_of(pids.begin(), pids.end(), [](pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; });
    };
    EXPECT_TRUE(RunLoop::main().runUntil(allReaped, kOpenerBound));
    EXPECT_EQ(logLinesWith("URL opener"), 0u);
}
