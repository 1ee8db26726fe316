/*
 * Free helpers shared by the storefront's views. They check server replies, post the HUD and
 * session notifications, and scale layouts drawn for a 375-point screen. They also turn numeric
 * ids into text, check the logged-in flag, push pages, and drive paged pull controls. None of them
 * keeps state of its own: each reads the main screen, the user defaults or the notification center
 * when it is called.
 */
#include "storefront/StorefrontSupport.h"

#include "core/UIHelpers.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace storefront {

namespace {
constexpr const char* kGuestText = "客官，这里只让店主来哦！请您先注册或登录...伦家在首页等着您！";
}

bool acceptReply(const ServerReply& reply, const char* networkText, bool showRefusal)
{
    // A success is accepted before anything else is looked at. Session expiry is handled next, and
    // it never shows an alert, even when showRefusal is true.
    if (reply.succeeded())
        return true;
    if (reply.sessionExpired()) {
        postSessionExpired();
        return false;
    }
    if (showRefusal) {
        auto message = reply.message();
        // An empty server message falls back to the caller's network text.
        presentMessageAlert(message.empty() ? std::string(networkText) : message);
    }
    return false;
}

void postSessionExpired()
{
    platform::NotificationCenter::defaultCenter().post("GETSESSION");
    // The HUD is hidden along with the session notice, so a spinner started before the request
    // does not stay on screen.
    postHudHidden();
}

void postHudShow()
{
    platform::NotificationCenter::defaultCenter().post("HUD_SHOW_NOTIFICATION");
}

void postHudHidden()
{
    platform::NotificationCenter::defaultCenter().post("HUD_HIDDEN_NOTIFICATION");
}

void showNetworkFailure()
{
    presentMessageAlert(kNetworkPoorTextAlt);
}

std::string idText(double value)
{
    // NaN and infinities give "0".
    if (!std::isfinite(value))
        return "0";
    double whole = std::trunc(value);
    // Values outside int range go through long long, clamped first so the cast stays defined; for
    // example 3e9 gives "3000000000", and -7.9 truncates to "-7".
    if (whole > std::numeric_limits<int>::max() || whole < std::numeric_limits<int>::min())
        return std::to_string(static_cast<long long>(std::clamp(whole, -9.2e18, 9.2e18)));
    return std::to_string(static_cast<int>(whole));
}

double size375(double value)
{
    return value * screenFactor375();
}

void scaleSubviewsFor375(platform::View& view)
{
    double factor = screenFactor375();
    // A factor of exactly 1 leaves every frame as it is.
    if (factor == 1)
        return;
    // Only direct subviews are scaled. Their own children keep their coordinates, and the view's
    // own frame is not touched.
    for (const auto& subview : view.subviews()) {
        auto frame = subview->frame();
        subview->setFrame({ frame.x * factor, frame.y * factor, frame.width * factor, frame.height * factor });
    }
}

double perScreen(double narrow, double plus, double other)
{
    auto screen = platform::Screen::main().bounds();
    // Width is checked first, so a 320-wide screen returns narrow whatever its height.
    if (screen.width == 320)
        return narrow;
    if (screen.height == 736)
        return plus;
    return other;
}

bool isLoggedIn()
{
    return platform::UserDefaults::standard().boolForKey("ISLOGIN");
}

void showGuestAlert()
{
    presentMessageAlert(kGuestText);
}

bool pushOn(const std::shared_ptr<platform::ViewController>& host, std::shared_ptr<platform::ViewController> page)
{
    if (!host)
        return false;
    auto nav = host->navigationController();
    // With no host or no navigation controller, the page is dropped and nothing is pushed.
    if (!nav)
        return false;
    nav->pushViewController(std::move(page), true);
    return true;
}

void pullPagedList(platform::RefreshBaseView& control, bool pulledDown, int& pageIndex, bool& finished,
    const char* endedText, const std::function<void()>& send)
{
    // A pull-down always reloads from page 1 and clears the finished flag. A pull-up on a finished
    // list never calls send.
    if (pulledDown) {
        finished = false;
        pageIndex = 1;
    } else if (finished) {
        presentMessageAlert(endedText);
        control.endRefreshing();
        return;
    }
    send();
}

double textWidth(const std::string& text, double fontSize)
{
    return platform::TextMeasure::lineSize(text, platform::Font::systemFont(fontSize)).width;
}

}
