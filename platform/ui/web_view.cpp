#include "platform/ui/web_view.h"

#include "platform/foundation/char_codes.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/web_engine.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// An allowed navigation that has started no load of the page this long after it was allowed was a
// frame's whose document never answered: the page hears that it ended. (The page's own load starts within
// milliseconds of the answer; a frame's usually shows itself sooner, when its document answers.)
constexpr double kFrameSettleTime = 1.0;
// A tap in the page lets one phone link through for this long; a page's own script dials nothing.
constexpr double kTapLinkTime = 1.0;
// The engine keeps something of every navigation it asks about, refused ones too, for as long as the
// page lives. A page that sends itself, without the user's tap, to more addresses that can never load than
// this within the window, or to more bytes of them than this while it shows, or to more bytes of web
// addresses that never showed whether they load than this within the window, is runaway: its engine page
// is replaced by a new, empty one, which ends the old one's scripts and frees what it kept. (A page
// flooding the engine passes a megabyte in a fraction of a second; no page that shows something does.)
constexpr int kRunawayNavigations = 20;
constexpr double kRunawayWindow = 2.0;
constexpr std::size_t kRunawayBytes = 1024 * 1024;
// The frames' documents remembered for telling a frame's own fragment moves (the latest this many).
constexpr std::size_t kMostFrameDocuments = 64;

bool s_autoFinish = false;
bool s_useEngine = false;
std::weak_ptr<WebView> s_focused;
std::function<void(const std::string&)> s_phoneLinkHandler;
std::function<std::unique_ptr<WebEngineView>(WebView&)> s_viewMaker;

// The scheme before the first ":", in lower case (the whole text when there is no ":").
std::string lowerScheme(const std::string& url)
{
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

bool isPhoneLink(const std::string& url)
{
    auto scheme = lowerScheme(url);
    return url.find(':') != std::string::npos && (scheme == "tel" || scheme == "telprompt");
}

// The number of a phone link: after the scheme (and "//"), escapes decoded, parameters cut off.
std::string phoneNumberOf(const std::string& url)
{
    std::string rest = url.substr(url.find(':') + 1);
    if (rest.starts_with("//"))
        rest.erase(0, 2);
    rest = rest.substr(0, rest.find_first_of(";?#"));
    std::string number;
    for (size_t i = 0; i < rest.size(); ++i) {
        int high = i + 2 < rest.size() && rest[i] == '%' ? hexDigitValue(rest[i + 1]) : -1;
        int low = high >= 0 ? hexDigitValue(rest[i + 2]) : -1;
        if (low >= 0) {
            number += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            number += rest[i];
        }
    }
    return number;
}

// Content of the page's own making ("data:", "blob:", "about:"): nothing is fetched for it, and nothing
// that fails.
bool isOwnContent(const std::string& url)
{
    auto scheme = lowerScheme(url);
    return url.find(':') != std::string::npos && (scheme == "data" || scheme == "blob" || scheme == "about");
}

// A navigation that may stay inside a document: one that is neither a reload nor a form's, to an address
// with a fragment (an in-page link, a script setting location.hash).
bool movesInDocument(const std::string& url, WebViewNavigationType type)
{
    return type != WebViewNavigationType::Reload && type != WebViewNavigationType::FormSubmitted
        && type != WebViewNavigationType::FormResubmitted && url.find('#') != std::string::npos;
}

// The address of a document without its fragment.
std::string_view documentPart(const std::string& url)
{
    return std::string_view(url).substr(0, url.find('#'));
}

// A navigation inside the document at `current`: the same address up to a fragment, which the new one has.
// It loads nothing.
bool isSameDocument(const std::string& url, const std::string& current, WebViewNavigationType type)
{
    return movesInDocument(url, type) && !current.empty() && documentPart(current) == documentPart(url);
}

bool isWebScheme(const std::string& url)
{
    auto scheme = lowerScheme(url);
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

bool isAddressCharacter(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)))
        return true;
    switch (c) {
    // Unreserved and reserved characters.
    case '-': case '.': case '_': case '~':
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

// An absolute address: a scheme, a colon, then address characters and well-formed escapes only.
bool isLoadableAddress(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (size_t i = colon + 1; i < url.size(); ++i) {
        char c = url[i];
        if (c == '%') {
            if (i + 2 >= url.size() || hexDigitValue(url[i + 1]) < 0 || hexDigitValue(url[i + 2]) < 0)
                return false;
            i += 2;
            continue;
        }
        if (!isAddressCharacter(c))
            return false;
    }
    return true;
}

}

WebView::WebView()
{
    engine();
}

WebView::WebView(const Rect& frame)
    : View(frame)
{
    engine();
}

WebView::~WebView() = default;

void WebView::useEngine(bool on) { s_useEngine = on; }

void WebView::setPhoneLinkHandler(std::function<void(const std::string&)> handler)
{
    s_phoneLinkHandler = std::move(handler);
}

bool WebView::engineInUse() { return s_useEngine; }

int WebView::busyCount() { return s_useEngine ? web_engine::busyViews() : 0; }

WebEngineView* WebView::engine()
{
    if (!m_engine && !m_engineTried && s_useEngine) {
        m_engineTried = true;
        std::string error;
        m_engine = s_viewMaker ? s_viewMaker(*this) : web_engine::makeView(*this, error);
        if (!m_engine) {
            // One message for the process: every later view fails the same way.
            SystemLog::shared().write("web pages are not drawn: the web engine cannot start (" + error + ")");
            s_useEngine = false;
        } else {
            updateEngineGeometry();
        }
    }
    return m_engine.get();
}

void WebView::updateEngineGeometry()
{
    if (m_engine)
        m_engine->setGeometry(bounds().size(), Screen::main().scale(), m_scalesPageToFit);
}

void WebView::setScalesPageToFit(bool on)
{
    m_scalesPageToFit = on;
    updateEngineGeometry();
}

void WebView::boundsSizeDidChange(Size oldSize)
{
    View::boundsSizeDidChange(oldSize);
    updateEngineGeometry();
}

void web_engine::setViewMakerForTests(std::function<std::unique_ptr<WebEngineView>(WebView&)> maker)
{
    s_viewMaker = std::move(maker);
}

bool WebEngineView::deliver(WebView& view, const WebEngineEvent& event) { return view.engineEvent(event); }

bool WebView::engineEvent(const WebEngineEvent& event)
{
    // What a page that has been replaced still had on its way is not heard (a navigation it asks about is
    // refused).
    if (!m_engine || event.page != m_engine->page())
        return false;
    auto guard = keepAlive();
    auto delegate = m_delegate.lock();
    switch (event.kind) {
    case WebEngineEvent::Kind::Decide:
        return engineDecides(event);
    case WebEngineEvent::Kind::Started: {
        closeOpenNavigation();
        m_unsupportedRedirect.clear();
        // A load the page sent itself to that this one replaces before its document came was not loaded.
        if (!event.continues && m_selfSentLoad) {
            auto replaced = std::move(*m_selfSentLoad);
            m_selfSentLoad.reset();
            if (countDropped(replaced.size(), replaced))
                return true;
        }
        // (The engine names the page shown as the address of a load the page starts itself, so the load is
        // known by the navigation allowed last.)
        if (!event.continues) {
            m_selfSentLoad.reset();
            if (!m_selfSentURL.empty()) {
                m_selfSentLoad = m_selfSentURL;
                settleSelfSent(m_selfSentURL);
            }
        }
        m_selfSentURL.clear();
        m_loadedAddresses.add(event.url);
        // A load that goes on with one the delegate has heard start does not start again.
        bool heard = event.continues && m_engineLoadOpen;
        watchEngineLoad();
        setNeedsDisplay();
        if (delegate && !heard)
            delegate->webViewDidStartLoad(*this);
        return true;
    }
    case WebEngineEvent::Kind::Committed:
        // A new document shows: what the one before sent itself to is its own, and so are its frames.
        m_shownURL = event.url;
        forgetDocumentsCounts();
        return true;
    case WebEngineEvent::Kind::Finished:
        m_unsupportedRedirect.clear();
        if (m_engineLoadTimedOut)
            return true;
        engineLoadEnded();
        if (delegate)
            delegate->webViewDidFinishLoad(*this);
        return true;
    case WebEngineEvent::Kind::Failed: {
        WebLoadError error { event.code, event.description };
        // A redirect to an address the engine does not load ended the load.
        if (!m_unsupportedRedirect.empty())
            error = { kUnsupportedAddress, "unsupported address: " + SystemLog::clipped(m_unsupportedRedirect) };
        std::string redirect = std::move(m_unsupportedRedirect);
        m_unsupportedRedirect.clear();
        if (m_engineLoadTimedOut)
            return true;
        // A load the page sent itself to that failed was not loaded (with the redirect that ended it); a stop
        // it brings ends the load instead.
        if (m_selfSentLoad) {
            auto failed = std::move(*m_selfSentLoad);
            m_selfSentLoad.reset();
            if (countDropped(failed.size() + redirect.size(), redirect.empty() ? failed : redirect))
                return true;
        }
        // A load that ends before its start reached the delegate (its web process went first) starts for
        // it all the same.
        bool heard = m_engineLoadOpen;
        engineLoadEnded();
        setNeedsDisplay();
        reportFailure(error, heard);
        return true;
    }
    case WebEngineEvent::Kind::FrameAnswered:
        settleSelfSent(event.url);
        rememberFrameDocument(event.url);
        // The navigation allowed last was a frame's: it ends now, unless the page is loading.
        if (m_navigationOpen && !m_engineLoadOpen && event.url == m_openNavigationURL)
            settleNavigation();
        return true;
    case WebEngineEvent::Kind::Drew:
        setNeedsDisplay();
        return true;
    }
    return false;
}

// The delegate's answer to a navigation of the engine. The rule it keeps: every navigation the delegate
// allows ends for the page, once. One that loads the page ends with that load; while the page loads,
// nothing else ends (a frame's or an in-page navigation is part of the page's load); otherwise one that
// loads nothing of the page (in-page, a frame's, an address the engine does not load) ends at once.
// What the page sends itself to (not the app's own navigations, not the user's tap) that can never load
// counts toward stopping it (countDropped): an address refused or of a scheme not loaded; a web address
// allowed whose load of the page fails or is replaced before its document comes (a redirect with the load it
// ends). A web address allowed that shows no sign of loading counts its bytes for a while (watchSelfSent).
// Content of the page's own making and navigations inside its document or a frame's never count.
bool WebView::engineDecides(const WebEngineEvent& event)
{
    auto delegate = m_delegate.lock();
    bool allowed = !delegate || delegate->shouldStartLoadWithRequest(*this, event.url, event.type);
    bool ownContent = isOwnContent(event.url);
    bool inDocument = isSameDocument(event.url, m_engine->url(), event.type)
        || isSameDocument(event.url, m_shownURL, event.type) || inFrameDocument(event.url, event.type);
    bool bySelf = !event.byApp && !(event.userGesture && RunLoop::main().now() - m_tapTime <= kTapLinkTime)
        && event.type != WebViewNavigationType::Reload && event.type != WebViewNavigationType::BackForward;
    bool counts = bySelf && !ownContent && !inDocument && !event.redirect;
    // A web address sent on by a redirect: the navigation before it reached its server.
    if (allowed && event.redirect && isWebScheme(event.url))
        settleOldestSelfSent();
    if (!allowed) {
        if (counts)
            countDropped(event.url.size(), event.url);
        return false;
    }
    if (isWebScheme(event.url)) {
        if (inDocument) {
            endWithoutLoad(event.url, true);
            return true;
        }
        // The page's load it may start (a frame's starts none) is watched from its start on.
        if (!event.redirect)
            m_selfSentURL = counts ? event.url : std::string();
        if (counts)
            watchSelfSent(event.url);
        if (!m_engineLoadOpen) {
            // Either the page's load starts (Started) or a frame's document answers (FrameAnswered); a frame
            // that never answers ends after the settle time.
            m_navigationOpen = true;
            m_openNavigationURL = event.url;
            if (m_settleTimer)
                m_settleTimer->invalidate();
            m_settleTimer = RunLoop::main().callAfter(weak_from_this(), kFrameSettleTime, [weak = weak_from_this()] {
                auto view = std::static_pointer_cast<WebView>(weak.lock());
                // The engine may know of the page's load before its start has reached this view.
                if (view && view->m_navigationOpen && !view->m_engineLoadOpen && !view->isLoading())
                    view->settleNavigation();
            });
        }
        return true;
    }
    // The engine drops it.
    if (isPhoneLink(event.url) && event.userGesture && takeTap())
        callPhone(event.url);
    if (event.redirect && m_engineLoadOpen) {
        // The load being sent there fails (the engine reports it): as an address not loaded.
        m_unsupportedRedirect = event.url;
        return false;
    }
    endWithoutLoad(event.url, ownContent);
    if (counts)
        countDropped(event.url.size(), event.url);
    return false;
}

bool WebView::countDropped(std::size_t bytes, const std::string& lastURL)
{
    double now = RunLoop::main().now();
    m_droppedTimes.push_back(now);
    while (now - m_droppedTimes.front() > kRunawayWindow)
        m_droppedTimes.pop_front();
    m_droppedBytes += bytes;
    if (m_droppedTimes.size() <= static_cast<std::size_t>(kRunawayNavigations) && m_droppedBytes <= kRunawayBytes)
        return false;
    stopPage(lastURL);
    return true;
}

// An allowed web address the page sent itself to shows within the settle time whether it loads: the page's
// load starts, or a frame's document answers (or a redirect sends it on). One that does neither was dropped
// by the engine before it began loading (the page sent itself on first; the engine keeps its address all
// the same), or is a frame whose server is slow, down or redirects it out of sight. Only its bytes count,
// and only while it was sent within the window: a page flooding the engine passes the bound within it,
// while the frames of an honest one never come near, however long it shows. One that answers late is
// settled then.
void WebView::watchSelfSent(const std::string& url)
{
    m_unsettled.push_back({ RunLoop::main().now(), std::hash<std::string> {}(url), url.size() });
    if (!m_unsettledTimer || !m_unsettledTimer->isValid())
        scheduleUnsettledCheck();
}

void WebView::settleSelfSent(const std::string& url)
{
    auto hash = std::hash<std::string> {}(url);
    auto matches = [&](const Unsettled& unsettled) { return unsettled.hash == hash && unsettled.bytes == url.size(); };
    // The same address sent more than once answers first for the one sent first.
    if (auto late = std::find_if(m_overdue.begin(), m_overdue.end(), matches); late != m_overdue.end()) {
        dropOverdue(late);
    } else if (auto settled = std::find_if(m_unsettled.begin(), m_unsettled.end(), matches); settled != m_unsettled.end()) {
        m_unsettled.erase(settled);
    }
}

void WebView::settleOldestSelfSent()
{
    if (!m_unsettled.empty()) {
        m_unsettled.pop_front();
    } else if (!m_overdue.empty()) {
        dropOverdue(m_overdue.begin());
    }
}

void WebView::scheduleUnsettledCheck()
{
    if (m_unsettled.empty())
        return;
    double due = m_unsettled.front().time + kFrameSettleTime - RunLoop::main().now();
    m_unsettledTimer = RunLoop::main().callAfter(weak_from_this(), std::max(due, 0.0), [weak = weak_from_this()] {
        auto view = std::static_pointer_cast<WebView>(weak.lock());
        if (!view)
            return;
        auto guard = view->keepAlive();
        // (The timer may fire a hair before the due time: it never waits again for that hair.)
        double now = RunLoop::main().now() + 1e-6;
        while (!view->m_unsettled.empty() && now - view->m_unsettled.front().time >= kFrameSettleTime) {
            view->m_overdueBytes += view->m_unsettled.front().bytes;
            view->m_overdue.push_back(view->m_unsettled.front());
            view->m_unsettled.pop_front();
        }
        // Those sent within the window before the latest of them count.
        while (!view->m_overdue.empty() && view->m_overdue.back().time - view->m_overdue.front().time > kRunawayWindow)
            view->dropOverdue(view->m_overdue.begin());
        if (view->m_overdueBytes > kRunawayBytes) {
            view->stopPage("(web addresses that never showed whether they load)");
            return;
        }
        view->scheduleUnsettledCheck();
    });
}

void WebView::forgetDocumentsCounts()
{
    m_selfSentLoad.reset();
    m_unsettled.clear();
    m_overdue.clear();
    m_overdueBytes = 0;
    m_frameDocuments.clear();
    m_droppedBytes = 0;
}

void WebView::dropOverdue(std::deque<Unsettled>::iterator overdue)
{
    m_overdueBytes -= overdue->bytes;
    m_overdue.erase(overdue);
}

void WebView::rememberFrameDocument(const std::string& url)
{
    auto hash = std::hash<std::string_view> {}(documentPart(url));
    if (std::find(m_frameDocuments.begin(), m_frameDocuments.end(), hash) != m_frameDocuments.end())
        return;
    m_frameDocuments.push_back(hash);
    if (m_frameDocuments.size() > kMostFrameDocuments)
        m_frameDocuments.pop_front();
}

bool WebView::inFrameDocument(const std::string& url, WebViewNavigationType type) const
{
    if (!movesInDocument(url, type))
        return false;
    auto hash = std::hash<std::string_view> {}(documentPart(url));
    return std::find(m_frameDocuments.begin(), m_frameDocuments.end(), hash) != m_frameDocuments.end();
}

void WebView::stopPage(const std::string& lastURL)
{
    auto guard = keepAlive();
    SystemLog::shared().write("web page stopped: it kept sending itself to addresses that are not loaded ("
        + std::to_string(m_droppedTimes.size()) + " in the last " + std::to_string(static_cast<int>(kRunawayWindow))
        + " s, " + std::to_string(m_droppedBytes + m_overdueBytes) + " bytes; the last " + SystemLog::clipped(lastURL)
        + ")");
    std::string address = m_shownURL.empty() ? requestURL() : m_shownURL;
    m_droppedTimes.clear();
    m_shownURL.clear();
    m_selfSentURL.clear();
    forgetDocumentsCounts();
    if (m_unsettledTimer)
        m_unsettledTimer->invalidate();
    m_unsupportedRedirect.clear();
    closeOpenNavigation();
    bool heard = m_engineLoadOpen;
    engineLoadEnded();
    m_engineLoadTimedOut = false;
    // Nothing of the old page is heard from here on: not its load's end, nor what it still asks.
    m_engine->blank();
    setNeedsDisplay();
    // The page ends for the delegate as a load that failed, once: the load under way, else one started now.
    reportFailure({ kPageStopped, "the web page was stopped: " + SystemLog::clipped(address) }, heard);
}

void WebView::endWithoutLoad(const std::string& url, bool finished)
{
    if (m_engineLoadOpen)
        return;
    closeOpenNavigation();
    // Reported once the engine has been answered, unless the page has been replaced by then.
    RunLoop::main().post([weak = weak_from_this(), url, finished, page = m_engine->page()] {
        auto view = std::static_pointer_cast<WebView>(weak.lock());
        if (view && view->m_engine && view->m_engine->page() == page)
            view->reportEnded(url, finished);
    });
}

void WebView::closeOpenNavigation()
{
    m_navigationOpen = false;
    if (m_settleTimer)
        m_settleTimer->invalidate();
}

void WebView::settleNavigation()
{
    closeOpenNavigation();
    reportEnded(requestURL(), true);
}

void WebView::reportEnded(const std::string& url, bool finished)
{
    auto guard = keepAlive();
    if (!finished) {
        reportFailure({ kUnsupportedAddress, "unsupported address: " + SystemLog::clipped(url) }, false);
        return;
    }
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this);
}

void WebView::reportFailure(const WebLoadError& error, bool startHeard)
{
    auto guard = keepAlive();
    if (auto delegate = m_delegate.lock(); delegate && !startHeard)
        delegate->webViewDidStartLoad(*this);
    if (auto delegate = m_delegate.lock())
        delegate->didFailLoadWithError(*this, error);
}

bool WebView::takeTap()
{
    bool recent = m_tapArmed && RunLoop::main().now() - m_tapTime <= kTapLinkTime;
    m_tapArmed = false;
    return recent;
}

void WebView::callPhone(const std::string& url)
{
    if (s_phoneLinkHandler) {
        auto handler = s_phoneLinkHandler;
        handler(phoneNumberOf(url));
    }
}

void WebView::didMoveToWindow()
{
    View::didMoveToWindow();
    if (m_engine && window())
        m_engine->didShow();
}

void WebView::setAutoFinish(bool on) { s_autoFinish = on; }

bool WebView::autoFinish() { return s_autoFinish; }

std::shared_ptr<View> WebView::keepAlive() { return weak_from_this().lock(); }

void WebView::endUnloadable(const std::string& url, bool fromTap)
{
    auto guard = keepAlive();
    if (isPhoneLink(url) && fromTap)
        callPhone(url);
    reportEnded(url, false);
}

void WebView::watchEngineLoad()
{
    m_engineLoadOpen = true;
    m_engineLoadTimedOut = false;
    if (m_loadTimer)
        m_loadTimer->invalidate();
    m_loadTimer = RunLoop::main().callAfter(weak_from_this(), Settings::current().requestTimeout(),
        [weak = weak_from_this()] {
            if (auto view = std::static_pointer_cast<WebView>(weak.lock()))
                view->engineLoadTimedOut();
        });
}

void WebView::engineLoadEnded()
{
    m_engineLoadOpen = false;
    if (m_loadTimer) {
        m_loadTimer->invalidate();
        m_loadTimer.reset();
    }
}

void WebView::engineLoadTimedOut()
{
    m_loadTimer.reset();
    if (!m_engineLoadOpen || !m_engine)
        return;
    m_engineLoadOpen = false;
    m_engineLoadTimedOut = true;
    m_selfSentLoad.reset();
    m_engine->stop();
    setNeedsDisplay();
    auto guard = keepAlive();
    if (auto delegate = m_delegate.lock())
        delegate->didFailLoadWithError(*this, WebLoadError { kTimedOut, "the page did not load in time: " + SystemLog::clipped(requestURL()) });
}

void WebView::loadRequest(const std::string& url) { navigate(url, WebViewNavigationType::Other, std::nullopt, true); }

bool WebView::simulateNavigation(const std::string& url, WebViewNavigationType type)
{
    // A link stands for the user's tap on it.
    return navigate(url, type, std::nullopt, type == WebViewNavigationType::LinkClicked);
}

bool WebView::navigate(const std::string& url, WebViewNavigationType type, std::optional<int> historyTarget, bool fromTap)
{
    if (!isLoadableAddress(url))
        return false;
    auto guard = keepAlive();
    auto* web = engine();
    if (web && isWebScheme(url)) {
        // (The engine marks it as the app's own: it counts for no runaway page when it does not load.)
        web->load(url);
        return true;
    }
    if (web || isPhoneLink(url)) {
        // Asked like any navigation, but nothing loads it.
        auto delegate = m_delegate.lock();
        if (delegate && !delegate->shouldStartLoadWithRequest(*this, url, type))
            return false;
        endUnloadable(url, fromTap);
        return false;
    }
    std::uint64_t id = ++m_navigationCount;
    if (auto delegate = m_delegate.lock(); delegate && !delegate->shouldStartLoadWithRequest(*this, url, type))
        return false;
    // The delegate started another navigation meanwhile: that one wins.
    if (m_navigationCount != id)
        return false;
    m_pending = PendingLoad { id, url, historyTarget };
    m_loadedAddresses.add(url);
    setNeedsDisplay();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    if (s_autoFinish && m_pending && m_pending->id == id) {
        if (auto weak = weak_from_this(); !weak.expired()) {
            RunLoop::main().post([weak, id] {
                auto view = std::static_pointer_cast<WebView>(weak.lock());
                if (view && view->m_pending && view->m_pending->id == id)
                    view->finishLoad();
            });
        }
    }
    return true;
}

bool WebView::finishLoad()
{
    if (m_engine || !m_pending)
        return false;
    PendingLoad load = std::move(*m_pending);
    m_pending.reset();
    if (load.historyTarget) {
        m_historyIndex = *load.historyTarget;
    } else {
        m_history.resize(static_cast<size_t>(m_historyIndex + 1));
        m_history.push_back(load.url);
        m_historyIndex = static_cast<int>(m_history.size()) - 1;
    }
    setNeedsDisplay();
    auto guard = keepAlive();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this);
    return true;
}

bool WebView::failLoad(int code, std::string description)
{
    if (m_engine || !m_pending)
        return false;
    m_pending.reset();
    setNeedsDisplay();
    auto guard = keepAlive();
    if (auto delegate = m_delegate.lock())
        delegate->didFailLoadWithError(*this, WebLoadError { code, std::move(description) });
    return true;
}

void WebView::stopLoading()
{
    if (m_engine) {
        engineLoadEnded();
        m_selfSentLoad.reset();
        m_engine->stop();
        setNeedsDisplay();
        return;
    }
    if (m_pending) {
        m_pending.reset();
        setNeedsDisplay();
    }
}

bool WebView::isLoading() const
{
    return m_engine ? m_engine->isLoading() : m_pending.has_value();
}

std::string WebView::requestURL() const
{
    if (m_engine)
        return m_engine->url();
    if (m_pending)
        return m_pending->url;
    if (m_historyIndex >= 0)
        return m_history[static_cast<size_t>(m_historyIndex)];
    return {};
}

void WebView::reload()
{
    if (m_engine) {
        m_engine->reload();
        return;
    }
    if (m_historyIndex >= 0)
        navigate(m_history[static_cast<size_t>(m_historyIndex)], WebViewNavigationType::Reload, m_historyIndex, false);
}

bool WebView::canGoBack() const { return m_engine ? m_engine->canGoBack() : m_historyIndex > 0; }

bool WebView::canGoForward() const
{
    if (m_engine)
        return m_engine->canGoForward();
    return m_historyIndex >= 0 && static_cast<size_t>(m_historyIndex) + 1 < m_history.size();
}

void WebView::goBack()
{
    if (m_engine) {
        m_engine->goBack();
        return;
    }
    if (canGoBack())
        navigate(m_history[static_cast<size_t>(m_historyIndex - 1)], WebViewNavigationType::BackForward,
            m_historyIndex - 1, false);
}

void WebView::goForward()
{
    if (m_engine) {
        m_engine->goForward();
        return;
    }
    if (canGoForward())
        navigate(m_history[static_cast<size_t>(m_historyIndex + 1)], WebViewNavigationType::BackForward,
            m_historyIndex + 1, false);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    m_evaluatedScripts.push_back(script);
    if (m_engine) {
        // The pages ask synchronously: the loop keeps turning (timers, replies, drawing) until the engine
        // answers or the bound has passed.
        auto guard = keepAlive();
        auto answer = std::make_shared<std::optional<std::optional<std::string>>>();
        m_engine->evaluate(script, [answer](std::optional<std::string> result) { *answer = std::move(result); });
        RunLoop::main().runUntil([&] { return answer->has_value(); }, kScriptBound);
        return answer->has_value() && answer->value() ? *answer->value() : std::string();
    }
    auto it = m_scriptResults.find(script);
    return it == m_scriptResults.end() ? std::string() : it->second;
}

void WebView::setScriptResult(const std::string& script, std::string result)
{
    m_scriptResults[script] = std::move(result);
}

void WebView::drawRect(Graphics& graphics, const Rect& rect)
{
    graphics.fillRect(rect, Color::white());
    if (m_engine) {
        // Before its first picture a page shows white, as in a browser.
        if (auto picture = m_engine->picture())
            graphics.drawImage(picture, { 0, 0, picture->size().width, picture->size().height });
        return;
    }
    std::string address = requestURL();
    if (address.empty() || rect.width <= 16)
        return;
    TextLayoutOptions options;
    options.width = rect.width - 16;
    options.maxHeight = std::max(rect.height - 16, 0.0);
    options.lineBreakMode = LineBreakMode::CharWrap;
    options.defaultFont = Font::systemFont(10);
    options.defaultColor = Color::gray();
    AttributedString text(address);
    Size size = TextMeasure::layout(text, options).size;
    graphics.drawText(text, { rect.x + 8, rect.y + 8, options.width, size.height }, options);
}

// ---- input ----

void WebView::touchesBegan(const Touch& touch)
{
    if (!m_engine)
        return View::touchesBegan(touch);
    m_touchPoint = touch.locationIn(this);
    m_touchMoved = false;
}

void WebView::touchesMoved(const Touch& touch)
{
    if (!m_engine)
        return View::touchesMoved(touch);
    // Without scrolling of its own the drag is the enclosing scroll view's (its recogniser sees it).
    Point at = touch.locationIn(this);
    m_touchMoved = true;
    scrollContentBy(m_touchPoint.x - at.x, m_touchPoint.y - at.y);
    m_touchPoint = at;
}

void WebView::touchesEnded(const Touch& touch)
{
    if (!m_engine)
        return View::touchesEnded(touch);
    if (m_touchMoved)
        return;
    s_focused = std::static_pointer_cast<WebView>(shared_from_this());
    m_tapArmed = true;
    m_tapTime = RunLoop::main().now();
    m_engine->click(touch.locationIn(this));
}

void WebView::touchesCancelled(const Touch& touch)
{
    if (!m_engine)
        View::touchesCancelled(touch);
}

bool WebView::scrollContentBy(double dx, double dy)
{
    if (!m_engine || !m_scrollEnabled)
        return false;
    m_engine->scrollBy(dx, dy);
    return true;
}

void WebView::typeText(const std::string& text)
{
    if (m_engine)
        m_engine->typeText(text);
}

void WebView::pressKey(WebKey key)
{
    if (m_engine)
        m_engine->pressKey(key);
}

std::shared_ptr<WebView> WebView::focusedWebView()
{
    auto view = s_focused.lock();
    return view && view->window() ? view : nullptr;
}

}
