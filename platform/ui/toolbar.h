#pragma once

// A bar of items (see BarButtonItem), laid out from left to right between margins of edgeMargin: a
// titled item is as wide as its title plus titlePadding on each side (or its own width when it has one),
// a fixed space as its width, and the flexible spaces share what is left equally (nothing when the items
// already fill the bar). Titled items are shown by buttons, one per item; tapping one runs the item's
// action.

#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

enum class BarStyle {
    Default = 0,
    Black = 1,
    // Black and translucent.
    BlackTranslucent = 2,
};

class Toolbar : public View {
public:
    static constexpr double defaultHeight = 44;
    static constexpr double edgeMargin = 12;
    static constexpr double titlePadding = 8;
    static constexpr Color defaultTint() { return Color::rgb255(0, 122, 255); }

    Toolbar();
    explicit Toolbar(const Rect& frame);

    BarStyle barStyle() const { return m_barStyle; }
    // BlackTranslucent also turns translucency on.
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool on);
    // The colour of the items' titles, unless an item has its own; no colour means defaultTint().
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);
    // The colour the bar is painted in, by style and translucency.
    Color barColor() const;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    // The button showing a titled item of this bar; null for spaces and other items.
    std::shared_ptr<Button> buttonForItem(const BarButtonItem& item) const;
    // Where an item of this bar lies in the bar's bounds, spaces included; empty for other items.
    Rect frameForItem(const BarButtonItem& item) const;

    // The current width, defaultHeight high.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

protected:
    void boundsSizeDidChange(Size oldSize) override;

private:
    friend class BarButtonItem;
    struct Slot {
        std::shared_ptr<Button> button;
        Rect frame;
    };

    // An item changed: its button and the layout follow.
    void itemsChanged();
    void layoutItems();
    void updateButton(const BarButtonItem& item, Button& button) const;

    BarStyle m_barStyle { BarStyle::Default };
    bool m_translucent { true };
    std::optional<Color> m_tintColor;
    std::vector<std::shared_ptr<BarButtonItem>> m_items;
    // One per item, in the same order.
    std::vector<Slot> m_slots;
};

}
