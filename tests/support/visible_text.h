#pragma once

// Where a text stands on the screen, for tests that check a page's layout.

#include "platform/testing/test_driver.h"

#include <optional>
#include <string>

namespace test_support {

// The frame in the window of the first visible view whose text contains `part`; none when no such view.
inline std::optional<platform::Rect> visibleFrameOfText(const platform::TestDriver& driver, const std::string& part)
{
    for (auto& view : driver.allViews()) {
        auto text = platform::TestDriver::text(*view);
        if (text && text->find(part) != std::string::npos && platform::TestDriver::isVisible(*view))
            return platform::TestDriver::frameInWindow(*view);
    }
    return std::nullopt;
}

}
