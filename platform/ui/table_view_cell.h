#pragma once

// A row of a table. What the row shows goes into the content view (or into the built-in labels and image
// view of the cell's style, created when first asked for). The table frames the cell, sets its separator
// and its selection; app cells derive from this class with a constructor taking (style, reuseIdentifier).
//
// A cell of a reusable kind goes back to its table's pool when its row leaves the screen and comes back
// out of dequeueReusableCellWithIdentifier as it was: its content stays until the app changes it.
//
// Subviews cannot be added to a view before its shared_ptr exists, so the content view joins the cell the
// first time the cell is laid out (or contentView() is asked for once the cell is owned); views added to
// the content view in a constructor are fine.

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>

namespace platform {

enum class TableViewCellStyle {
    // A text label with an optional image on the left.
    Default,
    // A text label on the left and a grey detail label on the right.
    Value1,
    // A small right-aligned text label and a detail label beside it.
    Value2,
    // A text label over a small detail label.
    Subtitle,
};

enum class TableViewCellAccessoryType {
    None,
    // A small grey chevron on the right.
    DisclosureIndicator,
    Checkmark,
};

enum class TableViewCellSelectionStyle {
    // The cell can be selected but shows no highlight.
    None,
    Blue,
    Gray,
    Default,
};

class TableViewCell : public View {
public:
    static constexpr double accessoryWidth = 33;
    static constexpr double margin = 15;

    TableViewCell();
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~TableViewCell() override;

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    std::shared_ptr<View> contentView();
    // Created when first asked for.
    std::shared_ptr<Label> textLabel();
    // None in the default style.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called before dequeueReusableCellWithIdentifier hands the cell out again: the base clears the
    // highlight and selection only; the content stays.
    virtual void prepareForReuse();

    // The line under the cell (and over it, for the first row of a grouped section), set by the table.
    struct Separators {
        bool bottom { false };
        bool top { false };
        Color color;
        // Left and right insets of the bottom line; the top line is full width.
        EdgeInsets inset;
        bool operator==(const Separators&) const = default;
    };
    void setSeparators(const Separators& separators);
    const Separators& separators() const { return m_separators; }
    // The separator lines' views (null while none shows), for tests.
    std::shared_ptr<View> bottomSeparatorView() const { return m_bottomLine; }
    std::shared_ptr<View> topSeparatorView() const { return m_topLine; }

    void layoutSubviews() override;
    void drawRect(Graphics& graphics, const Rect& rect) override;
    void didMoveToSuperview() override;

private:
    void attachContentView();
    void layoutStyleViews(const Rect& area);

    TableViewCellStyle m_style { TableViewCellStyle::Default };
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellAccessoryType m_accessoryType { TableViewCellAccessoryType::None };
    TableViewCellSelectionStyle m_selectionStyle { TableViewCellSelectionStyle::Default };
    bool m_selected { false };
    bool m_highlighted { false };
    Separators m_separators;
    std::shared_ptr<View> m_bottomLine;
    std::shared_ptr<View> m_topLine;
};

}
