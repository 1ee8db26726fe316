/*
 * Holds a toolbar item's title, style, width, tint, enabled flag and action. Each setter defined
 * here stores its value and then tells the showing toolbar, if it still exists, through changed().
 * Spaces are built only by the factory functions through the private kind constructor.
 */
#include "platform/ui/bar_button_item.h"

#include "platform/ui/toolbar.h"

namespace platform {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, std::function<void(BarButtonItem&)> action)
    : onAction(std::move(action))
    , m_title(std::move(title))
    , m_style(style)
{
}

BarButtonItem::BarButtonItem(Kind kind, double width)
    : m_kind(kind)
    , m_width(width)
{
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace()
{
    // Constructed with new because make_shared cannot reach the private constructor.
    return std::shared_ptr<BarButtonItem>(new BarButtonItem(Kind::FlexibleSpace, 0));
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width)
{
    return std::shared_ptr<BarButtonItem>(new BarButtonItem(Kind::FixedSpace, width));
}

void BarButtonItem::changed()
{
    // Does nothing once the toolbar is gone or when no toolbar holds the item.
    if (auto toolbar = m_toolbar.lock())
        toolbar->itemsChanged();
}

void BarButtonItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style)
{
    m_style = style;
    changed();
}

void BarButtonItem::setWidth(double width)
{
    m_width = width;
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

void BarButtonItem::performAction()
{
    if (!m_enabled || !onAction)
        return;
    // The action may drop the item or replace its action.
    auto keep = weak_from_this().lock();
    // The copy keeps the running function alive even if the action reassigns onAction.
    auto action = onAction;
    action(*this);
}

}
