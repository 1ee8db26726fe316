#pragma once

#include "platform/ui/button.h"

// A wide button with its image on the left and its title on the right (the Mine page header): white
// system-14 title on a clear background. In a content rectangle W by H the image takes a square of half
// the height a tenth of the width from the left, and the title seven thirteenths of the width, ending a
// tenth of the width plus 10 points before the right edge; both a quarter of the height from the top.
class CenterLongBtn : public platform::Button {
public:
    CenterLongBtn();
    explicit CenterLongBtn(const platform::Rect& frame);

    platform::Rect titleRectForContentRect(const platform::Rect& contentRect) const override;
    platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const override;
};
