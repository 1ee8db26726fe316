// The floor of the web benchmark: a bare GTK + WebKitGTK program showing the benchmark's sample pages the
// plain way, to measure the app's web views against. Each page gets a new web view in a new offscreen
// window of the app's web view size (hardware acceleration off, the engine's sandbox on, as in the app);
// the previous page's window goes first; the page's picture is the engine's snapshot asked for at the
// load's end. The toolkit and the engine come with the program (linked, not opened later).
//
//   web_floor BASE PAGES SPAWNED
// loads BASE1 .. BASE<PAGES> one after the other and prints, on the steady clock the benchmark reads
// (SPAWNED is the benchmark's time just before it started this program):
//   page N asked T finished T drawn T content 0|1
//   memory app_rss MB app_pss MB engine_rss MB engine_pss MB processes N
// content says whether the picture shows the page's coloured blocks (see bench_web.cpp); memory is taken
// with the last page shown, for this process and the engine's processes below it.

#include "platform/testing/process_tree.h"

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The app's web view in the benchmark: 375 × 603 points at 2 pixels a point.
constexpr int kPixelWidth = 750;
constexpr int kPixelHeight = 1206;
constexpr double kZoom = 2;
// The column of pixels where only the page's coloured blocks draw (the text starts further right).
constexpr int kProbeColumn = 10;

double steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool showsBlocks(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int height = cairo_image_surface_get_height(surface);
    if (!data || cairo_image_surface_get_width(surface) <= kProbeColumn)
        return false;
    for (int y = 0; y < height; ++y) {
        const unsigned char* pixel = data + y * stride + kProbeColumn * 4;
        if (pixel[0] < 200 || pixel[1] < 200 || pixel[2] < 200)
            return true;
    }
    return false;
}

struct Floor {
    std::string base;
    int pages { 0 };
    int page { 0 };
    WebKitWebContext* context { nullptr };
    GtkWidget* window { nullptr };
    WebKitWebView* view { nullptr };
    double asked { 0 };
    double finished { 0 };
};

Floor bare;

void showNextPage();

void onSnapshot(GObject* source, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
    double drawn = steadyNow();
    bool content = showsBlocks(surface);
    if (surface)
        cairo_surface_destroy(surface);
    if (error)
        g_error_free(error);
    std::printf("page %d asked %.6f finished %.6f drawn %.6f content %d\n", bare.page, bare.asked, bare.finished,
        drawn, content ? 1 : 0);
    std::fflush(stdout);
    g_idle_add([](gpointer) -> gboolean {
        showNextPage();
        return G_SOURCE_REMOVE;
    },
        nullptr);
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    bare.finished = steadyNow();
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onSnapshot, nullptr);
}

void onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer)
{
    std::fprintf(stderr, "web_floor: %s failed: %s\n", uri, error->message);
    std::exit(1);
}

void showNextPage()
{
    if (bare.page == bare.pages) {
        auto app = processtree::of(getpid());
        auto engine = processtree::below(getpid());
        std::printf("memory app_rss %.1f app_pss %.1f engine_rss %.1f engine_pss %.1f processes %d\n", app.rssMb,
            app.pssMb, engine.rssMb, engine.pssMb, engine.processes);
        std::fflush(stdout);
        gtk_main_quit();
        return;
    }
    bare.asked = steadyNow();
    ++bare.page;
    if (bare.window)
        gtk_widget_destroy(bare.window);
    bare.window = gtk_offscreen_window_new();
    bare.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(bare.context));
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(bare.view), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_widget_set_size_request(GTK_WIDGET(bare.view), kPixelWidth, kPixelHeight);
    gtk_window_resize(GTK_WINDOW(bare.window), kPixelWidth, kPixelHeight);
    webkit_web_view_set_zoom_level(bare.view, kZoom);
    g_signal_connect(bare.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
    g_signal_connect(bare.view, "load-failed", G_CALLBACK(onLoadFailed), nullptr);
    gtk_container_add(GTK_CONTAINER(bare.window), GTK_WIDGET(bare.view));
    gtk_widget_show_all(bare.window);
    webkit_web_view_load_uri(bare.view, (bare.base + std::to_string(bare.page)).c_str());
}

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: web_floor BASE PAGES SPAWNED\n");
        return 2;
    }
    bare.base = argv[1];
    bare.pages = std::atoi(argv[2]);
    std::printf("spawned %s main %.6f\n", argv[3], steadyNow());
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "web_floor: GTK cannot open the display\n");
        return 1;
    }
    bare.context = webkit_web_context_get_default();
    webkit_web_context_set_sandbox_enabled(bare.context, TRUE);
    g_idle_add([](gpointer) -> gboolean {
        showNextPage();
        return G_SOURCE_REMOVE;
    },
        nullptr);
    gtk_main();
    return 0;
}
