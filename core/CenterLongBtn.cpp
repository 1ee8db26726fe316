/*
 * Sets the button's font and colours, and places its image and title by fractions of the content
 * rectangle.
 */
#include "core/CenterLongBtn.h"

CenterLongBtn::CenterLongBtn()
    : CenterLongBtn(platform::Rect {})
{
}

CenterLongBtn::CenterLongBtn(const platform::Rect& frame)
    : Button(frame)
{
    setFont(platform::Font::systemFont(14));
    setTitleColor(platform::Color::white(), platform::ControlState::Normal);
    setBackgroundColor(platform::Color::clear());
}

platform::Rect CenterLongBtn::titleRectForContentRect(const platform::Rect& contentRect) const
{
    double w = contentRect.width;
    double h = contentRect.height;
    double titleWidth = w * 7 / 13;
    // For a 260 by 40 content rectangle, the title is 140 wide at x 84 (260 − 140 − 26 − 10), y
    // 10, and 20 high.
    return { w - titleWidth - 0.1 * w - 10, h / 4, titleWidth, h / 2 };
}

platform::Rect CenterLongBtn::imageRectForContentRect(const platform::Rect& contentRect) const
{
    double w = contentRect.width;
    double h = contentRect.height;
    // In the same 260 by 40 rectangle, the image is a 20 by 20 square at x 26, y 10.
    return { 0.1 * w, h / 4, h / 2, h / 2 };
}
