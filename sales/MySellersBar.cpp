/*
 * Implements the tab bar and its tab buttons. Each added tab is tagged with its index, stored in
 * btnArr, and the whole row is re-laid as equal-width slots. The first tab added selects itself.
 * buttonClick reports the old and new tag to the weak delegate before it moves the selection. The
 * badge count is stored and written into a badge button that stays hidden.
 */
#include "sales/MySellersBar.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

using namespace platform;

MySellersBarButton::MySellersBarButton(const Rect& frame)
    : Button(frame)
{
    setFont(Font::systemFont(10));
    titleLabel()->setTextAlignment(TextAlignment::Center);
    setTitleColor(colorFromHexString("888888"));
    setTitleColor(colorFromHexString("dc001c"), ControlState::Selected);
    setBackgroundColor(Color::white());
    badgeValueBtn = std::make_shared<Button>(Rect { 0, 0, 18, 18 });
    badgeValueBtn->setBackgroundColor(theme::accent);
    badgeValueBtn->setFont(Font::boldSystemFont(12));
    badgeValueBtn->setHidden(true);
}

Rect MySellersBarButton::imageRectForContentRect(const Rect& contentRect) const
{
    // The picture is a square in the top 67 percent of the content. For a content height of 40,
    // side = 40 * 0.67 * 0.65 ≈ 17.4, and it sits at y ≈ 8.7.
    double side = contentRect.height * 0.67 * 0.65;
    return { (contentRect.width - side) / 2, side / 2, side, side };
}

Rect MySellersBarButton::titleRectForContentRect(const Rect& contentRect) const
{
    // The title fills the bottom 33 percent less one point. For a height of 40 it starts at y 26.8
    // and is 12.2 high.
    return { 0, contentRect.height * 0.67, contentRect.width, contentRect.height * 0.33 - 1 };
}

void MySellersBarButton::setButtonBadgeNumber(std::int64_t count)
{
    // Nothing shows the count yet; the badge stays hidden.
    m_badgeNumber = count;
    badgeValueBtn->setTitle(std::to_string(count));
}

MySellersBar::MySellersBar(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::white());
}

void MySellersBar::addSellersBarButtonIcon(const std::string& icon, const std::string& selIcon, const std::string& title)
{
    auto button = std::make_shared<MySellersBarButton>(Rect {});
    button->setImage(Image::named(icon));
    button->setImage(Image::named(selIcon), ControlState::Selected);
    button->setTitle(title);
    button->setTitle(title, ControlState::Selected);
    // The tag is the tab's index in btnArr, and buttonClick reports these tags as from and to.
    button->setTag(static_cast<int>(btnArr.size()));
    button->addSubview(button->badgeValueBtn);
    std::weak_ptr<MySellersBarButton> weakButton = button;
    // The target holds the button weakly so that the button does not own itself through its own
    // action. The bar is captured as a raw this.
    button->addTarget(ControlEvent::TouchDown, [this, weakButton](Control&) {
        if (auto touched = weakButton.lock())
            buttonClick(*touched);
    });
    addSubview(button);
    btnArr.push_back(button);
    adjustButtonFrames();
    if (btnArr.size() == 1)
        buttonClick(*button);
}

void MySellersBar::adjustButtonFrames()
{
    double n = static_cast<double>(btnArr.size());
    double W = bounds().width;
    double H = bounds().height;
    // A 320-point-wide bar with four tabs gives slots 80 wide at x 0, 80, 160 and 240, each inset
    // 5 points at the top and bottom.
    for (std::size_t i = 0; i < btnArr.size(); ++i)
        btnArr[i]->setFrame({ W / n * static_cast<double>(i), 5, W / n, H - 10 });
}

void MySellersBar::buttonClick(MySellersBarButton& button)
{
    // With no tab selected yet, from is reported as 0.
    auto from = static_cast<std::uint64_t>(selectedButton ? selectedButton->tag() : 0);
    auto to = static_cast<std::uint64_t>(button.tag());
    // The delegate is told before the selection changes, so during the call selectedButton is
    // still the old tab.
    if (auto listener = delegate.lock())
        listener->sellersBar(*this, from, to);
    if (selectedButton)
        selectedButton->setSelected(false);
    button.setSelected(true);
    // The loop finds the shared_ptr in btnArr that owns the touched button, so selectedButton
    // shares ownership with it.
    for (auto& kept : btnArr)
        if (kept.get() == &button)
            selectedButton = kept;
}

void MySellersBar::setButtonBadgeNumber(std::int64_t count, std::size_t index)
{
    // An index outside btnArr is ignored.
    if (index < btnArr.size())
        btnArr[index]->setButtonBadgeNumber(count);
}
