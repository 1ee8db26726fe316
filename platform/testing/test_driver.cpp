/*
 * Gives tests one object to drive the screen, mostly by passing each call straight to
 * ViewInspector for finding views, touching, reading frames and texts, reading pages and dumping
 * or drawing the screen. A few calls build their own touch paths (touch up outside, swipe, long
 * press) and hand them to ViewInspector::touchOn for the given view. Lookup and tap are combined
 * for text and tags. Alerts and sheets are read from their open lists, the last entry being the
 * front one. The clock and posted work go through the main RunLoop, and notification names come
 * from the default NotificationCenter's recording.
 */
#include "platform/testing/test_driver.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/view_inspector.h"

namespace platform {

std::vector<std::shared_ptr<View>> TestDriver::roots() const
{
    return ViewInspector::roots();
}

std::vector<std::shared_ptr<View>> TestDriver::allViews() const
{
    return ViewInspector::allViews();
}

std::shared_ptr<View> TestDriver::viewWithTag(int tag) const
{
    return ViewInspector::viewWithTag(tag);
}

std::vector<std::shared_ptr<View>> TestDriver::viewsWithText(const std::string& wanted) const
{
    return ViewInspector::viewsWithText(wanted);
}

std::shared_ptr<View> TestDriver::viewWithText(const std::string& wanted) const
{
    return ViewInspector::viewWithText(wanted);
}

std::vector<std::shared_ptr<View>> TestDriver::viewsOfClass(const std::string& className) const
{
    return ViewInspector::viewsOfClass(className);
}

TouchResult TestDriver::touch(const TouchPath& path)
{
    return ViewInspector::touch(path);
}

TouchResult TestDriver::tap(const View& view)
{
    return ViewInspector::tap(view);
}

TouchResult TestDriver::tapPoint(Point point)
{
    return ViewInspector::tapPoint(point);
}

TouchResult TestDriver::tapText(const std::string& text)
{
    auto v = viewWithText(text);
    // When no view shows the text, no touch is sent and a default TouchResult comes back, so the
    // caller sees an empty result rather than a tap on something else.
    return v ? tap(*v) : TouchResult {};
}

TouchResult TestDriver::tapTag(int tag)
{
    auto v = viewWithTag(tag);
    return v ? tap(*v) : TouchResult {};
}

TouchResult TestDriver::touchUpOutside(const View& view)
{
    Point down = ViewInspector::tapPointFor(view);
    Rect f = frameInWindow(view);
    // The finger leaves straight down, 20 points below the frame's bottom edge in window
    // coordinates: a frame whose maxY is 100 lifts at y 120, at the same x as the touch down.
    Point outside { down.x, f.maxY() + 20 };
    // One move to the outside point and the lift there; the fourth field, which longPress fills
    // with its duration, is 0 here.
    TouchPath path { down, { outside }, outside, 0, 1, false };
    return ViewInspector::touchOn(view, path);
}

TouchResult TestDriver::swipe(const View& view, SwipeWay way)
{
    Point from = ViewInspector::tapPointFor(view);
    // Each of the ten moves below adds 10 points in the chosen direction.
    Point step {};
    switch (way) {
    case SwipeWay::Left:
        step = { -10, 0 };
        break;
    case SwipeWay::Right:
        step = { 10, 0 };
        break;
    case SwipeWay::Up:
        step = { 0, -10 };
        break;
    case SwipeWay::Down:
        step = { 0, 10 };
        break;
    }
    TouchPath path;
    path.down = from;
    Point p = from;
    // Ten steps of 10 points make the 100-point stroke: a Left swipe from (160, 300) passes (150,
    // 300) through (60, 300) and lifts at (60, 300).
    for (int i = 0; i < 10; ++i) {
        p = p + step;
        path.moves.push_back(p);
    }
    path.up = p;
    return ViewInspector::touchOn(view, path);
}

TouchResult TestDriver::longPress(const View& view, double seconds)
{
    Point p = ViewInspector::tapPointFor(view);
    // No moves: the finger goes down and up at the same point, held for `seconds`.
    TouchPath path { p, {}, p, seconds, 1, false };
    return ViewInspector::touchOn(view, path);
}

std::optional<std::string> TestDriver::text(const View& view)
{
    return ViewInspector::text(view);
}

Rect TestDriver::frameInWindow(const View& view)
{
    return ViewInspector::frameInWindow(view);
}

bool TestDriver::isVisible(const View& view)
{
    return ViewInspector::isVisible(view);
}

std::shared_ptr<AlertView> TestDriver::topAlert() const
{
    auto list = AlertView::openAlerts();
    // The last open alert is taken as the front one; nullptr when none is open.
    return list.empty() ? nullptr : list.back();
}

bool TestDriver::tapAlertButton(int index)
{
    auto alert = topAlert();
    // A missing alert and an index with no button both end in a null button and a false result.
    // True only means a tap was sent; its TouchResult is dropped.
    auto button = alert ? alert->buttonViewAtIndex(index) : nullptr;
    if (!button)
        return false;
    tap(*button);
    return true;
}

bool TestDriver::tapSheetButton(int index)
{
    auto list = ActionSheet::openSheets();
    // The same rule as for alerts: the last open sheet is the front one, and no sheet or no such
    // button gives false.
    auto button = list.empty() ? nullptr : list.back()->buttonViewAtIndex(index);
    if (!button)
        return false;
    tap(*button);
    return true;
}

std::shared_ptr<ViewController> TestDriver::rootPage() const
{
    return ViewInspector::rootPage();
}

std::shared_ptr<ViewController> TestDriver::presentedPage() const
{
    return ViewInspector::presentedPage();
}

std::shared_ptr<NavigationController> TestDriver::navigationController() const
{
    return ViewInspector::navigationController();
}

std::vector<std::shared_ptr<ViewController>> TestDriver::navigationStack() const
{
    return ViewInspector::navigationStack();
}

std::vector<std::string> TestDriver::navigationClassNames() const
{
    std::vector<std::string> names;
    // The names keep navigationStack's order.
    for (auto& page : navigationStack())
        names.push_back(page->className());
    return names;
}

std::shared_ptr<ViewController> TestDriver::topPage() const
{
    return ViewInspector::topPage();
}

void TestDriver::advance(double seconds)
{
    // Moves the main loop's clock by `seconds`; under TestEnvironment that clock is manual, so
    // only these calls move it.
    RunLoop::main().advance(seconds);
}

void TestDriver::drain()
{
    // Runs the work posted to the main loop without moving the clock.
    RunLoop::main().drainPosted();
}

void TestDriver::recordNotifications()
{
    NotificationCenter::defaultCenter().startRecording();
}

std::vector<std::string> TestDriver::postedNotificationNames() const
{
    std::vector<std::string> names;
    // Only notifications posted after recordNotifications started the recording appear, in the
    // order recorded.
    for (auto& n : NotificationCenter::defaultCenter().recorded())
        names.push_back(n.name);
    return names;
}

std::string TestDriver::dump(const View& view)
{
    return ViewInspector::dump(view);
}

std::string TestDriver::dump() const
{
    return ViewInspector::dump();
}

bool TestDriver::writePng(const std::string& path) const
{
    return ViewInspector::writePng(path);
}

}
