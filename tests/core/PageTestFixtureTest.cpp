// The page-test fixture itself: what one test leaves behind is gone for the next.

#include "core/NetWebServiceRequest.h"
#include "core/UserSqlList.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen.h"
#include "support/page_test.h"

#include <gtest/gtest.h>

using platform::ScriptedReply;

namespace {

// The PageTest fixture as it is; the test calls TearDown and SetUp itself to check what the reset
// clears.
class PageTestFixtureTest : public test_support::PageTest {};

TEST_F(PageTestFixtureTest, ANewTestStartsFromNothingWhateverTheLastOneLeft)
{
    // Everything a careless test could leave behind.
    auto page = std::make_shared<xBaseViewController>();
    // A page shown, a user default, a token, an open alert, pasteboard text, an observer, a timer,
    // a stalled request and a larger screen are all left in place on purpose.
    show(page);
    platform::UserDefaults::standard().setString("USER", "13800138000");
    UserSqlList::shareUserSqlList().m_token = platform::Value("tok");
    std::make_shared<platform::AlertView>("提示", "还开着", std::weak_ptr<platform::AlertViewDelegate>(), "确定")->show();
    platform::Pasteboard::general().setString("copied");
    int heard = 0;
    // Both the observer and the five-second timer count into heard; after the reset neither may
    // fire.
    platform::NotificationCenter::defaultCenter().addObserver({}, "GETSESSION", [&](const auto&) { ++heard; });
    platform::RunLoop::main().callAfter({}, 5, [&] { ++heard; });
    transport->setReply("Store/Stall", ScriptedReply::stall());
    auto request = NetWebServiceRequest::requestActionURL("Store/Stall", platform::Value::object());
    startScreen({ 414, 736 });
    EXPECT_EQ(platform::Screen::main().bounds().size().height, 736);
    EXPECT_FALSE(driver.alerts().empty());
    auto home = this->home().path();

    // The fixture's TearDown and SetUp, run in the middle of the test body.
    TearDown();
    SetUp();

    // A new home folder, empty defaults, token and pasteboard, no alert, the 568-high screen, the
    // clock at 1000, no requests and no root page.
    EXPECT_NE(this->home().path(), home);
    EXPECT_FALSE(platform::UserDefaults::standard().stringForKey("USER"));
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_token.isNull());
    EXPECT_TRUE(driver.alerts().empty());
    EXPECT_FALSE(platform::Pasteboard::general().string());
    EXPECT_EQ(platform::Screen::main().bounds().size().height, 568);
    EXPECT_EQ(platform::RunLoop::main().now(), 1000);
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_FALSE(driver.rootPage());
    // Posting the notification and advancing 60 seconds leaves heard at 0, so the observer and the
    // timer are both gone.
    platform::NotificationCenter::defaultCenter().post("GETSESSION");
    driver.advance(60);
    EXPECT_EQ(heard, 0);
}

}
