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
// means no header or footer: no space and no view. In plain tables a section's header stays pinned at the
// top of the visible part while its section passes under it, until the end of the section pushes it up;
// grouped tables scroll their headers with the rows. rectForHeaderInSection gives the unpinned place.
//
// Swipe-to-delete: a stroke to the left over a row the data source can edit slides the row aside and shows
// a red delete button at its right end (titled by the delegate, "删除" by default). Tapping the button
// closes the row and sends commitEditingStyle(Delete) to the data source; the row stays until the data
// source reloads the table without it. A stroke to the right, a touch elsewhere on the table, a drag, or a
// reload closes the row. One row at a time is open.
//
// Row height changes: between beginUpdates and endUpdates (which may nest) the app changes what the
// heights are; the outermost endUpdates asks for the heights again (not for cells) and moves the rows to
// their new places over animationDuration on the app clock, keeping the selection. The rectangles and the
// content size are the new ones at once; the cells on screen follow in steps. A change in the number of
// sections or rows reloads instead.
//
// Selection: a tap on a row (a touch that begins and ends on it without becoming a drag) highlights it
// while the finger is down, then selects it, deselecting the row selected before (which the delegate is
// told), and tells the delegate; at most one row is selected. selectRow and deselectRow do not tell the
// delegate. reloadData clears the selection.

#include "platform/ui/cells_on_screen.h"
#include "platform/ui/index_path.h"
#include "platform/ui/reuse_pool.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Button;
class TableView;

enum class TableViewStyle {
    Plain,
    Grouped,
};

enum class TableViewCellSeparatorStyle {
    None,
    SingleLine,
};

enum class TableViewCellEditingStyle {
    None,
    Delete,
    Insert,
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

    // Rows that the user may swipe open to delete: none unless the data source says so.
    virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    // The delete button of a swiped row was tapped.
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) { }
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
    // A row opens to delete only with the Delete style (the default).
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return "删除";
    }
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
    // The same as the app's cell class T, checked: a pooled cell of another class throws std::logic_error
    // naming both classes (see ReusePool).
    template<typename T>
    std::shared_ptr<T> dequeueReusableCell(const std::string& identifier)
    {
        auto cell = m_reusePool.take<T>(identifier);
        if (cell)
            cell->prepareForReuse();
        return cell;
    }
    // Pooled cells of an identifier, for tests.
    size_t reusableCellCount(const std::string& identifier) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selectedRow; }
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
        TableViewScrollPosition position = TableViewScrollPosition::None);
    // The change shows at once, also when animated.
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Swipe-to-delete (see above). The open row and its button, null when no row is open.
    std::optional<IndexPath> indexPathForSwipedRow() const { return m_swipedRow; }
    std::shared_ptr<Button> deleteConfirmationButton() const { return m_deleteButton; }
    // Closes the open row, if any.
    void hideDeleteConfirmation();

    // Animated row height changes (see above).
    void beginUpdates();
    void endUpdates();
    bool isAnimatingRowHeights() const { return m_heightAnimation != nullptr; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;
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

    // Row editing and animated heights (table_view_editing.cpp).
    struct HeightAnimation;
    // While row heights animate, puts the rows' current (in-between) places in m_sections for a tiling
    // pass, and the final ones back after it.
    class AnimatedGeometry {
    public:
        explicit AnimatedGeometry(TableView& table);
        ~AnimatedGeometry();
        AnimatedGeometry(const AnimatedGeometry&) = delete;
        AnimatedGeometry& operator=(const AnimatedGeometry&) = delete;

    private:
        TableView& m_table;
        std::vector<Section> m_final;
        bool m_swapped { false };
    };
    void resetRowEditing();
    friend class RowSwipeRecognizer;
    bool canSwipeRow(const IndexPath& indexPath);
    void showDeleteConfirmation(const IndexPath& indexPath);
    void commitDelete();
    // How far the row's cell is slid aside.
    double swipeShift(const IndexPath& indexPath) const;
    void placeDeleteButton();
    // Closes an open row for a touch beginning on the table; true when one was open.
    bool closeSwipeForTouch();
    // The header's place on screen: pinned in plain tables.
    double displayedHeaderY(int section) const;
    // Touches on section headers select no rows.
    bool isOnSectionHeader(const Touch& touch) const;
    void heightAnimationStep();
    void finishHeightAnimation(const std::shared_ptr<HeightAnimation>& animation);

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

    CellsOnScreen<TableViewCell> m_visibleCells;
    std::map<int, std::shared_ptr<View>> m_headerViews;
    std::map<int, std::shared_ptr<View>> m_footerViews;
    ReusePool<TableViewCell> m_reusePool;

    std::optional<IndexPath> m_selectedRow;
    TouchedIndexPath m_touchedRow;

    std::optional<IndexPath> m_swipedRow;
    std::shared_ptr<Button> m_deleteButton;
    int m_updateDepth { 0 };
    std::shared_ptr<HeightAnimation> m_heightAnimation;
};

}
