/*
 * Tests a screen-level test driver against one page shown in a navigation controller whose bar is
 * hidden. It covers taps routed by position, lookups by tag, text and class, a text dump of the
 * view tree, swipes, notification recording and clock advance. The fixture builds the page, wraps
 * it in the controller and makes that the window's root; `window` and `driver` come from
 * ScreenTest. Each test drives `driver` and then reads the page's `log`, which the control targets
 * and the recogniser append to in the order the events arrive.
 */
#include "ui_screen_fixture.h"

#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A page with a banner picture under a transparent button, a label, a hidden button and a button under a
// view with interaction off.
class BannerPage : public ViewController {
public:
    // Builds the subviews back to front, so a later addSubview lies above an earlier one. That is
    // why the banner button, added after the picture with the same frame, takes taps there. Each
    // target appends one entry to `log`, so tests can compare whole sequences.
    void viewDidLoad() override
    {
        auto root = view();
        root->setBackgroundColor(Color::white());
        picture = std::make_shared<ImageView>(Rect { 0, 64, 320, 120 });
        picture->setImage(Image::withColor(Color::red(), { 320, 120 }));
        root->addSubview(picture);
        banner = std::make_shared<Button>(Rect { 0, 64, 320, 120 });
        banner->setTag(7);
        banner->addTarget(ControlEvent::TouchDown, [this](Control&) { log.push_back("banner down"); });
        banner->addTarget(ControlEvent::TouchUpInside, [this](Control&) { log.push_back("banner up inside"); });
        banner->addTarget(ControlEvent::TouchUpOutside, [this](Control&) { log.push_back("banner up outside"); });
        root->addSubview(banner);

        // The tests find this label by tag 298 and by its text, and expect its window frame to
        // equal this frame because the root view sits at the window origin.
        title = std::make_shared<Label>(Rect { 10, 200, 300, 20 });
        title->setText("今日推荐");
        title->setTag(298);
        root->addSubview(title);

        // Hidden, so a tap on its frame falls through to the root view. Its title can still be
        // read, and the dump still lists it, marked hidden.
        hiddenButton = std::make_shared<Button>(Rect { 0, 240, 320, 40 });
        hiddenButton->setTitle("隐藏");
        hiddenButton->setHidden(true);
        hiddenButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { log.push_back("hidden tapped"); });
        root->addSubview(hiddenButton);

        // With interaction off on the holder, nothing in its subtree takes touches. Tapping the
        // locked button's text therefore lands on the root view, even though the button itself is
        // enabled.
        auto holder = std::make_shared<View>(Rect { 0, 300, 320, 40 });
        holder->setUserInteractionEnabled(false);
        lockedButton = std::make_shared<Button>(Rect { 0, 0, 320, 40 });
        lockedButton->setTitle("不可点");
        lockedButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { log.push_back("locked tapped"); });
        holder->addSubview(lockedButton);
        root->addSubview(holder);

        // Attached to the root, so a swipe starting over the label, which takes no touches, still
        // reaches it. Only leftward swipes fire it.
        auto swipe = std::make_shared<SwipeGestureRecognizer>();
        swipe->setDirection(SwipeDirection::Left);
        swipe->onAction = [this](GestureRecognizer&) { log.push_back("swiped left"); };
        root->addGestureRecognizer(swipe);
    }

    std::shared_ptr<ImageView> picture;
    std::shared_ptr<Button> banner;
    std::shared_ptr<Label> title;
    std::shared_ptr<Button> hiddenButton;
    std::shared_ptr<Button> lockedButton;
    std::vector<std::string> log;
};

class DriverTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        page = std::make_shared<BannerPage>();
        nav = NavigationController::create(page);
        // The dump test expects the bar to stay in the tree, listed as hidden.
        nav->setNavigationBarHidden(true, false);
        window->setRootViewController(nav);
    }

    std::shared_ptr<BannerPage> page;
    std::shared_ptr<NavigationController> nav;
};

}

// The picture's frame is covered by the transparent button above it, so tapping the picture hits
// the button. A touch that ends outside still sends the down event first.
TEST_F(DriverTest, TransparentButtonOverAPictureTakesTheTapInTwoSteps)
{
    auto result = driver.tap(*page->picture);
    EXPECT_EQ(result.hitView, page->banner);
    EXPECT_THAT(page->log, ElementsAre("banner down", "banner up inside"));

    page->log.clear();
    driver.touchUpOutside(*page->banner);
    EXPECT_THAT(page->log, ElementsAre("banner down", "banner up outside"));
}

TEST_F(DriverTest, HiddenAndNonInteractiveViewsDoNotTakeTaps)
{
    auto hidden = driver.tap(*page->hiddenButton);
    EXPECT_EQ(hidden.hitView, page->view());
    // Finds the view showing this text and taps it. The holder's disabled interaction sends the
    // hit to the root view.
    auto locked = driver.tapText("不可点");
    EXPECT_EQ(locked.hitView, page->view());
    EXPECT_THAT(page->log, IsEmpty());
    EXPECT_FALSE(TestDriver::isVisible(*page->hiddenButton));
}

TEST_F(DriverTest, FindsViewsAndReadsThem)
{
    EXPECT_EQ(driver.viewWithTag(298), page->title);
    EXPECT_EQ(driver.viewWithText("今日推荐"), page->title);
    EXPECT_EQ(TestDriver::text(*page->hiddenButton), "隐藏");
    // Matches the class name as a string, here naming the navigation controller's bar.
    EXPECT_THAT(driver.viewsOfClass("NavigationBar"), ElementsAre(nav->navigationBar()));
    EXPECT_THAT(driver.viewsOfType<Label>(), ::testing::Contains(page->title));
    EXPECT_EQ(TestDriver::frameInWindow(*page->title), (Rect { 10, 200, 300, 20 }));
    // Names are qualified C++ class names, so a page in an unnamed namespace carries the
    // "(anonymous namespace)::" prefix.
    EXPECT_THAT(driver.navigationClassNames(), ElementsAre("(anonymous namespace)::BannerPage"));
    EXPECT_EQ(driver.topPage(), page);
    // The root page is the navigation controller, while the top page is the page it shows.
    EXPECT_EQ(driver.rootPage(), nav);
    EXPECT_EQ(driver.presentedPage(), nullptr);
}

TEST_F(DriverTest, SwipeReachesTheRecogniser)
{
    driver.swipe(*page->title, SwipeWay::Left);
    EXPECT_THAT(page->log, ElementsAre("swiped left"));
    // A rightward swipe does not fire the left-only recogniser, so the log keeps its single entry.
    driver.swipe(*page->title, SwipeWay::Right);
    EXPECT_EQ(page->log.size(), 1u);
}

TEST_F(DriverTest, DumpIsAnIndentedTreeAndStableAcrossRuns)
{
    std::string dump = driver.dump();
    EXPECT_EQ(dump, driver.dump());
    // Each depth adds two spaces of indent, and a line gives the class name and frame, then any
    // quoted text, tag and hidden mark.
    EXPECT_NE(dump.find("Window (0,0,320,568)\n  View (0,0,320,568)\n    NavigationTransitionView (0,0,320,568)\n"),
        std::string::npos)
        << dump;
    EXPECT_NE(dump.find("      Label (10,200,300,20) \"今日推荐\" tag=298\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("      Button (0,240,320,40) \"隐藏\" hidden\n"), std::string::npos) << dump;
    // The bar is listed at depth two, next to the transition view, and is marked hidden rather
    // than left out.
    EXPECT_NE(dump.find("    NavigationBar (0,20,320,44) hidden\n"), std::string::npos) << dump;
}

TEST_F(DriverTest, RecordsNotificationsAndAdvancesTheClock)
{
    driver.recordNotifications();
    NotificationCenter::defaultCenter().post("HUD_SHOW_NOTIFICATION");
    NotificationCenter::defaultCenter().post("HUD_HIDDEN_NOTIFICATION");
    EXPECT_THAT(driver.postedNotificationNames(), ElementsAre("HUD_SHOW_NOTIFICATION", "HUD_HIDDEN_NOTIFICATION"));

    // advance moves the main run loop's clock forward by exactly the seconds given.
    double before = RunLoop::main().now();
    driver.advance(2.5);
    EXPECT_DOUBLE_EQ(RunLoop::main().now(), before + 2.5);
}
