/*
 * Checks how a tap or a scripted touch is routed in a window: which view the hit test picks, which
 * control events a button sends, and which gesture recogniser claims the touch. The fixture lays a
 * transparent button exactly over a picture on a page view. Every button event and recogniser
 * action is recorded as a string in `log`, so each test compares the full ordered sequence.
 * `dispatchTouch` is given, as these tests use it, a start point, intermediate moves, an end
 * point, a duration in seconds, a tap count and a cancel flag. Its result reports the hit view,
 * the recognisers that fired and whether the view's touch was cancelled.
 */
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A window with a picture and a transparent button over it, as pages build their tappable banners.
class TouchFixture : public ::testing::Test {
protected:
    // Replaces the window and every view. It does not reset `log`, so a test that re-runs SetUp
    // relies on earlier steps having left the log empty.
    void SetUp() override
    {
        window = std::make_shared<Window>(Rect { 0, 0, 320, 480 });
        window->makeKeyAndVisible();
        page = std::make_shared<View>(Rect { 0, 0, 320, 480 });
        window->addSubview(page);
        picture = std::make_shared<ImageView>(Rect { 0, 0, 320, 100 });
        page->addSubview(picture);
        // Added after the picture with the same frame, so it lies in front and takes touches in
        // the top 100 points.
        button = std::make_shared<Button>(Rect { 0, 0, 320, 100 });
        page->addSubview(button);
        button->addTarget(ControlEvent::TouchDown, [this](Control&) { log.push_back("down"); });
        // Also checks that the control passes itself as the sender.
        button->addTarget(ControlEvent::TouchUpInside, [this](Control& sender) {
            EXPECT_EQ(&sender, button.get());
            log.push_back("up-inside");
        });
        button->addTarget(ControlEvent::TouchUpOutside, [this](Control&) { log.push_back("up-outside"); });
    }

    // Attaches a single-tap recogniser to `view` that appends `name` to the log. It is returned so
    // tests can change the taps it needs or compare it with the recognised list. `name` is
    // captured by value because the action outlives this call.
    std::shared_ptr<TapGestureRecognizer> addTap(View& view, std::string name)
    {
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->onAction = [this, name](GestureRecognizer&) { log.push_back(name); };
        view.addGestureRecognizer(tap);
        return tap;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> page;
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<Button> button;
    std::vector<std::string> log;
};

}

TEST_F(TouchFixture, TransparentButtonOverAPictureTakesTheTap)
{
    auto result = tapAt(*window, { 100, 50 });
    EXPECT_EQ(result.hitView, button);
    EXPECT_EQ(log, (std::vector<std::string> { "down", "up-inside" }));
    // Highlighting is on only while the finger is down and is cleared once the tap ends.
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(TouchFixture, SkippedViewsLetTheTapThrough)
{
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case changes the button so that hit testing skips it. The point (100, 50) then falls
    // through the picture to the page.
    Case cases[] = {
        { "hidden", [this] { button->setHidden(true); } },
        { "alpha 0.01", [this] { button->setAlpha(0.01); } },
        { "interaction off", [this] { button->setUserInteractionEnabled(false); } },
        { "disabled", [this] { button->setEnabled(false); } },
    };
    for (auto& c : cases) {
        // Rebuilds the views so that each case starts from a fresh button.
        SetUp();
        c.change();
        auto result = tapAt(*window, { 100, 50 });
        // The picture takes no touches either, so the page under both gets the tap.
        EXPECT_EQ(result.hitView, page) << c.what;
        EXPECT_TRUE(log.empty()) << c.what;
    }
    // Alpha just above the limit still takes touches.
    SetUp();
    // Together with the 0.01 case, this places the alpha cutoff between 0.01 and 0.02.
    button->setAlpha(0.02);
    EXPECT_EQ(tapAt(*window, { 100, 50 }).hitView, button);
}

TEST_F(TouchFixture, HiddenAncestorHidesItsWholeSubtree)
{
    auto inner = std::make_shared<Button>(Rect { 10, 10, 50, 50 });
    auto box = std::make_shared<View>(Rect { 0, 200, 320, 100 });
    box->addSubview(inner);
    page->addSubview(box);
    // The box starts at window y 200, so the inner button covers window (10..60, 210..260), and
    // (20, 220) lies inside it.
    EXPECT_EQ(tapAt(*window, { 20, 220 }).hitView, inner);
    box->setUserInteractionEnabled(false);
    // Turning off interaction on the box excludes the inner button too, although the button itself
    // is still enabled.
    EXPECT_EQ(tapAt(*window, { 20, 220 }).hitView, page);
    box->setUserInteractionEnabled(true);
    box->setHidden(true);
    EXPECT_EQ(tapAt(*window, { 20, 220 }).hitView, page);
}

TEST_F(TouchFixture, SubviewOutsideItsSuperviewIsNotHitThere)
{
    auto box = std::make_shared<View>(Rect { 0, 200, 100, 50 });
    auto sticking = std::make_shared<Button>(Rect { 50, 0, 100, 50 });
    box->addSubview(sticking);
    page->addSubview(box);
    // The box spans window x 0..100, and the sticking button spans x 50..150. At x 80 the point is
    // inside both, so the button is hit. At x 120 the point is outside the box, so the search does
    // not enter it, and the page is hit.
    EXPECT_EQ(tapAt(*window, { 80, 220 }).hitView, sticking);
    EXPECT_EQ(tapAt(*window, { 120, 220 }).hitView, page);
}

TEST_F(TouchFixture, EnabledControlWithoutActionAbsorbsTheTap)
{
    addTap(*page, "page-tap");
    // A bare enabled control with no targets is still the hit view. The page's tap recogniser then
    // does not fire, so the log stays empty.
    auto blocker = std::make_shared<Control>(Rect { 0, 300, 320, 100 });
    page->addSubview(blocker);
    auto result = tapAt(*window, { 10, 350 });
    EXPECT_EQ(result.hitView, blocker);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchFixture, ControlInsideATapRecognizerViewTakesTheTap)
{
    // Over the button, the control's events fire and the page's recogniser reports nothing.
    auto pageTap = addTap(*page, "page-tap");
    auto result = tapAt(*window, { 100, 50 });
    EXPECT_EQ(log, (std::vector<std::string> { "down", "up-inside" }));
    EXPECT_TRUE(result.recognized.empty());
    // Elsewhere on the page the recogniser reports the tap.
    log.clear();
    result = tapAt(*window, { 100, 300 });
    EXPECT_EQ(log, (std::vector<std::string> { "page-tap" }));
    ASSERT_EQ(result.recognized.size(), 1u);
    EXPECT_EQ(result.recognized[0], pageTap);
    EXPECT_EQ(pageTap->view(), page);
    Point where = pageTap->locationIn(page.get());
    // The page sits at the window origin, so the location in page coordinates equals the window
    // point.
    EXPECT_EQ(where, (Point { 100, 300 }));
}

TEST_F(TouchFixture, TouchDownAndUpInsideAreSeparateEvents)
{
    // The move and end points stay within the button's 320 by 100 frame, so the touch ends inside.
    dispatchTouch(*window, { { 100, 50 }, { { 120, 60 } }, { 130, 70 }, 0, 1, false });
    EXPECT_EQ(log, (std::vector<std::string> { "down", "up-inside" }));
    // A cancelled touch reports the down and then nothing the app listens to.
    log.clear();
    // A cancelled touch sends down but not up-inside, and clears the highlight.
    dispatchTouch(*window, { { 100, 50 }, {}, { 100, 50 }, 0, 1, true });
    EXPECT_EQ(log, (std::vector<std::string> { "down" }));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(TouchFixture, LeavingTheViewReportsUpOutside)
{
    bool highlightedOutside = true;
    // Starts true, so the test also fails if the drag-exit event never fires. The event expects
    // the highlight to be off already when it is sent.
    button->addTarget(ControlEvent::TouchDragExit, [&](Control& c) { highlightedOutside = c.isHighlighted(); });
    // (100, 90) is still inside the 100-point-high button, and (100, 150) is past it, so the touch
    // leaves and ends outside.
    dispatchTouch(*window, { { 100, 50 }, { { 100, 90 }, { 100, 150 } }, { 100, 200 }, 0, 1, false });
    EXPECT_EQ(log, (std::vector<std::string> { "down", "up-outside" }));
    EXPECT_FALSE(highlightedOutside);
}

TEST_F(TouchFixture, RecognisedGestureCancelsTheTouchInTheView)
{
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeDirection::Left);
    swipe->onAction = [this](GestureRecognizer&) { log.push_back("swipe-left"); };
    page->addGestureRecognizer(swipe);
    button->addTarget(ControlEvent::TouchCancel, [this](Control&) { log.push_back("cancel"); });
    // Moves 100 points left with 5 points of vertical drift. The swipe fires while the button is
    // tracking, and the button gets a cancel in place of up-inside.
    auto result = dispatchTouch(*window, { { 200, 50 }, { { 170, 52 }, { 120, 55 } }, { 100, 55 }, 0, 1, false });
    EXPECT_EQ(log, (std::vector<std::string> { "down", "swipe-left", "cancel" }));
    EXPECT_TRUE(result.cancelledInView);
    // A swipe the wrong way, or too short, is not recognised.
    log.clear();
    // A 100-point swipe to the right has the wrong direction.
    dispatchTouch(*window, { { 100, 300 }, { { 180, 300 } }, { 200, 300 }, 0, 1, false });
    // A 20-point swipe to the left is too short, so the length threshold lies between 20 and 100
    // points.
    dispatchTouch(*window, { { 100, 300 }, {}, { 80, 300 }, 0, 1, false });
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchFixture, SwipeDownAndLongPress)
{
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeDirection::Down);
    swipe->onAction = [this](GestureRecognizer&) { log.push_back("swipe-down"); };
    page->addGestureRecognizer(swipe);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->onAction = [this](GestureRecognizer& r) {
        log.push_back(r.state() == GestureState::Began ? "press-began" : r.state() == GestureState::Ended ? "press-ended" : "press-other");
    };
    page->addGestureRecognizer(press);

    // 100 points down with 2 points of sideways drift counts as a downward swipe.
    dispatchTouch(*window, { { 100, 200 }, { { 102, 260 } }, { 102, 300 }, 0, 1, false });
    EXPECT_EQ(log, (std::vector<std::string> { "swipe-down" }));
    log.clear();
    // A 0.8-second hold reports began and then ended. The 0.3-second hold below reports nothing,
    // so the press threshold lies between the two.
    dispatchTouch(*window, { { 100, 200 }, {}, { 100, 200 }, 0.8, 1, false });
    EXPECT_EQ(log, (std::vector<std::string> { "press-began", "press-ended" }));
    log.clear();
    dispatchTouch(*window, { { 100, 200 }, {}, { 100, 200 }, 0.3, 1, false });
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchFixture, TapCountsAndTheDeepestRecogniserWins)
{
    auto box = std::make_shared<View>(Rect { 0, 200, 320, 100 });
    page->addSubview(box);
    auto doubleTap = addTap(*box, "box-double");
    doubleTap->setNumberOfTapsRequired(2);
    // One tap fails a recogniser that needs two, and it stays in the Failed state.
    tapAt(*window, { 10, 250 });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(doubleTap->state(), GestureState::Failed);
    // A single touch with a tap count of two satisfies the double tap.
    dispatchTouch(*window, { { 10, 250 }, {}, { 10, 250 }, 0, 2, false });
    EXPECT_EQ(log, (std::vector<std::string> { "box-double" }));
    // A single tap on the page around it wins at the first tap.
    log.clear();
    // The page's single tap fires on the first tap and wins over the box's double tap, which needs
    // more.
    addTap(*page, "page-tap");
    tapAt(*window, { 10, 250 });
    EXPECT_EQ(log, (std::vector<std::string> { "page-tap" }));
    // Of two single taps, the one of the deeper view wins.
    log.clear();
    // The box is deeper than the page, so its single tap wins.
    addTap(*box, "box-tap");
    tapAt(*window, { 10, 250 });
    EXPECT_EQ(log, (std::vector<std::string> { "box-tap" }));
    // A tap that wanders off is no tap.
    log.clear();
    // A 30-point move turns the touch into something other than a tap.
    dispatchTouch(*window, { { 10, 250 }, { { 40, 250 } }, { 40, 250 }, 0, 1, false });
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchFixture, LabelsNeedInteractionForTheirRecognisers)
{
    auto label = std::make_shared<Label>(Rect { 0, 400, 100, 30 });
    page->addSubview(label);
    addTap(*label, "label-tap");
    // Labels start with interaction off, so their recognisers get nothing until it is enabled.
    EXPECT_FALSE(label->isUserInteractionEnabled());
    tapAt(*window, { 10, 410 });
    EXPECT_TRUE(log.empty());
    label->setUserInteractionEnabled(true);
    tapView(*label);
    EXPECT_EQ(log, (std::vector<std::string> { "label-tap" }));
}

namespace {

// Follows the finger, taking positions in its superview, as a draggable button does.
class DraggedButton : public Button {
public:
    // The distance from the touch point to the centre, in superview coordinates, kept while
    // dragging.
    Point offset;
    void touchesBegan(const Touch& t) override
    {
        Point p = t.locationIn(superview().get());
        offset = { center().x - p.x, center().y - p.y };
    }
    void touchesMoved(const Touch& t) override
    {
        Point p = t.locationIn(superview().get());
        setCenter({ p.x + offset.x, p.y + offset.y });
    }
    // The touch methods are overridden, and the test expects this button's TouchUpInside target
    // never to fire.
    void touchesEnded(const Touch&) override { }
};

// Records where each touch begins, in its own coordinates, and when it ends.
class TouchLog : public View {
public:
    std::vector<std::string> seen;
    void touchesBegan(const Touch& t) override
    {
        Point p = t.locationIn(this);
        seen.push_back("began " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    void touchesEnded(const Touch&) override { seen.push_back("ended"); }
};

}

TEST_F(TouchFixture, RawTouchesReachViewsAndTheirResponders)
{
    auto dragged = std::make_shared<DraggedButton>();
    dragged->setFrame({ 100, 300, 40, 40 });
    dragged->addTarget(ControlEvent::TouchUpInside, [this](Control&) { log.push_back("never"); });
    page->addSubview(dragged);
    // Grabbed 10 points right of its centre, it keeps that offset.
    dispatchTouch(*window, { { 130, 320 }, { { 150, 350 } }, { 150, 350 }, 0, 1, false });
    EXPECT_EQ(dragged->center(), (Point { 140, 350 }));
    EXPECT_TRUE(log.empty());

    // A plain view passes touches on to its superview.
    auto logger = std::make_shared<TouchLog>();
    logger->setFrame({ 0, 100, 320, 380 });
    page->addSubview(logger);
    auto plain = std::make_shared<View>(Rect { 0, 100, 50, 50 });
    logger->addSubview(plain);
    // `plain` covers window (0..50, 200..250) and is the hit view. It passes the touch to the
    // logger, which sees (5, 205) as (5, 105) because it starts at y 100.
    tapAt(*window, { 5, 205 });
    EXPECT_EQ(logger->seen, (std::vector<std::string> { "began 5,105", "ended" }));
}
