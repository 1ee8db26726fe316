#pragma once

// What the tests of the seller pages add to the page-test fixture: a session token, notifications recorded,
// reply helpers and the failures every reply handler must survive.

#include "core/UserSqlList.h"
#include "platform/testing/scripted_transport.h"
#include "support/page_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {

// The helpers of the seller pages' tests; their own namespace keeps them apart from the account
// fixture's helpers of the same names, which other tests of this program use.
inline namespace seller_pages {

inline constexpr const char* kSalesToken = "tok-sales";

inline std::string okReply(const std::string& data, const std::string& extra = "")
{
    return R"({"ResultCode":1000,"Message":"好的")" + extra + R"(,"Data":)" + data + "}";
}

inline std::string refusal(const std::string& message, int code = 2001)
{
    return R"({"ResultCode":)" + std::to_string(code) + R"(,"Message":")" + message + R"("})";
}

struct FailureCase {
    const char* name;
    platform::ScriptedReply reply;
    double wait = 0;
    const char* alert = nullptr; // the alert text, none when nothing shows
};

// Failures in transport and in the envelope; `networkText` is what a transport failure shows.
inline std::vector<FailureCase> transportFailures(const char* networkText)
{
    using platform::ScriptedReply;
    return {
        { "HTTP error", ScriptedReply::withStatus(500), 0, networkText },
        { "time-out", ScriptedReply::stall(), 31, networkText },
        { "no connection", ScriptedReply::noConnection(), 0, networkText },
    };
}

class SalesPageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        UserSqlList::shareUserSqlList().m_token = kSalesToken;
        driver.recordNotifications();
    }

    std::string alertText() const
    {
        auto alert = driver.topAlert();
        return alert ? alert->message() : std::string();
    }

    void closeAlerts()
    {
        while (driver.topAlert())
            driver.tapAlertButton(0);
        driver.drain();
    }
};

}

}
