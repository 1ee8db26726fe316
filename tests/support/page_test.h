#pragma once

// The fixture of every page test: one platform::TestEnvironment per test (fresh home, manual clock at 1000,
// a 320x568 screen with a key window, every shared object reset before and after, the app's own included),
// and the scripted transport answering the page's requests inside the process.
//
//     class LoginPageTest : public test_support::PageTest {};
//
//     TEST_F(LoginPageTest, RefusalShowsTheServersMessage)
//     {
//         transport->setReply("StoreServer/Store/Login", ScriptedReply::text(R"({"ResultCode":2001,"Message":"密码错误"})"));
//         auto page = std::make_shared<LoginViewController>();
//         show(page);
//         ... type and tap ...
//         driver.drain();                         // the reply arrives
//         EXPECT_EQ(transport->requestsTo("Store/Login").at(0).fieldNames(), ...);
//         EXPECT_EQ(driver.topAlert()->message, "密码错误");
//     }
//
// Replies without a delay arrive at driver.drain(); delayed replies and time-outs (ScriptedReply::stall(),
// code 2 after the request's 30 seconds) at driver.advance(seconds). Nothing waits in real time.

#include "checkout/VornPayEngine.h"
#include "core/UserSqlList.h"
#include "platform/testing/scripted_transport.h"
#include "platform/testing/test_driver.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/navigation_controller.h"

#include <gtest/gtest.h>

#include <memory>

namespace test_support {

using platform::ScriptedReply;

// The app's own shared objects, reset with the platform's.
inline const bool appResetsRegistered = [] {
    platform::addSharedStateReset([] {
        UserSqlList::resetSharedForTests();
        VornPayEngine::sharedInstance().resetForTests();
    });
    return true;
}();

class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment = std::make_unique<platform::TestEnvironment>();
        window = m_environment->window();
        transport = m_environment->transport();
    }

    void TearDown() override
    {
        window.reset();
        transport.reset();
        m_environment.reset();
    }

    // A new key window on a screen of this size; pages shown before are let go.
    void startScreen(platform::Size size)
    {
        m_environment->setScreenSize(size);
        window = m_environment->window();
    }

    platform::TemporaryHome& home() { return m_environment->home(); }

    // Shows the page at the root of a navigation stack on the window, with its view loaded and appeared.
    std::shared_ptr<platform::NavigationController> show(const std::shared_ptr<platform::ViewController>& page)
    {
        auto nav = platform::NavigationController::create(page);
        window->setRootViewController(nav);
        driver.drain();
        return nav;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ScriptedTransport> transport;
    platform::TestDriver driver;

private:
    std::unique_ptr<platform::TestEnvironment> m_environment;
};

}
