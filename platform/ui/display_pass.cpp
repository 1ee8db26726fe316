/*
 * Each pass takes the layers back to front, lays a layer out until no view in it asks for layout
 * (at most kLayoutRounds times), then redraws it before moving on. The installed observer keeps
 * the View::changeCount() it saw after its last pass, so a turn that changed nothing costs one
 * comparison.
 */
#include "platform/ui/display_pass.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/keyboard_panel.h"
#include "platform/ui/overlay_window.h"
#include "platform/ui/window.h"

#include <cstdint>

namespace platform {

namespace {

// A layout may ask for more layout (a table adding the cells it now shows); a few rounds settle it.
constexpr int kLayoutRounds = 3;

// Depth-first, stopping at the first view that asks, so a tree with nothing due is walked once.
bool anyNeedsLayout(const View& view)
{
    if (view.needsLayout())
        return true;
    for (auto& sub : view.subviews()) {
        if (anyNeedsLayout(*sub))
            return true;
    }
    return false;
}

}

std::vector<std::shared_ptr<View>> DisplayPass::screenLayers()
{
    std::vector<std::shared_ptr<View>> layers;
    if (auto window = Window::keyWindow())
        layers.push_back(window);
    if (Keyboard::shared().isVisible())
        layers.push_back(KeyboardPanel::shared());
    layers.push_back(OverlayWindow::shared());
    return layers;
}

void DisplayPass::run()
{
    for (auto& layer : screenLayers()) {
        // A view still asking after the third round stays so until a later pass.
        for (int round = 0; round < kLayoutRounds && anyNeedsLayout(*layer); ++round)
            layer->layoutIfNeeded();
        // Redrawing after layout means content is drawn at the frames layout settled on.
        layer->displayIfNeeded();
    }
}

void DisplayPass::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RunLoop::main().addTurnObserver([] {
        static std::uint64_t seen = 0;
        if (View::changeCount() == seen)
            return;
        run();
        // The count is read after the pass, so changes made by the pass's own layout and drawing
        // do not start another pass on the next turn.
        seen = View::changeCount();
    });
}

}
