#pragma once

// The window's pixels at 2x, drawn as the desktop window draws a frame: the display pass, then the screen's
// layers into memory (no PNG).

#include "platform/ui/display_pass.h"
#include "platform/ui/renderer.h"

#include <vector>

struct FrameSurface {
    static constexpr double kScale = 2;

    explicit FrameSurface(platform::Size device)
        : width(static_cast<int>(device.width * kScale))
        , height(static_cast<int>(device.height * kScale))
        , pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    {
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
