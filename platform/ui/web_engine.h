#pragma once

// The web engine behind a web view where there is a display (its one implementation is
// web_engine_gtk.cpp, the only file that sees the toolkit's headers). The engine's library is loaded by
// the first engine view, so a process that never shows web content never loads it.
//
// An engine view reports to its web view only from tasks posted to the main loop, never from inside the
// engine's own callbacks, so whatever the web view's delegate does (load again, pop its page, evaluate a
// script and wait) runs on a clean stack.

#include "platform/ui/geometry.h"
#include "platform/ui/web_view.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Image;

struct WebEngineEvent {
    enum class Kind {
        // Asks whether a navigation may go on (url, type, redirect, userGesture); the answer is the return
        // value. Asked for the main frame's navigations and for its frames' alike: the engine does not say
        // which.
        Decide,
        // The main frame's load started, finished, or ended with an error (code, description). Frames and
        // navigations inside the document (a fragment, a history state) start no load.
        Started,
        // The main frame's new document has come (url): from now on it shows.
        Committed,
        Finished,
        Failed,
        // A frame's document answered (url): the navigation last allowed was a frame's, not the page's.
        FrameAnswered,
        // A new picture of the content is ready.
        Drew,
    };
    Kind kind { Kind::Started };
    std::string url;
    WebViewNavigationType type { WebViewNavigationType::Other };
    // Decide: the address is where a load in progress is being sent on (an HTTP redirect); refusing it
    // ends that load with a failure.
    bool redirect { false };
    // Decide: the navigation comes from an input (a click, a key) rather than from a page's own timer.
    bool userGesture { false };
    // Decide: the app's own navigation (load, goBack, goForward, a load again after the web process
    // ended), whatever the page does meanwhile.
    bool byApp { false };
    // Started: this load goes on with the one the web view has already reported as started (a load again
    // after the web process ended in the middle of it).
    bool continues { false };
    int code { 0 };
    std::string description;
    // The page of the engine view it comes from (WebEngineView::page): an event of a page that has been
    // replaced since is dropped unheard.
    unsigned page { 0 };
};

// Keys a person presses in a web page besides typing text.
enum class WebKey {
    Backspace,
    Delete,
    Enter,
    Tab,
};

class WebEngineView {
public:
    virtual ~WebEngineView() = default;

    // Starts loading an http or https address (type Other).
    virtual void load(const std::string& url) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // The address being loaded, else the page's; empty before the first load.
    virtual std::string url() const = 0;
    virtual bool isLoading() const = 0;
    // Loading, or a picture asked for after a load or an input has not come yet.
    virtual bool isBusy() const = 0;

    // Runs a script in the page; `done` gets its result as text (empty for no value) or nothing when it
    // failed. `done` runs on the main loop, possibly inside a nested turn.
    virtual void evaluate(const std::string& script, std::function<void(std::optional<std::string>)> done) = 0;

    // The view's size in points, the pixels per point it is drawn at, and whether a page wider than the
    // view is scaled down to its width.
    virtual void setGeometry(Size points, double scale, bool scalesToFit) = 0;
    // The last picture of the content at the view's size and scale; null before the first one.
    virtual std::shared_ptr<const Image> picture() const = 0;

    // The web view has come onto a window (it may have come back after its web process ended).
    virtual void didShow() = 0;
    // Replaces the page by a new, empty one of the engine, without asking or telling the web view: the old
    // page's document and scripts end at once, with whatever the engine kept of it, and none of its events
    // reaches the web view any more (their page number is the old one). The view draws white until the next
    // load. The new page keeps the old one's history, so going back reaches the pages shown before it.
    virtual void blank() = 0;
    // The number of the page shown, which blank() changes.
    virtual unsigned page() const = 0;

    // Input, in points of the view.
    virtual void click(Point point) = 0;
    virtual void scrollBy(double dx, double dy) = 0;
    virtual void typeText(const std::string& text) = 0;
    virtual void pressKey(WebKey key) = 0;

protected:
    // Hands an event to the web view (for the implementation).
    static bool deliver(WebView& view, const WebEngineEvent& event);
};

namespace web_engine {

// Makes an engine view for `owner`, starting the engine on the first call. Null, with the reason in
// `error`, when the engine cannot run in this process (no display, library missing, toolkit failed).
std::unique_ptr<WebEngineView> makeView(WebView& owner, std::string& error);
// Engine views that are busy (see isBusy), for waiting until web pages have loaded and drawn.
int busyViews();
// Tests: web views made while the engine is in use get their engine view from `maker` instead (null: from
// the engine again).
void setViewMakerForTests(std::function<std::unique_ptr<WebEngineView>(WebView& owner)> maker);

}

}
