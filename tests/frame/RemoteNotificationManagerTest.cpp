/*
 * Tests the shared notification manager, which routes a push payload in one of two ways: by its
 * msgtype, or, when the payload has no known type, by a keyword and the "|"-separated fields of
 * its aps alert text. Routing writes a "gotoPage" value and at most one id key into the standard
 * user defaults. Each case clears those keys and restarts the PageTest driver's notification
 * record. It then advances the simulated clock to check that the result notification is posted one
 * second after routing. Other tests cover the logged-out "rn_last_news" wait, launch registration,
 * device-token storage, the app delegate opening an order, and copying and archiving of PushQVR
 * models.
 */
#include "frame/AppDelegate.h"
#include "core/KeyedCoder.h"
#include "frame/PushQVR.h"
#include "frame/RemoteNotificationManager.h"
#include "core/UserSqlList.h"
#include "orders/OrderDetailVC.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/vendors/push_client.h"
#include "support/page_test.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using namespace platform;

namespace {

UserDefaults& defaults() { return UserDefaults::standard(); }
RemoteNotificationManager& manager() { return RemoteNotificationManager::shareRemoteNotification(); }

// Every key a routing can set. routed() and clearRouting() read and remove exactly these, so a key
// missing here would go unchecked and could leak from one case into the next.
const char* const kRoutingKeys[] = { "rn_news_url", "rn_order_no", "rn_new_and_hot_id", "rn_promotions_id",
    "rn_Information_id", "rn_task_id", "rn_strategy_id", "rn_activity_id" };

class RemoteNotificationTest : public test_support::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Cases run as a logged-in user unless a test turns this off; logged out, a payload waits
        // instead of routing.
        defaults().setBool("ISLOGIN", true);
        driver.recordNotifications();
    }

    int results() const
    {
        auto posted = driver.postedNotificationNames();
        // Only the manager's result notification is counted, and only since the last
        // recordNotifications call, so each case starts from zero after clearRouting.
        return static_cast<int>(std::count(posted.begin(), posted.end(), RemoteNotificationManager::kResultNotification));
    }

    // What one routing left: "gotoPage" and the routing keys that are set.
    std::map<std::string, std::string> routed() const
    {
        std::map<std::string, std::string> stored;
        if (auto page = defaults().stringForKey("gotoPage"))
            stored["gotoPage"] = *page;
        for (auto key : kRoutingKeys) {
            if (auto id = defaults().stringForKey(key))
                stored[key] = *id;
        }
        return stored;
    }

    void clearRouting()
    {
        defaults().removeObjectForKey("gotoPage");
        for (auto key : kRoutingKeys)
            defaults().removeObjectForKey(key);
        // Advancing two seconds before recording restarts lets any announcement still pending from
        // the previous case fire now, so it is not counted against the next case.
        driver.advance(2);
        driver.recordNotifications();
        NotificationCenter::defaultCenter().startRecording();
    }

    // Builds {"aps":{"alert":text}}, the payload shape that keyword routing reads.
    static Value alert(const char* text) { return Value::object({ { "aps", Value::object({ { "alert", text } }) } }); }
};

using Routes = std::map<std::string, std::string>;

}

TEST_F(RemoteNotificationTest, MessageTypesStoreTheirIdAndAnnounceThePageOneSecondLater)
{
    struct Case {
        Value payload;
        Routes routes;
    };
    // A msgtype may be a number or a string. Each type has one page and one id key, filled from
    // "objectid" or "url" and stored as a string; for example, msgtype 4 with objectid 31 stores
    // page "8" and id "31".
    std::vector<Case> cases {
        { Value::object({ { "msgtype", 1 }, { "objectid", "8848" } }), { { "gotoPage", "2" }, { "rn_new_and_hot_id", "8848" } } },
        { Value::object({ { "msgtype", "2" }, { "objectid", "D001" } }), { { "gotoPage", "1" }, { "rn_order_no", "D001" } } },
        { Value::object({ { "msgtype", 3 }, { "url", "news-9" } }), { { "gotoPage", "4" }, { "rn_Information_id", "news-9" } } },
        { Value::object({ { "msgtype", 4 }, { "objectid", 31 } }), { { "gotoPage", "8" }, { "rn_activity_id", "31" } } },
        { Value::object({ { "msgtype", 5 }, { "url", "https://m.example.com/n/1" } }), { { "gotoPage", "5" }, { "rn_news_url", "https://m.example.com/n/1" } } },
        { Value::object({ { "msgtype", 6 }, { "objectid", "t1" } }), { { "gotoPage", "6" }, { "rn_task_id", "t1" } } },
        { Value::object({ { "msgtype", 7 }, { "objectid", "s1" } }), { { "gotoPage", "7" }, { "rn_strategy_id", "s1" } } },
        // The field the row reads is missing: the key goes, the page is still announced.
        { Value::object({ { "msgtype", 2 }, { "url", "x" } }), { { "gotoPage", "1" } } },
        // A type routes even when its alert names another page.
        { Value::object({ { "msgtype", 1 }, { "objectid", "7" }, { "aps", Value::object({ { "alert", "订单|a|b|单号:9" } }) } }),
            { { "gotoPage", "2" }, { "rn_new_and_hot_id", "7" } } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        clearRouting();
        // A stale order number is planted before each case. Rows that route to page "1" overwrite
        // it, or remove it when the read field is absent; every other row must leave it, so their
        // expected routes add it back.
        defaults().setString("rn_order_no", "stale");
        if (c.routes.count("rn_order_no") == 0 && c.routes.at("gotoPage") != "1")
            c.routes["rn_order_no"] = "stale";
        manager().didReceiveRemoteNotification(c.payload);
        EXPECT_EQ(routed(), c.routes);
        // The announcement must come after 0.99 s and by 1.01 s, one second after routing.
        driver.advance(0.99);
        EXPECT_EQ(results(), 0);
        driver.advance(0.02);
        EXPECT_EQ(results(), 1);
    }
}

TEST_F(RemoteNotificationTest, UnknownTypesAndUnreadableAlertsRouteNothing)
{
    // Covers types outside 1 to 7, a payload with neither type nor alert, an alert with no
    // keyword, an alert that is an object, an aps that is a string, and an infinite badge.
    for (const Value& payload : {
             Value::object({ { "msgtype", 0 }, { "objectid", "1" } }),
             Value::object({ { "msgtype", 8 }, { "objectid", "1" } }),
             Value::object({ { "url", "https://m.example.com" } }),
             alert("今天天气不错"),
             Value::object({ { "aps", Value::object({ { "alert", Value::object({ { "body", "订单|a|b|c" } }) } }) } }),
             Value::object({ { "aps", "订单|a|b|c" } }),
             Value::object({ { "msgtype", 2 }, { "objectid", "1" }, { "badge", std::numeric_limits<double>::infinity() } }),
         }) {
        SCOPED_TRACE(payload.dump());
        clearRouting();
        // A waiting message is planted to show that handling any payload removes it.
        defaults().setValue("rn_last_news", Value::object({ { "old", 1 } }));
        manager().didReceiveRemoteNotification(payload);
        driver.advance(2);
        EXPECT_EQ(routed(), Routes {});
        EXPECT_EQ(results(), 0);
        // The waiting message goes whether or not this one routes.
        EXPECT_FALSE(defaults().hasKey("rn_last_news"));
    }
}

TEST_F(RemoteNotificationTest, KeywordsOfTheAlertPickTheRowAndCutTheId)
{
    struct Case {
        const char* alert;
        Routes routes;
    };
    for (auto& c : std::initializer_list<Case> {
             { "您的订单 | 已发货 | 请查收 | 单号:D2026 001", { { "gotoPage", "1" }, { "rn_order_no", "D2026001" } } },
             // "订单" comes before "活动".
             { "活动订单|a|b|no:55", { { "gotoPage", "1" }, { "rn_order_no", "55" } } },
             { "订单|a|b", { { "gotoPage", "1" }, { "rn_order_no", "" } } },
             { "订单|a|b|c|d", { { "gotoPage", "1" }, { "rn_order_no", "" } } },
             // Rows 2 to 4 keep blanks.
             { "新品促销|编号: 66 ", { { "gotoPage", "2" }, { "rn_new_and_hot_id", " 66 " } } },
             { "热卖商品|id:a:b:77", { { "gotoPage", "2" }, { "rn_new_and_hot_id", "77" } } },
             { "促销|P9", { { "gotoPage", "3" }, { "rn_promotions_id", "P9" } } },
             { "资讯|x:12|更多", { { "gotoPage", "4" }, { "rn_Information_id", "12" } } },
             { "资讯|x:12", { { "gotoPage", "4" }, { "rn_Information_id", "" } } },
             { "消息推送|网址:www.a.example/x", { { "gotoPage", "5" }, { "rn_news_url", "http://www.a.example/x" } } },
             { "消息推送 | 网址: https://a.example:8443/p", { { "gotoPage", "5" }, { "rn_news_url", "https://a.example:8443/p" } } },
             { "消息推送|网址:", { { "gotoPage", "5" }, { "rn_news_url", "" } } },
             { "任务 | 编号:T 8", { { "gotoPage", "6" }, { "rn_task_id", "T8" } } },
             { "攻略|s:3", { { "gotoPage", "7" }, { "rn_strategy_id", "3" } } },
             { "活动|a:31", { { "gotoPage", "8" }, { "rn_activity_id", "31" } } },
         }) {
        SCOPED_TRACE(c.alert);
        clearRouting();
        manager().didReceiveRemoteNotification(alert(c.alert));
        EXPECT_EQ(routed(), c.routes);
        driver.advance(1.01);
        EXPECT_EQ(results(), 1);
    }
}

// While logged out, each payload replaces the waiting one and nothing is routed or handed to the
// push client.
TEST_F(RemoteNotificationTest, NotLoggedInTheNewestMessageWaits)
{
    defaults().setBool("ISLOGIN", false);
    auto first = Value::object({ { "msgtype", 1 }, { "objectid", "1" } });
    auto second = Value::object({ { "msgtype", 2 }, { "objectid", "2" } });
    manager().didReceiveRemoteNotification(first);
    manager().didReceiveRemoteNotification(second);
    driver.advance(2);
    // Only the second payload remains, since the second receive overwrote the first.
    EXPECT_EQ(defaults().objectForKey("rn_last_news"), second);
    EXPECT_EQ(routed(), Routes {});
    EXPECT_TRUE(PushClient::shared().receivedPayloads().empty());

    // Once logged in, receiving again hands the payload to the push client, drops the wait and
    // routes it.
    defaults().setBool("ISLOGIN", true);
    manager().didReceiveRemoteNotification(second);
    EXPECT_FALSE(defaults().hasKey("rn_last_news"));
    EXPECT_EQ(PushClient::shared().receivedPayloads(), std::vector<Value> { second });
    EXPECT_EQ(routed(), (Routes { { "gotoPage", "1" }, { "rn_order_no", "2" } }));
}

TEST_F(RemoteNotificationTest, TwoRoutingsWithinASecondAnnounceOnce)
{
    manager().didReceiveRemoteNotification(Value::object({ { "msgtype", 1 }, { "objectid", "1" } }));
    driver.advance(0.5);
    manager().didReceiveRemoteNotification(Value::object({ { "msgtype", 2 }, { "objectid", "2" } }));
    driver.advance(0.6);
    // At 1.1 s a second has passed since the first routing, yet nothing is posted. The routing at
    // 0.5 s replaced the pending announcement, which then fires by 1.6 s and only once.
    EXPECT_EQ(results(), 0);
    driver.advance(0.5);
    EXPECT_EQ(results(), 1);
    driver.advance(5);
    EXPECT_EQ(results(), 1);
}

TEST_F(RemoteNotificationTest, LaunchRegistersAndKeepsAPayloadForTheContainer)
{
    // At system version 8.0 launch makes one settings registration plus one remote-notification
    // registration.
    Device::current().setSystemVersion("8.0");
    auto payload = Value::object({ { "msgtype", 2 }, { "objectid", "D9" } });
    RemoteNotificationManager::didFinishLaunchingWithOptions(
        Value::object({ { Application::launchOptionsRemoteNotificationKey, payload } }));
    EXPECT_EQ(Application::shared().userNotificationSettings(), std::vector<unsigned> { 7 });
    EXPECT_EQ(Application::shared().remoteNotificationRegistrations(), 1);
    // A launch payload is kept as waiting and handed to the push client, but it is not routed.
    EXPECT_EQ(defaults().objectForKey("rn_last_news"), payload);
    EXPECT_EQ(PushClient::shared().receivedPayloads(), std::vector<Value> { payload });
    EXPECT_EQ(routed(), Routes {});

    // Launch options without a payload leave the waiting one.
    RemoteNotificationManager::didFinishLaunchingWithOptions(Value::object({ { "other", 1 } }));
    RemoteNotificationManager::didFinishLaunchingWithOptions(Value());
    EXPECT_EQ(defaults().objectForKey("rn_last_news"), payload);

    // Below 8.0 no settings are registered and the older registerForRemoteNotificationTypes call
    // is used.
    Device::current().setSystemVersion("7.1");
    Application::shared().resetForTests();
    RemoteNotificationManager::didFinishLaunchingWithOptions(Value());
    EXPECT_TRUE(Application::shared().userNotificationSettings().empty());
    EXPECT_EQ(PushClient::shared().callNames().back(), "registerForRemoteNotificationTypes");
}

TEST_F(RemoteNotificationTest, DeviceTokenIsKeptOnlyWhenPushesMayArrive)
{
    Device::current().setSystemVersion("8.0");
    // The token is ignored until the push client reports that it is registered.
    RemoteNotificationManager::didRegisterForRemoteNotificationsWithDeviceToken(std::string("\x01\xab", 2), "");
    EXPECT_FALSE(defaults().hasKey("deviceToken"));
    PushClient::shared().setRegisteredForTests(true);
    RemoteNotificationManager::didRegisterForRemoteNotificationsWithDeviceToken(std::string("\x01\xab", 2), "");
    // Token bytes are stored as lowercase hex, two digits each: 0x01 and 0xab give "01ab".
    EXPECT_EQ(defaults().stringForKey("deviceToken"), "01ab");

    SystemLog::shared().startCapture();
    RemoteNotificationManager::didFailToRegisterForRemoteNotificationsWithError("no entitlement");
    EXPECT_EQ(SystemLog::shared().captured().back(), "Error in registration. Error: no entitlement");
    SystemLog::shared().stopCapture();
    // A registration failure only logs its message; the stored token stays.
    EXPECT_EQ(defaults().stringForKey("deviceToken"), "01ab");
}

TEST_F(RemoteNotificationTest, RunningAppOpensTheOrderOfAPushOnce)
{
    auto delegate = std::make_shared<AppDelegate>();
    defaults().setBool("ISFIRSTUSE", true);
    defaults().setBool("ISLOGIN", false);
    Application::shared().launch(delegate);
    driver.drain();
    defaults().setBool("ISLOGIN", true);
    UserSqlList::shareUserSqlList().m_bIsLaunched = true;
    // The order fetch is stalled so the detail page stays open with only the pushed order number.
    transport->setReply("OrderServer/Order/GainOrder", ScriptedReply::stall());
    delegate->didReceiveRemoteNotification(Application::shared(), Value::object({ { "msgtype", 2 }, { "objectid", "D77" } }));
    // After the one-second announcement, the order detail is presented as the root of a navigation
    // stack, carrying "D77" from the push.
    driver.advance(1.01);
    driver.drain();
    driver.advance(ViewController::transitionDuration);
    auto presented = driver.presentedPage();
    ASSERT_TRUE(presented);
    auto stack = std::dynamic_pointer_cast<NavigationController>(presented);
    ASSERT_TRUE(stack);
    auto order = std::dynamic_pointer_cast<OrderDetailVC>(stack->viewControllers().at(0));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->orderModel->orderNo, Value("D77"));
}

TEST_F(RemoteNotificationTest, ModelsKeepThePayloadInOrderAndCopyAndArchiveIt)
{
    auto payload = Value::object({ { "msgtype", 2 }, { "aps", Value::object({ { "sound", "default" }, { "alert", "hi" }, { "badge", 1 } }) },
        { "_j_msgid", 99 }, { "objectid", "D1" }, { "extra", "x" } });
    auto model = PushQVR::modelObjectWithDictionary(payload);
    EXPECT_EQ(model->dictionaryRepresentation().dump(),
        Value::object({ { "aps", Value::object({ { "alert", "hi" }, { "badge", 1 }, { "sound", "default" } }) }, { "_j_msgid", 99 },
                          { "objectid", "D1" }, { "msgtype", 2 } })
            .dump());
    EXPECT_EQ(model->msgtype, Value(2));

    // An aps that is not an object, or a payload that is not an object at all, still yields an
    // object under "aps".
    auto empty = PushQVR::modelObjectWithDictionary(Value::object({ { "aps", "x" } }));
    EXPECT_EQ(empty->dictionaryRepresentation().dump(), Value::object({ { "aps", Value::object() } }).dump());
    EXPECT_TRUE(PushQVR::modelObjectWithDictionary(Value("x"))->dictionaryRepresentation()["aps"].isObject());

    // Changing the original's alert afterwards leaves the copy's alert as "hi", so the copy does
    // not share aps.
    auto copy = model->copy();
    model->aps->alert = "changed";
    EXPECT_EQ(copy->aps->alert, Value("hi"));

    // Encoding the copy and decoding it into a new model reproduces the same dictionary.
    KeyedCoder coder;
    copy->encodeWithCoder(coder);
    auto decoded = KeyedCoder::fromData(coder.data());
    ASSERT_TRUE(decoded);
    PushQVR back(*decoded);
    EXPECT_EQ(back.dictionaryRepresentation().dump(), copy->dictionaryRepresentation().dump());
}
