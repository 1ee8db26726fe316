/*
 * Implements ViewInspector over two roots, the key window and then the overlay window. Each
 * search, dump, touch and picture first runs DisplayPass::run() so frames are current, then walks
 * the trees depth first. Text comes from a view's dynamic type. A touch goes through screen
 * dispatch when the view's root is on screen, else straight to that view's own tree. Page queries
 * start from the key window's root view controller and follow its chain of presentations.
 */
#include "platform/ui/view_inspector.h"

#include "platform/ui/button.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/label.h"
#include "platform/ui/overlay_window.h"
#include "platform/ui/renderer.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace platform {

namespace {

// Pre-order: a view comes before its subviews, and subviews come in their order, so a parent
// always precedes its children in `out`.
void collect(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out)
{
    out.push_back(view);
    for (auto& sub : view->subviews())
        collect(sub, out);
}

// Values smaller than 5e-5 in magnitude print "0", so -0.00001 never shows as "-0". Other values
// are printed with four decimals, then trailing zeros and a bare point are trimmed: 12.5 gives
// "12.5000" and then "12.5"; 3 gives "3.0000" and then "3".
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
    // Two spaces of indent per depth; the frame is in the superview's coordinates, not the
    // window's.
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << view.className() << " (" << number(f.x) << ","
        << number(f.y) << "," << number(f.width) << "," << number(f.height) << ")";
    // A view whose text is empty is listed without quotes, the same as a view with no text.
    if (auto text = ViewInspector::text(view); text && !text->empty())
        out << " \"" << *text << "\"";
    if (view.tag() != 0)
        out << " tag=" << view.tag();
    if (view.isHidden())
        out << " hidden";
    out << "\n";
    for (auto& sub : view.subviews())
        dumpInto(*sub, depth + 1, out);
}

bool onScreen(const std::shared_ptr<View>& root)
{
    // Only these two roots count as the screen; a view in any other window or detached tree is
    // touched through its own root.
    return root == Window::keyWindow() || root == OverlayWindow::shared();
}

}

std::vector<std::shared_ptr<View>> ViewInspector::roots()
{
    std::vector<std::shared_ptr<View>> list;
    // Without a key window the list holds only the overlay.
    if (auto window = Window::keyWindow())
        list.push_back(window);
    list.push_back(OverlayWindow::shared());
    return list;
}

std::vector<std::shared_ptr<View>> ViewInspector::allViews()
{
    DisplayPass::run();
    std::vector<std::shared_ptr<View>> out;
    for (auto& root : roots())
        collect(root, out);
    return out;
}

std::shared_ptr<View> ViewInspector::viewWithTag(int tag)
{
    DisplayPass::run();
    for (auto& root : roots()) {
        if (auto v = root->viewWithTag(tag))
            return v;
    }
    return nullptr;
}

std::vector<std::shared_ptr<View>> ViewInspector::viewsWithText(const std::string& wanted)
{
    std::vector<std::shared_ptr<View>> found;
    for (auto& v : allViews()) {
        if (auto t = text(*v); t && *t == wanted)
            found.push_back(v);
    }
    return found;
}

std::shared_ptr<View> ViewInspector::viewWithText(const std::string& wanted)
{
    auto found = viewsWithText(wanted);
    // The first match in depth-first order, so key-window views win over overlay views.
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<View> ViewInspector::visibleViewWithText(const std::string& wanted)
{
    auto found = viewsWithText(wanted);
    for (auto& v : found) {
        if (isVisible(*v))
            return v;
    }
    // When none is visible it still returns the first match, hidden or not.
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<View>> ViewInspector::viewsOfClass(const std::string& className)
{
    std::vector<std::shared_ptr<View>> found;
    for (auto& v : allViews()) {
        if (v->className() == className)
            found.push_back(v);
    }
    return found;
}

std::optional<std::string> ViewInspector::text(const View& view)
{
    // Checked in this order, so a view matching more than one kind reports the first kind's text.
    if (auto* input = dynamic_cast<const TextInput*>(&view))
        return input->text();
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    return std::nullopt;
}

Rect ViewInspector::frameInWindow(const View& view)
{
    return view.convertRectTo(view.bounds(), nullptr);
}

bool ViewInspector::isVisible(const View& view)
{
    // Walks from the view up through every superview; any one that is hidden or has alpha at most
    // 0.01 makes the view invisible.
    for (auto v = const_cast<View&>(view).shared_from_this(); v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01)
            return false;
    }
    return true;
}

TouchResult ViewInspector::touch(const TouchPath& path)
{
    DisplayPass::run();
    return dispatchScreenTouch(path);
}

Point ViewInspector::tapPointFor(const View& view)
{
    DisplayPass::run();
    Rect f = frameInWindow(view);
    Rect visible = f;
    // E.g. frame (-20,0,100,40) in root bounds (0,0,320,480) clips to (0,0,80,40), giving a tap at
    // (40,20); a frame wholly outside the root clips to empty, so its own centre is used.
    if (auto root = const_cast<View&>(view).rootView()) {
        Rect inside = f.intersection(root->bounds());
        if (!inside.isEmpty())
            visible = inside;
    }
    return visible.center();
}

TouchResult ViewInspector::touchOn(const View& view, const TouchPath& path)
{
    DisplayPass::run();
    auto root = const_cast<View&>(view).rootView();
    return onScreen(root) ? dispatchScreenTouch(path) : dispatchTouch(*root, path);
}

TouchResult ViewInspector::tap(const View& view)
{
    return touchOn(view, TouchPath::tap(tapPointFor(view)));
}

TouchResult ViewInspector::tapPoint(Point point)
{
    return touch(TouchPath::tap(point));
}

std::shared_ptr<ViewController> ViewInspector::rootPage()
{
    auto window = Window::keyWindow();
    return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<ViewController> ViewInspector::presentedPage()
{
    auto root = rootPage();
    if (!root)
        return nullptr;
    auto top = root->topPresentedViewController();
    // A root presenting nothing is its own top, which is reported as none.
    return top == root ? nullptr : top;
}

std::shared_ptr<NavigationController> ViewInspector::navigationController()
{
    // When the presented page is not a navigation controller the result is null; the root is not
    // consulted.
    if (auto presented = presentedPage())
        return std::dynamic_pointer_cast<NavigationController>(presented);
    return std::dynamic_pointer_cast<NavigationController>(rootPage());
}

std::vector<std::shared_ptr<ViewController>> ViewInspector::navigationStack()
{
    auto nav = navigationController();
    return nav ? nav->viewControllers() : std::vector<std::shared_ptr<ViewController>> {};
}

std::shared_ptr<ViewController> ViewInspector::topPage()
{
    // The navigation stack's top wins over a presented page that is not a navigation controller.
    if (auto nav = navigationController())
        return nav->topViewController();
    if (auto presented = presentedPage())
        return presented;
    return rootPage();
}

std::string ViewInspector::firstScreenName()
{
    auto stack = navigationStack();
    if (!stack.empty())
        return stack.front()->className();
    auto root = rootPage();
    return root ? root->className() : std::string("(none)");
}

std::string ViewInspector::dump(const View& view)
{
    std::ostringstream out;
    dumpInto(view, 0, out);
    return out.str();
}

std::string ViewInspector::dump()
{
    DisplayPass::run();
    std::string text;
    for (auto& root : roots()) {
        // An empty overlay is left out of the dump; the key window is always dumped.
        if (root == OverlayWindow::shared() && root->subviews().empty())
            continue;
        text += dump(*root);
    }
    return text;
}

bool ViewInspector::writePng(const std::string& path, double scale)
{
    DisplayPass::run();
    auto layers = DisplayPass::screenLayers();
    // Raw pointers stay valid because `layers` keeps the views alive until the render returns.
    std::vector<const View*> pointers;
    for (auto& layer : layers)
        pointers.push_back(layer.get());
    return renderLayersToPng(pointers, path, scale);
}

}
