#pragma once

// The status bar above the seller's order list: a white bar of equal-width tab buttons, each a picture over
// a small title. A tab acts on touch-down; the selected one shows its title in red. The bar tells its weak
// delegate the old and the new index on every touch, also when the touched tab is already selected.

#include "platform/ui/button.h"
#include "platform/ui/view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MySellersBar;

class MySellersBarDelegete {
public:
    virtual ~MySellersBarDelegete() = default;
    virtual void sellersBar(MySellersBar&, std::uint64_t /*from*/, std::uint64_t /*to*/) { }
};

// A tab: picture in a square above the title; it never dims when touched. Its badge child is kept hidden.
class MySellersBarButton : public platform::Button {
public:
    explicit MySellersBarButton(const platform::Rect& frame);

    platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const override;
    platform::Rect titleRectForContentRect(const platform::Rect& contentRect) const override;
    void setHighlighted(bool) override { }

    void setButtonBadgeNumber(std::int64_t count);
    std::shared_ptr<platform::Button> badgeValueBtn;
    std::int64_t badgeNumber() const { return m_badgeNumber; }

private:
    std::int64_t m_badgeNumber { 0 };
};

class MySellersBar : public platform::View {
public:
    explicit MySellersBar(const platform::Rect& frame);

    std::weak_ptr<MySellersBarDelegete> delegate;
    std::vector<std::shared_ptr<MySellersBarButton>> btnArr;
    std::shared_ptr<MySellersBarButton> selectedButton;

    // Appends a tab; the first one added is selected at once (the delegate hears 0 -> 0).
    void addSellersBarButtonIcon(const std::string& icon, const std::string& selIcon, const std::string& title);
    void adjustButtonFrames();
    void buttonClick(MySellersBarButton& button);
    void setButtonBadgeNumber(std::int64_t count, std::size_t index);
};
