/*
 * Builds a five-tab bar in which each tab has an icon, a title and a clear button, each tagged by
 * tab index, and forwards taps to tabBarBlock. Touch-down repaints the selected tab and reports
 * its index. Touch-up inside reports the same index again without repainting. updateTabBarByIndex
 * finds icons and titles through their tags, so it depends on the subviews the constructor adds.
 */
#include "core/CustomTabBar.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using namespace platform;

namespace {

constexpr const char* kLineColour = "#dedede";
constexpr double kIconSide = 30;
constexpr double kIconCentreY = 22;
constexpr double kTitleY = 34;
constexpr double kTitleHeight = 12;
constexpr double kTitleFont = 9;
constexpr double kButtonHeight = 49;

}

// The three name arrays are indexed by tab, 0 to 4, in the same left-to-right order as the
// buttons.
CustomTabBar::CustomTabBar(const Rect& frame)
    : View(frame)
    , m_arrNormal { "首页0.png", "分类0.png", "店铺0.png", "收益0.png", "我的0.png" }
    , m_arrSelected { "首页1.png", "分类1.png", "店铺1.png", "收益1.png", "我的1.png" }
    , m_arrTitle { "首页", "分类", "店铺", "收益", "我的" }
{
    double w = frame.width;
    double tabWidth = w / kTabCount;

    auto background = std::make_shared<View>(Rect { 0, 0, w, kButtonHeight });
    background->setBackgroundColor(Color::white());
    addSubview(background);

    auto line = std::make_shared<View>(Rect { 0, 0, w, 0.5 });
    line->setBackgroundColor(colorFromHexString(kLineColour));
    background->addSubview(line);

    for (int i = 0; i < kTabCount; ++i) {
        auto index = static_cast<std::size_t>(i);
        auto icon = std::make_shared<ImageView>(Rect { 0, 0, kIconSide, kIconSide });
        // Each tab is w/5 wide, so w/10 is half a tab. For w = 375, tab 2's icon centre sits at
        // 37.5 + 150 = 187.5.
        icon->setCenter({ w / 10 + i * tabWidth, kIconCentreY });
        icon->setTag(kIconTag + i);
        icon->setImage(Image::named(m_arrNormal[index]));
        background->addSubview(icon);

        auto title = std::make_shared<Label>(Rect { i * tabWidth, kTitleY, tabWidth, kTitleHeight });
        title->setTag(kTitleTag + i);
        title->setText(m_arrTitle[index]);
        title->setFont(Font::systemFont(kTitleFont));
        title->setTextAlignment(TextAlignment::Center);
        title->setBackgroundColor(Color::clear());
        background->addSubview(title);

        auto button = std::make_shared<Button>(Rect { i * tabWidth, 0, tabWidth, kButtonHeight });
        button->setTag(kButtonTag + i);
        button->setBackgroundColor(Color::clear());
        // Both handlers recover the tab index from the sender's tag, so each button's tag must
        // stay kButtonTag plus its index.
        button->addTarget(ControlEvent::TouchDown, [this](Control& sender) { btnTabBarTouchDown(sender.tag()); });
        button->addTarget(ControlEvent::TouchUpInside, [this](Control& sender) { btnTabBar(sender.tag()); });
        background->addSubview(button);
    }
    // Tab 0 starts selected; tabBarBlock is not called here.
    updateTabBarByIndex(0);
}

void CustomTabBar::updateTabBarByIndex(std::int32_t index)
{
    for (int i = 0; i < kTabCount; ++i) {
        // An index outside 0 to 4 leaves every tab unselected.
        bool selected = i == index;
        auto slot = static_cast<std::size_t>(i);
        if (auto icon = std::dynamic_pointer_cast<ImageView>(viewWithTag(kIconTag + i)))
            icon->setImage(Image::named(selected ? m_arrSelected[slot] : m_arrNormal[slot]));
        if (auto title = std::dynamic_pointer_cast<Label>(viewWithTag(kTitleTag + i)))
            title->setTextColor(selected ? theme::accent : theme::titleText);
    }
}

void CustomTabBar::btnTabBarTouchDown(int buttonTag)
{
    std::int32_t index = buttonTag - kButtonTag;
    updateTabBarByIndex(index);
    clickTabBarByIndex(index);
}

void CustomTabBar::btnTabBar(int buttonTag)
{
    clickTabBarByIndex(buttonTag - kButtonTag);
}

void CustomTabBar::clickTabBarByIndex(std::int32_t index)
{
    // With no block set, a tap only repaints the bar.
    if (tabBarBlock)
        tabBarBlock(index);
}
