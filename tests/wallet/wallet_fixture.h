#pragma once

// What the tests of the profit and wallet pages add to the account pages' fixture: a login with the
// sample rebate figures, the stored login name and password, and reading helpers for the pages' labels.

#include "account/account_fixture.h"

#include "platform/foundation/system_log.h"
#include "platform/ui/label.h"

#include <algorithm>

namespace test_support {

inline constexpr const char* kLoginName = "13800000000";
inline constexpr const char* kLoginPassword = "sample-password";

class WalletPageTest : public AccountPageTest {
protected:
    void SetUp() override
    {
        AccountPageTest::SetUp();
        auto& store = UserSqlList::shareUserSqlList();
        store.m_totalProfits = 128.5f;
        store.m_myAvailableTotalRebate = "36.20";
        store.m_bankBinded = true;
        defaults().setString("USER", kLoginName);
        secureStore().setString("PASSWORD", kLoginPassword);
        platform::SystemLog::shared().startCapture();
    }
    void TearDown() override
    {
        platform::SystemLog::shared().stopCapture();
        AccountPageTest::TearDown();
    }

    // The number of requests sent to `key`.
    std::size_t sent(const std::string& key) const { return transport->requestsTo(key).size(); }
    std::string topClass() const
    {
        auto names = driver.navigationClassNames();
        return names.empty() ? "" : names.back();
    }
    // After one of the failure replies: a transport failure shows `networkText`, anything else no alert.
    void expectNetworkTextOnlyForTransportFailures(const std::string& name, const std::string& networkText)
    {
        if (name == "HTTP error" || name == "time-out" || name == "no connection") {
            EXPECT_EQ(alertMessage(), networkText);
        } else {
            EXPECT_FALSE(driver.topAlert());
        }
        if (name == "session expired") {
            EXPECT_TRUE(posted("GETSESSION"));
        }
    }
    // Every captured log line holding `text`.
    static std::vector<std::string> logLinesWith(const std::string& text)
    {
        std::vector<std::string> found;
        for (auto& line : platform::SystemLog::shared().captured()) {
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
};

}
