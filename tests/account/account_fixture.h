#pragma once

// What the tests of the account pages add to the page-test fixture: the app's AES key, the device in UTC+8
// on 2026-12-13, a session token, and a navigation stack with a base page at its root.
// Helpers read what the server and the user see: the fields of recorded requests, the open alerts, the
// progress-indicator notifications.

#include "core/SecurityUtil.h"
#include "core/ServerReply.h"
#include "core/UserSqlList.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/crypto.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/scripted_transport.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "support/page_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

inline constexpr const char* kAESKey = "1029384756102938";
inline constexpr const char* kToken = "tok-2026";

// A reply text with code 1000 and `data` (raw JSON).
inline std::string okReply(const std::string& data = "\"\"", const std::string& message = "")
{
    return R"({"ResultCode":1000,"Message":")" + message + R"(","Data":)" + data + "}";
}

inline std::string refusal(const std::string& message, int code = 2001)
{
    return R"({"ResultCode":)" + std::to_string(code) + R"(,"Message":")" + message + R"("})";
}

// base64 of the AES encryption of `text` under the test key, as the server sends its secrets.
inline std::string serverSecret(const std::string& text)
{
    return platform::base64Encode(*platform::aes128EcbEncrypt(text, kAESKey));
}

inline std::string decryptField(const std::string& base64Text)
{
    auto bytes = platform::base64Decode(base64Text);
    if (!bytes)
        return "<not base64>";
    return SecurityUtil::decryptAESData(*bytes, kAESKey).value_or("<not decryptable>");
}

// The failures every reply handler must survive, by name.
struct FailureCase {
    const char* name;
    platform::ScriptedReply reply;
    double wait = 0; // clock seconds until the failure arrives
};

inline std::vector<FailureCase> failureReplies(const std::string& wrongKindData = "[1,2]")
{
    using platform::ScriptedReply;
    return {
        { "not JSON", ScriptedReply::text("<html>502 Bad Gateway</html>", "text/html") },
        { "wrong kind of Data", ScriptedReply::text(okReply(wrongKindData)) },
        { "missing keys", ScriptedReply::text("{}") },
        { "HTTP error", ScriptedReply::withStatus(500) },
        { "time-out", ScriptedReply::stall(), 31 },
        { "no connection", ScriptedReply::noConnection() },
        { "session expired", ScriptedReply::text(R"({"ResultCode":1009,"Message":"请重新登录"})") },
    };
}

class AccountPageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        platform::Settings::overrideForTests("aes_key", kAESKey);
        platform::TimeZone::setDeviceForTests(8 * 3600);
        platform::RunLoop::main().useManualClock(1797143405); // 2026-12-13 06:30:05 UTC
        platform::Device::current().setPreferredLanguages({ "zh-Hans" });
        UserSqlList::shareUserSqlList().m_token = kToken;
        // The main container that a login opens checks the version; no newer one.
        transport->setReply("SoapApiServer/Version/CheckVersionForIos",
            platform::ScriptedReply::text(R"({"ResultCode":1000,"Data":{"status":"0"}})"));
        root = std::make_shared<xBaseViewController>();
        nav = show(root);
        nav->setNavigationBarHidden(true, false);
        driver.recordNotifications();
    }

    void TearDown() override
    {
        nav.reset();
        root.reset();
        PageTest::TearDown();
        platform::Settings::clearOverrideForTests("aes_key");
    }

    // Pushes the page as the app does and lets the push and what the page sends at load end.
    void open(const std::shared_ptr<platform::ViewController>& page)
    {
        nav->pushViewController(page, true);
        settle();
    }

    // Lets posted work and replies without delay arrive, and running transitions end.
    void settle(double seconds = platform::ViewController::transitionDuration)
    {
        driver.drain();
        driver.advance(seconds);
        driver.drain();
    }

    void reply(const std::string& key, const std::string& text)
    {
        transport->setReply(key, platform::ScriptedReply::text(text));
    }

    // The field names of the last request to `key`, in order.
    std::vector<std::string> fieldNames(const std::string& key) const
    {
        auto sent = transport->requestsTo(key);
        return sent.empty() ? std::vector<std::string> {} : sent.back().fieldNames();
    }
    std::string field(const std::string& key, const std::string& name) const
    {
        auto sent = transport->requestsTo(key);
        return sent.empty() ? "<none sent>" : sent.back().field(name).value_or("<missing>");
    }
    // The fields a page adds after the signed common ones ("v", "origin", "appkey", "timestamp", "digest").
    std::vector<std::string> pageFieldNames(const std::string& key) const
    {
        auto names = fieldNames(key);
        if (names.size() >= 5)
            names.erase(names.begin(), names.begin() + 5);
        return names;
    }

    std::string alertMessage() const
    {
        auto alert = driver.topAlert();
        return alert ? alert->message() : "<no alert>";
    }
    std::string alertTitle() const
    {
        auto alert = driver.topAlert();
        return alert ? alert->title() : "<no alert>";
    }
    void closeAlerts()
    {
        while (driver.topAlert()) {
            driver.topAlert()->dismissWithClickedButtonIndex(0, false);
            driver.drain();
        }
    }

    // Whether the app-wide indicator is down: its last notification hid it (or none showed it).
    bool hudIsDown() const
    {
        auto names = driver.postedNotificationNames();
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (*it == "HUD_HIDDEN_NOTIFICATION")
                return true;
            if (*it == "HUD_SHOW_NOTIFICATION")
                return false;
        }
        return true;
    }
    bool posted(const std::string& name) const
    {
        auto names = driver.postedNotificationNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static platform::SecureStore& secureStore() { return platform::SecureStore::standard(); }

    std::shared_ptr<xBaseViewController> root;
    std::shared_ptr<platform::NavigationController> nav;
};

}
