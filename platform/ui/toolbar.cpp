/*
 * Lays out a toolbar's items as a row of buttons and spaces across the bar's full height. setItems
 * builds one slot per item, in the same order, with a button for each item that is not a space.
 * layoutItems sets each slot's frame and refreshes its button from the item. buttonForItem and
 * frameForItem find an item by address and read the slot at the same index. Layout runs again on
 * tint changes, layout passes and size changes.
 */
#include "platform/ui/toolbar.h"

#include "platform/ui/text_measure.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

Font titleFont(BarButtonItemStyle style)
{
    return style == BarButtonItemStyle::Done ? Font::boldSystemFont(17) : Font::systemFont(17);
}

}

Toolbar::Toolbar()
    : Toolbar(Rect {})
{
}

Toolbar::Toolbar(const Rect& frame)
    : View(frame)
{
}

void Toolbar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    // Only the black translucent style turns translucency on; choosing another style later leaves
    // it on.
    if (style == BarStyle::BlackTranslucent)
        m_translucent = true;
    setNeedsDisplay();
}

void Toolbar::setTranslucent(bool on)
{
    m_translucent = on;
    setNeedsDisplay();
}

void Toolbar::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    itemsChanged();
}

Color Toolbar::barColor() const
{
    double alpha = m_translucent ? 0.85 : 1;
    if (m_barStyle == BarStyle::Default)
        return Color::rgb(0.97, 0.97, 0.97, alpha);
    return Color::rgb(0.07, 0.07, 0.07, alpha);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    for (auto& slot : m_slots) {
        if (slot.button)
            slot.button->removeFromSuperview();
    }
    for (auto& item : m_items) {
        // An item that has since been put on another toolbar keeps its link to that toolbar.
        if (item->m_toolbar.lock().get() == this)
            item->m_toolbar.reset();
    }
    m_items = std::move(items);
    m_slots.clear();
    auto self = std::static_pointer_cast<Toolbar>(weak_from_this().lock());
    for (auto& item : m_items) {
        Slot slot;
        if (!item->isSpace()) {
            slot.button = std::make_shared<Button>();
            std::weak_ptr<BarButtonItem> weakItem = item;
            // The button holds its item weakly, so a tap after the item is gone does nothing.
            slot.button->addTarget(ControlEvent::TouchUpInside, [weakItem](Control&) {
                if (auto tapped = weakItem.lock())
                    tapped->performAction();
            });
            addSubview(slot.button);
        }
        // The back-link is set only when the toolbar is owned by a shared_ptr.
        if (self)
            item->m_toolbar = self;
        m_slots.push_back(std::move(slot));
    }
    layoutItems();
}

void Toolbar::itemsChanged()
{
    layoutItems();
}

void Toolbar::updateButton(const BarButtonItem& item, Button& button) const
{
    // The item's tint wins over the toolbar's, which wins over defaultTint. Disabled titles take
    // 35% of that alpha, so an opaque colour becomes 0.35.
    Color color = item.tintColor().value_or(m_tintColor.value_or(defaultTint()));
    button.setTitle(item.title());
    button.setFont(titleFont(item.style()));
    button.setTitleColor(color);
    button.setTitleColor(color.withAlpha(color.a * 0.35), ControlState::Disabled);
    button.setEnabled(item.isEnabled());
    button.setTag(item.tag());
}

void Toolbar::layoutItems()
{
    Rect b = bounds();
    std::vector<double> widths(m_items.size(), 0);
    double used = 0;
    int flexible = 0;
    // The first pass sizes everything except the flexible spaces. A titled item with no width of
    // its own is its title measured on one line, rounded up, plus titlePadding on each side: 41.3
    // points becomes 42 + 2 * titlePadding.
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto& item = *m_items[i];
        switch (item.kind()) {
        case BarButtonItem::Kind::FlexibleSpace:
            ++flexible;
            break;
        case BarButtonItem::Kind::FixedSpace:
            widths[i] = std::max(0.0, item.width());
            break;
        case BarButtonItem::Kind::Titled:
            if (item.width() > 0) {
                widths[i] = item.width();
            } else {
                TextLayoutOptions options;
                options.defaultFont = titleFont(item.style());
                double text = TextMeasure::layout(AttributedString(item.title()), options).size.width;
                widths[i] = std::ceil(text) + 2 * titlePadding;
            }
            break;
        }
        used += widths[i];
    }
    // Flexible spaces split evenly what the margins and the other items leave. With two 60-wide
    // titles and one flexible space on a 320-wide bar, the space gets 320 - 2 * edgeMargin - 120.
    // When the other items overflow, the spaces get 0 and the items run past the right margin.
    double share = flexible ? std::max(0.0, b.width - 2 * edgeMargin - used) / flexible : 0;
    double x = b.x + edgeMargin;
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto& item = *m_items[i];
        double width = item.kind() == BarButtonItem::Kind::FlexibleSpace ? share : widths[i];
        m_slots[i].frame = { x, b.y, width, b.height };
        if (auto& button = m_slots[i].button) {
            updateButton(item, *button);
            button->setFrame(m_slots[i].frame);
        }
        x += width;
    }
}

// An item not on this toolbar gives nullptr, and so does a space, since its slot has no button.
std::shared_ptr<Button> Toolbar::buttonForItem(const BarButtonItem& item) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == &item)
            return m_slots[i].button;
    }
    return nullptr;
}

// Spaces have frames too; an item not on this toolbar gives an empty rect.
Rect Toolbar::frameForItem(const BarButtonItem& item) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == &item)
            return m_slots[i].frame;
    }
    return {};
}

// The proposed size is ignored, and the bar keeps its current width.
Size Toolbar::sizeThatFits(Size) const { return { bounds().width, defaultHeight }; }

void Toolbar::layoutSubviews()
{
    View::layoutSubviews();
    layoutItems();
}

void Toolbar::boundsSizeDidChange(Size oldSize)
{
    View::boundsSizeDidChange(oldSize);
    // The buttons follow at once, so that taps find them where they are drawn.
    layoutItems();
}

void Toolbar::drawRect(Graphics& graphics, const Rect& rect)
{
    graphics.fillRect(rect, barColor());
    Color line = m_barStyle == BarStyle::Default ? Color::rgb(0.7, 0.7, 0.7) : Color::black();
    graphics.strokeLine({ rect.x, rect.y }, { rect.maxX(), rect.y }, line, 0.5);
}

}
