#pragma once

// Steps the storefront's views and pages share: the reply conventions for views (which have no base
// page), the scale of layouts drawn for a 375-point-wide screen, id texts, and the guest check.

#include "core/ServerReply.h"
#include "platform/ui/geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class NavigationController;
class RefreshBaseView;
class View;
class ViewController;
}

namespace storefront {

// The reply conventions: true for result code 1000. Otherwise 1009 posts "GETSESSION" and
// "HUD_HIDDEN_NOTIFICATION"; any other code shows the reply's Message, or `networkText` when the reply
// carries none (an unreadable reply reads as code 0 without a message); with showRefusal false a refusal
// shows nothing.
bool acceptReply(const ServerReply& reply, const char* networkText = kNetworkPoorTextAlt, bool showRefusal = true);

// "GETSESSION" and "HUD_HIDDEN_NOTIFICATION".
void postSessionExpired();
void postHudShow();
void postHudHidden();

// The message alert with the transport failure text "您的网络好像不太给力哦～".
void showNetworkFailure();

// The whole-number text of an id or type held as a number ("%d" of its integer part).
std::string idText(double value);

// The size for a 375-point design on this screen: × 320/375 on a screen 320 wide, × 1.104 on one 736
// high, else unchanged.
double size375(double value);
// Multiplies x, y, width and height of every direct subview's frame by the same factor.
void scaleSubviewsFor375(platform::View& view);
// The value picked for this screen from three: 320 wide / 736 high / any other.
double perScreen(double narrow, double plus, double other);

// Whether the owner is logged in (the user default "ISLOGIN").
bool isLoggedIn();
// The alert a guest sees on every tap of the storefront.
void showGuestAlert();

// Pushes the page, animated, onto the page's navigation stack; false when there is none.
bool pushOn(const std::shared_ptr<platform::ViewController>& host, std::shared_ptr<platform::ViewController> page);

// The pull controls of a list loaded page by page: a pull-down starts again from page 1; a pull-up asks for
// the next page or, once the list has ended, shows `endedText` and ends the control. `send` asks for
// `pageIndex`.
void pullPagedList(platform::RefreshBaseView& control, bool pulledDown, int& pageIndex, bool& finished,
    const char* endedText, const std::function<void()>& send);

// A width of a text on one line in the system font of this size.
double textWidth(const std::string& text, double fontSize);

}
