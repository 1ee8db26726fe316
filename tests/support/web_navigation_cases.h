#pragma once

// Navigations a web page can start besides loading a new page, for the engine tests of the in-app web
// pages (the activity page, the wallet's cashier): each must end whatever the page shows while a load
// runs, and none may leave the page unable to follow its next link.
//
// The page they start from has three links at its top, each 100 CSS pixels high: "#top", the next page
// and a phone number; the pages' web views start 64 points down the window (below the title bar) and show
// CSS pixels as points.

#include "support/local_pages.h"

#include "platform/foundation/system_log.h"
#include "platform/ui/geometry.h"
#include "platform/ui/progress_hud.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

inline const std::string kStartPage = blockPage(2000, "#eeeeee",
    "<a id=\"top\" href=\"#top\" style=\"display:block;height:100px\">回到顶部</a>"
    "<a href=\"/next\" style=\"display:block;height:100px\">下一页</a>"
    "<a id=\"phone\" href=\"tel:400-820-8820\" style=\"display:block;height:100px\">客服电话</a>");

// Points of the window.
constexpr platform::Point kTopLinkPoint { 50, 64 + 50 };
constexpr platform::Point kNextLinkPoint { 50, 64 + 150 };
constexpr platform::Point kPhoneLinkPoint { 50, 64 + 250 };

// The start page, the next one, a frame's page, one that never answers, and the redirects the cases take.
inline LocalPages* servedNavigationPages()
{
    return new LocalPages(
        {
            { "/start", kStartPage },
            { "/next", blockPage(300, "#3366cc") },
            { "/frame", blockPage(50, "#cc2222") },
        },
        { "/never" },
        {
            { "/to-commodity", "/tessaly/productdetail.html?id=8" },
            { "/to-phone", "tel:400-820-8820" },
            { "/to-weixin", "weixin://dl/business/?t=1" },
        });
}

// A script that adds a frame showing `address` to the page.
inline std::string addFrame(const std::string& address)
{
    return "var f = document.createElement('iframe'); f.src = " + address
        + "; document.body.appendChild(f); 1";
}

struct NavigationCase {
    const char* what;
    // A tap at `tap` when set, else the script.
    std::optional<platform::Point> tap;
    std::string script;
    // A part of the last address the page is asked about; empty when the engine asks nothing.
    std::string asked;
    // Phone calls it places.
    int calls { 0 };
    // Whether the page's own load starts (its loading indicator may show while it runs); no other
    // navigation shows the indicator at all.
    bool loadsPage { false };
};

inline std::vector<NavigationCase> navigationCases()
{
    return {
        { "an in-page link tapped", kTopLinkPoint, "", "/start#top" },
        { "a script sets location.hash", std::nullopt, "location.hash = 'top'; 1", "/start#top" },
        { "a script pushes a history entry", std::nullopt, "history.pushState({}, '', '/start?pushed=1'); 1", "" },
        { "a frame added after the load", std::nullopt, addFrame("'/frame'"), "/frame" },
        { "a frame that never answers", std::nullopt, addFrame("'/never'"), "/never" },
        { "a data: frame", std::nullopt, addFrame("'data:text/html,<p>x</p>'"), "data:text/html" },
        { "a blob: frame", std::nullopt,
            addFrame("URL.createObjectURL(new Blob(['<p>x</p>'], { type: 'text/html' }))"), "blob:" },
        { "an about: frame", std::nullopt, addFrame("'about:blank'"), "about:blank" },
        { "a weixin: frame", std::nullopt, addFrame("'weixin://dl/business/?t=2'"), "weixin://dl/business/?t=2" },
        { "a redirect to a commodity page", std::nullopt, "location.href = '/to-commodity'; 1", "tessaly/productdetail.html",
            0, true },
        { "a redirect to a phone number", std::nullopt, "location.href = '/to-phone'; 1", "tel:400-820-8820", 0, true },
        { "a redirect to another app", std::nullopt, "location.href = '/to-weixin'; 1", "weixin://dl/business/?t=1", 0,
            true },
        { "the main frame sent to about:blank", std::nullopt, "location.href = 'about:blank'; 1", "about:blank" },
        { "a phone link clicked by the page's script", std::nullopt, "document.getElementById('phone').click(); 1",
            "tel:400-820-8820" },
        { "a phone link tapped", kPhoneLinkPoint, "", "tel:400-820-8820", 1 },
    };
}

// Whether a captured log line names an address the page was asked about that contains `part`.
inline bool askedAbout(const std::string& part)
{
    auto lines = platform::SystemLog::shared().captured();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind("前端返回地址：-----", 0) == 0 && line.find(part) != std::string::npos;
    });
}

// What a page showed while the engine asked about the case's address (when it asks at all) and a moment
// after: whether it was asked in time, and whether `indicator` showed meanwhile.
struct WhileAsked {
    bool asked { true };
    bool indicatorShown { false };
};

inline WhileAsked whileAsked(const NavigationCase& c, const platform::ProgressHUD& indicator)
{
    WhileAsked seen;
    auto watch = [&] { seen.indicatorShown = seen.indicatorShown || indicator.isShowing(); };
    if (!c.asked.empty())
        seen.asked = waitFor([&] { watch(); return askedAbout(c.asked); }, 5);
    waitFor([&] { watch(); return false; }, 0.2);
    return seen;
}

}
