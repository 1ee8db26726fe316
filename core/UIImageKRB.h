#pragma once

// The picture helper of the app.

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

#include <memory>

// A picture of `size` points at scale 1, not opaque, filled wholly with the colour.
std::shared_ptr<platform::Image> imageWithColor(const platform::Color& color, platform::Size size);
