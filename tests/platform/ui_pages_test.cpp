/*
 * Tests page lifecycle calls, navigation stacks, modal presentation and root replacement on the
 * ScreenTest fixture, which gives a key window, a manual clock and a driver. LoggingPage writes
 * each lifecycle call into a log shared with the fixture. Each test compares that log with the
 * exact order of calls. Animated transitions only finish after
 * `driver.advance(ViewController::transitionDuration)`, so tests read the log once before and once
 * after the clock moves. BusyPage checks that timers, notifications and animations bound to a page
 * through a weak pointer stop reaching it once it is destroyed.
 */
#include "ui_screen_fixture.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Log = std::vector<std::string>;

// A page that writes its lifecycle calls into a shared log as "<name> <call>".
class LoggingPage : public ViewController {
public:
    // The log is shared rather than owned, so entries written by a page, including its "destroyed"
    // line, stay readable after the page is freed.
    LoggingPage(std::string name, std::shared_ptr<Log> log)
        : m_name(std::move(name))
        , m_log(std::move(log))
    {
    }
    // Logs the moment the last owner lets go, which shows tests who kept a page alive and for how
    // long, for example a popped page living until its transition ends.
    ~LoggingPage() override { m_log->push_back(m_name + " destroyed"); }

    void viewDidLoad() override { m_log->push_back(m_name + " didLoad"); }
    void viewWillAppear(bool) override { m_log->push_back(m_name + " willAppear"); }
    void viewDidAppear(bool) override { m_log->push_back(m_name + " didAppear"); }
    void viewWillDisappear(bool) override { m_log->push_back(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override { m_log->push_back(m_name + " didDisappear"); }

private:
    std::string m_name;
    std::shared_ptr<Log> m_log;
};

// A distinct subclass, so `firstOfType<OtherPage>` can tell B and C apart from the plain
// LoggingPage pages A and D.
class OtherPage : public LoggingPage {
public:
    using LoggingPage::LoggingPage;
};

class PagesTest : public ScreenTest {
protected:
    // Every page built here writes into the fixture's own log.
    std::shared_ptr<LoggingPage> page(const std::string& name) { return std::make_shared<LoggingPage>(name, log); }

    // A navigation controller with the page A at its root, shown as the window's root; the log starts empty.
    std::shared_ptr<NavigationController> showNavigation()
    {
        auto nav = NavigationController::create(page("A"));
        window->setRootViewController(nav);
        // Clearing after the root is shown drops A's load and appear entries, so each test sees
        // only the calls it causes itself.
        log->clear();
        return nav;
    }

    // Pages hold their own pointer to this log, so it outlives them whatever order they are
    // destroyed in.
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

}

TEST_F(PagesTest, ViewLoadsOnFirstAccessOnce)
{
    auto a = page("A");
    EXPECT_FALSE(a->isViewLoaded());
    // The first call to `view()` loads the view and logs didLoad. The second call must return the
    // same view without loading again.
    auto view = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(a->view(), view);
    // The view fills the main screen, 320 × 568 as set by the fixture's SetUp.
    EXPECT_EQ(view->frame(), Screen::main().bounds());
    EXPECT_THAT(*log, ElementsAre("A didLoad"));
    // The name is the demangled dynamic type, so the anonymous namespace shows in it.
    EXPECT_EQ(a->className(), "(anonymous namespace)::LoggingPage");
}

TEST_F(PagesTest, AnimatedPushCallsInThePlatformOrderAndCompletesOnTheClock)
{
    auto nav = showNavigation();
    auto a = nav->topViewController();
    nav->pushViewController(page("B"), true);
    // Pushing loads B at once and sends both will-calls. The did-calls wait for the clock.
    EXPECT_THAT(*log, ElementsAre("B didLoad", "A willDisappear", "B willAppear"));
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    // Both views are in place while the transition runs.
    EXPECT_EQ(nav->contentView()->subviews().size(), 2u);

    log->clear();
    // Moving the clock by exactly one transition completes the push.
    driver.advance(ViewController::transitionDuration);
    EXPECT_THAT(*log, ElementsAre("A didDisappear", "B didAppear"));
    auto b = nav->topViewController();
    // Once the push is done, A's view has left the content view, so it no longer has a window
    // (checked below).
    EXPECT_THAT(nav->contentView()->subviews(), ElementsAre(b->view()));
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_EQ(b->view()->window(), window);
    EXPECT_FALSE(a->view()->window());
}

TEST_F(PagesTest, PopRevealsThePageBelowAndReleasesThePoppedPage)
{
    auto nav = showNavigation();
    nav->pushViewController(page("B"), false);
    log->clear();

    // An animated pop still takes B off the stack at once, as the next line shows.
    auto popped = nav->popViewControllerAnimated(true);
    ASSERT_TRUE(popped);
    EXPECT_THAT(nav->viewControllers(), ElementsAre(nav->topViewController()));
    EXPECT_THAT(*log, ElementsAre("B willDisappear", "A willAppear"));
    // During the transition the popped page still knows its navigation controller.
    EXPECT_EQ(popped->navigationController(), nav);
    // Dropping the test's reference does not destroy B, because the running transition still holds
    // it; the log below has no "destroyed".
    popped.reset();
    EXPECT_THAT(*log, ElementsAre("B willDisappear", "A willAppear"));

    driver.advance(ViewController::transitionDuration);
    // B is freed only after its didDisappear, when the transition releases it.
    EXPECT_THAT(*log, ElementsAre("B willDisappear", "A willAppear", "B didDisappear", "A didAppear", "B destroyed"));
    // With only the root left, popping returns nullptr.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
}

TEST_F(PagesTest, PopToRootRevealsTheRootAndSkipsThePagesBetween)
{
    auto nav = showNavigation();
    nav->pushViewController(page("B"), false);
    nav->pushViewController(page("C"), false);
    log->clear();

    {
        // A non-animated pop to the root sends all four calls at once. Only C, the old top, and A,
        // the new top, get them; B in between gets none.
        auto removed = nav->popToRootViewControllerAnimated(false);
        ASSERT_EQ(removed.size(), 2u);
        // B is already detached from the navigation controller, even though `removed` still holds
        // it.
        EXPECT_EQ(removed[0]->navigationController(), nullptr);
        EXPECT_THAT(*log, ElementsAre("C willDisappear", "A willAppear", "C didDisappear", "A didAppear"));
    }
    // Leaving the block releases `removed`, which was the last owner of B and C, so both are
    // destroyed.
    EXPECT_THAT(*log, ElementsAre("C willDisappear", "A willAppear", "C didDisappear", "A didAppear", "B destroyed",
                          "C destroyed"));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // At the root there is nothing to remove, so the result is empty.
    EXPECT_TRUE(nav->popToRootViewControllerAnimated(false).empty());
}

TEST_F(PagesTest, PopToAPageAndFindTheFirstPageOfAClass)
{
    auto nav = showNavigation();
    auto b = std::make_shared<OtherPage>("B", log);
    nav->pushViewController(b, false);
    nav->pushViewController(std::make_shared<OtherPage>("C", log), false);
    nav->pushViewController(page("D"), false);

    // The search returns B, not C, although both are OtherPage; `nullptr` means no page on the
    // stack has the type.
    EXPECT_EQ(nav->firstOfType<OtherPage>(), b);
    EXPECT_EQ(nav->firstOfType<NavigationController>(), nullptr);

    log->clear();
    // Popping to B removes C and D. Only D, the old top, and B get lifecycle calls.
    auto removed = nav->popToViewController(b, false);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_THAT(*log, ElementsAre("D willDisappear", "B willAppear", "D didDisappear", "B didAppear"));
    EXPECT_EQ(nav->topViewController(), b);
    // A page that is not on the stack, or the top itself, pops nothing.
    EXPECT_TRUE(nav->popToViewController(removed[0], false).empty());
    EXPECT_TRUE(nav->popToViewController(b, false).empty());
}

TEST_F(PagesTest, StackOffScreenGetsNoCallsUntilItIsShown)
{
    auto nav = NavigationController::create(page("A"));
    // Without a window, even an animated push logs nothing, not even didLoad.
    nav->pushViewController(page("B"), true);
    EXPECT_THAT(*log, IsEmpty());
    window->setRootViewController(nav);
    // Shown at last, only the top page B loads and appears, with no clock advance needed. A below
    // it stays unloaded.
    EXPECT_THAT(*log, ElementsAre("B didLoad", "B willAppear", "B didAppear"));
    EXPECT_EQ(nav->topViewController()->view()->window(), window);
}

TEST_F(PagesTest, ModalPresentationOfANavigationControllerWithHiddenBar)
{
    auto root = page("Root");
    window->setRootViewController(root);
    log->clear();

    auto nav = NavigationController::create(page("M"));
    // The bar is hidden before presenting, and it must still be hidden once presented.
    nav->setNavigationBarHidden(true, false);
    bool presented = false;
    // The completion block runs only when the transition ends, as checked after the clock moves.
    EXPECT_TRUE(root->presentViewController(nav, true, [&] { presented = true; }));
    EXPECT_THAT(*log, ElementsAre("M didLoad", "Root willDisappear", "M willAppear"));
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(root->presentedViewController(), nav);
    // A page inside a presented navigation controller reports the host that presented the
    // controller.
    EXPECT_EQ(nav->topViewController()->presentingViewController(), root);
    EXPECT_EQ(driver.presentedPage(), nav);

    driver.advance(ViewController::transitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_THAT(*log, ElementsAre("M didLoad", "Root willDisappear", "M willAppear", "Root didDisappear", "M didAppear"));
    // After presenting, the window holds only the navigation controller's view. Root's view has
    // been removed.
    EXPECT_THAT(window->subviews(), ElementsAre(nav->view()));

    // The presented page closes itself from inside its navigation controller.
    log->clear();
    // The test drops its own references to nav and M before dismissing. The expired weak pointer
    // at the end then shows that the presentation was their only owner.
    std::weak_ptr<NavigationController> weakNav = nav;
    auto m = nav->topViewController();
    nav.reset();
    bool dismissed = false;
    // Dismissing from M, the page inside the controller, dismisses the whole presented navigation
    // controller.
    m->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    m.reset();
    EXPECT_THAT(*log, ElementsAre("M willDisappear", "Root willAppear"));
    // The host's presented page is cleared at once, before the transition finishes.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    driver.advance(ViewController::transitionDuration);
    EXPECT_TRUE(dismissed);
    // M is destroyed only after the transition, once its didDisappear has run.
    EXPECT_THAT(*log, ElementsAre("M willDisappear", "Root willAppear", "M didDisappear", "Root didAppear", "M destroyed"));
    EXPECT_TRUE(weakNav.expired());
    EXPECT_THAT(window->subviews(), ElementsAre(root->view()));
}

TEST_F(PagesTest, PresentingTwiceFromTheSameHostDoesNothing)
{
    auto nav = showNavigation();
    auto a = nav->topViewController();
    // A pushed page presents through its navigation controller.
    EXPECT_TRUE(a->presentViewController(page("M"), false));
    EXPECT_EQ(nav->presentedViewController(), a->presentedViewController());
    // While a presentation is up, a second one from the same host returns false and changes
    // nothing.
    EXPECT_FALSE(a->presentViewController(page("N"), false));
    EXPECT_EQ(driver.topPage(), nav->presentedViewController());
}

TEST_F(PagesTest, ReplacingTheRootReleasesTheOldPageAndKeepsWindowViewsInFront)
{
    auto first = page("First");
    window->setRootViewController(first);
    // This view goes straight onto the window, above the root page's view.
    auto onWindow = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    window->addSubview(onWindow);
    std::weak_ptr<ViewController> weakFirst = first;
    auto firstView = first->view();
    // Without the test's reference, the window is First's only owner.
    first.reset();
    log->clear();

    auto second = page("Second");
    // Replacing the root without animation sends every call at once. First is destroyed last,
    // after its didDisappear.
    window->setRootViewController(second);
    EXPECT_THAT(*log, ElementsAre("Second didLoad", "First willDisappear", "Second willAppear", "First didDisappear",
                          "Second didAppear", "First destroyed"));
    EXPECT_TRUE(weakFirst.expired());
    EXPECT_EQ(firstView->superview(), nullptr);
    // The new root's view goes below the window's own view, not on top of it.
    EXPECT_THAT(window->subviews(), ElementsAre(second->view(), onWindow));
}

TEST_F(PagesTest, TitleShowsInTheBarAndTheBarHides)
{
    auto nav = showNavigation();
    auto b = page("B");
    nav->pushViewController(b, false);
    // The title is set after the push, and the bar still picks it up.
    b->setTitle("详情");
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "详情");
    // The bar sits under the 20-point status bar: full width, 44 points high.
    EXPECT_EQ(nav->navigationBar()->frame(), (Rect { 0, 20, 320, 44 }));
    EXPECT_TRUE(TestDriver::isVisible(*nav->navigationBar()));
    // Even an animated hide makes the bar invisible at once.
    nav->setNavigationBarHidden(true, true);
    EXPECT_FALSE(TestDriver::isVisible(*nav->navigationBar()));
    b->setHidesBottomBarWhenPushed(true);
    EXPECT_TRUE(b->hidesBottomBarWhenPushed());
}

namespace {

// A page that starts a repeating timer, observes a notification and runs an animation, each counting into
// a tally that outlives the page.
struct Tally {
    // Kept outside the page, so counts stay readable after the page is destroyed.
    int ticks { 0 };
    int notes { 0 };
    int animationEnds { 0 };
};

// Each callback captures the tally and never `this`, so a callback that did run after destruction
// could not touch freed memory. The test below shows none does.
class BusyPage : public ViewController {
public:
    explicit BusyPage(std::shared_ptr<Tally> tally)
        : m_tally(std::move(tally))
    {
    }

    void viewDidLoad() override
    {
        // The timer, the observer and the animation are all given this weak pointer as owner, so
        // none of them keeps the page alive.
        std::weak_ptr<ViewController> weak = weak_from_this();
        auto tally = m_tally;
        // A repeating timer that fires every second of clock time.
        m_timer = RunLoop::main().scheduleTimer(weak, 1, true, [tally](Timer&) { ++tally->ticks; });
        NotificationCenter::defaultCenter().addObserver(weak, "Ping", [tally](const Notification&) { ++tally->notes; });
        // A five-second animation with an empty body. Only its completion is counted.
        Animation::animate(
            5, [] {}, [tally](bool) { ++tally->animationEnds; }, weak);
    }

    ~BusyPage() override
    {
        // The timer is created only in viewDidLoad, so a page whose view never loaded has none to
        // invalidate.
        if (m_timer)
            m_timer->invalidate();
    }

private:
    std::shared_ptr<Tally> m_tally;
    std::shared_ptr<Timer> m_timer;
};

}

TEST_F(PagesTest, ADestroyedPageReceivesNothingFromTimersAnimationsOrNotifications)
{
    auto nav = showNavigation();
    auto living = std::make_shared<Tally>();
    auto gone = std::make_shared<Tally>();
    // This page is never pushed. Calling `view()` runs viewDidLoad, which starts its timer,
    // observer and animation.
    auto keeper = std::make_shared<BusyPage>(living);
    keeper->view();
    nav->pushViewController(std::make_shared<BusyPage>(gone), false);
    std::weak_ptr<ViewController> weakPage = nav->topViewController();

    // One second gives the pushed page exactly one tick.
    driver.advance(1);
    EXPECT_EQ(gone->ticks, 1);
    // A non-animated pop releases the page at once, as the expired weak pointer shows.
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(weakPage.expired());

    NotificationCenter::defaultCenter().post("Ping");
    driver.advance(10);
    EXPECT_EQ(gone->ticks, 1);
    EXPECT_EQ(gone->notes, 0);
    EXPECT_EQ(gone->animationEnds, 0);
    // The same page, alive, gets all three.
    EXPECT_EQ(living->ticks, 11);
    EXPECT_EQ(living->notes, 1);
    EXPECT_EQ(living->animationEnds, 1);
}
