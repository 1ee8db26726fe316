/*
 * Makers for the small views the checkout pages share, and two navigation helpers. Labels and tap
 * areas are plain views with clear backgrounds. A title-bar button is split into a bordered button
 * that ignores touches and a larger clear tap area over it. popPastCheckout searches the
 * navigation stack by class name.
 */
#include "checkout/CheckoutViews.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/settings.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"

using namespace platform;

namespace checkout {

std::shared_ptr<Label> makeLabel(Rect frame, const std::string& text, double fontSize, const Color& color,
    TextAlignment alignment)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<Button> makeTapArea(Rect frame, std::function<void()> action)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundColor(Color::clear());
    // The action is moved into the touch handler, and the Control argument is ignored.
    button->addTarget(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
    return button;
}

std::shared_ptr<View> makeLine(Rect frame, const Color& color)
{
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(color);
    return line;
}

void addTitleBarButton(xBaseViewController& page, const std::string& title, double x, double width,
    std::function<void()> action)
{
    auto bar = page.titleBar();
    // A page without a title bar gets no button, and the action is dropped.
    if (!bar)
        return;
    double factor = screenFactor();
    // Only x and width are scaled; y 5 and height 26 stay fixed. For example, with x 270 and a
    // factor of 1.5 the button starts at 405.
    auto visible = std::make_shared<Button>(Rect { x * factor, 5, width * factor, 26 });
    visible->setCornerRadius(5);
    visible->setBorderWidth(1);
    visible->setBorderColor(theme::accent);
    visible->setBackgroundColor(Color::clear());
    visible->setTitle(title);
    visible->setTitleColor(theme::accent);
    visible->setFont(Font::systemFont(13));
    // The visible button takes no touches, so taps fall through to the clear area added after it.
    visible->setUserInteractionEnabled(false);
    bar->addSubview(visible);
    bar->setUserInteractionEnabled(true);
    // The tap area's x is scaled after the 30 is taken off, but its 96 x 44 size is not scaled.
    // With x 270 and a factor of 1 it spans from 240 to 336.
    bar->addSubview(makeTapArea(Rect { (x - 30) * factor, 0, 96, 44 }, std::move(action)));
}

std::string customerServiceHotline()
{
    return Settings::current().text("customer_service_hotline");
}

void popPastCheckout(ViewController& page)
{
    auto nav = page.navigationController();
    if (!nav)
        return;
    // The stack is walked from the start and the first page named as a commodity detail page or
    // cart is the one popped to.
    for (const auto& candidate : nav->viewControllers()) {
        std::string name = candidate->className();
        if (name == "S_CommodityDetailVC" || name == "ShoppingCartVC") {
            nav->popToViewController(candidate, true);
            return;
        }
    }
    // Without such a page in the stack, only this page is popped.
    nav->popViewControllerAnimated(true);
}

}
