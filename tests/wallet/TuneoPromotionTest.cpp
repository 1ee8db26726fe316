// The partner-beans promotion laid over the main container and the guide it opens, tested through the
// container as the app shows them.

#include "frame/container_fixture.h"

#include "core/UIHelpers.h"
#include "platform/foundation/files.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image.h"
#include "storefront/HotViewController.h"
#include "wallet/TuneoStrategyVC.h"
#include "wallet/TuneoTipsView.h"

#include <gmock/gmock.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

// Every read and write of the promotion key goes through the process-wide standard defaults, so a
// value left by one case is seen by the next unless reset.
UserDefaults& tipsDefaults() { return UserDefaults::standard(); }

// The record the guide reads from the store's m_tuneoDict; its Id 163 and ActivityType 5 come back
// as commit activity id "163" and order style "5".
Value beansActivity()
{
    return Value::object({
        { "Id", 163 },
        { "ActivityType", 5 },
        { "ActivityName", "合伙人豆专区" },
        { "ActivityUrl", "http://www.pockabell.example/activity/163" },
        { "CoverImage", "http://img.example/activity/163.jpg" },
        { "StartTime", "2016-03-01 00:00:00" },
    });
}

// Every case starts with the store allowing the promotion and the key at "1", so each open() lays
// the pop-up unless a case changes one of them.
class TuneoPromotionTest : public test_support::ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        // As after a login that allows the promotion and armed the key.
        UserSqlList::shareUserSqlList().m_show_tuneo = "1";
        tipsDefaults().setString("tuneo_tips_show", "1");
    }

    // Opens a new container and returns its pop-up, if it laid one.
    std::shared_ptr<TuneoTipsView> openWithTips()
    {
        open();
        auto tips = driver.viewsOfType<TuneoTipsView>();
        // A second pop-up fails the check, but the first is still returned so the case goes on.
        EXPECT_LE(tips.size(), 1u) << "one pop-up per load";
        return tips.empty() ? nullptr : tips[0];
    }

    // "<absent>" keeps a missing key distinct from any stored string, empty included.
    std::string storedKey() const { return tipsDefaults().stringForKey("tuneo_tips_show").value_or("<absent>"); }
    // What the defaults file holds right now, without letting the main loop write pending changes.
    std::string keyOnDisk() const
    {
        // A missing file reads as an empty object; "<unreadable>" is only for text that does not
        // parse.
        auto text = files::readFile(tipsDefaults().filePath()).value_or("{}");
        auto stored = Value::parse(text);
        return stored ? stringOrEmpty((*stored)["tuneo_tips_show"]) : "<unreadable>";
    }

    std::shared_ptr<TuneoStrategyVC> openGuide(TuneoTipsView& tips)
    {
        // settle lets the push finish; a top page that is not the guide gives null from the cast.
        driver.tap(*tips.goButton);
        settle();
        return std::dynamic_pointer_cast<TuneoStrategyVC>(driver.topPage());
    }
};

}

TEST_F(TuneoPromotionTest, ThePopUpDimsTheContainerAndCentresItsPicture)
{
    auto tips = openWithTips();
    ASSERT_TRUE(tips);
    EXPECT_EQ(container->view()->subviews().back(), tips) << "laid over everything of the container";
    EXPECT_EQ(tips->frame(), Rect(0, 0, 320, 519));
    // The dim layer is 100 points taller than the pop-up, 619 against 519.
    EXPECT_EQ(tips->dimLayer->frame(), Rect(0, 0, 320, 619)) << "reaching over the tab bar";
    EXPECT_EQ(tips->dimLayer->backgroundColor(), Color::black().withAlpha(0.5));
    // The picture is centred in the 320 by 519 pop-up: (320 - 256) / 2 = 32 and (519 - 235) / 2 =
    // 142.
    EXPECT_EQ(tips->pictureView->frame(), Rect(32, 142, 256, 235));
    EXPECT_EQ(tips->pictureView->image(), Image::named("tuneotankuang.png"));
    // 206 + 50 = 256, the picture's width, and y -10 puts the button 10 points above its frame's
    // origin.
    EXPECT_EQ(tips->closeButton->frame(), Rect(206, -10, 50, 50));
    EXPECT_EQ(tips->goButton->frame(), Rect(95, 140, 62, 62));
    EXPECT_EQ(tips->m_noTipsBtn->frame(), Rect(90, 178, 25, 25));
    EXPECT_EQ(tips->m_noTipsBtn->imageForState(ControlState::Normal), Image::named("tuneo_kuang.png"));
    EXPECT_EQ(tips->m_noTipsBtn->imageForState(ControlState::Selected), Image::named("tuneo_gou.png"));

    // Taps on the dim layer or on the picture's own surface do nothing and reach nothing below.
    const auto stackBefore = driver.navigationClassNames();
    // (160, 80) lies above the picture, which starts at y 142, so it hits the dim layer; (60, 160)
    // falls inside the picture's 32..288 by 142..377 area.
    driver.tapPoint({ 160, 80 });
    driver.tapPoint({ 60, 160 });
    settle();
    EXPECT_EQ(driver.navigationClassNames(), stackBefore);
    EXPECT_EQ(driver.viewsOfType<TuneoTipsView>().size(), 1u);
    EXPECT_FALSE(tips->m_noTipsBtn->isSelected());
}

TEST_F(TuneoPromotionTest, ClosingRemembersTheRefusalOnlyWhenTheBoxIsTickedAtThatMoment)
{
    // Each case gives the taps on the box before closing and the key expected afterwards; an odd
    // count leaves the box ticked.
    struct Case {
        const char* name;
        int boxTaps;
        const char* stored;
    };
    for (auto& c : std::initializer_list<Case> { { "not ticked", 0, "1" }, { "ticked then cleared", 2, "1" }, { "ticked", 1, "0" } }) {
        SCOPED_TRACE(c.name);
        auto tips = openWithTips();
        ASSERT_TRUE(tips);
        for (int i = 0; i < c.boxTaps; ++i)
            driver.tap(*tips->m_noTipsBtn);
        EXPECT_EQ(tips->m_noTipsBtn->isSelected(), c.boxTaps % 2 == 1);
        driver.tap(*tips->closeButton);
        EXPECT_EQ(storedKey(), c.stored);
        // keyOnDisk reads the file without running the main loop, so a match shows the close wrote
        // the key through at once.
        EXPECT_EQ(keyOnDisk(), c.stored) << "written at once";
        EXPECT_TRUE(driver.viewsOfType<TuneoTipsView>().empty());
        EXPECT_FALSE(tips->superview());
        // The next load of the container shows the pop-up again unless it was refused.
        auto again = openWithTips();
        EXPECT_EQ(again != nullptr, std::string(c.stored) == "1");
        // A new login keeps a refusal.
        UserSqlList::shareUserSqlList().updateStoreInfoByLogin(Value::object({ { "show_tuneo", "1" } }));
        EXPECT_EQ(storedKey(), c.stored);
        tipsDefaults().setString("tuneo_tips_show", "1");
    }
}

TEST_F(TuneoPromotionTest, GoPushesTheGuideAndClosesThePopUpHalfASecondLaterHonouringTheBox)
{
    for (bool ticked : { true, false }) {
        SCOPED_TRACE(ticked);
        auto tips = openWithTips();
        ASSERT_TRUE(tips);
        if (ticked)
            driver.tap(*tips->m_noTipsBtn);
        driver.tap(*tips->goButton);
        driver.tap(*tips->goButton);
        // drain runs pending main-loop work such as the push; advance(0.4) then stops the clock
        // just before the half-second close.
        driver.drain();
        driver.advance(0.4);
        EXPECT_THAT(driver.navigationClassNames(), ElementsAre("MyShop_1_ViewController", "TuneoStrategyVC"))
            << "one guide for two taps";
        EXPECT_TRUE(tips->superview()) << "still there behind the guide";
        EXPECT_EQ(storedKey(), "1");
        // The extra 0.1 reaches 0.5 seconds after the tap, when the pop-up is removed and the key
        // is written from the box state at that moment.
        driver.advance(0.1);
        EXPECT_FALSE(tips->superview());
        EXPECT_EQ(storedKey(), ticked ? "0" : "1");
        EXPECT_EQ(keyOnDisk(), ticked ? "0" : "1");
        // Closing the guide shows the container without the pop-up.
        driver.tap(*std::dynamic_pointer_cast<TuneoStrategyVC>(driver.topPage())->closeButton);
        settle();
        EXPECT_THAT(driver.navigationClassNames(), ElementsAre("MyShop_1_ViewController"));
        EXPECT_TRUE(driver.viewsOfType<TuneoTipsView>().empty());
        tipsDefaults().setString("tuneo_tips_show", "1");
    }
}

TEST_F(TuneoPromotionTest, TheDelayedCloseDoesNothingOnceThePopUpIsGone)
{
    // Closed by hand before the delay ends, then the box is ticked: the late close stores nothing.
    auto tips = openWithTips();
    ASSERT_TRUE(tips);
    // goCategoryBtnAction starts the half-second delayed close; exitBtnAction then closes at once
    // with the box unticked, keeping "1", and the later tick must not be picked up when the delay
    // ends.
    tips->goCategoryBtnAction();
    tips->exitBtnAction();
    tips->noTipsAction();
    driver.advance(1);
    EXPECT_EQ(storedKey(), "1");

    // The pop-up freed before the delay ends (here one without a container, so nothing is pushed).
    std::weak_ptr<TuneoTipsView> weakTips;
    {
        // The host gives the lone pop-up a superview; both go out of scope at the closing brace.
        auto host = std::make_shared<View>(Rect { 0, 0, 320, 568 });
        auto lone = std::make_shared<TuneoTipsView>(Rect { 0, 0, 320, 519 });
        host->addSubview(lone);
        // Ticked before go, so a delayed close that still reached this view would store "0".
        lone->noTipsAction();
        lone->goCategoryBtnAction();
        weakTips = lone;
    }
    // Expiry shows the pending delay holds no strong reference to the pop-up.
    EXPECT_TRUE(weakTips.expired());
    driver.advance(1);
    EXPECT_EQ(storedKey(), "1");
}

TEST_F(TuneoPromotionTest, TheGuideOpensTheBeansActivityWithItsPurchaseContext)
{
    UserSqlList::shareUserSqlList().m_tuneoDict = beansActivity();
    transport->setReply("ProductServer/Artivities/GainActivitiesProductList",
        ScriptedReply::text(R"({"ResultCode":1000,"Message":"","TotalCount":0,"Data":[]})"));
    auto tips = openWithTips();
    ASSERT_TRUE(tips);
    auto guide = openGuide(*tips);
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->pictureView->frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(guide->pictureView->image(), Image::named("tuneogonglue.png"));
    EXPECT_EQ(guide->pictureView->backgroundColor(), Color::black());

    // Go reads the activity from m_tuneoDict, sets the store's purchase context and pushes the
    // activity list with the same id, type, name, share url and cover.
    driver.tap(*guide->goButton);
    settle();
    auto list = std::dynamic_pointer_cast<HotViewController>(driver.topPage());
    ASSERT_TRUE(list);
    auto& store = UserSqlList::shareUserSqlList();
    EXPECT_EQ(store.m_commitActivityid, "163");
    EXPECT_EQ(store.m_commitOrderStyleid, "5");
    EXPECT_TRUE(store.m_bIsActivityCommodity);
    EXPECT_EQ(list->m_activityId, "163");
    EXPECT_EQ(list->m_type, "5") << "the list hides the rebates of this activity";
    EXPECT_EQ(stringOrEmpty(list->m_activityName), "合伙人豆专区");
    EXPECT_EQ(list->m_activityShareUrl, "http://www.pockabell.example/activity/163");
    EXPECT_EQ(list->headerUrl, "http://img.example/activity/163.jpg");
    EXPECT_EQ(transport->requestsTo("GainActivitiesProductList").back().field("activityId"), "163");

    // Back from the list returns straight to the container, past the guide, and ends the context.
    list->clickBackBtnDown();
    // Dropping the test's reference before settling leaves no outside owner of the popped list.
    list.reset();
    settle();
    EXPECT_THAT(driver.navigationClassNames(), ElementsAre("MyShop_1_ViewController"));
    EXPECT_EQ(store.m_commitActivityid, "0");
    EXPECT_FALSE(store.m_bIsActivityCommodity);
}

TEST_F(TuneoPromotionTest, WithoutTheBeansActivityTheGuideStays)
{
    // Three stores the guide cannot use: no value, an object without Id, and the right record
    // wrapped in an array instead of given as an object.
    for (auto activity : { Value(), Value::object({ { "ActivityName", "没有编号" } }), Value::array({ beansActivity() }) }) {
        SCOPED_TRACE(activity.dump());
        auto& store = UserSqlList::shareUserSqlList();
        store.m_tuneoDict = activity;
        // The context is reset each pass so the final checks see only what this pass did.
        store.m_commitActivityid = "0";
        store.m_bIsActivityCommodity = false;
        auto tips = openWithTips();
        ASSERT_TRUE(tips);
        auto guide = openGuide(*tips);
        ASSERT_TRUE(guide);
        driver.tap(*guide->goButton);
        settle();
        EXPECT_EQ(driver.topPage(), guide);
        EXPECT_EQ(store.m_commitActivityid, "0");
        EXPECT_FALSE(store.m_bIsActivityCommodity);
        tipsDefaults().setString("tuneo_tips_show", "1");
    }
}

TEST_F(TuneoPromotionTest, TheGuideButtonsFollowTheScreen)
{
    struct Case {
        Size screen;
        Rect close;
        Rect go;
    };
    // f = 375 / 320, the width ratio of the third screen to the 320-point base.
    const double f = 1.171875;
    // The 480-high screen keeps x and size but moves both buttons 80 points up from the 568-high
    // layout; on the 375-wide screen each value is the 568 layout times f, e.g. 465 * f =
    // 544.921875.
    for (auto& c : std::initializer_list<Case> {
             { { 320, 480 }, { 190, 385, 100, 100 }, { 30, 370, 126, 126 } },
             { { 320, 568 }, { 190, 465, 100, 100 }, { 30, 450, 126, 126 } },
             { { 375, 667 }, { 190 * f, 465 * f, 100 * f, 100 * f }, { 30 * f, 450 * f, 126 * f, 126 * f } } }) {
        SCOPED_TRACE(c.screen.height);
        // The screen size is switched before the guide is built so its layout uses the new size.
        startScreen(c.screen);
        auto guide = std::make_shared<TuneoStrategyVC>();
        nav = show(guide);
        EXPECT_EQ(guide->pictureView->frame(), Rect(0, 0, c.screen.width, c.screen.height));
        // Only x, y and width are compared, within 1e-3 because of the scaled fractions.
        for (auto [button, expected] : { std::pair { guide->closeButton, c.close }, std::pair { guide->goButton, c.go } }) {
            EXPECT_NEAR(button->frame().x, expected.x, 1e-3);
            EXPECT_NEAR(button->frame().y, expected.y, 1e-3);
            EXPECT_NEAR(button->frame().width, expected.width, 1e-3);
        }
        EXPECT_EQ(guide->closeButton->imageForState(ControlState::Normal), Image::named("guanbi.png"));
        EXPECT_EQ(guide->goButton->imageForState(ControlState::Normal), Image::named("qianwang.png"));
    }
}
