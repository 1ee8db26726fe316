#include "platform/testing/test_driver.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "platform/ui/overlay_window.h"
#include "platform/ui/renderer.h"
#include "platform/foundation/run_loop.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace platform {

namespace {

void collect(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out)
{
    out.push_back(view);
    for (auto& sub : view->subviews())
        collect(sub, out);
}

std::string number(double v)
{
    if (std::fabs(v) < 5e-5)
        return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

void dumpInto(const View& view, int depth, std::ostringstream& out)
{
    Rect f = view.frame();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << view.className() << " (" << number(f.x) << ","
        << number(f.y) << "," << number(f.width) << "," << number(f.height) << ")";
    if (auto text = TestDriver::text(view); text && !text->empty())
        out << " \"" << *text << "\"";
    if (view.tag() != 0)
        out << " tag=" << view.tag();
    if (view.isHidden())
        out << " hidden";
    out << "\n";
    for (auto& sub : view.subviews())
        dumpInto(*sub, depth + 1, out);
}

// The centre of the view's part inside its root's bounds.
Point tapPointFor(const View& view)
{
    Rect f = TestDriver::frameInWindow(view);
    Rect visible = f;
    if (auto root = const_cast<View&>(view).rootView()) {
        Rect inside = f.intersection(root->bounds());
        if (!inside.isEmpty())
            visible = inside;
    }
    return visible.center();
}

}

std::vector<std::shared_ptr<View>> TestDriver::roots() const
{
    std::vector<std::shared_ptr<View>> list;
    if (auto window = Window::keyWindow())
        list.push_back(window);
    list.push_back(OverlayWindow::shared());
    return list;
}

std::vector<std::shared_ptr<View>> TestDriver::allViews() const
{
    std::vector<std::shared_ptr<View>> out;
    for (auto& root : roots())
        collect(root, out);
    return out;
}

std::shared_ptr<View> TestDriver::viewWithTag(int tag) const
{
    for (auto& root : roots()) {
        if (auto v = root->viewWithTag(tag))
            return v;
    }
    return nullptr;
}

std::vector<std::shared_ptr<View>> TestDriver::viewsWithText(const std::string& wanted) const
{
    std::vector<std::shared_ptr<View>> found;
    for (auto& v : allViews()) {
        if (auto t = text(*v); t && *t == wanted)
            found.push_back(v);
    }
    return found;
}

std::shared_ptr<View> TestDriver::viewWithText(const std::string& wanted) const
{
    auto found = viewsWithText(wanted);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<View>> TestDriver::viewsOfClass(const std::string& className) const
{
    std::vector<std::shared_ptr<View>> found;
    for (auto& v : allViews()) {
        if (v->className() == className)
            found.push_back(v);
    }
    return found;
}

TouchResult TestDriver::touch(const TouchPath& path)
{
    return dispatchScreenTouch(path);
}

namespace {

// Screen touches for views on the screen; other trees get the touch directly.
TouchResult dispatchFor(const View& view, const TouchPath& path)
{
    auto root = const_cast<View&>(view).rootView();
    if (root == Window::keyWindow() || root == OverlayWindow::shared())
        return dispatchScreenTouch(path);
    return dispatchTouch(*root, path);
}

}

TouchResult TestDriver::tap(const View& view)
{
    return dispatchFor(view, TouchPath::tap(tapPointFor(view)));
}

TouchResult TestDriver::tapPoint(Point point)
{
    return dispatchScreenTouch(TouchPath::tap(point));
}

TouchResult TestDriver::tapText(const std::string& text)
{
    auto v = viewWithText(text);
    return v ? tap(*v) : TouchResult {};
}

TouchResult TestDriver::tapTag(int tag)
{
    auto v = viewWithTag(tag);
    return v ? tap(*v) : TouchResult {};
}

TouchResult TestDriver::touchUpOutside(const View& view)
{
    Point down = tapPointFor(view);
    Rect f = frameInWindow(view);
    Point outside { down.x, f.maxY() + 20 };
    TouchPath path { down, { outside }, outside, 0, 1, false };
    return dispatchFor(view, path);
}

TouchResult TestDriver::swipe(const View& view, SwipeWay way)
{
    Point from = tapPointFor(view);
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
    for (int i = 0; i < 10; ++i) {
        p = p + step;
        path.moves.push_back(p);
    }
    path.up = p;
    return dispatchFor(view, path);
}

TouchResult TestDriver::longPress(const View& view, double seconds)
{
    Point p = tapPointFor(view);
    TouchPath path { p, {}, p, seconds, 1, false };
    return dispatchFor(view, path);
}

std::optional<std::string> TestDriver::text(const View& view)
{
    if (auto* input = dynamic_cast<const TextInput*>(&view))
        return input->text();
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    return std::nullopt;
}

Rect TestDriver::frameInWindow(const View& view)
{
    return view.convertRectTo(view.bounds(), nullptr);
}

bool TestDriver::isVisible(const View& view)
{
    for (auto v = const_cast<View&>(view).shared_from_this(); v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01)
            return false;
    }
    return true;
}

std::shared_ptr<AlertView> TestDriver::topAlert() const
{
    auto list = AlertView::openAlerts();
    return list.empty() ? nullptr : list.back();
}

bool TestDriver::tapAlertButton(int index)
{
    auto alert = topAlert();
    auto button = alert ? alert->buttonViewAtIndex(index) : nullptr;
    if (!button)
        return false;
    tap(*button);
    return true;
}

bool TestDriver::tapSheetButton(int index)
{
    auto list = ActionSheet::openSheets();
    auto button = list.empty() ? nullptr : list.back()->buttonViewAtIndex(index);
    if (!button)
        return false;
    tap(*button);
    return true;
}

std::shared_ptr<ViewController> TestDriver::rootPage() const
{
    auto window = Window::keyWindow();
    return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<ViewController> TestDriver::presentedPage() const
{
    auto root = rootPage();
    if (!root)
        return nullptr;
    auto top = root->topPresentedViewController();
    return top == root ? nullptr : top;
}

std::shared_ptr<NavigationController> TestDriver::navigationController() const
{
    if (auto presented = presentedPage())
        return std::dynamic_pointer_cast<NavigationController>(presented);
    return std::dynamic_pointer_cast<NavigationController>(rootPage());
}

std::vector<std::shared_ptr<ViewController>> TestDriver::navigationStack() const
{
    auto nav = navigationController();
    return nav ? nav->viewControllers() : std::vector<std::shared_ptr<ViewController>> {};
}

std::vector<std::string> TestDriver::navigationClassNames() const
{
    std::vector<std::string> names;
    for (auto& page : navigationStack())
        names.push_back(page->className());
    return names;
}

std::shared_ptr<ViewController> TestDriver::topPage() const
{
    if (auto nav = navigationController())
        return nav->topViewController();
    if (auto presented = presentedPage())
        return presented;
    return rootPage();
}

void TestDriver::advance(double seconds)
{
    RunLoop::main().advance(seconds);
}

void TestDriver::drain()
{
    RunLoop::main().drainPosted();
}

void TestDriver::recordNotifications()
{
    NotificationCenter::defaultCenter().startRecording();
}

std::vector<std::string> TestDriver::postedNotificationNames() const
{
    std::vector<std::string> names;
    for (auto& n : NotificationCenter::defaultCenter().recorded())
        names.push_back(n.name);
    return names;
}

std::string TestDriver::dump(const View& view)
{
    std::ostringstream out;
    dumpInto(view, 0, out);
    return out.str();
}

std::string TestDriver::dump() const
{
    std::string text;
    for (auto& root : roots()) {
        if (root == OverlayWindow::shared() && root->subviews().empty())
            continue;
        text += dump(*root);
    }
    return text;
}

bool TestDriver::writePng(const std::string& path) const
{
    std::vector<const View*> layers;
    auto list = roots();
    for (auto& root : list)
        layers.push_back(root.get());
    return renderLayersToPng(layers, path);
}

}
