#pragma once

// The pink action button of the phone-bill pages: background "f02896", 2-point corners, white title.

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/button.h"

#include <memory>
#include <string>

inline std::shared_ptr<platform::Button> makePinkButton(const platform::Rect& frame, const std::string& title, double fontSize)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(platform::Color::white());
    button->setFont(platform::Font::systemFont(fontSize));
    button->setBackgroundColor(theme::accent);
    button->setCornerRadius(2);
    return button;
}
