#include "platform/ui/sdl_window.h"

#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/keyboard_keys.h"
#include "platform/ui/overlay_window.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/touch.h"
#include "platform/ui/view.h"
#include "platform/ui/view_inspector.h"
#include "platform/ui/web_engine.h"
#include "platform/ui/web_view.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

namespace platform {

namespace {

// The SDL library is loaded when the first window opens rather than with the program: it brings some
// forty libraries of its own (sound, X11, Wayland ...) that a start without a display never uses.
#define PB_SDL_FUNCTIONS(X) \
    X(SDL_Init) \
    X(SDL_Quit) \
    X(SDL_GetError) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetDisplayDPI) \
    X(SDL_CreateWindow) \
    X(SDL_GetWindowSizeInPixels) \
    X(SDL_SetWindowSize) \
    X(SDL_SetHint) \
    X(SDL_CreateRenderer) \
    X(SDL_GetRendererOutputSize) \
    X(SDL_CreateTexture) \
    X(SDL_StopTextInput) \
    X(SDL_LockTexture) \
    X(SDL_UnlockTexture) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderPresent) \
    X(SDL_RenderReadPixels) \
    X(SDL_GetMouseState) \
    X(SDL_PollEvent) \
    X(SDL_SetTextInputRect) \
    X(SDL_StartTextInput) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyWindow)

struct SdlLibrary {
#define PB_SDL_MEMBER(name) decltype(&::name) name { nullptr };
    PB_SDL_FUNCTIONS(PB_SDL_MEMBER)
#undef PB_SDL_MEMBER
    std::string error;   // why it could not be loaded; empty once loaded
};

const SdlLibrary& sdl()
{
    static const SdlLibrary library = [] {
        SdlLibrary loaded;
        void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            loaded.error = std::string("cannot load SDL: ") + (reason ? reason : "unknown reason");
            return loaded;
        }
#define PB_SDL_RESOLVE(name)                                                                              \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                             \
    if (!loaded.name && loaded.error.empty())                                                              \
        loaded.error = "cannot load SDL: " #name " is missing";
        PB_SDL_FUNCTIONS(PB_SDL_RESOLVE)
#undef PB_SDL_RESOLVE
        return loaded;
    }();
    return library;
}

// How often waiting window events are taken in, in seconds.
constexpr double kEventInterval = 0.008;
// Points the content moves for one notch of the mouse wheel.
constexpr double kWheelStep = 40;
// Dots per inch of a display of standard density.
constexpr double kStandardDpi = 96;

// The renderer to ask SDL for. The app draws with cairo and streams one texture, which any renderer shows
// as fast; without a GPU (no DRI render node) SDL's default would be OpenGL on the software GL stack, some
// 90 MB more than SDL's own software renderer drawing into the X server's shared memory. SDL_RENDER_DRIVER
// and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
Uint32 rendererFlags()
{
    std::error_code ignored;
    for (auto& node : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        if (node.path().filename().string().starts_with("renderD"))
            return 0;
    }
    return SDL_RENDERER_SOFTWARE;
}

// "<pictures>/pockabell-20260101-120000.png" in the user's pictures folder (made with the user's mode when
// missing), never the current folder; a number is added when that name is taken.
std::string screenshotName()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string folder = files::userPicturesFolder();
    files::makeFolders(folder, files::userFolderMode());
    std::string name = files::join(folder, std::string("pockabell-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(name); ++n)
        name = files::join(folder, std::string("pockabell-") + stamp + "-" + std::to_string(n) + ".png");
    return name;
}

// The scroll view under a point of the screen that can move along the axis, nearest to the point first.
std::shared_ptr<ScrollView> scrollViewAt(Point point, bool horizontal)
{
    auto window = screenWindowAt(point);
    auto hit = window ? window->hitTest(point) : nullptr;
    for (auto v = hit; v; v = v->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
        if (scroll && scroll->isScrollEnabled() && scroll->canDragAlong(horizontal))
            return scroll;
    }
    return nullptr;
}

// The web view of the engine under a point of the screen, if any.
std::shared_ptr<WebView> webViewAt(Point point)
{
    auto window = screenWindowAt(point);
    for (auto v = window ? window->hitTest(point) : nullptr; v; v = v->superview()) {
        if (auto web = std::dynamic_pointer_cast<WebView>(v); web && web->hasEngine())
            return web;
    }
    return nullptr;
}

// Keys that edit in a web page's focused field.
std::optional<WebKey> webKeyFor(SDL_Keycode key)
{
    switch (key) {
    case SDLK_BACKSPACE: return WebKey::Backspace;
    case SDLK_DELETE: return WebKey::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return WebKey::Enter;
    case SDLK_TAB: return WebKey::Tab;
    default: return std::nullopt;
    }
}

}

struct SdlWindow::State {
    SDL_Window* window { nullptr };
    SDL_Renderer* renderer { nullptr };
    SDL_Texture* texture { nullptr };
    int pixelWidth { 0 };
    int pixelHeight { 0 };
    double scale { 1 };
    // Window coordinates per point.
    double zoom { 1 };
    std::uint64_t drawnChanges { std::numeric_limits<std::uint64_t>::max() };
    bool open { false };
    bool textInput { false };

    RunLoop::WatchId pump { 0 };
    RunLoop::WatchId redraw { 0 };

    // The finger the left button stands for.
    LiveTouch finger;
    bool fingerDown { false };
    // A press on the keyboard panel: the panel takes it, nothing below sees it.
    bool pressOnPanel { false };
    bool moved { false };
    double downTime { 0 };

    ~State()
    {
        auto& loop = RunLoop::main();
        if (pump)
            loop.cancelRealtime(pump);
        if (redraw)
            loop.removeTurnObserver(redraw);
        if (texture)
            sdl().SDL_DestroyTexture(texture);
        if (renderer)
            sdl().SDL_DestroyRenderer(renderer);
        if (window)
            sdl().SDL_DestroyWindow(window);
        if (open)
            sdl().SDL_Quit();
    }
};

SdlWindow::SdlWindow()
    : m_state(std::make_unique<State>())
{
}

SdlWindow::~SdlWindow() = default;

double SdlWindow::scale() const
{
    return m_state->scale;
}

bool SdlWindow::open(const std::string& title, std::string& error)
{
    auto& s = *m_state;
    if (s.open)
        return true;
    // Without a desktop session only a driver asked for by name is tried (a console's, say).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (!sdl().error.empty()) {
        error = sdl().error;
        return false;
    }
    if (sdl().SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = sdl().SDL_GetError();
        return false;
    }
    s.open = true;
    auto fail = [&](std::string reason) {
        error = std::move(reason);
        m_state = std::make_unique<State>();   // closes what was opened
        return false;
    };
    // Drivers that draw where nobody sees it do not count as a display.
    std::string driver = sdl().SDL_GetCurrentVideoDriver() ? sdl().SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy")
        return fail("SDL's \"" + driver + "\" video driver shows nothing");
    // Where the system has no logical points for windows (X11), a display of high density gets a window
    // of whole multiples of the phone's points.
    float dpi = 0;
    if (sdl().SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0)
        s.zoom = std::max(1.0, std::round(dpi / kStandardDpi));
    Size size = Screen::main().bounds().size();
    int width = static_cast<int>(std::lround(size.width * s.zoom));
    int height = static_cast<int>(std::lround(size.height * s.zoom));
    s.window = sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_ALLOW_HIGHDPI);
    if (s.window) {
        // A system with logical points (a drawable larger than the window) scales by itself.
        int drawable = 0;
        sdl().SDL_GetWindowSizeInPixels(s.window, &drawable, nullptr);
        if (drawable > width && s.zoom > 1) {
            s.zoom = 1;
            sdl().SDL_SetWindowSize(s.window, static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
        }
    }
    if (s.window) {
        Uint32 flags = rendererFlags();
        // SDL's software renderer would still back the window with an OpenGL texture unless told not to.
        if (flags == SDL_RENDERER_SOFTWARE)
            sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.renderer = sdl().SDL_CreateRenderer(s.window, -1, flags);
    }
    if (s.renderer)
        sdl().SDL_GetRendererOutputSize(s.renderer, &s.pixelWidth, &s.pixelHeight);
    if (s.pixelWidth > 0)
        s.texture = sdl().SDL_CreateTexture(
            s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.pixelWidth, s.pixelHeight);
    if (!s.texture)
        return fail(sdl().SDL_GetError());
    s.scale = s.pixelWidth / size.width;
    sdl().SDL_StopTextInput();

    // The display pass runs first at the end of a turn, then the window shows what it left.
    DisplayPass::install();
    s.redraw = RunLoop::main().addTurnObserver([this] { redrawIfChanged(); });
    return true;
}

bool SdlWindow::redrawIfChanged()
{
    auto& s = *m_state;
    if (!s.texture || View::changeCount() == s.drawnChanges)
        return false;
    DisplayPass::run();
    void* pixels = nullptr;
    int pitch = 0;
    if (sdl().SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) != 0)
        return false;
    std::vector<const View*> layers;
    auto screen = DisplayPass::screenLayers();
    for (auto& layer : screen)
        layers.push_back(layer.get());
    renderLayersInto(layers, { static_cast<unsigned char*>(pixels), s.pixelWidth, s.pixelHeight, pitch }, s.scale);
    sdl().SDL_UnlockTexture(s.texture);
    sdl().SDL_RenderClear(s.renderer);
    sdl().SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    sdl().SDL_RenderPresent(s.renderer);
    s.drawnChanges = View::changeCount();
    return true;
}

bool SdlWindow::writeScreenshot(const std::string& path) const
{
    auto& s = *m_state;
    if (!s.renderer)
        return false;
    // What a presented frame leaves behind is undefined; the texture still holds the last drawing.
    sdl().SDL_RenderClear(s.renderer);
    sdl().SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    std::vector<unsigned char> pixels(static_cast<size_t>(s.pixelWidth) * s.pixelHeight * 4);
    int stride = s.pixelWidth * 4;
    return sdl().SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), stride) == 0
        && writePixelsToPng({ pixels.data(), s.pixelWidth, s.pixelHeight, stride }, path);
}

void SdlWindow::run()
{
    auto& s = *m_state;
    auto& loop = RunLoop::main();
    bool closed = false;

    auto points = [&](int x, int y) { return Point { x / s.zoom, y / s.zoom }; };

    auto screenshot = [&] {
        std::string name = screenshotName();
        SystemLog::shared().write((writeScreenshot(name) ? "screenshot: " : "screenshot failed: ") + name);
    };

    auto press = [&](Point p) {
        s.moved = false;
        s.downTime = RunLoop::steadyNow();
        s.pressOnPanel = Keyboard::shared().isVisible() && Keyboard::shownFrame().contains(p)
            && !OverlayWindow::shared()->hitTest(p);
        if (s.pressOnPanel)
            return;
        DisplayPass::run();
        auto window = screenWindowAt(p);
        s.fingerDown = window && s.finger.begin(*window, p);
        if (!s.fingerDown)
            s.finger.finish();
    };
    // A finger that rested before moving or lifting tells the recognisers how long (long presses).
    auto restEnds = [&] {
        if (!s.moved) {
            s.moved = true;
            s.finger.hold(RunLoop::steadyNow() - s.downTime);
        }
    };
    auto drag = [&](Point p) {
        if (!s.fingerDown)
            return;
        restEnds();
        s.finger.move(p);
    };
    auto release = [&](Point p) {
        s.pressOnPanel = false;
        if (!s.fingerDown)
            return;
        restEnds();
        s.fingerDown = false;
        s.finger.end(p);
        s.finger.finish();
    };
    auto wheel = [&](int dx, int dy) {
        int x = 0;
        int y = 0;
        sdl().SDL_GetMouseState(&x, &y);
        bool horizontal = dy == 0;
        if (auto web = webViewAt(points(x, y)); web && web->scrollContentBy(-dx * kWheelStep, -dy * kWheelStep))
            return;
        auto scroll = scrollViewAt(points(x, y), horizontal);
        if (!scroll)
            return;
        scroll->beginDragging();
        scroll->dragBy({ horizontal ? -dx * kWheelStep : 0, horizontal ? 0 : dy * kWheelStep });
        scroll->endDragging();
    };
    auto key = [&](const SDL_Keysym& sym) {
        switch (sym.sym) {
        case SDLK_ESCAPE:
            if (onEscape)
                onEscape();
            return;
        case SDLK_F12:
            screenshot();
            return;
        default:
            break;
        }
        TextInput* input = TextInput::firstResponder();
        if (!input) {
            auto web = WebView::focusedWebView();
            if (auto webKey = webKeyFor(sym.sym); web && webKey)
                web->pressKey(*webKey);
            return;
        }
        switch (sym.sym) {
        case SDLK_BACKSPACE:
            KeyboardKeys::deleteBackward(*input);
            break;
        case SDLK_DELETE:
            KeyboardKeys::deleteForward(*input);
            break;
        case SDLK_LEFT:
            KeyboardKeys::moveCaret(*input, -1);
            break;
        case SDLK_RIGHT:
            KeyboardKeys::moveCaret(*input, 1);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            input->returnKeyPressed();
            break;
        case SDLK_TAB:
            KeyboardKeys::focusNextInput();
            break;
        default:
            break;
        }
    };

    std::function<void()> pump = [&] {
        SDL_Event event;
        while (sdl().SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    closed = true;
                else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    s.drawnChanges = std::numeric_limits<std::uint64_t>::max();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    press(points(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.state & SDL_BUTTON_LMASK)
                    drag(points(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    release(points(event.button.x, event.button.y));
                break;
            case SDL_MOUSEWHEEL:
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    wheel(-event.wheel.x, -event.wheel.y);
                else
                    wheel(event.wheel.x, event.wheel.y);
                break;
            case SDL_TEXTINPUT:
                if (auto* input = TextInput::firstResponder())
                    KeyboardKeys::type(*input, event.text.text);
                else if (auto web = WebView::focusedWebView())
                    web->typeText(event.text.text);
                break;
            case SDL_KEYDOWN:
                key(event.key.keysym);
                break;
            default:
                break;
            }
        }
        // Text input (and an input method's window) only while an input edits, or a web page was clicked.
        auto web = TextInput::firstResponder() ? nullptr : WebView::focusedWebView();
        bool editing = TextInput::firstResponder() != nullptr || web;
        if (editing != s.textInput) {
            s.textInput = editing;
            if (editing) {
                // An input method puts its candidates next to the field.
                std::shared_ptr<View> view = web ? web : TextInput::firstResponderView();
                Rect field = view ? view->convertRectTo(view->bounds(), nullptr) : Rect {};
                SDL_Rect area { static_cast<int>(field.x * s.zoom), static_cast<int>(field.y * s.zoom),
                    static_cast<int>(field.width * s.zoom), static_cast<int>(field.height * s.zoom) };
                sdl().SDL_SetTextInputRect(&area);
                sdl().SDL_StartTextInput();
            } else
                sdl().SDL_StopTextInput();
        }
        if (closed) {
            s.pump = 0;
            loop.quit();
            return;
        }
        s.pump = loop.armRealtime(kEventInterval, pump);
    };

    DisplayPass::run();
    redrawIfChanged();
    s.pump = loop.armRealtime(0, pump);
    loop.run();
    if (s.pump) {
        loop.cancelRealtime(s.pump);
        s.pump = 0;
    }
}

}
