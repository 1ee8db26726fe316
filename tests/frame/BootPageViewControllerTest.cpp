/*
 * Tests the first-run guide pages and the launch cover and start picture that the main container
 * lays over itself, all under a test driver whose clock only moves when a test advances it.
 * GuideTest opens a fresh BootPageViewController in a navigation stack for each check.
 * StartPictureTest arms the launch animation, signs in a user and fills the shared advertisement
 * record before each test. It also installs a manual image loader, so every picture download stays
 * pending until a test answers it. The cases pin down frames, picture names, fade timings and the
 * page that a tap on the picture opens.
 */
#include "account/RootViewController.h"
#include "commodity/S_CommodityDetailVC.h"
#include "container_fixture.h"
#include "core/UIHelpers.h"
#include "frame/BootPageViewController.h"
#include "core/InfoWebViewController.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/scroll_driver.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "storefront/HotViewController.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every test reads and writes the same standard store, so a value set here carries into later
// opens within the same test.
UserDefaults& defaults() { return UserDefaults::standard(); }

class GuideTest : public test_support::PageTest {
protected:
    // Replaces any earlier guide, shows it with the navigation bar hidden without animation, and
    // drains queued work so its layout and first callbacks have run before the test inspects it.
    std::shared_ptr<BootPageViewController> openGuide()
    {
        guide = std::make_shared<BootPageViewController>();
        auto nav = show(guide);
        nav->setNavigationBarHidden(true, false);
        driver.drain();
        return guide;
    }

    std::shared_ptr<BootPageViewController> guide;
};

using Container = MyShop_1_ViewController;

class StartPictureTest : public test_support::ContainerTest {
protected:
    // The base setup runs first so the container fixture exists before the image loader and
    // defaults are changed.
    void SetUp() override
    {
        ContainerTest::SetUp();
        // With the manual loader installed, downloads stay pending until a test completes or fails
        // them, so the placeholder picture can be checked.
        loader = std::make_shared<ManualImageLoader>();
        ImageCache::shared().setLoader(loader);
        // A value of "1" asks for the launch cover and start picture on the next open.
        defaults().setString("boot_animation", "1");
        defaults().setString("USER", "13800138000");
        // This record gives the picture address, a "P:" target, the activity type and name, and
        // the cover address that a tap passes on to the activity page.
        UserSqlList::shareUserSqlList().m_dictAd = Value::object({ { "pic_url", "http://img.example/start.jpg" },
            { "target_url", "P:8848" }, { "ActivityType", 2 }, { "ActivetiyName", "年货节" }, { "CoverImage", "http://img.example/cover.jpg" } });
    }

    // Both views are looked up by tag on each call, so a null result means the view has been
    // removed from the container.
    std::shared_ptr<View> cover() const { return container->view()->viewWithTag(Container::kLaunchCoverTag); }
    std::shared_ptr<View> startPicture() const { return container->view()->viewWithTag(Container::kStartPictureTag); }

    std::shared_ptr<ManualImageLoader> loader;
};

}

// ---- the guide ----

TEST_F(GuideTest, FourPicturesForTheScreenHeightPagedSideways)
{
    // Each pair is a screen size and the picture suffix expected for it; the 375×812 screen reuses
    // the "_6p" set, like 414×736.
    for (auto [screen, ending] : { std::pair { Size { 320, 480 }, "_4" }, std::pair { Size { 320, 568 }, "_5" },
             std::pair { Size { 375, 667 }, "_6" }, std::pair { Size { 414, 736 }, "_6p" }, std::pair { Size { 375, 812 }, "_6p" } }) {
        SCOPED_TRACE(screen.height);
        startScreen(screen);
        openGuide();
        // Four pages side by side; the content is 49 points shorter than the screen, while each
        // picture has full screen height (for example 320×431 content on a 320×480 screen).
        EXPECT_EQ(guide->myScroll->contentSize(), (Size { 4 * screen.width, screen.height - 49 }));
        EXPECT_TRUE(guide->myScroll->isPagingEnabled());
        auto pictures = guide->myScroll->subviews();
        int i = 0;
        for (auto& v : pictures) {
            auto picture = std::dynamic_pointer_cast<ImageView>(v);
            // Views without an image are skipped and not counted, so i counts only the guide
            // pictures, in subview order.
            if (!picture || !picture->image())
                continue;
            EXPECT_EQ(picture->image()->name(), "guide" + std::to_string(i) + ending + ".jpg");
            EXPECT_EQ(picture->frame(), Rect(i * screen.width, 0, screen.width, screen.height));
            ++i;
        }
        EXPECT_EQ(i, 4);
    }
}

TEST_F(GuideTest, PullingPastTheLastPageStartsOnlyBeyondTenPoints)
{
    openGuide();
    // The last page starts at 3×320 = 960, so an offset of 970 is exactly 10 points past it and
    // must not yet start the login page.
    guide->myScroll->setContentOffset({ 3 * 320 + 10, 0 });
    EXPECT_FALSE(guide->m_bPushed);
    guide->myScroll->setContentOffset({ 3 * 320 + 10.5, 0 });
    EXPECT_TRUE(guide->m_bPushed);
    driver.drain();
    driver.advance(ViewController::transitionDuration);
    // Only one login page lies above the guide, and it appears once the transition time has run.
    EXPECT_EQ(driver.navigationClassNames(), (std::vector<std::string> { "BootPageViewController", "RootViewController" }));
}

TEST_F(GuideTest, TapOnTheLastPictureAndAPullPushTheLoginPageOnce)
{
    openGuide();
    guide->myScroll->setContentOffset({ 3 * 320, 0 });
    driver.drain();
    // The tap must land on a view, which shows that the last picture takes touches.
    ASSERT_TRUE(driver.tapPoint({ 160, 300 }).hitView);
    guide->myScroll->setContentOffset({ 3 * 320 + 40, 0 });
    // The tap, the pull and this direct call all ask for the login page, yet the stack below still
    // holds a single RootViewController.
    guide->startUse();
    driver.drain();
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(driver.navigationClassNames(), (std::vector<std::string> { "BootPageViewController", "RootViewController" }));
}

TEST_F(GuideTest, LaunchCoverSlidesOutToTheLeftAndIsNotShownAgain)
{
    defaults().setString("boot_animation", "1");
    startScreen({ 375, 667 });
    openGuide();
    // Opening the guide clears the request at once, which is why the second open further down
    // shows no cover.
    EXPECT_EQ(defaults().stringForKey("boot_animation"), "0");
    auto cover = std::dynamic_pointer_cast<ImageView>(guide->view()->viewWithTag(BootPageViewController::kCoverTag));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->image()->name(), "launch_6.png");
    EXPECT_EQ(cover->backgroundColor(), colorFromHexString("f4f1e6"));
    EXPECT_EQ(cover->frame().x, -375);   // the model value at once; gone when the slide ends
    // The slide lasts between 0.79 and 0.81 seconds, after which the cover leaves its superview.
    driver.advance(0.79);
    EXPECT_TRUE(cover->superview());
    driver.advance(0.02);
    EXPECT_FALSE(cover->superview());

    openGuide();
    EXPECT_FALSE(guide->view()->viewWithTag(BootPageViewController::kCoverTag));
}

// ---- the container's cover and start picture ----

TEST_F(StartPictureTest, CoverFadesAfterOneSecondAndThePictureAfterSix)
{
    open();
    ASSERT_TRUE(cover());
    ASSERT_TRUE(startPicture());
    auto subviews = container->view()->subviews();
    auto at = [&](const std::shared_ptr<View>& v) { return std::find(subviews.begin(), subviews.end(), v) - subviews.begin(); };
    // Earlier in the subview list means lower on screen, so the cover lies over the start picture.
    EXPECT_LT(at(startPicture()), at(cover()));
    auto asked = ImageCache::shared().requestedAddresses();
    // Opening asks the image cache for the picture address exactly once.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "http://img.example/start.jpg"), 1);
    auto picture = std::dynamic_pointer_cast<ImageView>(startPicture());
    EXPECT_EQ(picture->image()->name(), "默认广告图.png");
    // Unlike the guide, the container leaves the request at "1".
    EXPECT_EQ(defaults().stringForKey("boot_animation"), "1");

    auto coverView = cover();
    auto pictureView = startPicture();
    // One second in, the cover's alpha is already 0; it is removed between 1.79 and 1.81 seconds.
    driver.advance(1.0);
    EXPECT_EQ(coverView->alpha(), 0);
    driver.advance(0.79);
    EXPECT_TRUE(coverView->superview());
    driver.advance(0.02);
    EXPECT_FALSE(coverView->superview());

    // This brings the clock to 6.0 seconds in total, when the picture fades; it is removed between
    // 7.49 and 7.51 seconds.
    driver.advance(6.0 - 1.81);
    EXPECT_EQ(pictureView->alpha(), 0);
    driver.advance(1.49);
    EXPECT_TRUE(pictureView->superview());
    driver.advance(0.02);
    EXPECT_FALSE(pictureView->superview());
}

TEST_F(StartPictureTest, SkipTakesThePictureAwayAtOnceAndTheTimerFindsNothing)
{
    // The skip button's position scales with the screen width over 320 on both axes: 250×375/320 =
    // 292.96875, 44×375/320 = 51.5625, while its 60×50 size stays fixed.
    for (auto [screen, x, y] : { std::tuple { Size { 320, 568 }, 250.0, 44.0 }, std::tuple { Size { 375, 667 }, 292.96875, 51.5625 },
             std::tuple { Size { 414, 736 }, 323.4375, 56.925 } }) {
        SCOPED_TRACE(screen.height);
        startScreen(screen);
        open();
        auto picture = startPicture();
        std::shared_ptr<Button> skip;
        for (auto& v : picture->subviews())
            skip = skip ? skip : std::dynamic_pointer_cast<Button>(v);
        ASSERT_TRUE(skip);
        EXPECT_NEAR(skip->frame().x, x, 1e-9);
        EXPECT_NEAR(skip->frame().y, y, 1e-9);
        EXPECT_EQ(skip->frame().size(), (Size { 60, 50 }));
        EXPECT_EQ(skip->currentTitle(), "跳过>>");
        EXPECT_EQ(skip->cornerRadius(), 5);
        driver.advance(3.0);
        ASSERT_TRUE(driver.tap(*skip).hitView);
        // Three seconds in, a skip removes the picture within 1.51 seconds, well before the
        // six-second timer.
        driver.advance(1.51);
        EXPECT_FALSE(picture->superview());
        // When the six-second timer fires later, it finds no picture, and no alert appears.
        driver.advance(10);
        EXPECT_TRUE(driver.alerts().empty());
    }
}

TEST_F(StartPictureTest, PictureArrivesOrThePlaceholderStays)
{
    open();
    auto picture = std::dynamic_pointer_cast<ImageView>(startPicture());
    // The failure has to be accepted by the loader, which shows the request was still pending.
    ASSERT_TRUE(loader->fail("http://img.example/start.jpg"));
    driver.drain();
    EXPECT_EQ(picture->image()->name(), "默认广告图.png");

    // With an empty advertisement record the container still shows a start picture, holding the
    // placeholder.
    UserSqlList::shareUserSqlList().m_dictAd = Value::object();
    open();
    EXPECT_EQ(std::dynamic_pointer_cast<ImageView>(startPicture())->image()->name(), "默认广告图.png");
}

TEST_F(StartPictureTest, NothingWithoutTheAskAndOnlyTheCoverForTheConfiguredAccount)
{
    // With the request at "0", opening shows neither view.
    defaults().setString("boot_animation", "0");
    open();
    EXPECT_FALSE(cover());
    EXPECT_FALSE(startPicture());

    defaults().setString("boot_animation", "1");
    // When this setting matches the signed-in USER from setup, only the cover is shown and the
    // start picture is left out.
    Settings::overrideForTests("start_picture_skip_user", "13800138000");
    open();
    EXPECT_TRUE(cover());
    EXPECT_FALSE(startPicture());
    Settings::clearOverrideForTests("start_picture_skip_user");
}

TEST_F(StartPictureTest, TapOpensTheActivityTheProductOrTheWebPage)
{
    // The commodity page's own load stays open.
    transport->setReply("ProductServer/Product/GetProductById", ScriptedReply::stall());
    struct Case {
        const char* target;
        const char* page;   // "" : nothing opens
    };
    for (auto c : std::initializer_list<Case> {
             { "A:77", "HotViewController" },
             { "A:5 http://m.example.com/a", "HotViewController" },
             { "P:8848", "S_CommodityDetailVC" },
             { "https://m.example.com/sale/1", "InfoWebViewController" },
             // An id that is empty, or an address that only contains "http", opens nothing.
             { "A:", "" },
             { "P:", "" },
             { "xhttpx", "" },
             { "ftp://http.example.com/x", "" },
             { "", "" },
         }) {
        SCOPED_TRACE(c.target);
        auto& store = UserSqlList::shareUserSqlList();
        store.m_dictAd.set("target_url", c.target);
        // Reset before each case so a case that opens nothing can be checked to leave the value at
        // "0".
        store.m_commitActivityid = "0";
        open();
        // The launch cover lies over the picture until it has faded.
        driver.advance(1.81);
        ASSERT_TRUE(driver.tap(*startPicture()).hitView);
        settle();
        // An empty page name means the container itself stays on top.
        EXPECT_EQ(driver.topPage()->className(), *c.page ? c.page : "MyShop_1_ViewController");
        // The picture stays under the pushed page until its time is up.
        EXPECT_TRUE(startPicture());
        if (auto hot = std::dynamic_pointer_cast<HotViewController>(driver.topPage())) {
            if (std::string(c.target) == "A:77") {
                EXPECT_EQ(hot->m_activityId, "77");
                EXPECT_EQ(store.m_commitActivityid, "77");
            }
            EXPECT_EQ(store.m_commitOrderStyleid, "2");
            EXPECT_EQ(hot->m_type, "2");
            EXPECT_EQ(hot->m_activityName, Value("年货节"));
            EXPECT_EQ(hot->headerUrl, "http://img.example/cover.jpg");
            EXPECT_EQ(hot->m_activityShareUrl, "");
        }
        if (auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(driver.topPage())) {
            EXPECT_EQ(detail->m_commodityId, "8848");
        }
        if (auto web = std::dynamic_pointer_cast<InfoWebViewController>(driver.topPage())) {
            EXPECT_EQ(web->bannerUrl, c.target);
        }
        // Targets that open nothing must not record an activity id either.
        if (!*c.page) {
            EXPECT_EQ(store.m_commitActivityid, "0");
        }
    }
}
