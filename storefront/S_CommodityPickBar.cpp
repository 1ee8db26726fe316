/*
 * Lays out and drives the sort bar. Each added button re-spreads every button evenly and renumbers
 * the tags from kFirstTag, so a button's index is its tag minus 100. A touch goes through
 * buttonClick, which flips the stored status on a re-touch, tells the delegate, then moves the
 * selection and turns the icon. During the delegate call, selectedButton still names the
 * previously chosen button.
 */
#include "storefront/S_CommodityPickBar.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/geometry.h"

#include <numbers>

using namespace platform;

namespace {

// The share of its cell each button takes, centred: a 320-wide bar with four buttons gives cells
// of 80 and buttons 68 wide, starting 6 in.
constexpr double kButtonShare = 0.85;

}

S_CommodityPickBarButton::S_CommodityPickBarButton()
{
    setBackgroundColor(Color::white());
}

Rect S_CommodityPickBarButton::imageRectForContentRect(const Rect& contentRect) const
{
    double h = contentRect.height;
    return { 0.3 * h, 0.15 * h, 0.7 * h, 0.7 * h };
}

Rect S_CommodityPickBarButton::titleRectForContentRect(const Rect& contentRect) const
{
    double h = contentRect.height;
    return { h + 3, 0, std::max(0.0, contentRect.width - h - 3), h };
}

void S_CommodityPickBarButton::showIconTurned(bool turned)
{
    if (auto icon = imageView())
        icon->setTransform(turned ? AffineTransform::makeRotation(std::numbers::pi) : AffineTransform {});
}

S_CommodityPickBar::S_CommodityPickBar(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::rgb255(234, 234, 234));
    setClipsToBounds(true);
}

void S_CommodityPickBar::addS_CommodityPickBarButtonIcon(const std::string& icon, const std::string& title)
{
    auto button = std::make_shared<S_CommodityPickBarButton>();
    if (!icon.empty())
        button->setImage(Image::named(icon));
    if (!title.empty()) {
        button->setTitle(title);
        button->setTitle(title, ControlState::Selected);
        button->setTitleColor(theme::secondaryText);
        button->setTitleColor(theme::accent, ControlState::Selected);
        button->setFont(Font::systemFont(12));
    }
    S_CommodityPickBarButton* raw = button.get();
    // The raw pointer keeps the button's own handler from holding the button alive; the handler
    // fires on touch down, not on release.
    button->addTarget(ControlEvent::TouchDown, [this, raw](Control&) { buttonClick(*raw); });
    btnArr.push_back(button);
    addSubview(button);
    adjustButtonFrames();
    // The first button chooses itself at once, reporting from -100 to 0, so the owner's first load
    // starts here.
    if (btnArr.size() == 1)
        buttonClick(*button);
}

void S_CommodityPickBar::adjustButtonFrames()
{
    if (btnArr.empty())
        return;
    Rect b = bounds();
    double cell = b.width / static_cast<double>(btnArr.size());
    for (std::size_t i = 0; i < btnArr.size(); ++i) {
        auto& button = btnArr[i];
        // The button takes the middle half of the bar's height, with a radius of half its own
        // height: a 40-high bar gives y 10, height 20, radius 10.
        button->setFrame({ cell * static_cast<double>(i) + cell * (1 - kButtonShare) / 2, b.height / 4, cell * kButtonShare, b.height / 2 });
        button->setCornerRadius(b.height / 4);
        button->setTag(kFirstTag + static_cast<int>(i));
    }
}

bool S_CommodityPickBar::status(int index) const
{
    auto found = btnStatusDic.find(std::to_string(index));
    return found != btnStatusDic.end() && found->second;
}

void S_CommodityPickBar::buttonClick(S_CommodityPickBarButton& button)
{
    int tapped = button.tag() - kFirstTag;
    bool again = selectedButton && selectedButton->tag() == button.tag();
    if (again)
        btnStatusDic[std::to_string(tapped)] = !status(tapped);
    int from = selectedButton ? selectedButton->tag() - kFirstTag : kNoneChosen;
    if (auto delegate = m_delegate.lock())
        delegate->s_CommodityPickBar(*this, from, tapped);

    if (selectedButton) {
        selectedButton->setSelected(false);
        selectedButton->setBackgroundColor(Color::white());
    }
    button.setSelected(true);
    if (again) {
        button.flag = !button.flag;
        button.showIconTurned(button.flag);
    } else if (selectedButton) {
        selectedButton->flag = false;
        selectedButton->showIconTurned(false);
    }
    selectedButton = std::static_pointer_cast<S_CommodityPickBarButton>(button.shared_from_this());
}
