/*
 * Forwards to the platform's colour-filled image factory with the size unchanged.
 */
#include "core/UIImageKRB.h"

std::shared_ptr<platform::Image> imageWithColor(const platform::Color& color, platform::Size size)
{
    return platform::Image::withColor(color, size);
}
