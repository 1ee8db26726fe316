#pragma once

// A bar of equally wide, pill-shaped buttons for choosing one sort key of a list. Touching a button
// chooses it; touching the chosen button again flips its direction. The delegate hears of every touch
// with the index of the button chosen before (-100 when none) and of the touched one, and reads each
// button's direction status from btnStatusDic. The first button added chooses itself, so the owner's
// first load is started by the bar.
//
// Two states per button: the direction status, flipped only by touching the chosen button and never
// reset, and the icon turned by 180 degrees (`flag`), flipped by the same touch and set upright again
// whenever another button is chosen.

#include "platform/ui/button.h"
#include "platform/ui/view.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class S_CommodityPickBar;

class S_CommodityPickBarDelegate {
public:
    virtual ~S_CommodityPickBarDelegate() = default;
    virtual void s_CommodityPickBar(S_CommodityPickBar& bar, int from, int to) = 0;
};

class S_CommodityPickBarButton : public platform::Button {
public:
    S_CommodityPickBarButton();

    // The icon is a square of 0.7 h at (0.3 h, 0.15 h); the title fills the rest from h + 3.
    platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const override;
    platform::Rect titleRectForContentRect(const platform::Rect& contentRect) const override;
    // No highlight while pressed.
    void setHighlighted(bool) override { }

    // Whether the icon is shown turned by 180 degrees.
    bool flag { false };
    void showIconTurned(bool turned);
};

class S_CommodityPickBar : public platform::View {
public:
    static constexpr int kFirstTag = 100;
    static constexpr int kNoneChosen = -100;

    explicit S_CommodityPickBar(const platform::Rect& frame);

    // Set before the first button is added.
    void setDelegate(std::weak_ptr<S_CommodityPickBarDelegate> delegate) { m_delegate = std::move(delegate); }

    // Adds a button with the icon of that name and the title (either may be empty).
    void addS_CommodityPickBarButtonIcon(const std::string& icon, const std::string& title);
    void adjustButtonFrames();
    void buttonClick(S_CommodityPickBarButton& button);

    // The direction status of a button (false until its first re-touch).
    bool status(int index) const;

    std::vector<std::shared_ptr<S_CommodityPickBarButton>> btnArr;
    std::map<std::string, bool> btnStatusDic;
    std::shared_ptr<S_CommodityPickBarButton> selectedButton;

private:
    std::weak_ptr<S_CommodityPickBarDelegate> m_delegate;
};
