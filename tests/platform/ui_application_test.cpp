#include "ui_screen_fixture.h"

#include "platform/ui/application.h"
#include "platform/foundation/network_activity.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;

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
