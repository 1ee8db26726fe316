/*
 * Lays out and drives a modal alert: a box of title, message, optional accessory and a row or
 * column of buttons, centred on a dimmed full-size view. Button titles live in m_buttonTitles,
 * with the cancel button at index 0 when given. show() restores full alpha and hands the shared
 * open-alert list a build step. That list also takes taps and dismissals, so it tracks which
 * alerts are open and keeps them alive. build() throws away any earlier layout, so an alert shown
 * again after a dismissal is laid out fresh.
 */
#include "platform/ui/alert_view.h"

#include "platform/ui/open_panel_list.h"

namespace platform {

namespace {

using OpenAlerts = OpenPanelList<AlertView>;

constexpr Color tint = Color::rgb255(0, 122, 255);
constexpr Color separator = Color::rgb255(200, 199, 204);

// Sizes a centred, unlimited-line label to its text at the given width with a very tall limit,
// then places it 16 points in from the box's left edge.
std::shared_ptr<Label> wrappedLabel(const std::string& text, const Font& font, double width, double y)
{
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    label->setText(text);
    Size size = label->sizeThatFits({ width, 10000 });
    label->setFrame({ 16, y, width, size.height });
    return label;
}

}

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title))
    , m_message(std::move(message))
    , m_delegate(std::move(delegate))
{
    // The alert's own view is a 40% black veil; the box built later sits on it.
    setBackgroundColor(Color::white(0, 0.4));
    if (cancelButtonTitle) {
        // Only a cancel title given at construction makes a cancel button, always at index 0;
        // addButtonWithTitle just appends.
        m_cancelIndex = 0;
        m_buttonTitles.push_back(std::move(*cancelButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttonTitles.push_back(std::move(other));
}

int AlertView::addButtonWithTitle(std::string title)
{
    m_buttonTitles.push_back(std::move(title));
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<size_t>(index)];
}

int AlertView::firstOtherButtonIndex() const
{
    // With a cancel button the other buttons start at 1, otherwise at 0; for example, a lone
    // cancel button gives first 1, which is not below the count of 1, so -1.
    int first = m_cancelIndex == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

bool AlertView::isVisible() const
{
    return OpenAlerts::contains(*this);
}

std::shared_ptr<Button> AlertView::buttonViewAtIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_buttonViews.size()))
        return nullptr;
    return m_buttonViews[static_cast<size_t>(index)];
}

void AlertView::build()
{
    // Clears the previous layout so repeated builds do not stack boxes or keep old buttons.
    for (auto sub : subviews())
        sub->removeFromSuperview();
    m_buttonViews.clear();

    auto box = std::make_shared<View>();
    box->setBackgroundColor(Color::white(0.97, 1));
    box->setCornerRadius(7);
    box->setClipsToBounds(true);
    // Labels are 238 points wide: the 270-point box less 16 on each side.
    double inner = width - 32;
    double y = 20;
    if (!m_title.empty()) {
        auto label = wrappedLabel(m_title, Font::boldSystemFont(17), inner, y);
        box->addSubview(label);
        // The 4-point gap below the title is added only when a message follows.
        y += label->frame().height + (m_message.empty() ? 0 : 4);
    }
    if (!m_message.empty()) {
        auto label = wrappedLabel(m_message, Font::systemFont(13), inner, y);
        box->addSubview(label);
        y += label->frame().height;
    }
    if (m_accessory) {
        Rect f = m_accessory->frame();
        y += 12;
        m_accessory->setFrame({ (width - f.width) / 2, y, f.width, f.height });
        box->addSubview(m_accessory);
        y += f.height;
    }
    // Bottom padding before the buttons, matching the 20 points above the title.
    y += 20;

    // Two buttons side by side (the cancel button on the left), else one under the other (cancel last).
    int count = numberOfButtons();
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (i != m_cancelIndex)
            order.push_back(i);
    }
    // Cancel index 0 with 2 buttons: order [1] becomes [0, 1], cancel on the left. With 3 buttons:
    // [1, 2] becomes [1, 2, 0], cancel last. Without a cancel button order is just 0, 1, 2 and so
    // on.
    if (m_cancelIndex >= 0)
        order.insert(count == 2 ? order.begin() : order.end(), m_cancelIndex);
    m_buttonViews.assign(static_cast<size_t>(count), nullptr);
    for (size_t slot = 0; slot < order.size(); ++slot) {
        int index = order[slot];
        // Two buttons split the width, 135 points each with the second at x 135; any other count
        // stacks full-width rows 44 points apart.
        Rect frame = count == 2 ? Rect { slot * width / 2, y, width / 2, 44 } : Rect { 0, y + slot * 44.0, width, 44 };
        auto line = std::make_shared<View>(Rect { frame.x, frame.y, frame.width, 0.5 });
        line->setBackgroundColor(separator);
        box->addSubview(line);
        // Only the right-hand button of a pair gets a vertical divider at its left edge.
        if (count == 2 && slot == 1) {
            auto divider = std::make_shared<View>(Rect { frame.x, frame.y, 0.5, 44 });
            divider->setBackgroundColor(separator);
            box->addSubview(divider);
        }
        auto button = std::make_shared<Button>(frame);
        button->setTitle(m_buttonTitles[static_cast<size_t>(index)]);
        button->setTitleColor(tint);
        button->setFont(index == m_cancelIndex ? Font::boldSystemFont(17) : Font::systemFont(17));
        // The tap handler holds the alert weakly, so the button does not keep its own alert alive.
        std::weak_ptr<AlertView> weak = std::static_pointer_cast<AlertView>(shared_from_this());
        button->addTarget(ControlEvent::TouchUpInside, [weak, index](Control&) {
            if (auto alert = weak.lock())
                alert->tapped(index);
        });
        box->addSubview(button);
        // Views are stored by button index, not by slot, so buttonViewAtIndex(cancelButtonIndex())
        // finds the cancel button wherever it was placed.
        m_buttonViews[static_cast<size_t>(index)] = button;
    }
    if (count > 0)
        y += count == 2 ? 44 : 44.0 * count;

    Rect b = bounds();
    // The box is centred in the veil's bounds, which are read at build time.
    box->setFrame({ (b.width - width) / 2, (b.height - y) / 2, width, y });
    addSubview(box);
    m_box = box;
}

void AlertView::show()
{
    // Calling show() again while the alert is open changes nothing.
    if (isVisible())
        return;
    setAlpha(1);
    OpenAlerts::open(*this, [this] { build(); });
}

void AlertView::tapped(int index)
{
    OpenAlerts::tapped(*this, index);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    OpenAlerts::dismiss(*this, index, animated, dismissDuration);
}

std::vector<std::shared_ptr<AlertView>> AlertView::openAlerts()
{
    return OpenAlerts::panels();
}

void AlertView::resetForTests()
{
    OpenAlerts::reset();
}

}
