#pragma once

// A vertical list of rows in sections, plain or grouped, fed by a data source and steered by a delegate
// (both held weakly).
//
// Loading: reloadData() asks the data source and the delegate again at once (sections, rows, heights of
// rows, section headers and footers), lays the rows out one under the other below the table header view
// (section header, rows, section footer, then the table footer view), sets the content size and shows the
// rows on screen. A table that was never loaded loads when it is first laid out. reloadSections reloads the
// whole table.
//
// Rows on screen: only rows that overlap the visible part of the content have cells, as subviews framed
// at their rows, so hit testing and drawing work; nothing off screen is kept. As the table scrolls, cells
// of rows that leave go to the reuse pool of their identifier (cells without one are dropped), and the
// data source is asked for the rows that come in. dequeueReusableCellWithIdentifier hands pooled cells
// back with their old content.
//
// Section header and footer heights: a height under one point (apps write 0, 0.01 or 0.1 to get none)
// means no header or footer: no space and no view. Section headers scroll with their rows (they do not
// stay pinned at the top in plain tables).
//
// Selection: a tap on a row (a touch that begins and ends on it without becoming a drag) highlights it
// while the finger is down, then selects it, deselecting the row selected before (which the delegate is
// told), and tells the delegate; at most one row is selected. selectRow and deselectRow do not tell the
// delegate. reloadData clears the selection.

#include "platform/ui/index_path.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class TableView;

enum class TableViewStyle {
    Plain,
    Grouped,
};

enum class TableViewCellSeparatorStyle {
    None,
    SingleLine,
};

enum class TableViewScrollPosition {
    // As little as it takes to show the row whole.
    None,
    Top,
    Middle,
    Bottom,
};

// How rows change on a partial reload; the change is immediate whatever is chosen.
enum class TableViewRowAnimation {
    Fade,
    Right,
    Left,
    Top,
    Bottom,
    None,
    Middle,
    Automatic,
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    // A null cell leaves the row empty.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

// Also the table's scroll delegate. The scroll delegate is a virtual base, so a class may derive from both
// this and ScrollViewDelegate (say, for another scroll view of the same page) and stay one delegate.
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    // Defaults: the table's rowHeight, sectionHeaderHeight and sectionFooterHeight.
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    virtual double heightForHeaderInSection(TableView& tableView, int section);
    virtual double heightForFooterInSection(TableView& tableView, int section);
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) { }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) { }
};

class TableView : public ScrollView {
public:
    // Section header and footer heights below this are none.
    static constexpr double minimumSectionSpacing = 1;

    TableView();
    explicit TableView(const Rect& frame, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return m_tableDelegate.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height) { m_rowHeight = height; }
    // Used when the delegate gives no height: 0 in plain tables, 10 in grouped ones.
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height) { m_sectionHeaderHeight = height; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height) { m_sectionFooterHeight = height; }

    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);
    // Left and right insets of the lines between rows (15 on the left by default).
    const EdgeInsets& separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);

    // Views above the first section and below the last, as wide as the table and as high as their frames.
    // Setting one replaces (and removes) the one before.
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on);

    void reloadData();
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);

    // As of the last load.
    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(int section) const;

    // Rectangles in content coordinates; empty for rows or sections that do not exist.
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForSection(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;

    // Cells on screen only.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // Section header and footer views on screen.
    std::shared_ptr<View> headerViewForSection(int section) const;
    std::shared_ptr<View> footerViewForSection(int section) const;

    // A pooled cell of the identifier, or null.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Pooled cells of an identifier, for tests.
    size_t reusableCellCount(const std::string& identifier) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selectedRow; }
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
        TableViewScrollPosition position = TableViewScrollPosition::None);
    // The change shows at once, also when animated.
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void contentOffsetDidChange() override;

private:
    struct Section {
        double headerHeight { 0 };
        double footerHeight { 0 };
        std::vector<double> rowHeights;
        // Positions, from place().
        double top { 0 };
        double headerY { 0 };
        std::vector<double> rowYs;
        double footerY { 0 };
        double bottom { 0 };
    };

    void load();
    void place();
    void tile();
    void tileOnce();
    // Puts view in the table header or footer slot in place of the one there.
    void replaceTableEdgeView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void dropVisible();
    TableViewCell::Separators separatorsFor(const IndexPath& indexPath) const;
    bool isValid(const IndexPath& indexPath) const;
    void selectByTouch(const IndexPath& indexPath);
    void unhighlightTouchedRow();

    TableViewStyle m_style { TableViewStyle::Plain };
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_tableDelegate;
    double m_rowHeight { 44 };
    double m_sectionHeaderHeight { 0 };
    double m_sectionFooterHeight { 0 };
    TableViewCellSeparatorStyle m_separatorStyle { TableViewCellSeparatorStyle::SingleLine };
    Color m_separatorColor { Color::rgb255(200, 199, 204) };
    EdgeInsets m_separatorInset { 0, 15, 0, 0 };
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    bool m_allowsSelection { true };

    std::vector<Section> m_sections;
    bool m_loaded { false };
    bool m_busy { false };
    bool m_reloadPending { false };
    bool m_retilePending { false };
    double m_placedWidth { -1 };

    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visibleCells;
    std::map<int, std::shared_ptr<View>> m_headerViews;
    std::map<int, std::shared_ptr<View>> m_footerViews;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusePool;

    std::optional<IndexPath> m_selectedRow;
    std::optional<IndexPath> m_touchedRow;
};

}
