#pragma once

// Page tests of the storefront: the page-test fixture plus reply builders, the request fields a page sent
// (without the signed common fields), and a logged-in owner inside the main container.

#include "frame/MyShop_1_ViewController.h"
#include "core/UserSqlList.h"
#include "support/page_test.h"

#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/value.h"
#include "platform/testing/scripted_transport.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/navigation_controller.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace storefront_test {

using platform::ScriptedReply;
using platform::Value;

inline ScriptedReply ok(const Value& data, std::optional<long long> total = std::nullopt)
{
    auto reply = Value::object({ { "ResultCode", 1000 }, { "Data", data } });
    if (total)
        reply.makeObject().set("TotalCount", *total);
    return ScriptedReply::text(reply.dump());
}

inline ScriptedReply refusal(std::string message)
{
    return ScriptedReply::text(Value::object({ { "ResultCode", 2001 }, { "Message", std::move(message) } }).dump());
}

inline ScriptedReply expired()
{
    return ScriptedReply::text(R"({"ResultCode":1009,"Message":"登录超时"})");
}

// A list of n dictionaries made by `make(i)`.
template<typename Make>
Value listOf(int n, Make make)
{
    platform::Array list;
    for (int i = 0; i < n; ++i)
        list.push_back(make(i));
    return Value(std::move(list));
}

// The caller's fields of a request, in order (the signed common fields left out).
inline std::vector<std::pair<std::string, std::string>> ownFields(const platform::ScriptedRequest& request)
{
    static const std::set<std::string> common { "v", "origin", "appkey", "timestamp", "digest" };
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [name, value] : request.fields()) {
        if (!common.contains(name))
            fields.emplace_back(name, value);
    }
    return fields;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The server actions sent, in order (pictures left out).
inline std::vector<platform::ScriptedRequest> apiRequests(const platform::ScriptedTransport& transport)
{
    std::vector<platform::ScriptedRequest> found;
    for (const auto& request : transport.requests()) {
        if (request.path.find("/api/1.0/") != std::string::npos)
            found.push_back(request);
    }
    return found;
}

// The last segment pairs of every action's path, in order ("Artivities/GainAdvertisementList").
inline std::vector<std::string> actions(const platform::ScriptedTransport& transport)
{
    std::vector<std::string> names;
    for (const auto& request : apiRequests(transport)) {
        auto path = request.path;
        auto last = path.rfind('/');
        auto before = last == std::string::npos ? 0 : path.rfind('/', last - 1);
        names.push_back(path.substr(before == std::string::npos ? 0 : before + 1));
    }
    return names;
}

inline std::string topAlertMessage(const platform::TestDriver& driver)
{
    auto alert = driver.topAlert();
    return alert ? alert->message() : std::string();
}

class StorefrontTest : public test_support::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        UserSqlList::shareUserSqlList().m_token = "tk-1";
        UserSqlList::shareUserSqlList().m_storeName = "小美的店";
        platform::UserDefaults::standard().setBool("ISLOGIN", true);
        // What the container loads besides the page under test (version check, store tab): empty successes.
        transport->setDefaultReply(platform::ScriptedReply::text(R"({"ResultCode":1000,"Data":[]})"));
        // Pictures wait for the test instead of going to the server.
        imageLoader = std::make_shared<platform::ManualImageLoader>();
        platform::ImageCache::shared().setLoader(imageLoader);
    }

    // A logged-in owner's main container at the root of the window's navigation stack.
    std::shared_ptr<MyShop_1_ViewController> showContainer()
    {
        container = std::make_shared<MyShop_1_ViewController>();
        nav = show(container);
        nav->setNavigationBarHidden(true, false);
        driver.drain();
        // The tests look at what their own page sends, not at the container's first loads.
        transport->clearRequests();
        return container;
    }

    // Closes every open alert.
    void closeAlerts()
    {
        while (driver.topAlert())
            driver.tapAlertButton(0);
        driver.drain();
        driver.advance(1);
    }

    std::shared_ptr<platform::ManualImageLoader> imageLoader;
    std::shared_ptr<MyShop_1_ViewController> container;
    std::shared_ptr<platform::NavigationController> nav;
};

}
