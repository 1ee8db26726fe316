#pragma once

// Small view makers and steps the checkout pages share: labels and buttons in the app's look, the pink
// title-bar action button of the address pages, the customer-service number, and the way back past the
// checkout once a payment has ended.

#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/label.h"

#include <functional>
#include <memory>
#include <string>

class xBaseViewController;
namespace platform {
class ViewController;
}

namespace checkout {

std::shared_ptr<platform::Label> makeLabel(platform::Rect frame, const std::string& text, double fontSize,
    const platform::Color& color, platform::TextAlignment alignment = platform::TextAlignment::Left);

// A clear button carrying an action.
std::shared_ptr<platform::Button> makeTapArea(platform::Rect frame, std::function<void()> action);

// A thin line.
std::shared_ptr<platform::View> makeLine(platform::Rect frame, const platform::Color& color);

// The bordered pink button of a title bar ("管理", "修改", "保存", "运费说明"): the visible button at x
// (design units, scaled) with its title, and over it a clear 96 x 44 button 30 points further left that
// carries the action. Both go into the page's title bar.
void addTitleBarButton(xBaseViewController& page, const std::string& title, double x, double width,
    std::function<void()> action);

// The customer-service hotline (setting "customer_service_hotline").
std::string customerServiceHotline();

// Pops to the lowest commodity detail page or shopping cart in the page's navigation stack, where the
// purchase started; without one the page pops itself.
void popPastCheckout(platform::ViewController& page);

}
