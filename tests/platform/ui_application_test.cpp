#include "ui_screen_fixture.h"

#include "platform/ui/application.h"
#include "platform/foundation/files.h"
#include "platform/foundation/network_activity.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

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

    std::vector<std::string> recorded() const
    {
        std::vector<std::string> lines;
        std::ifstream file(record);
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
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
