/*
 * Tests NotificationCenter::defaultCenter. It covers delivery by name in registration order, the
 * owner's lifetime ending an observation, removal by token, by owner and by owner with name,
 * changes made during a post, observers without an owner, and the recorder. Every callback appends
 * to log, so order can be compared.
 */
#include "platform/foundation/notification_center.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using platform::Value;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    // The center is process-wide and the callbacks capture log by reference. Resetting before and
    // after each test keeps one test's observers from firing in another.
    void SetUp() override { center().resetForTests(); }
    void TearDown() override { center().resetForTests(); }
    static NotificationCenter& center() { return NotificationCenter::defaultCenter(); }

    std::vector<std::string> log;
};

TEST_F(NotificationCenterTest, DeliversByNameInRegistrationOrderWithObjectAndUserInfo)
{
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    auto sender = std::make_shared<std::string>("sender");
    std::shared_ptr<void> seenObject;
    Value seenInfo;
    // second registers first, so delivery order follows registration, not the owners' values. The
    // observer for the other name is never called.
    center().addObserver(second, "pay_result", [&](const Notification& n) {
        log.push_back("second");
        seenObject = n.object;
        seenInfo = n.userInfo;
    });
    center().addObserver(first, "pay_result", [&](const Notification&) { log.push_back("first"); });
    center().addObserver(first, "GETSESSION", [&](const Notification&) { log.push_back("other name"); });

    center().post("pay_result", sender, Value::object({ { "code", 9000 } }));

    EXPECT_EQ(log, (std::vector<std::string> { "second", "first" }));
    // Compares pointer identity: the object arrives as the same shared_ptr target that was posted.
    EXPECT_EQ(seenObject.get(), sender.get());
    EXPECT_EQ(seenInfo["code"].asInteger(), 9000);
}

TEST_F(NotificationCenterTest, ExpiredOwnerGetsNothingAndItsObservationIsDropped)
{
    auto owner = std::make_shared<int>(0);
    auto capture = std::make_shared<int>(0);
    std::weak_ptr<int> watchCapture = capture;
    // capture is copied into the lambda and then reset locally, so only the stored callback keeps
    // it alive. After the post, the expired weak_ptr proves that the dropped observation released
    // the callback.
    center().addObserver(owner, "EDITNUM", [&, capture](const Notification&) { log.push_back("delivered"); });
    capture.reset();

    owner.reset();
    center().post("EDITNUM");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(watchCapture.expired());   // the callback and its captures were released
}

TEST_F(NotificationCenterTest, RemovalByTokenOwnerAndOwnerWithName)
{
    auto a = std::make_shared<int>(0);
    auto b = std::make_shared<int>(0);
    auto tokenA1 = center().addObserver(a, "one", [&](const Notification&) { log.push_back("a1"); });
    center().addObserver(a, "two", [&](const Notification&) { log.push_back("a2"); });
    center().addObserver(b, "one", [&](const Notification&) { log.push_back("b1"); });
    center().addObserver(b, "two", [&](const Notification&) { log.push_back("b2"); });

    center().removeObserver(tokenA1);
    center().post("one");
    EXPECT_EQ(log, (std::vector<std::string> { "b1" }));

    log.clear();
    center().removeObserver(b, "two");
    center().post("two");
    EXPECT_EQ(log, (std::vector<std::string> { "a2" }));

    log.clear();
    // Converting to weak_ptr<void> selects the owner-only overload, which removes every
    // observation of that owner.
    center().removeObserver(std::weak_ptr<void>(a));
    center().removeObserver(std::weak_ptr<void>(b));
    center().post("one");
    center().post("two");
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTest, ChangesDuringAPostApplyFromTheNextPost)
{
    auto owner = std::make_shared<int>(0);
    NotificationCenter::Token third = 0;
    // Both tokens start at 0 and are captured by reference. The callback therefore sees their real
    // values, which are assigned before the post.
    NotificationCenter::Token self = 0;
    self = center().addObserver(owner, "HUD_SHOW_NOTIFICATION", [&](const Notification&) {
        log.push_back("first");
        center().removeObserver(self);   // removes itself while running
        center().removeObserver(third);  // not yet delivered: skipped
        center().addObserver(owner, "HUD_SHOW_NOTIFICATION", [&](const Notification&) { log.push_back("added"); });
    });
    center().addObserver(owner, "HUD_SHOW_NOTIFICATION", [&](const Notification&) { log.push_back("second"); });
    third = center().addObserver(owner, "HUD_SHOW_NOTIFICATION", [&](const Notification&) { log.push_back("third"); });

    center().post("HUD_SHOW_NOTIFICATION");
    // third was removed before its turn and the newly added observer waits for the next post, so
    // only first and second run.
    EXPECT_EQ(log, (std::vector<std::string> { "first", "second" }));

    log.clear();
    center().post("HUD_SHOW_NOTIFICATION");
    // The self-removed first and the removed third are gone, and the added observer runs last.
    EXPECT_EQ(log, (std::vector<std::string> { "second", "added" }));
}

TEST_F(NotificationCenterTest, ObserverWithoutOwnerLivesUntilRemoved)
{
    // An empty owner never expires, so only removeObserver ends this observation.
    auto token = center().addObserver({}, "pay_result", [&](const Notification&) { log.push_back("got"); });
    center().post("pay_result");
    center().removeObserver(token);
    center().post("pay_result");
    EXPECT_EQ(log, (std::vector<std::string> { "got" }));
}

TEST_F(NotificationCenterTest, RecorderKeepsEveryPostInOrder)
{
    auto object = std::make_shared<int>(5);
    // Posts made before startRecording are not kept.
    center().post("before recording");
    center().startRecording();
    center().post("HUD_SHOW_NOTIFICATION");
    center().post("pay_result", object, Value::object({ { "result", "ok" } }));
    ASSERT_EQ(center().recorded().size(), 2u);
    EXPECT_EQ(center().recorded()[0].name, "HUD_SHOW_NOTIFICATION");
    // A post without user info records a null Value.
    EXPECT_TRUE(center().recorded()[0].userInfo.isNull());
    EXPECT_EQ(center().recorded()[1].name, "pay_result");
    EXPECT_EQ(center().recorded()[1].object.get(), object.get());
    EXPECT_EQ(center().recorded()[1].userInfo["result"].asString(), "ok");

    center().stopRecording();
    center().post("after");
    // stopRecording also empties the recording, including the two earlier posts.
    EXPECT_TRUE(center().recorded().empty());
}

}
