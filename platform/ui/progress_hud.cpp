/*
 * Builds and drives a full-view progress overlay: a dark rounded box holding a spinner and a
 * label, which layoutSubviews sizes and centres. forView and showAddedTo create one the size of a
 * view. show and hide flip m_showing and the hidden flag at once. hide's finishing step runs after
 * the fade when animated; unless the overlay was shown again meanwhile, it removes it and calls
 * onHidden.
 */
#include "platform/ui/progress_hud.h"

#include "platform/ui/animation.h"
#include "platform/foundation/run_loop.h"

#include <algorithm>

namespace platform {

ProgressHUD::ProgressHUD(const Rect& frame)
    : View(frame)
{
    setHidden(true);
    // Flexible width and height keep it covering its superview when that view resizes.
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_box = std::make_shared<View>();
    m_box->setBackgroundColor(Color::white(0, 0.8));
    m_box->setCornerRadius(10);
    m_box->setUserInteractionEnabled(false);
    addSubview(m_box);
    m_spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    m_spinner->startAnimating();
    m_box->addSubview(m_spinner);
    m_label = std::make_shared<Label>();
    m_label->setFont(Font::boldSystemFont(16));
    m_label->setTextColor(Color::white());
    m_label->setTextAlignment(TextAlignment::Center);
    m_box->addSubview(m_label);
}

std::shared_ptr<ProgressHUD> ProgressHUD::forView(const View& view)
{
    return std::make_shared<ProgressHUD>(view.bounds());
}

std::shared_ptr<ProgressHUD> ProgressHUD::showAddedTo(const std::shared_ptr<View>& view, bool animated)
{
    if (!view)
        return nullptr;
    auto hud = forView(*view);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

bool ProgressHUD::hideFor(const View& view, bool animated)
{
    auto subviews = view.subviews();
    // Searches from the last subview, the topmost, back to the first; only that one is hidden and
    // marked to leave its superview.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it)) {
            hud->setRemoveFromSuperViewOnHide(true);
            hud->hide(animated);
            return true;
        }
    }
    return false;
}

void ProgressHUD::setLabelText(std::string text)
{
    m_label->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::show(bool animated)
{
    m_showing = true;
    auto apply = [this] {
        setHidden(false);
        setAlpha(1);
    };
    if (animated)
        Animation::animate(animationDuration, apply, {}, weak_from_this());
    else
        apply();
    setNeedsLayout();
}

void ProgressHUD::hide(bool animated)
{
    if (!m_showing)
        return;
    m_showing = false;
    // Hidden at once; the animation only delays the finishing step.
    setHidden(true);
    auto finish = [this](bool) {
        // Shown again meanwhile: stay.
        if (m_showing)
            return;
        // Holds the overlay alive while removeFromSuperview may drop its last owner, so onHidden
        // still runs.
        auto keep = shared_from_this();
        if (m_removeOnHide)
            removeFromSuperview();
        if (onHidden) {
            // A copy is called so that onHidden may be reassigned or cleared inside the callback
            // without destroying the function being run.
            auto callback = onHidden;
            callback();
        }
    };
    if (animated)
        Animation::animate(animationDuration, {}, finish, weak_from_this());
    else
        finish(true);
}

void ProgressHUD::hide(bool animated, double delay)
{
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().callAfter(weak, delay, [weak, animated] {
        // The weak pointer is to a View; it was taken from this ProgressHUD, so the static cast
        // holds.
        if (auto self = std::static_pointer_cast<ProgressHUD>(weak.lock()))
            self->hide(animated);
    });
}

void ProgressHUD::layoutSubviews()
{
    View::layoutSubviews();
    Rect b = bounds();
    // The label may take the bounds' width less 80 points, leaving 20 points of padding inside the
    // box and at least 20 outside it on each side. Text 150 wide gives a box 190 wide with the
    // label at x 20; without text the box is 100 by 100 with the spinner centred.
    Size text = m_label->text().empty() ? Size {} : m_label->sizeThatFits({ b.width - 80, 100 });
    text.width = std::min(text.width, std::max(0.0, b.width - 80));
    double side = m_spinner->frame().width;
    double width = std::max({ 100.0, text.width + 40 });
    // With a label: 20 points above the spinner, 10 between, 20 below the label.
    double height = text.height > 0 ? 20 + side + 10 + text.height + 20 : 100;
    m_box->setFrame({ (b.width - width) / 2, (b.height - height) / 2, width, height });
    double top = text.height > 0 ? 20 : (height - side) / 2;
    m_spinner->setFrame({ (width - side) / 2, top, side, side });
    m_label->setFrame({ (width - text.width) / 2, top + side + 10, text.width, text.height });
}

}
