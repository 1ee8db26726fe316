/*
 * Tests how the shared user store fills its fields from a login reply and then registers push
 * tags. Login writes the fields at once and posts a background block, which sends one tag request
 * made of the group and push ids. A busy answer (6002, or 6010 when scripted) repeats the request
 * after the configured pause, up to the configured limit, and any other answer ends it. A newer
 * login replaces the registration, so older answers and waiting repeats are dropped. Resetting the
 * store also cancels a waiting repeat.
 */
#include "core/UserSqlList.h"
#include "platform/vendors/push_client.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using platform::PushClient;
using platform::RunLoop;
using platform::Settings;
using platform::UserDefaults;
using platform::Value;
using Tags = std::set<std::string>;

namespace {

class UserSqlListTest : public ::testing::Test {
protected:
    // The main loop runs on a manual clock with background blocks kept on it. Posted work
    // therefore runs only at drainPosted, and timers fire only when the clock advances. A pause of
    // 2 seconds and a limit of 3 repeats are set for the retry tests.
    void SetUp() override
    {
        RunLoop::main().resetForTests();
        RunLoop::main().useManualClock(1000);
        RunLoop::main().setBackgroundInline(true);
        PushClient::shared().resetForTests();
        UserSqlList::resetSharedForTests();
        Settings::overrideForTests("push_tag_retry_pause", 2);
        Settings::overrideForTests("push_tag_retry_limit", 3);
    }

    void TearDown() override
    {
        // Clears the shared store, the push client, the loop and the overrides, so that no
        // registration, timer or setting leaks into the next test.
        UserSqlList::resetSharedForTests();
        PushClient::shared().resetForTests();
        RunLoop::main().resetForTests();
        Settings::clearOverrideForTests("push_tag_retry_pause");
        Settings::clearOverrideForTests("push_tag_retry_limit");
    }

    static UserSqlList& store() { return UserSqlList::shareUserSqlList(); }
    static PushClient& push() { return PushClient::shared(); }
    static std::size_t tagRequestCount() { return push().tagRequests().size(); }

    void login(const Value& data)
    {
        store().updateStoreInfoByLogin(data);
        RunLoop::main().drainPosted();   // the background block of the tag registration
    }

    test_support::TempHome m_home;
};

TEST_F(UserSqlListTest, LoginFillsEveryFieldFromTheReply)
{
    // Set beforehand to show that login resets the commit ids to "0".
    store().m_commitActivityid = "163";
    login(Value::object({
        { "isShowPhoneNo", 1 },
        { "weixinNum", "wx_shop" },
        { "storeUrl", "http://shop.example/s/1234" },
        { "profit", "12.5" },
        { "myorderrate", 0.35 },
        { "availableTotalRebate", 88 },
        { "storeLogo", "http://img.example/logo.png" },
        { "storeName", 42 },
        { "id", 1234 },
        { "token", "T0KEN" },
        { "themeId", "3" },
        { "bankBinded", "true" },
        { "jpushid", "p1" },
        { "jpushGroupId", "g1" },
        { "show_tuneo", 1 },
    }));

    // Reply values are converted to each field's form. "12.5" becomes a float, 0.35 and 88 become
    // text, "3" becomes the integer 3 and "true" a bool. The id 1234 fills both the store id and
    // the invitation code text. storeName keeps the integer it came as.
    auto& s = store();
    EXPECT_EQ(s.m_commitActivityid, "0");
    EXPECT_EQ(s.m_commitOrderStyleid, "0");
    EXPECT_EQ(s.m_isShowPhoneNo, "1");
    EXPECT_EQ(s.m_weNumber, Value("wx_shop"));
    EXPECT_EQ(s.m_storeUrl, Value("http://shop.example/s/1234"));
    EXPECT_FLOAT_EQ(s.m_totalProfits, 12.5f);
    EXPECT_EQ(s.m_myorderrate, "0.35");
    EXPECT_EQ(s.m_myAvailableTotalRebate, "88");
    EXPECT_EQ(s.m_storeLogo, Value("http://img.example/logo.png"));
    EXPECT_TRUE(s.m_storeName.isInteger()) << "taken as received";
    EXPECT_EQ(s.m_storeID, 1234);
    EXPECT_EQ(s.m_InvitationCode, "1234");
    EXPECT_EQ(s.m_token, Value("T0KEN"));
    EXPECT_EQ(s.m_themeId, 3);
    EXPECT_TRUE(s.m_bankBinded);
    EXPECT_EQ(s.m_jpushid, "p1");
    EXPECT_EQ(s.m_jpushGroupId, "g1");
    EXPECT_EQ(s.m_show_tuneo, "1");

    // "ISLOGIN" is on disk at once.
    UserDefaults::standard().reloadForTests();
    EXPECT_TRUE(UserDefaults::standard().boolForKey("ISLOGIN"));
}

TEST_F(UserSqlListTest, LoginWithoutKeysLeavesEmptyValues)
{
    login(Value::object());

    auto& s = store();
    EXPECT_TRUE(s.m_token.isNull());
    EXPECT_TRUE(s.m_storeName.isNull());
    EXPECT_TRUE(s.m_storeLogo.isNull());
    EXPECT_EQ(s.m_isShowPhoneNo, "0");
    EXPECT_EQ(s.m_storeID, 0);
    EXPECT_EQ(s.m_InvitationCode, "");
    EXPECT_FALSE(s.m_bankBinded);
    EXPECT_EQ(s.m_totalProfits, 0.f);
    EXPECT_EQ(s.m_myorderrate, "");
    // The push ids get the empty text, which still counts as a value.
    EXPECT_EQ(s.m_jpushid, "");
    EXPECT_EQ(s.m_jpushGroupId, "");
    // A tag request still goes out, and the two empty ids fold into a single empty tag in the set.
    ASSERT_EQ(tagRequestCount(), 1u);
    EXPECT_EQ(push().tagRequests()[0].tags, Tags { "" });
}

TEST_F(UserSqlListTest, ShowPhoneNumberFlagIsTheIntegerText)
{
    struct Case {
        Value value;
        const char* expected;
    };
    // The flag is the integer part as text: 2.9 gives "2", while "abc" and a missing key give "0".
    const Case cases[] = { { 1, "1" }, { "1", "1" }, { "0", "0" }, { "abc", "0" }, { 2.9, "2" }, { Value(), "0" } };
    for (const auto& c : cases) {
        Value data = Value::object();
        if (!c.value.isNull())
            data.set("isShowPhoneNo", c.value);
        store().updateStoreInfoByLogin(data);
        EXPECT_EQ(store().m_isShowPhoneNo, c.expected) << c.value.dump();
    }
}

TEST_F(UserSqlListTest, PartnerBeanTipsAreArmedUnlessSwitchedOff)
{
    struct Case {
        std::optional<std::string> before;
        std::string after;
    };
    // Only an existing "0" keeps the tips off. An absent value, an empty value and "1" all end as
    // "1".
    const Case cases[] = { { std::nullopt, "1" }, { "1", "1" }, { "0", "0" }, { "", "1" } };
    auto& defaults = UserDefaults::standard();
    for (const auto& c : cases) {
        if (c.before)
            defaults.setString("tuneo_tips_show", *c.before);
        else
            defaults.removeObjectForKey("tuneo_tips_show");
        store().updateStoreInfoByLogin(Value::object());
        defaults.reloadForTests();
        EXPECT_EQ(defaults.stringForKey("tuneo_tips_show"), c.after) << c.before.value_or("(absent)");
    }
}

TEST_F(UserSqlListTest, TagsAreTheGroupAndPushIdsSetFromTheBackground)
{
    store().updateStoreInfoByLogin(Value::object({ { "jpushGroupId", "g7" } }));
    EXPECT_EQ(tagRequestCount(), 0u) << "the request goes out from the background block";
    RunLoop::main().drainPosted();

    ASSERT_EQ(tagRequestCount(), 1u);
    // The tags are the set of group id and push id, so the missing push id appears as the empty
    // tag. The alias stays empty.
    EXPECT_EQ(push().tagRequests()[0].tags, (Tags { "", "g7" }));
    EXPECT_EQ(push().tagRequests()[0].alias, "");
}

TEST_F(UserSqlListTest, NoTagsBeforeAnyLogin)
{
    // Without a login the store has no ids, so nothing is sent even after posted work runs.
    store().setJpushTags();
    RunLoop::main().drainPosted();
    EXPECT_EQ(tagRequestCount(), 0u);
}

TEST_F(UserSqlListTest, BusyAnswerRepeatsAfterThePauseUpToTheLimit)
{
    login(Value::object({ { "jpushid", "p" }, { "jpushGroupId", "g" } }));
    ASSERT_EQ(tagRequestCount(), 1u);

    // Each busy answer schedules the repeat 2 seconds later. At 1.9 seconds nothing new has gone
    // out; at 2.0 seconds one more request with the same tags is sent.
    for (std::size_t repeat = 1; repeat <= 3; ++repeat) {
        ASSERT_TRUE(push().completeTagCall(6002));
        RunLoop::main().advance(1.9);
        EXPECT_EQ(tagRequestCount(), repeat) << "not before the pause";
        RunLoop::main().advance(0.1);
        ASSERT_EQ(tagRequestCount(), repeat + 1) << "repeat " << repeat;
        EXPECT_EQ(push().tagRequests().back().tags, (Tags { "g", "p" }));
    }

    // The limit is reached: a fourth busy answer ends the registration.
    ASSERT_TRUE(push().completeTagCall(6002));
    // Advancing well past the pause shows no fifth request and no call left waiting.
    RunLoop::main().advance(60);
    EXPECT_EQ(tagRequestCount(), 4u);
    EXPECT_EQ(push().pendingTagCallCount(), 0u);
}

TEST_F(UserSqlListTest, OtherAnswersEndTheRegistration)
{
    // Success, and codes near the busy one, send no repeat.
    for (int code : { 0, 6000, 5999, -1 }) {
        // Reset for each code so that every login counts from a single request.
        push().resetForTests();
        login(Value::object({ { "jpushid", "p" }, { "jpushGroupId", "g" } }));
        ASSERT_TRUE(push().completeTagCall(code));
        RunLoop::main().advance(60);
        EXPECT_EQ(tagRequestCount(), 1u) << code;
    }
}

TEST_F(UserSqlListTest, ScriptedBusyServiceStopsAtTheLimit)
{
    // Lowered to 2 for this test. The scripted service answers 6010 to every call, so the chain
    // runs on the clock alone, with no manual completion.
    Settings::overrideForTests("push_tag_retry_limit", 2);
    push().setScriptedTagResult(6010);
    login(Value::object({ { "jpushid", "p" }, { "jpushGroupId", "g" } }));
    RunLoop::main().advance(60);
    EXPECT_EQ(tagRequestCount(), 3u);   // the first try and two repeats
}

TEST_F(UserSqlListTest, NewLoginStartsAFreshRegistration)
{
    login(Value::object({ { "jpushid", "old" }, { "jpushGroupId", "g" } }));
    login(Value::object({ { "jpushid", "new" }, { "jpushGroupId", "g" } }));
    ASSERT_EQ(push().pendingTagCallCount(), 2u);

    // The answer to the replaced registration is ignored, busy or not.
    ASSERT_TRUE(push().completeTagCall(6002));
    RunLoop::main().advance(60);
    // The count is still 2: the busy answer to the old registration schedules no repeat.
    EXPECT_EQ(tagRequestCount(), 2u);

    // The current one repeats with the new ids; a login while the repeat waits cancels it.
    ASSERT_TRUE(push().completeTagCall(6002));
    RunLoop::main().advance(2);
    ASSERT_EQ(tagRequestCount(), 3u);
    EXPECT_EQ(push().tagRequests().back().tags, (Tags { "g", "new" }));
    ASSERT_TRUE(push().completeTagCall(6002));
    // This login comes while the repeat for "new" waits out its 2 seconds. Only the third login's
    // own request follows, so the count goes from 3 to 4 rather than 5.
    login(Value::object({ { "jpushid", "third" }, { "jpushGroupId", "g" } }));
    RunLoop::main().advance(60);
    ASSERT_EQ(tagRequestCount(), 4u);
    EXPECT_EQ(push().tagRequests().back().tags, (Tags { "g", "third" }));
}

TEST_F(UserSqlListTest, RepeatDoesNotOutliveTheStore)
{
    login(Value::object({ { "jpushid", "p" }, { "jpushGroupId", "g" } }));
    ASSERT_TRUE(push().completeTagCall(6002));
    // Resetting the shared store while its repeat waits drops that repeat, so advancing past the
    // pause sends nothing more.
    UserSqlList::resetSharedForTests();
    RunLoop::main().advance(60);
    EXPECT_EQ(tagRequestCount(), 1u);
}

}
