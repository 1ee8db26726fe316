#pragma once

// An item of a toolbar: a titled button, or a space between buttons (flexible, sharing what the bar
// has left, or fixed at its width). A toolbar shows the titled items as buttons; a tap on an enabled
// one runs onAction.

#include "platform/ui/color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Toolbar;

enum class BarButtonItemStyle {
    Plain,
    Bordered,
    // A bold title, for the item that confirms.
    Done,
};

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    enum class Kind {
        Titled,
        FlexibleSpace,
        FixedSpace,
    };

    BarButtonItem(std::string title, BarButtonItemStyle style, std::function<void(BarButtonItem&)> action = {});
    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    Kind kind() const { return m_kind; }
    bool isSpace() const { return m_kind != Kind::Titled; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style);
    // A fixed space's width; for a titled item a width above 0 replaces the one its title needs.
    double width() const { return m_width; }
    void setWidth(double width);
    // No colour: the toolbar's tint.
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    std::function<void(BarButtonItem&)> onAction;

    // Runs onAction when the item is enabled (what a tap on its button does).
    void performAction();

private:
    friend class Toolbar;
    explicit BarButtonItem(Kind kind, double width);
    void changed();

    Kind m_kind { Kind::Titled };
    std::string m_title;
    BarButtonItemStyle m_style { BarButtonItemStyle::Plain };
    double m_width { 0 };
    std::optional<Color> m_tintColor;
    bool m_enabled { true };
    int m_tag { 0 };
    // The toolbar showing the item, told about changes.
    std::weak_ptr<Toolbar> m_toolbar;
};

}
