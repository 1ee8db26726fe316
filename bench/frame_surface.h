#pragma once

// The window's pixels at 2x on a 375 x 667 phone, drawn the way the desktop window draws a frame: the
// display pass, then every screen layer into the pixels (no PNG).

#include "platform/ui/display_pass.h"
#include "platform/ui/geometry.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

#include <memory>
#include <vector>

namespace bench {

inline constexpr double kScale = 2;
inline constexpr platform::Size kDevice { 375, 667 };

struct Surface {
    int width = static_cast<int>(kDevice.width * kScale);
    int height = static_cast<int>(kDevice.height * kScale);
    std::vector<unsigned char> pixels = std::vector<unsigned char>(static_cast<size_t>(width) * height * 4);

    void draw()
    {
        platform::DisplayPass::run();
        std::vector<const platform::View*> layers;
        for (auto& layer : platform::DisplayPass::screenLayers())
            layers.push_back(layer.get());
        platform::renderLayersInto(layers, { pixels.data(), width, height, width * 4 }, kScale);
    }
};

inline std::shared_ptr<platform::Window> makeWindow()
{
    platform::Screen::main().setSize(kDevice);
    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    return window;
}

}
