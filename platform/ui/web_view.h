#pragma once

// A headless web view: it keeps the address it shows, the history of pages and the delegate calls of a
// real one, but fetches and draws no web content (it draws a white page with its address).
//
// A navigation (a load, a link in the content, go back or forward, reload) first asks the delegate's
// shouldStartLoadWithRequest; a refused navigation ends there and reports nothing else. An allowed one
// reports webViewDidStartLoad at once and is then loading until the test driver finishes or fails it
// (finishLoad, failLoad) or, with the auto-finish switch on, until the run loop's next turn finishes it.
// A finished page becomes the current entry of the history: a new page drops the entries after the
// current one, a back or forward navigation only moves the current position. A failed or stopped load
// leaves the history as it was. A navigation that starts while another is loading replaces it; the
// replaced one reports nothing more.
//
// Addresses are texts. One that is empty or that does not parse as an absolute address (a scheme, then
// only address characters, non-ASCII and spaces percent-escaped) is not loaded at all: nothing is asked
// or reported. Any scheme is accepted; pages decide themselves which addresses they hand over.
//
// A phone link ("tel:" or "telprompt:") that the delegate allows is not loaded in either mode: when it comes
// from the user (the app's own loadRequest, a tap on a link in the page; in the stand-in a simulated link),
// its number goes to the phone-link handler (where the app's own call buttons go, setPhoneLinkHandler); a
// page that sends itself to one from a script dials nothing. Either way the navigation reports
// webViewDidStartLoad and then fails with kUnsupportedAddress, as on a phone.
//
// With the engine on (useEngine, where there is a display) the same calls fetch and draw real pages
// (platform/ui/web_engine.h): the delegate's calls come from the engine's navigations and loads (a link,
// a form, a redirect or a frame asks too), the history is the engine's, a script's result is the page's,
// and the view draws the page's picture at the screen's scale (white until the first picture comes, as a
// browser shows a page that is loading). Only http and https addresses are loaded. The rule the engine's
// reports keep: every navigation the delegate allows ends, once, and at once when nothing will load:
//   - a navigation that loads the page ends with webViewDidFinishLoad or didFailLoadWithError, unless
//     stopLoading dropped it or a new navigation replaced it; one that has not ended within the request
//     timeout (the setting "request_timeout") is stopped and fails with kTimedOut; one that a redirect
//     sends to an address the delegate refuses or the engine does not load fails at once (the latter with
//     kUnsupportedAddress);
//   - while the page loads, the navigations of its frames and inside its document start and end nothing:
//     the page's load ends them;
//   - otherwise one that loads nothing of the page reports webViewDidStartLoad and its end at once: an
//     in-page navigation (a fragment) and a frame's (when its document answers, or a second after
//     it was allowed) finish, as does content of the page's own making ("data:", "blob:", "about:"); an
//     address of another scheme fails with kUnsupportedAddress. (The engine does not ask about
//     history.pushState and replaceState.)
// A page whose own scripts (no tap of the user's, no load of the app's, no reload or going back or forward)
// send it over and over to addresses that can never load is stopped: a phone link, another app's scheme, a
// web address the delegate refuses (from any frame), or a web address whose load of the page fails or is
// replaced before its document comes (a redirect to one of the others ends it so); more than 20 within 2 s,
// or 1 MB of addresses while its document shows. So is one that sends itself to more than 1 MB of web
// addresses within 2 s that never show whether they load (no load of the page starts, no frame answers, no
// redirect follows within a second; the engine drops them when a page floods it), which no page that shows
// something does: frames that load directly or through redirects, slowly, or fail, count nothing for long.
// (The engine keeps something of every such navigation for as long as the page lives.) The log says so
// once; the engine's page is replaced by a new, empty one, and the web process that ran the old one ends,
// so its document, scripts and loads end at once and nothing of it is heard again (every other page of that
// process loads again, as below). The delegate hears one failure, kPageStopped, naming the stopped page's
// address (the load under way fails with it, else one starts and fails). The view stays usable: scripts
// run in the empty page, the next load loads, and going back or forward reaches the pages shown before
// and after, passing the stopped one by. Frames of the page's own content ("data:", "blob:", "about:") and navigations inside its document or
// a frame's never count, at any number or size.
// When the engine's web process ends, a view that showed a page loads its address again, once, as a plain
// GET: at once when it is on a window (a load under way goes on as that load: it does not start again),
// else when it next comes onto one (a load under way fails at once). A reload that fails is a failed load;
// when the process ends again before the page has loaded (not for a stop of another page), the page shows
// nothing of itself any more and ends as a failed load.
// A tap in the view is a click in the page, a drag scrolls it unless scrolling is off, and typed text
// (typeText) goes to the page's focused field. The test driver's calls below then do nothing.

#include "platform/foundation/latest_texts.h"
#include "platform/ui/view.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;
class Timer;
class WebEngineView;
class WebView;
struct WebEngineEvent;
enum class WebKey;

enum class WebViewNavigationType {
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    FormResubmitted,
    Other,
};

// Kinds of data in the content that become links.
namespace DataDetectorTypes {
constexpr unsigned None = 0;
constexpr unsigned PhoneNumber = 1 << 0;
constexpr unsigned Link = 1 << 1;
constexpr unsigned Address = 1 << 2;
constexpr unsigned CalendarEvent = 1 << 3;
constexpr unsigned All = 0xFFFFFFFF;
}

struct WebLoadError {
    int code { 0 };
    std::string description;
};

// Every call has a default, so a delegate overrides only what it needs.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Allows (true) or refuses a navigation to `url`.
    virtual bool shouldStartLoadWithRequest(WebView&, const std::string& /*url*/, WebViewNavigationType)
    {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) { }
    virtual void webViewDidFinishLoad(WebView&) { }
    virtual void didFailLoadWithError(WebView&, const WebLoadError&) { }
};

class WebView : public View {
public:
    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;

    // The error code of a load refused because the engine loads only http and https addresses.
    static constexpr int kUnsupportedAddress = -1002;
    // loadedAddresses() keeps the latest addresses only: this many, and no more bytes than this.
    static constexpr std::size_t kMostLoadedAddresses = 100;
    static constexpr std::size_t kLoadedAddressBytes = 256 * 1024;
    // The error code of a load that did not end within the request timeout.
    static constexpr int kTimedOut = -1001;
    // The error code of a load ended because its page was stopped (see the engine's rules above).
    static constexpr int kPageStopped = -999;
    // How long evaluating a script may wait for the engine, in seconds.
    static constexpr double kScriptBound = 2;

    // Web views made after useEngine(true) fetch and draw pages with the engine; the engine itself starts
    // with the first of them. Off by default (tests, no display). When the engine cannot start, the log
    // says why once and web views stay stand-ins.
    static void useEngine(bool on);
    static bool engineInUse();
    // Where the number of an allowed phone link goes (see above); none by default. The number is the
    // link's text after the scheme, percent-escapes decoded, without parameters (";…", "?…").
    static void setPhoneLinkHandler(std::function<void(const std::string& number)> handler);
    // Web views of the engine that are loading or about to draw (see web_engine.h).
    static int busyCount();
    // Whether this view shows pages through the engine.
    bool hasEngine() const { return m_engine != nullptr; }

    // Held weakly.
    std::shared_ptr<WebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Starts a navigation of type Other (see above).
    void loadRequest(const std::string& url);
    // The address of the load in progress, else of the page shown; empty before the first load.
    std::string requestURL() const;
    bool isLoading() const;
    // Drops the load in progress without reporting anything.
    void stopLoading();
    // Loads the page shown again (navigation type Reload).
    void reload();

    bool canGoBack() const;
    bool canGoForward() const;
    // Loads the previous or next page of the history (navigation type BackForward); nothing when there is
    // none.
    void goBack();
    void goForward();

    // Runs a script in the page; the result is what the test driver set for that script, else "".
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool on);
    unsigned dataDetectorTypes() const { return m_dataDetectorTypes; }
    void setDataDetectorTypes(unsigned types) { m_dataDetectorTypes = types; }
    // Whether the content scrolls on its own.
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }

    void drawRect(Graphics& graphics, const Rect& rect) override;
    void boundsSizeDidChange(Size oldSize) override;
    // Coming onto a window, a page whose web process went while it was away loads again.
    void didMoveToWindow() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

    // Input from the window. Scrolls the page by points (false when this view has no engine or its
    // scrolling is off); types into the page's focused field; presses a key there.
    bool scrollContentBy(double dx, double dy);
    void typeText(const std::string& text);
    void pressKey(WebKey key);
    // The engine view last clicked, while it is in a window: typed text goes there.
    static std::shared_ptr<WebView> focusedWebView();

    // Test driving.
    // A navigation from inside the content (a link, a form); returns whether it started loading.
    bool simulateNavigation(const std::string& url, WebViewNavigationType type = WebViewNavigationType::LinkClicked);
    // Ends the load in progress: with success, or with an error. False when nothing is loading.
    bool finishLoad();
    bool failLoad(int code, std::string description);
    void setScriptResult(const std::string& script, std::string result);
    // Scripts run so far, in order.
    const std::vector<std::string>& evaluatedScripts() const { return m_evaluatedScripts; }
    // The addresses that started loading, in order (refused ones are not in it): the latest 100, and of
    // those no more than 256 KB (the newest always).
    const std::vector<std::string>& loadedAddresses() const { return m_loadedAddresses.texts(); }
    // The history's addresses, oldest first, and the position of the page shown (-1 when empty).
    const std::vector<std::string>& history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    // When on, every load that starts finishes on the run loop's next turn (for all web views).
    static void setAutoFinish(bool on);
    static bool autoFinish();

private:
    friend class WebEngineView;
    struct PendingLoad {
        std::uint64_t id { 0 };
        std::string url;
        // The history position it moves to when it finishes; none for a new page.
        std::optional<int> historyTarget;
    };

    // Asks, starts and reports a navigation; returns whether it started. `fromTap`: the app's own load or
    // the user's tap on a link, which may place a call.
    bool navigate(const std::string& url, WebViewNavigationType type, std::optional<int> historyTarget, bool fromTap);
    // An allowed navigation that is not loaded here: a phone link from a tap goes to the handler; then it
    // reports its start and its failure (kUnsupportedAddress).
    void endUnloadable(const std::string& url, bool fromTap);
    // The engine asks about a navigation (see engineEvent).
    bool engineDecides(const WebEngineEvent& event);
    // An allowed navigation of the engine that loads nothing of the page ends for it (a finish, or a
    // failure as an address not loaded), unless the page is loading.
    void endWithoutLoad(const std::string& url, bool finished);
    // No allowed navigation waits any longer (see m_navigationOpen).
    void closeOpenNavigation();
    // The navigation allowed last was a frame's: it ends (finished).
    void settleNavigation();
    // Reports webViewDidStartLoad, then the finish or the failure (kUnsupportedAddress) of `url`.
    void reportEnded(const std::string& url, bool finished);
    // Reports a failure, after webViewDidStartLoad unless the delegate has heard the load start: every end
    // has its start.
    void reportFailure(const WebLoadError& error, bool startHeard);
    // Whether a tap in the view lets a phone link through now; the tap is used up either way.
    bool takeTap();
    void callPhone(const std::string& url);
    // Counts an address the page sent itself to that is refused or not loaded (its bytes, and the address
    // for the log); a runaway page is stopped. Returns whether it was.
    bool countDropped(std::size_t bytes, const std::string& lastURL);
    // An allowed web address the page sent itself to, until it shows whether it loads (see web_view.cpp).
    void watchSelfSent(const std::string& url);
    void settleSelfSent(const std::string& url);
    // A redirect sent one of them on (which one the engine does not say): the oldest is settled.
    void settleOldestSelfSent();
    void scheduleUnsettledCheck();
    // A new document shows, or the page was stopped: what the page sent itself to counts no more.
    void forgetDocumentsCounts();
    // A frame's document answered at `url`; whether a navigation moves inside one of the frames' documents.
    void rememberFrameDocument(const std::string& url);
    bool inFrameDocument(const std::string& url, WebViewNavigationType type) const;
    // Replaces the engine's page by an empty one (see above); the delegate hears one kPageStopped failure.
    void stopPage(const std::string& lastURL);
    // The engine's load in progress: waits for its end up to the request timeout.
    void watchEngineLoad();
    void engineLoadEnded();
    void engineLoadTimedOut();
    // Keeps the view alive while the delegate runs, when it is shared.
    std::shared_ptr<View> keepAlive();
    // The engine view, made on first use when the engine is in use.
    WebEngineView* engine();
    void updateEngineGeometry();
    bool engineEvent(const WebEngineEvent& event);

    std::weak_ptr<WebViewDelegate> m_delegate;
    bool m_scalesPageToFit { false };
    unsigned m_dataDetectorTypes { DataDetectorTypes::PhoneNumber };
    bool m_scrollEnabled { true };

    std::optional<PendingLoad> m_pending;
    std::uint64_t m_navigationCount { 0 };
    std::vector<std::string> m_history;
    int m_historyIndex { -1 };
    LatestTexts m_loadedAddresses { kMostLoadedAddresses, kLoadedAddressBytes };
    std::map<std::string, std::string> m_scriptResults;
    std::vector<std::string> m_evaluatedScripts;

    std::unique_ptr<WebEngineView> m_engine;
    bool m_engineTried { false };
    // An engine load that started and has not reported its end yet, and its time-out.
    bool m_engineLoadOpen { false };
    // The engine's own end of a load already given up for its time-out is not reported again.
    bool m_engineLoadTimedOut { false };
    std::shared_ptr<Timer> m_loadTimer;
    // An allowed navigation of the engine waiting to start the page's load or to show itself a frame's,
    // and how long it may wait.
    bool m_navigationOpen { false };
    std::string m_openNavigationURL;
    std::shared_ptr<Timer> m_settleTimer;
    // The address of a redirect to an address not loaded, whose load is now failing.
    std::string m_unsupportedRedirect;
    // The user's last tap in the page, and whether it may still let a phone link through.
    bool m_tapArmed { false };
    double m_tapTime { -1e9 };
    // The address of the document the engine shows (from its commit on); empty before one and after a stop.
    std::string m_shownURL;
    // The web address allowed last that the page sent itself to, and the page's load it started, from its
    // start until its document comes: if that load fails or is replaced first, it was not loaded.
    std::string m_selfSentURL;
    std::optional<std::string> m_selfSentLoad;
    // Allowed web addresses the page sent itself to that have not shown yet whether they load: when, and
    // the address's hash and length. Those past the settle time, sent within the window before the latest
    // of them, are overdue, and their bytes count.
    struct Unsettled {
        double time { 0 };
        std::size_t hash { 0 };
        std::size_t bytes { 0 };
    };
    std::deque<Unsettled> m_unsettled;
    std::deque<Unsettled> m_overdue;
    std::size_t m_overdueBytes { 0 };
    // One of them shows it loads after all, or leaves the window.
    void dropOverdue(std::deque<Unsettled>::iterator overdue);
    std::shared_ptr<Timer> m_unsettledTimer;
    // Hashes of the latest frames' documents (their addresses without fragments) in the document shown.
    std::deque<std::size_t> m_frameDocuments;
    // When the page sent itself to addresses that can never load within the last window, and their bytes
    // since the document shown came.
    std::deque<double> m_droppedTimes;
    std::size_t m_droppedBytes { 0 };
    // A finger in the view: where it was last, and whether it moved (then it is no click).
    Point m_touchPoint;
    bool m_touchMoved { false };
};

}
