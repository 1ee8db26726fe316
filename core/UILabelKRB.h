#pragma once

// The label helpers of the app: a label factory and two text measurements on the shared measuring service.

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/label.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A plain label with, in this order, the frame, text, font, text colour and background colour.
std::shared_ptr<platform::Label> creatALabelWithFrame(const platform::Rect& frame, std::string text,
    const platform::Font& font, const platform::Color& textColor, std::optional<platform::Color> backgroundColor);

// The size of the label's text in the label's font within `size`: wrapped at the width, only the lines
// within the height counted, the last one truncated (line-fragment origin, font leading, truncation).
platform::Size boundingRectWithSize(const platform::Label& label, platform::Size size);

// The height of the text in the font within `size` (line-fragment origin and font leading): all its
// lines when it wraps at the width. Not rounded.
double getSizeWithString(std::string_view text, platform::Size size, const platform::Font& font);
