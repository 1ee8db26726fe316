// The web engine on the desktop: WebKitGTK in an offscreen GTK window per web view, turned by the app's
// own main loop (GLib's default context is one of its poll sources), drawn through the engine's snapshots.
//
// Speed: all web views share one web process (each is made related to one blank view the engine keeps from
// its first web view on), so only the first page waits for the process to start; the cache model is the
// document viewer's, which keeps the shared process from growing with the caches of pages long gone. While
// a page loads, from its commit on, the picture is copied from the view's own drawing each time it paints
// (the offscreen window's damage), so a page shows from its first paint rather than after the load's end.
//
// The engine's library (and GTK with it) is opened with dlopen when the first web view needs it: a start
// that shows no web page maps none of it. GLib itself is linked already (through the text renderer).
//
// Safety: only http and https navigations are let through; TLS errors fail the load; the pages may open no
// window and read no local file; cookies and web storage live under <home>/Library/WebKit (mode 0700, the
// cookie file 0600); the engine's process sandbox is on.
//
// A page the web view stops (blank) ends with the web process that runs it: closing a page is only a
// request to that process, which a page flooding it may keep from ever getting to it, while ending the
// process ends every script and load of the page at once. The other pages the process showed come back as
// after any end of it (each loads its address again); a new engine page takes the stopped one's place in a
// new process, and the old one goes whole, with whatever the engine kept of it. Its events still on their
// way carry its page number and are dropped.

#include "platform/ui/web_engine.h"

#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/image.h"

#include <webkit2/webkit2.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <utility>

namespace platform {

namespace {

// The toolkit's functions the engine calls, looked up in the engine's library (and the libraries it
// brings) once it is opened.
#define PB_WEB_FUNCTIONS(X) \
    X(gtk_init_check) \
    X(gtk_offscreen_window_new) \
    X(gtk_container_add) \
    X(gtk_container_remove) \
    X(gtk_widget_show_all) \
    X(gtk_widget_set_size_request) \
    X(gtk_window_resize) \
    X(gtk_widget_destroy) \
    X(gtk_widget_draw) \
    X(webkit_website_data_manager_new) \
    X(webkit_website_data_manager_set_tls_errors_policy) \
    X(webkit_website_data_manager_get_cookie_manager) \
    X(webkit_cookie_manager_set_persistent_storage) \
    X(webkit_web_context_new_with_website_data_manager) \
    X(webkit_web_context_set_sandbox_enabled) \
    X(webkit_web_context_set_cache_model) \
    X(webkit_web_view_new_with_context) \
    X(webkit_web_view_new_with_related_view) \
    X(webkit_web_view_get_settings) \
    X(webkit_settings_set_hardware_acceleration_policy) \
    X(webkit_settings_set_javascript_can_open_windows_automatically) \
    X(webkit_settings_set_allow_file_access_from_file_urls) \
    X(webkit_settings_set_allow_universal_access_from_file_urls) \
    X(webkit_web_view_load_uri) \
    X(webkit_web_view_stop_loading) \
    X(webkit_web_view_reload) \
    X(webkit_web_view_go_back) \
    X(webkit_web_view_go_forward) \
    X(webkit_web_view_can_go_back) \
    X(webkit_web_view_can_go_forward) \
    X(webkit_web_view_get_uri) \
    X(webkit_web_view_is_loading) \
    X(webkit_web_view_set_zoom_level) \
    X(webkit_web_view_evaluate_javascript) \
    X(webkit_web_view_evaluate_javascript_finish) \
    X(webkit_web_view_get_snapshot) \
    X(webkit_web_view_get_snapshot_finish) \
    X(webkit_web_view_terminate_web_process) \
    X(webkit_web_view_get_back_forward_list) \
    X(webkit_back_forward_list_get_current_item) \
    X(webkit_back_forward_list_get_nth_item) \
    X(webkit_web_view_go_to_back_forward_list_item) \
    X(webkit_back_forward_list_item_get_uri) \
    X(webkit_web_view_get_session_state) \
    X(webkit_web_view_restore_session_state) \
    X(webkit_web_view_session_state_unref) \
    X(jsc_value_is_undefined) \
    X(jsc_value_is_null) \
    X(jsc_value_to_string) \
    X(webkit_navigation_policy_decision_get_navigation_action) \
    X(webkit_navigation_action_get_request) \
    X(webkit_navigation_action_get_navigation_type) \
    X(webkit_navigation_action_is_redirect) \
    X(webkit_navigation_action_is_user_gesture) \
    X(webkit_uri_request_get_uri) \
    X(webkit_response_policy_decision_is_mime_type_supported) \
    X(webkit_response_policy_decision_is_main_frame_main_resource) \
    X(webkit_response_policy_decision_get_request) \
    X(webkit_policy_decision_use) \
    X(webkit_policy_decision_ignore) \
    X(webkit_network_error_quark) \
    X(webkit_policy_error_quark)

struct WebLibrary {
#define PB_WEB_MEMBER(name) decltype(&::name) name { nullptr };
    PB_WEB_FUNCTIONS(PB_WEB_MEMBER)
#undef PB_WEB_MEMBER
};

constexpr const char* kLibrary = "libwebkit2gtk-4.1.so.0";
// Folders of the pages' cookies and storage, and of the engine's caches.
constexpr const char* kDataFolder = "Library/WebKit";
constexpr const char* kCacheFolder = "WebKit";
constexpr const char* kCookieFile = "cookies.sqlite";
// A picture taken this long after the last one again, while the page shows (what scripts change later).
constexpr double kRefreshInterval = 1.0;
// A picture after an input: soon, so a click or a scroll shows at once.
constexpr double kInputPictureDelay = 0.05;
// The largest picture side in pixels; a taller view is drawn at a lower scale.
constexpr double kMaxPicturePixels = 8192;
// The stopped pages a view's history passes by (the latest).
constexpr std::size_t kMostStoppedPages = 16;

std::string lowerPrefix(const std::string& text, size_t n)
{
    std::string prefix = text.substr(0, n);
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char c) { return std::tolower(c); });
    return prefix;
}

WebEngineEvent makeEvent(WebEngineEvent::Kind kind, std::string url = {})
{
    WebEngineEvent made;
    made.kind = kind;
    made.url = std::move(url);
    return made;
}

bool isWebAddress(const std::string& url)
{
    return lowerPrefix(url, 7) == "http://" || lowerPrefix(url, 8) == "https://";
}

// A JavaScript string literal of a text.
std::string jsString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    // Line and paragraph separators end a literal in older engines.
    for (std::string sep : { std::string("\u2028"), std::string("\u2029") }) {
        for (size_t at = out.find(sep); at != std::string::npos; at = out.find(sep, at))
            out.replace(at, sep.size(), sep == "\u2028" ? "\\u2028" : "\\u2029");
    }
    return out + "\"";
}

// Owner-only folders and files under a folder (the engine's processes make theirs with the default mode).
void tightenModes(const std::string& folder)
{
    std::error_code error;
    ::chmod(folder.c_str(), 0700);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        auto path = it->path().string();
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
            continue;
        ::chmod(path.c_str(), S_ISDIR(info.st_mode) ? 0700 : 0600);
    }
}

class GtkWebView;

// The engine of the process: the library, GTK, one web context for all views, GLib's loop inside ours.
class Engine {
public:
    static Engine* start(std::string& error);
    // The engine when it has started, else null (never starts it).
    static Engine* running() { return s_running; }

    const WebLibrary& lib() const { return m_lib; }
    // A new web view in the engine's one web process (the holder's; when it has ended, the holder starts a
    // new one for them all).
    WebKitWebView* makeWebView();
    std::set<GtkWebView*>& views() { return m_views; }

private:
    bool open(std::string& error);
    void configure(WebKitWebView* view) const;

    static inline Engine* s_running { nullptr };
    WebLibrary m_lib;
    WebKitWebContext* m_context { nullptr };
    // A blank view that is never shown nor loaded; every web view is related to it, so they all share its
    // web process, which lives as long as the engine instead of starting anew for each page.
    WebKitWebView* m_processHolder { nullptr };
    std::set<GtkWebView*> m_views;
    // GLib's default context between prepare and dispatch.
    std::vector<GPollFD> m_glibFds;
    gint m_glibPriority { 0 };
};

Engine* Engine::start(std::string& error)
{
    static std::string failure;
    static Engine* engine = [] {
        auto* made = new Engine;
        if (!made->open(failure)) {
            delete made;
            return static_cast<Engine*>(nullptr);
        }
        s_running = made;
        return made;
    }();
    error = failure;
    return engine;
}

bool Engine::open(std::string& error)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display";
        return false;
    }
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* reason = dlerror();
        error = std::string("cannot load ") + kLibrary + ": " + (reason ? reason : "unknown reason");
        return false;
    }
#define PB_WEB_RESOLVE(name)                                                                               \
    m_lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                               \
    if (!m_lib.name) {                                                                                     \
        error = std::string(kLibrary) + " lacks " #name;                                                   \
        return false;                                                                                      \
    }
    PB_WEB_FUNCTIONS(PB_WEB_RESOLVE)
#undef PB_WEB_RESOLVE
    if (!m_lib.gtk_init_check(nullptr, nullptr)) {
        error = "GTK cannot open the display";
        return false;
    }

    std::string data = files::join(files::home(), kDataFolder);
    std::string cache = files::join(files::cachesFolder(), kCacheFolder);
    if (!files::makeFolders(data, 0700) || !files::makeFolders(cache, 0700)) {
        error = "cannot make " + data;
        return false;
    }
    tightenModes(data);
    tightenModes(cache);
    // The cookie store's file exists before the engine opens it, so it and its journals keep mode 0600.
    std::string cookies = files::join(data, kCookieFile);
    int fd = ::open(cookies.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::close(fd);

    auto* manager = m_lib.webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    m_lib.webkit_website_data_manager_set_tls_errors_policy(manager, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    m_lib.webkit_cookie_manager_set_persistent_storage(m_lib.webkit_website_data_manager_get_cookie_manager(manager),
        cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    m_context = m_lib.webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    m_lib.webkit_web_context_set_sandbox_enabled(m_context, TRUE);
    // The app shows one page at a time: no back-forward cache and no memory or disk caches of resources
    // (a page is fetched again when it is shown again).
    m_lib.webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    // GLib's default context belongs to the main thread from now on and turns inside the main loop.
    g_main_context_acquire(g_main_context_default());
    RunLoop::PollSource source;
    source.prepare = [this](std::vector<pollfd>& fds, double& wait) {
        GMainContext* glib = g_main_context_default();
        if (g_main_context_prepare(glib, &m_glibPriority))
            wait = 0;
        gint timeout = -1;
        m_glibFds.resize(std::max<size_t>(m_glibFds.size(), 8));
        gint count;
        while ((count = g_main_context_query(glib, m_glibPriority, &timeout, m_glibFds.data(),
                    static_cast<gint>(m_glibFds.size())))
            > static_cast<gint>(m_glibFds.size()))
            m_glibFds.resize(static_cast<size_t>(count));
        m_glibFds.resize(static_cast<size_t>(count));
        if (timeout >= 0)
            wait = std::min(wait, timeout / 1000.0);
        for (auto& f : m_glibFds)
            fds.push_back({ f.fd, static_cast<short>(f.events), 0 });
    };
    source.dispatch = [this](pollfd* fds, std::size_t count) {
        GMainContext* glib = g_main_context_default();
        for (std::size_t i = 0; i < count && i < m_glibFds.size(); ++i)
            m_glibFds[i].revents = static_cast<gushort>(fds[i].revents);
        if (!g_main_context_check(glib, m_glibPriority, m_glibFds.data(), static_cast<gint>(m_glibFds.size())))
            return false;
        g_main_context_dispatch(glib);
        return true;
    };
    RunLoop::main().addPollSource(std::move(source));
    return true;
}

WebKitWebView* Engine::makeWebView()
{
    if (!m_processHolder) {
        m_processHolder = reinterpret_cast<WebKitWebView*>(m_lib.webkit_web_view_new_with_context(m_context));
        g_object_ref_sink(m_processHolder);
        configure(m_processHolder);
    }
    auto* view = reinterpret_cast<WebKitWebView*>(
        m_lib.webkit_web_view_new_with_related_view(m_processHolder));
    configure(view);
    return view;
}

void Engine::configure(WebKitWebView* view) const
{
    auto* settings = m_lib.webkit_web_view_get_settings(view);
    // Drawn in software: the machines this runs on have no GPU to speed it up, and the pictures are read
    // back into the app's own drawing anyway.
    m_lib.webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    m_lib.webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    m_lib.webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    m_lib.webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
}

// One web view of the engine: a WebKit view in an offscreen window of the web view's size in pixels.
class GtkWebView final : public WebEngineView, public std::enable_shared_from_this<GtkWebView> {
public:
    GtkWebView(Engine& engine, WebView& owner);
    void setUp();
    // Lets the engine view go when its web view goes: nothing reaches the web view afterwards.
    void detach();
    bool attached() const { return m_view != nullptr; }

    void load(const std::string& url) override;
    void didShow() override;
    void blank() override;
    unsigned page() const override { return m_page; }
    void stop() override
    {
        m_loadOpen = false;
        m_engine.lib().webkit_web_view_stop_loading(m_view);
    }
    void reload() override { m_engine.lib().webkit_web_view_reload(m_view); }
    void goBack() override { goThroughHistory(true); }
    void goForward() override { goThroughHistory(false); }
    bool canGoBack() const override { return historyStep(true) != nullptr; }
    bool canGoForward() const override { return historyStep(false) != nullptr; }
    std::string url() const override;
    bool isLoading() const override { return m_engine.lib().webkit_web_view_is_loading(m_view); }
    bool isBusy() const override { return isLoading() || m_pictureOwed; }

    void evaluate(const std::string& script, std::function<void(std::optional<std::string>)> done) override;
    void setGeometry(Size points, double scale, bool scalesToFit) override;
    std::shared_ptr<const Image> picture() const override { return m_picture; }

    void click(Point point) override;
    void scrollBy(double dx, double dy) override;
    void typeText(const std::string& text) override;
    void pressKey(WebKey key) override;

private:
    using Weak = std::weak_ptr<GtkWebView>;

    // Runs `task` on the main loop with this view, unless it has gone or its page has been replaced by then.
    void later(std::function<void(GtkWebView&)> task);
    // Hands an event of the page shown to the web view.
    bool deliverToOwner(WebEngineEvent event)
    {
        event.page = m_page;
        return deliver(m_owner, event);
    }
    // Makes a page of the engine for this view, its signals connected, into the window.
    void addPage();
    // Sizes the page to the view in pixels and zooms it to the scale.
    void sizePage();
    void applyZoom();
    // Asks for a picture; `owed` marks it as one the page waits for (after a load or an input).
    void takePicture(bool owed);
    void schedulePicture(double delay, bool owed);
    // Copies what the view has drawn so far into the picture (no round trip to the web process).
    void copyDrawing();
    // Runs a script of the engine's own; its result is dropped.
    void run(const std::string& script);

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
        gpointer self);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }
    static void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
    static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer self);
    static void onAddressChanged(GObject*, GParamSpec*, gpointer self);
    // Answers a navigation the engine waits on, unless it has been answered already.
    void answer(WebKitPolicyDecision* decision, bool use);
    // Refuses every navigation of the page the engine still waits on.
    void refusePendingDecisions();
    // After the web process has gone: the page shown is loaded again (once), now or when it next shows.
    // `byStop`: a stop of a page (of any view) ended it, which is no fault of this page's.
    void processEnded(bool byStop);
    // Loads an address for the app (its own load, a load again): the engine marks its navigation as the
    // app's when it asks about it.
    void loadForApp(const std::string& url);
    // Goes back or forward in the history; the navigation is the app's, of its kind.
    void goThroughHistory(bool back);
    // The nearest page of the history back or forward that was not stopped; null when there is none.
    WebKitBackForwardListItem* historyStep(bool back) const;
    // `continues`: the load again goes on with a load the web view has heard start.
    void reloadAfterProcessEnded(bool continues);

    Engine& m_engine;
    WebView& m_owner;
    GtkWidget* m_window { nullptr };
    WebKitWebView* m_view { nullptr };
    GCancellable* m_cancellable { nullptr };

    Size m_points;
    double m_scale { 1 };
    bool m_scalesToFit { false };
    // The page's own width in CSS pixels when it is wider than the view (scaled to fit), else 0.
    double m_fitWidth { 0 };
    int m_pixelWidth { 0 };
    int m_pixelHeight { 0 };

    bool m_failed { false };
    // A main-frame load started and has not ended.
    bool m_loadOpen { false };
    // The address to load again when the web process has gone and the view is not on screen; empty when
    // nothing is owed.
    std::string m_reloadOwed;
    // The address of the page last shown or loading (the engine forgets it when its web process goes).
    std::string m_lastAddress;
    // A load again after the web process went has started since the last load that finished: when the
    // process goes again, the page fails instead of loading a third time.
    bool m_reloadedAfterEnd { false };
    // The next start is that of a load again that goes on with a load the web view has heard start.
    bool m_reloadContinues { false };
    // The engine's page in the view, counted up each time blank() replaces it.
    unsigned m_page { 0 };
    // The web process of the page has ended and no sign of a new one has come since (a navigation asked
    // about, a load): there is nothing of the page left to end, and a process that is starting is never
    // ended (the toolkit cannot bear that).
    bool m_processGone { false };
    // The address the app asked the engine to load, as the engine writes it, until the engine asks about
    // it; and the kind of navigation it stands for.
    std::string m_appLoadURL;
    WebViewNavigationType m_appLoadType { WebViewNavigationType::Other };
    // The addresses of the latest pages stopped in this view: going back or forward passes them by.
    std::deque<std::string> m_stoppedPages;
    // The navigations of the page the engine waits on an answer for (each held until answered).
    std::vector<WebKitPolicyDecision*> m_pendingDecisions;
    std::shared_ptr<const Image> m_picture;
    bool m_pictureOwed { false };
    bool m_pictureInFlight { false };
    bool m_pictureAgain { false };
    std::shared_ptr<Timer> m_pictureTimer;
    // From a load's commit to its end, what the view draws is copied into the picture as it is drawn.
    bool m_copyingPaints { false };
    bool m_copyPosted { false };
    // Counts copied drawings: a snapshot asked for before the latest one is older than it and dropped.
    unsigned m_copies { 0 };
};

GtkWebView::GtkWebView(Engine& engine, WebView& owner)
    : m_engine(engine)
    , m_owner(owner)
{
}

void GtkWebView::setUp()
{
    m_cancellable = g_cancellable_new();
    m_window = m_engine.lib().gtk_offscreen_window_new();
    g_signal_connect_data(m_window, "damage-event", G_CALLBACK(onDamage), this, nullptr, GConnectFlags(0));
    addPage();
    m_engine.views().insert(this);
}

void GtkWebView::addPage()
{
    auto& lib = m_engine.lib();
    m_view = m_engine.makeWebView();
    g_signal_connect_data(m_view, "decide-policy", G_CALLBACK(onDecidePolicy), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(m_view, "load-changed", G_CALLBACK(onLoadChanged), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(m_view, "load-failed", G_CALLBACK(onLoadFailed), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(m_view, "create", G_CALLBACK(onCreate), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(
        m_view, "web-process-terminated", G_CALLBACK(onProcessTerminated), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(m_view, "notify::uri", G_CALLBACK(onAddressChanged), this, nullptr, GConnectFlags(0));
    lib.gtk_container_add(reinterpret_cast<GtkContainer*>(m_window), reinterpret_cast<GtkWidget*>(m_view));
    lib.gtk_widget_show_all(m_window);
    sizePage();
}

void GtkWebView::detach()
{
    if (!m_view)
        return;
    m_engine.views().erase(this);
    if (m_pictureTimer)
        m_pictureTimer->invalidate();
    refusePendingDecisions();
    g_cancellable_cancel(m_cancellable);
    g_signal_handlers_disconnect_matched(m_view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_signal_handlers_disconnect_matched(m_window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    m_engine.lib().webkit_web_view_stop_loading(m_view);
    m_engine.lib().gtk_widget_destroy(m_window);
    g_object_unref(m_cancellable);
    m_view = nullptr;
    m_window = nullptr;
    m_cancellable = nullptr;
}

void GtkWebView::later(std::function<void(GtkWebView&)> task)
{
    RunLoop::main().post([weak = Weak(weak_from_this()), task = std::move(task), page = m_page] {
        if (auto self = weak.lock(); self && self->attached() && self->m_page == page)
            task(*self);
    });
}

std::string GtkWebView::url() const
{
    const gchar* uri = m_engine.lib().webkit_web_view_get_uri(m_view);
    return uri ? uri : "";
}

void GtkWebView::load(const std::string& url)
{
    m_reloadContinues = false;
    loadForApp(url);
}

void GtkWebView::loadForApp(const std::string& url)
{
    m_engine.lib().webkit_web_view_load_uri(m_view, url.c_str());
    // The engine writes the address its own way (a bare host ends with "/", escapes, case); from the load
    // on it names it so, and asks about it so.
    m_appLoadURL = this->url();
    m_appLoadType = WebViewNavigationType::Other;
}

WebKitBackForwardListItem* GtkWebView::historyStep(bool back) const
{
    auto& lib = m_engine.lib();
    auto* list = lib.webkit_web_view_get_back_forward_list(m_view);
    for (int step = 1;; ++step) {
        auto* item = lib.webkit_back_forward_list_get_nth_item(list, back ? -step : step);
        if (!item)
            return nullptr;
        const gchar* uri = lib.webkit_back_forward_list_item_get_uri(item);
        if (!uri || std::find(m_stoppedPages.begin(), m_stoppedPages.end(), uri) == m_stoppedPages.end())
            return item;
    }
}

void GtkWebView::goThroughHistory(bool back)
{
    auto& lib = m_engine.lib();
    auto* item = historyStep(back);
    if (!item)
        return;
    // (The first step of a history taken over from a replaced page is asked as a load of its own.)
    const gchar* uri = lib.webkit_back_forward_list_item_get_uri(item);
    m_appLoadURL = uri ? uri : "";
    m_appLoadType = WebViewNavigationType::BackForward;
    lib.webkit_web_view_go_to_back_forward_list_item(m_view, item);
}

gboolean GtkWebView::onDecidePolicy(
    WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    auto& lib = self->m_engine.lib();
    // The page's process asks: it runs.
    self->m_processGone = false;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        lib.webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = reinterpret_cast<WebKitResponsePolicyDecision*>(decision);
        // What the engine cannot show would be a download: nothing is saved (in the main frame the load
        // then fails).
        if (!lib.webkit_response_policy_decision_is_mime_type_supported(response))
            lib.webkit_policy_decision_ignore(decision);
        else
            lib.webkit_policy_decision_use(decision);
        if (!lib.webkit_response_policy_decision_is_main_frame_main_resource(response)) {
            const gchar* uri = lib.webkit_uri_request_get_uri(lib.webkit_response_policy_decision_get_request(response));
            self->later([address = std::string(uri ? uri : "")](GtkWebView& view) {
                view.deliverToOwner(makeEvent(WebEngineEvent::Kind::FrameAnswered, address));
            });
        }
        return TRUE;
    }
    auto* action = lib.webkit_navigation_policy_decision_get_navigation_action(
        reinterpret_cast<WebKitNavigationPolicyDecision*>(decision));
    WebEngineEvent event;
    event.kind = WebEngineEvent::Kind::Decide;
    const gchar* uri = lib.webkit_uri_request_get_uri(lib.webkit_navigation_action_get_request(action));
    event.url = uri ? uri : "";
    switch (lib.webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: event.type = WebViewNavigationType::LinkClicked; break;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: event.type = WebViewNavigationType::FormSubmitted; break;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: event.type = WebViewNavigationType::BackForward; break;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: event.type = WebViewNavigationType::Reload; break;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: event.type = WebViewNavigationType::FormResubmitted; break;
    default: event.type = WebViewNavigationType::Other; break;
    }
    event.redirect = lib.webkit_navigation_action_is_redirect(action);
    event.userGesture = lib.webkit_navigation_action_is_user_gesture(action);
    if (!event.redirect && !self->m_appLoadURL.empty() && event.url == self->m_appLoadURL) {
        event.byApp = true;
        event.type = self->m_appLoadType;
        self->m_appLoadURL.clear();
    }
    // The answer comes from the main loop; the engine waits for it.
    g_object_ref(decision);
    self->m_pendingDecisions.push_back(decision);
    RunLoop::main().post([weak = Weak(self->weak_from_this()), decision, event, page = self->m_page] {
        // (A view that went, or whose page went, has refused its page's decisions already.)
        auto view = weak.lock();
        if (!view || !view->attached() || view->m_page != page)
            return;
        bool allowed = view->deliverToOwner(event) && isWebAddress(event.url);
        view->answer(decision, allowed);
    });
    return TRUE;
}

void GtkWebView::answer(WebKitPolicyDecision* decision, bool use)
{
    auto pending = std::find(m_pendingDecisions.begin(), m_pendingDecisions.end(), decision);
    // Answered already: the page was replaced while the web view decided.
    if (pending == m_pendingDecisions.end())
        return;
    m_pendingDecisions.erase(pending);
    if (use)
        m_engine.lib().webkit_policy_decision_use(decision);
    else
        m_engine.lib().webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
}

void GtkWebView::refusePendingDecisions()
{
    for (auto* decision : std::exchange(m_pendingDecisions, {})) {
        m_engine.lib().webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
}

void GtkWebView::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    self->m_processGone = false;
    if (event == WEBKIT_LOAD_STARTED) {
        self->m_failed = false;
        self->m_loadOpen = true;
        self->m_copyingPaints = false;
        auto started = makeEvent(WebEngineEvent::Kind::Started, self->url());
        started.continues = std::exchange(self->m_reloadContinues, false);
        self->later([started](GtkWebView& view) { view.deliverToOwner(started); });
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        // The page shows from its first paint on, before the rest of it has loaded.
        self->m_copyingPaints = true;
        self->later([address = self->url()](GtkWebView& view) {
            view.deliverToOwner(makeEvent(WebEngineEvent::Kind::Committed, address));
        });
    } else if (event == WEBKIT_LOAD_FINISHED && !self->m_failed) {
        self->m_copyingPaints = false;
        self->m_loadOpen = false;
        self->m_reloadedAfterEnd = false;
        self->later([](GtkWebView& view) {
            view.applyZoom();
            view.takePicture(true);
            view.deliverToOwner(makeEvent(WebEngineEvent::Kind::Finished));
        });
    }
}

gboolean GtkWebView::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    auto& lib = self->m_engine.lib();
    self->m_failed = true;
    self->m_copyingPaints = false;
    // A load given up for another or stopped reports nothing. One cut off by a refused redirect or a
    // refused answer (policy: "frame load interrupted") is over: it fails.
    bool replaced = error->domain == lib.webkit_network_error_quark() && error->code == WEBKIT_NETWORK_ERROR_CANCELLED;
    bool stopped = !self->m_loadOpen;
    self->m_loadOpen = false;
    if (replaced || stopped)
        return TRUE;
    auto event = makeEvent(WebEngineEvent::Kind::Failed);
    event.code = error->code;
    event.description = error->message ? error->message : "";
    self->later([event](GtkWebView& view) {
        view.takePicture(true);
        view.deliverToOwner(event);
    });
    return TRUE;
}

void GtkWebView::onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    self->m_processGone = true;
    // (Only a stop ends a process through the engine's functions.)
    bool byStop = reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API;
    self->later([byStop](GtkWebView& view) { view.processEnded(byStop); });
}

void GtkWebView::onAddressChanged(GObject*, GParamSpec*, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    if (auto address = self->url(); !address.empty())
        self->m_lastAddress = std::move(address);
}

void GtkWebView::processEnded(bool byStop)
{
    std::string address = url().empty() ? m_lastAddress : url();
    SystemLog::shared().write("web page ended: the engine's web process stopped (" + SystemLog::clipped(address) + ")");
    bool wasLoading = m_loadOpen;
    m_loadOpen = false;
    m_copyingPaints = false;
    m_reloadContinues = false;
    auto fail = [&] {
        auto failed = makeEvent(WebEngineEvent::Kind::Failed);
        failed.code = -1;
        failed.description = "the web page stopped: " + SystemLog::clipped(address);
        deliverToOwner(failed);
    };
    // A page that went down again while loading once more is not loaded again, rather than on and on (a
    // stop of another page is not its going down); nor is one with no web address. Otherwise it loads again
    // now when it shows, else when it next shows.
    if (byStop)
        m_reloadedAfterEnd = false;
    if (!m_reloadedAfterEnd && isWebAddress(address)) {
        m_reloadOwed = address;
        if (m_owner.window()) {
            // A load under way goes on as the load again: one start, one end for the web view.
            reloadAfterProcessEnded(wasLoading);
            return;
        }
        // A load that was under way has ended for the page.
        if (wasLoading)
            fail();
        return;
    }
    m_reloadOwed.clear();
    // Nothing of the page shows any more, and a page that had an address ends as a failed load does (the
    // web view starts it first if it has not heard it start).
    m_picture.reset();
    m_pictureOwed = false;
    ++m_copies;
    deliverToOwner(makeEvent(WebEngineEvent::Kind::Drew));
    if (wasLoading || !address.empty())
        fail();
}

void GtkWebView::reloadAfterProcessEnded(bool continues)
{
    if (m_reloadOwed.empty())
        return;
    std::string address = std::move(m_reloadOwed);
    m_reloadOwed.clear();
    m_reloadedAfterEnd = true;
    m_reloadContinues = continues;
    // A plain GET of the address: a reload would send a form again.
    loadForApp(address);
}

void GtkWebView::blank()
{
    auto& lib = m_engine.lib();
    // The old page goes whole: its signals first, so nothing of it comes here again; scripts and snapshots
    // still on their way end with the cancellable or are dropped by the page number.
    WebKitWebView* old = m_view;
    g_signal_handlers_disconnect_matched(old, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    refusePendingDecisions();
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    m_cancellable = g_cancellable_new();
    // The new page takes over its history (not its document): going back reaches the pages shown before,
    // and passes the stopped one by.
    auto* history = lib.webkit_web_view_get_session_state(old);
    if (auto* shown = lib.webkit_back_forward_list_get_current_item(lib.webkit_web_view_get_back_forward_list(old))) {
        if (const gchar* uri = lib.webkit_back_forward_list_item_get_uri(shown))
            m_stoppedPages.push_back(uri);
        if (m_stoppedPages.size() > kMostStoppedPages)
            m_stoppedPages.pop_front();
    }
    // Its process ends now, and with it everything the page runs, however busy the page keeps it. (When the
    // process has ended already, a new one may be starting for the other pages: it is left alone.)
    if (!m_processGone)
        lib.webkit_web_view_terminate_web_process(old);
    m_processGone = true;
    g_object_ref(old);
    lib.gtk_container_remove(reinterpret_cast<GtkContainer*>(m_window), reinterpret_cast<GtkWidget*>(old));
    ++m_page;
    m_loadOpen = false;
    m_failed = false;
    m_reloadOwed.clear();
    m_reloadContinues = false;
    m_reloadedAfterEnd = false;
    m_lastAddress.clear();
    m_appLoadURL.clear();
    m_copyingPaints = false;
    m_fitWidth = 0;
    // White until the next page draws; a snapshot of the old one still on its way is older than this.
    m_picture.reset();
    m_pictureOwed = false;
    ++m_copies;
    // The new page joins the engine's web process, which starts anew.
    addPage();
    lib.webkit_web_view_restore_session_state(m_view, history);
    lib.webkit_web_view_session_state_unref(history);
    lib.gtk_widget_destroy(reinterpret_cast<GtkWidget*>(old));
    g_object_unref(old);
}

void GtkWebView::didShow()
{
    reloadAfterProcessEnded(false);
}

gboolean GtkWebView::onDamage(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    if (self->m_copyingPaints && !self->m_copyPosted) {
        self->m_copyPosted = true;
        self->later([](GtkWebView& view) {
            view.m_copyPosted = false;
            if (view.m_copyingPaints)
                view.copyDrawing();
        });
    }
    return FALSE;
}

void GtkWebView::evaluate(const std::string& script, std::function<void(std::optional<std::string>)> done)
{
    using Done = std::function<void(std::optional<std::string>)>;
    struct Call {
        const WebLibrary* lib;
        Done done;
    };
    auto* call = new Call { &m_engine.lib(), std::move(done) };
    m_engine.lib().webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, m_cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            auto& lib = *call->lib;
            GError* error = nullptr;
            JSCValue* value = lib.webkit_web_view_evaluate_javascript_finish(
                reinterpret_cast<WebKitWebView*>(source), result, &error);
            std::optional<std::string> text;
            if (value) {
                text.emplace();
                if (!lib.jsc_value_is_undefined(value) && !lib.jsc_value_is_null(value)) {
                    gchar* chars = lib.jsc_value_to_string(value);
                    if (chars)
                        *text = chars;
                    g_free(chars);
                }
                g_object_unref(value);
            }
            if (error)
                g_error_free(error);
            // Handed to the main loop: the caller may wait in a nested turn for it, or may have gone.
            RunLoop::main().post([done = std::move(call->done), text = std::move(text)]() mutable {
                if (done)
                    done(std::move(text));
            });
        },
        call);
}

void GtkWebView::run(const std::string& script)
{
    evaluate(script, nullptr);
}

void GtkWebView::setGeometry(Size points, double scale, bool scalesToFit)
{
    if (points.width == m_points.width && points.height == m_points.height && scale == m_scale
        && scalesToFit == m_scalesToFit)
        return;
    m_points = points;
    m_scalesToFit = scalesToFit;
    double longest = std::max(points.width, points.height);
    m_scale = longest * scale > kMaxPicturePixels ? kMaxPicturePixels / longest : scale;
    m_pixelWidth = std::max(1, static_cast<int>(std::lround(points.width * m_scale)));
    m_pixelHeight = std::max(1, static_cast<int>(std::lround(points.height * m_scale)));
    sizePage();
    if (m_picture)
        schedulePicture(kInputPictureDelay, true);
}

void GtkWebView::sizePage()
{
    if (m_pixelWidth <= 0 || m_pixelHeight <= 0)
        return;
    auto& lib = m_engine.lib();
    lib.gtk_widget_set_size_request(reinterpret_cast<GtkWidget*>(m_view), m_pixelWidth, m_pixelHeight);
    lib.gtk_window_resize(reinterpret_cast<GtkWindow*>(m_window), m_pixelWidth, m_pixelHeight);
    applyZoom();
}

void GtkWebView::applyZoom()
{
    double fit = 1;
    if (m_scalesToFit && m_fitWidth > m_points.width && m_points.width > 0)
        fit = m_points.width / m_fitWidth;
    m_engine.lib().webkit_web_view_set_zoom_level(m_view, m_scale * fit);
    if (!m_scalesToFit || isLoading())
        return;
    // A page wider than the view is scaled down to its width; measured at the zoom of one point a pixel.
    evaluate("document.documentElement.scrollWidth", [weak = Weak(weak_from_this()), fit, page = m_page](std::optional<std::string> width) {
        auto self = weak.lock();
        if (!self || !self->attached() || self->m_page != page || !width)
            return;
        double css = std::atof(width->c_str()) * fit;
        double wider = css > self->m_points.width + 1 ? css : 0;
        if (std::abs(wider - self->m_fitWidth) > 1) {
            self->m_fitWidth = wider;
            double zoom = self->m_scale * (wider > 0 ? self->m_points.width / wider : 1);
            self->m_engine.lib().webkit_web_view_set_zoom_level(self->m_view, zoom);
            self->takePicture(true);
        }
    });
}

void GtkWebView::takePicture(bool owed)
{
    m_pictureOwed = m_pictureOwed || owed;
    if (m_pictureInFlight) {
        m_pictureAgain = true;
        return;
    }
    m_pictureInFlight = true;
    struct Call {
        const WebLibrary* lib;
        Weak view;
        double scale;
        unsigned copies;
    };
    auto* call = new Call { &m_engine.lib(), weak_from_this(), m_scale, m_copies };
    m_engine.lib().webkit_web_view_get_snapshot(m_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
        m_cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            cairo_surface_t* surface = call->lib->webkit_web_view_get_snapshot_finish(
                reinterpret_cast<WebKitWebView*>(source), result, &error);
            if (error)
                g_error_free(error);
            RunLoop::main().post([view = call->view, surface, scale = call->scale, copies = call->copies] {
                auto self = view.lock();
                bool current = self && self->attached();
                // Dropped when the view has gone, or when a copy of the view's drawing came after the ask.
                cairo_surface_t* fresh = current && copies == self->m_copies ? surface : nullptr;
                if (surface && !fresh)
                    cairo_surface_destroy(surface);
                if (!current)
                    return;
                self->m_pictureInFlight = false;
                if (fresh)
                    self->m_picture = Image::fromSurface(fresh, scale);
                if (self->m_pictureAgain) {
                    self->m_pictureAgain = false;
                    self->takePicture(false);
                } else {
                    self->m_pictureOwed = false;
                }
                self->deliverToOwner(makeEvent(WebEngineEvent::Kind::Drew));
                self->schedulePicture(kRefreshInterval, false);
            });
        },
        call);
}

void GtkWebView::copyDrawing()
{
    if (m_pixelWidth <= 0 || m_pixelHeight <= 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_pixelWidth, m_pixelHeight);
    cairo_t* cr = cairo_create(surface);
    m_engine.lib().gtk_widget_draw(reinterpret_cast<GtkWidget*>(m_view), cr);
    cairo_destroy(cr);
    if (auto copied = Image::fromSurface(surface, m_scale)) {
        m_picture = std::move(copied);
        ++m_copies;
        deliverToOwner(makeEvent(WebEngineEvent::Kind::Drew));
    }
}

void GtkWebView::schedulePicture(double delay, bool owed)
{
    m_pictureOwed = m_pictureOwed || owed;
    if (m_pictureTimer)
        m_pictureTimer->invalidate();
    m_pictureTimer = RunLoop::main().callAfter(weak_from_this(), delay, [weak = Weak(weak_from_this())] {
        auto self = weak.lock();
        if (!self || !self->attached())
            return;
        // Pictures of a page nobody sees are not taken until it shows again.
        if (!self->m_owner.window() && !self->m_pictureOwed) {
            self->schedulePicture(kRefreshInterval, false);
            return;
        }
        self->takePicture(false);
    });
}

// ---- input: through the page's own document, in its CSS pixels ----

void GtkWebView::click(Point point)
{
    double fit = m_fitWidth > 0 ? m_points.width / m_fitWidth : 1;
    char script[640];
    std::snprintf(script, sizeof script,
        "(function(x,y){var e=document.elementFromPoint(x,y);if(!e)return;"
        "var o={bubbles:true,cancelable:true,view:window,clientX:x,clientY:y,button:0};"
        "e.dispatchEvent(new MouseEvent('mousedown',o));"
        "var f=e.closest('input,textarea,select,[contenteditable],a,button,[tabindex]');"
        "if(f&&f.focus)f.focus();else if(document.activeElement&&document.activeElement.blur)document.activeElement.blur();"
        "e.dispatchEvent(new MouseEvent('mouseup',o));"
        "if(e.click)e.click();else e.dispatchEvent(new MouseEvent('click',o));})(%.1f,%.1f)",
        point.x / fit, point.y / fit);
    run(script);
    schedulePicture(kInputPictureDelay, true);
}

void GtkWebView::scrollBy(double dx, double dy)
{
    double fit = m_fitWidth > 0 ? m_points.width / m_fitWidth : 1;
    char script[96];
    std::snprintf(script, sizeof script, "window.scrollBy(%.1f,%.1f)", dx / fit, dy / fit);
    run(script);
    schedulePicture(kInputPictureDelay, true);
}

void GtkWebView::typeText(const std::string& text)
{
    run("document.execCommand('insertText',false," + jsString(text) + ")");
    schedulePicture(kInputPictureDelay, true);
}

void GtkWebView::pressKey(WebKey key)
{
    switch (key) {
    case WebKey::Backspace:
        run("document.execCommand('delete')");
        break;
    case WebKey::Delete:
        run("document.execCommand('forwardDelete')");
        break;
    case WebKey::Enter:
        // A field of a form sends it, as the return key does; elsewhere a new line.
        run("(function(){var e=document.activeElement;"
            "if(e&&e.form&&e.tagName==='INPUT'){if(e.form.requestSubmit)e.form.requestSubmit();else e.form.submit();}"
            "else document.execCommand('insertLineBreak');})()");
        break;
    case WebKey::Tab:
        run("(function(){var l=Array.prototype.filter.call(document.querySelectorAll('input,textarea,select,a[href],button'),"
            "function(e){return !e.disabled&&e.offsetParent!==null;});if(!l.length)return;"
            "var i=l.indexOf(document.activeElement);l[(i+1)%l.length].focus();})()");
        break;
    }
    schedulePicture(kInputPictureDelay, true);
}

}

namespace web_engine {

std::unique_ptr<WebEngineView> makeView(WebView& owner, std::string& error)
{
    Engine* engine = Engine::start(error);
    if (!engine)
        return nullptr;
    // Shared ownership inside (the engine's callbacks hold it weakly), one owner outside.
    auto view = std::make_shared<GtkWebView>(*engine, owner);
    view->setUp();
    struct Holder final : WebEngineView {
        std::shared_ptr<GtkWebView> view;
        ~Holder() override { view->detach(); }
        void load(const std::string& url) override { view->load(url); }
        void stop() override { view->stop(); }
        void reload() override { view->reload(); }
        void goBack() override { view->goBack(); }
        void goForward() override { view->goForward(); }
        bool canGoBack() const override { return view->canGoBack(); }
        bool canGoForward() const override { return view->canGoForward(); }
        std::string url() const override { return view->url(); }
        bool isLoading() const override { return view->isLoading(); }
        bool isBusy() const override { return view->isBusy(); }
        void evaluate(const std::string& script, std::function<void(std::optional<std::string>)> done) override
        {
            view->evaluate(script, std::move(done));
        }
        void setGeometry(Size points, double scale, bool fit) override { view->setGeometry(points, scale, fit); }
        std::shared_ptr<const Image> picture() const override { return view->picture(); }
        void click(Point point) override { view->click(point); }
        void scrollBy(double dx, double dy) override { view->scrollBy(dx, dy); }
        void typeText(const std::string& text) override { view->typeText(text); }
        void pressKey(WebKey key) override { view->pressKey(key); }
        void didShow() override { view->didShow(); }
        void blank() override { view->blank(); }
        unsigned page() const override { return view->page(); }
    };
    // (Holder's destructor lets the engine view go.)
    auto holder = std::make_unique<Holder>();
    holder->view = std::move(view);
    return holder;
}

int busyViews()
{
    Engine* engine = Engine::running();
    if (!engine)
        return 0;
    return static_cast<int>(std::count_if(
        engine->views().begin(), engine->views().end(), [](GtkWebView* view) { return view->isBusy(); }));
}

}

}
