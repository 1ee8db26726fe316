#pragma once

// The main container's bottom tab bar: five tabs side by side on a white bar with a thin grey line on top,
// each an icon over a small title, with a transparent button over the tab. The selected tab shows its
// selected picture and a pink title, the others their normal picture and a black title.
//
// A tab reports its index to tabBarBlock at touch-down (which also moves the highlight) and again at
// touch-up inside (without touching the highlight); the owner ignores a repeated index.

#include "platform/ui/view.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CustomTabBar : public platform::View {
public:
    static constexpr int kTabCount = 5;
    static constexpr double kHeight = 49.5;
    // Tags of tab i's icon, title and button.
    static constexpr int kIconTag = 1707;
    static constexpr int kTitleTag = 757;
    static constexpr int kButtonTag = 807;

    // Builds the bar for its frame and selects tab 0 without reporting it.
    explicit CustomTabBar(const platform::Rect& frame);

    std::array<std::string, kTabCount> m_arrNormal;
    std::array<std::string, kTabCount> m_arrSelected;
    std::array<std::string, kTabCount> m_arrTitle;
    // Receives every tab report; the owner captures itself weakly.
    std::function<void(std::int32_t index)> tabBarBlock;

    void updateTabBarByIndex(std::int32_t index);
    void btnTabBarTouchDown(int buttonTag);
    void btnTabBar(int buttonTag);
    void clickTabBarByIndex(std::int32_t index);
};
