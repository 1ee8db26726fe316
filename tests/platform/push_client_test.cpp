/*
 * Tests a push client singleton that records calls instead of talking to a service. The device
 * token is written as lower-case hex, and registration state follows the requested notification
 * types and any failure. Tag requests wait in a queue until the test completes them oldest first,
 * or a scripted code answers them through a task on the main run loop. Every call is logged by
 * name in order. Each test resets both the shared client and the main loop before and after it
 * runs, so queued tag calls and posted tasks do not carry over between tests.
 */
#include "platform/vendors/push_client.h"
#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

#include <thread>

using platform::PushClient;
using platform::Value;
namespace PushType = platform::PushNotificationType;

namespace {

class PushClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loop is reset as well as the client because a scripted tag answer arrives as a task
        // posted to the main loop, and a task left there by an earlier test would otherwise run
        // during this one.
        client().resetForTests();
        platform::RunLoop::main().resetForTests();
    }
    void TearDown() override
    {
        client().resetForTests();
        platform::RunLoop::main().resetForTests();
    }
    static PushClient& client() { return PushClient::shared(); }
};

// calls counts invocations, so a test can tell "never called" from "called with default values";
// code starts at -1 so that a real answer of 0 is visible.
struct Answer {
    int calls { 0 };
    int code { -1 };
    std::set<std::string> tags;
    std::string alias;
};

// The lambda captures the Answer by reference, so the Answer must outlive the callback; in the
// thread test it is read only after drainPosted has run the callback on the main thread.
PushClient::TagsCallback recordInto(Answer& answer)
{
    return [&answer](int code, const std::set<std::string>& tags, const std::string& alias) {
        ++answer.calls;
        answer.code = code;
        answer.tags = tags;
        answer.alias = alias;
    };
}

TEST_F(PushClientTest, DeviceTokenTextIsLowerCaseHexOfEveryByte)
{
    // The explicit length 4 keeps the leading zero byte in the string; each byte becomes exactly
    // two hex digits, so 0x00 gives "00" rather than "0".
    EXPECT_EQ(PushClient::deviceTokenText(std::string("\x00\xab\x10\xff", 4)), "00ab10ff");
    EXPECT_EQ(PushClient::deviceTokenText(""), "");

    client().registerDeviceToken(std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8));
    EXPECT_EQ(client().deviceToken(), "0123456789abcdef");
}

TEST_F(PushClientTest, RegistrationStateFollowsRequestAndFailure)
{
    EXPECT_FALSE(client().isRegisteredForRemoteNotifications());
    // The three types combine by bitwise or, and the test expects the union to read back as 7.
    client().registerForRemoteNotificationTypes(PushType::Alert | PushType::Badge | PushType::Sound);
    EXPECT_TRUE(client().isRegisteredForRemoteNotifications());
    EXPECT_EQ(client().enabledRemoteNotificationTypes(), 7u);

    client().didFailToRegister("no service");
    EXPECT_FALSE(client().isRegisteredForRemoteNotifications());
    EXPECT_EQ(client().enabledRemoteNotificationTypes(), PushType::None);
    EXPECT_EQ(client().registrationErrors(), std::vector<std::string> { "no service" });

    // Requesting None does not count as being registered.
    client().registerForRemoteNotificationTypes(PushType::None);
    EXPECT_FALSE(client().isRegisteredForRemoteNotifications());
}

TEST_F(PushClientTest, TagRequestWaitsUntilATestCompletesIt)
{
    Answer first, second;
    client().setTags({ "g1", "p1" }, "", recordInto(first));
    client().setTags({ "g2" }, "alias", recordInto(second));
    // Both requests stay queued, and neither callback runs until the test completes them.
    EXPECT_EQ(client().pendingTagCallCount(), 2u);
    EXPECT_EQ(first.calls, 0);

    ASSERT_TRUE(client().completeTagCall(6002));   // the oldest first
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.code, 6002);
    EXPECT_EQ(first.tags, (std::set<std::string> { "g1", "p1" }));
    EXPECT_EQ(second.calls, 0);

    ASSERT_TRUE(client().completeTagCall(0));
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.alias, "alias");
    // With the queue empty, completeTagCall reports false and calls nothing.
    EXPECT_FALSE(client().completeTagCall(0));

    // tagRequests keeps completed requests too, in call order, so index 1 is the second setTags.
    ASSERT_EQ(client().tagRequests().size(), 2u);
    EXPECT_EQ(client().tagRequests()[1].tags, (std::set<std::string> { "g2" }));
}

TEST_F(PushClientTest, ScriptedResultArrivesOnTheMainLoopAlsoFromAnotherThread)
{
    // With a scripted result, setTags answers at once instead of queueing, so the pending count
    // stays 0. The callback is posted to the main loop, so it has not run when the worker thread
    // joins.
    client().setScriptedTagResult(6005);
    Answer answer;
    std::thread worker([&] { client().setTags({ "t" }, "", recordInto(answer)); });
    worker.join();
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(client().pendingTagCallCount(), 0u);

    // drainPosted runs the posted callback on this thread, and only then is the Answer filled in.
    platform::RunLoop::main().drainPosted();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.code, 6005);
    EXPECT_EQ(answer.tags, std::set<std::string> { "t" });
}

TEST_F(PushClientTest, RecordsEveryCallInOrder)
{
    // A nested payload checks that handleRemoteNotification stores the whole value, which is
    // compared by equality below.
    Value payload = Value::object({ { "aps", Value::object({ { "alert", "新订单" } }) }, { "msgtype", 1 } });
    client().setDebugMode(true);
    client().registerForRemoteNotificationTypes(7);
    client().setupWithOptions(Value::object());
    client().resetBadge();
    client().setBadge(0);
    client().handleRemoteNotification(payload);
    client().showLocalNotificationAtFront(Value::object({ { "body", "x" } }), "");

    // callNames lists every call since the reset in order, including setters such as setDebugMode
    // and setBadge.
    EXPECT_EQ(client().callNames(), (std::vector<std::string> { "setDebugMode", "registerForRemoteNotificationTypes",
                                        "setupWithOptions", "resetBadge", "setBadge", "handleRemoteNotification",
                                        "showLocalNotificationAtFront" }));
    // Entry 1 is registerForRemoteNotificationTypes, and its argument is recorded as a Value
    // holding the raw types mask.
    EXPECT_EQ(client().calls()[1].argument, Value(7));
    EXPECT_TRUE(client().debugMode());
    EXPECT_EQ(client().badgeResets(), 1);
    EXPECT_EQ(client().badge(), 0);
    EXPECT_EQ(client().receivedPayloads(), std::vector<Value> { payload });
    EXPECT_EQ(client().localNotifications().size(), 1u);
}

}
