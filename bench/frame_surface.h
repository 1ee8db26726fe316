#pragma once

// The window's pixels at 2x, drawn as the desktop window draws a frame: the display pass, then the screen's
// layers into memory (no PNG).

#include "platform/ui/display_pass.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/renderer.h"
#include "platform/ui/text_measure.h"

#include <cairo.h>

#include <vector>

// The font engine starts on the first text measured, some milliseconds that belong to the app's start and
// not to the first benchmark that happens to draw text; so text in both weights is laid out and drawn once
// before any frame is timed.
inline void warmUpTextOnce()
{
    static const bool warm = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 80);
        cairo_t* cr = cairo_create(surface);
        for (bool bold : { false, true }) {
            platform::TextLayoutOptions options;
            options.defaultFont = bold ? platform::Font::boldSystemFont(14) : platform::Font::systemFont(14);
            platform::TextMeasure::draw(cr, platform::AttributedString("新款夏季纯棉短袖T恤 ¥59.90 Goods"),
                { 0, bold ? 20.0 : 0.0, 200, 20 }, options);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return true;
    }();
    (void)warm;
}

struct FrameSurface {
    static constexpr double kScale = 2;

    explicit FrameSurface(platform::Size device)
        : width(static_cast<int>(device.width * kScale))
        , height(static_cast<int>(device.height * kScale))
        , pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    {
        warmUpTextOnce();
    }

    void draw()
    {
        platform::DisplayPass::run();
        std::vector<const platform::View*> layers;
        for (auto& layer : platform::DisplayPass::screenLayers())
            layers.push_back(layer.get());
        platform::renderLayersInto(layers, { pixels.data(), width, height, width * 4 }, kScale);
    }

    int width;
    int height;
    std::vector<unsigned char> pixels;
};
