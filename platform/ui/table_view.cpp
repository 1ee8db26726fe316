/*
 * Loads a sectioned list in three steps that must run in order. load asks the data source and
 * delegate for counts and heights into m_sections, place turns them into y positions and the
 * content size, and tile makes cells and section views only for what overlaps the visible band.
 * Cells leaving the band go to the reuse pool. m_busy guards against data-source or delegate
 * callbacks that reload or retile while the table is working: reloads wait until tile ends, and
 * retiles repeat the tiling pass. Touches drive a single selection reported to the delegate.
 */
#include "platform/ui/table_view.h"

#include <algorithm>

namespace platform {

namespace {

constexpr Color groupedBackground = Color::rgb255(239, 239, 244);

double sectionSpacing(double height)
{
    // Heights under minimumSectionSpacing become none: for example 0.01 gives 0, while 1 stays 1.
    return height < TableView::minimumSectionSpacing ? 0 : height;
}

// A row shows when it overlaps the visible band; a row of no height when it lies within it.
bool overlaps(double y, double height, double top, double bottom)
{
    // Example: a row at y 100 and 44 high overlaps the band 120–600, since 100 < 600 and 144 >
    // 120. A zero-height row at exactly the band's bottom does not count.
    if (height > 0)
        return y < bottom && y + height > top;
    return y >= top && y < bottom;
}

}

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    return tableView.rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& tableView, int)
{
    return tableView.sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, int)
{
    return tableView.sectionFooterHeight();
}

TableView::TableView()
    : TableView(Rect {}, TableViewStyle::Plain)
{
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame)
    , m_style(style)
{
    if (style == TableViewStyle::Grouped) {
        setBackgroundColor(groupedBackground);
        m_sectionHeaderHeight = 10;
        m_sectionFooterHeight = 10;
    } else {
        setBackgroundColor(Color::white());
    }
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // Clearing m_loaded makes the next layoutSubviews reload from the new source.
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    // The same object also becomes the scroll view's delegate; an expired pointer sets a null one.
    std::shared_ptr<ScrollViewDelegate> scrollDelegate = delegate.lock();
    ScrollView::setDelegate(scrollDelegate);
    m_tableDelegate = std::move(delegate);
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // tile reapplies separators to cells already on screen; before the first load it does nothing.
    tile();
}

void TableView::setSeparatorColor(const Color& color)
{
    m_separatorColor = color;
    tile();
}

void TableView::setSeparatorInset(const EdgeInsets& inset)
{
    m_separatorInset = inset;
    tile();
}

void TableView::replaceTableEdgeView(std::shared_ptr<View>& slot, std::shared_ptr<View> view)
{
    // Setting the view already in the slot is a no-op, so it is not removed and re-added.
    if (slot == view)
        return;
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
    // The edge view's height shifts every section, so positions are recomputed before tiling.
    place();
    tile();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    replaceTableEdgeView(m_tableHeaderView, std::move(view));
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    replaceTableEdgeView(m_tableFooterView, std::move(view));
}

void TableView::setAllowsSelection(bool on)
{
    m_allowsSelection = on;
    // Turning selection off drops the current selection without animation.
    if (!on && m_selectedRow)
        deselectRowAtIndexPath(*m_selectedRow, false);
}

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(m_sections[static_cast<size_t>(section)].rowHeights.size());
}

bool TableView::isValid(const IndexPath& ip) const
{
    return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 && ip.row < numberOfRowsInSection(ip.section);
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell)
{
    putBack(cell, m_reusePool);
}

void TableView::dropVisible()
{
    giveBackAll(m_visibleCells, [this](auto& cell) { recycle(cell); });
    // The maps are emptied before their views are detached.
    auto headers = std::move(m_headerViews);
    m_headerViews.clear();
    for (auto& [section, view] : headers)
        view->removeFromSuperview();
    auto footers = std::move(m_footerViews);
    m_footerViews.clear();
    for (auto& [section, view] : footers)
        view->removeFromSuperview();
}

void TableView::reloadData()
{
    // A reload asked for while load or tile is running is deferred; tile runs it when its passes
    // are over.
    if (m_busy) {
        m_reloadPending = true;
        return;
    }
    // The strong reference keeps the table alive if a callback below releases its last owner.
    auto keep = weak_from_this().lock();
    m_loaded = true;
    // Selection, highlight and an open swipe all refer to index paths that the new data may not
    // have.
    m_selectedRow.reset();
    m_touchedRow.reset();
    resetRowEditing();
    // Old cells reach the pool before load and tile, so the data source can dequeue them for the
    // new rows.
    dropVisible();
    load();
    place();
    tile();
}

void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation)
{
    reloadData();
}

void TableView::load()
{
    m_busy = true;
    m_sections.clear();
    auto source = dataSource();
    auto del = delegate();
    // A missing data source gives zero sections; negative counts are treated as zero.
    int sections = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    m_sections.resize(static_cast<size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        Section& section = m_sections[static_cast<size_t>(s)];
        int rows = std::max(0, source->numberOfRowsInSection(*this, s));
        // Without a delegate the table's own default heights are used, the same values the
        // delegate's defaults return.
        section.headerHeight = sectionSpacing(del ? del->heightForHeaderInSection(*this, s) : m_sectionHeaderHeight);
        for (int r = 0; r < rows; ++r) {
            double h = del ? del->heightForRowAtIndexPath(*this, IndexPath::forRow(r, s)) : m_rowHeight;
            // Negative row heights are stored as 0, so the row takes no space.
            section.rowHeights.push_back(std::max(0.0, h));
        }
        section.footerHeight = sectionSpacing(del ? del->heightForFooterInSection(*this, s) : m_sectionFooterHeight);
    }
    m_busy = false;
}

void TableView::place()
{
    double width = bounds().width;
    // Stored so that layoutSubviews re-places only when the width changes.
    m_placedWidth = width;
    double y = 0;
    if (m_tableHeaderView) {
        // Edge views keep their own frame height and are stretched to the table's width.
        double h = m_tableHeaderView->frame().height;
        m_tableHeaderView->setFrame({ 0, 0, width, h });
        y += h;
    }
    // Example: with a 50-point table header view, a 10-point section header, two 44-point rows and
    // a 10-point footer, the section gets top 50, rows at 60 and 104, footerY 148 and bottom 158.
    for (Section& section : m_sections) {
        section.top = y;
        section.headerY = y;
        y += section.headerHeight;
        section.rowYs.clear();
        for (double h : section.rowHeights) {
            section.rowYs.push_back(y);
            y += h;
        }
        section.footerY = y;
        y += section.footerHeight;
        section.bottom = y;
    }
    if (m_tableFooterView) {
        double h = m_tableFooterView->frame().height;
        m_tableFooterView->setFrame({ 0, y, width, h });
        y += h;
    }
    setContentSize({ width, y });
}

TableViewCell::Separators TableView::separatorsFor(const IndexPath& ip) const
{
    TableViewCell::Separators s;
    s.color = m_separatorColor;
    s.inset = m_separatorInset;
    // With no separator style, the cell still gets the colour and inset but no lines.
    if (m_separatorStyle == TableViewCellSeparatorStyle::None)
        return s;
    s.bottom = true;
    // Plain tables draw only an inset bottom line under each row.
    if (m_style == TableViewStyle::Grouped) {
        // Grouped sections are closed by full-width lines above and below.
        s.top = ip.row == 0;
        if (ip.row == numberOfRowsInSection(ip.section) - 1)
            s.inset = {};
    }
    return s;
}

void TableView::tile()
{
    // Nothing is tiled before the first load; layoutSubviews triggers that load.
    if (!m_loaded)
        return;
    // A tile requested from inside a pass is only flagged; the loop below runs another pass.
    if (m_busy) {
        m_retilePending = true;
        return;
    }
    auto keep = weak_from_this().lock();
    m_busy = true;
    {
        // For the scope of these passes, rows use their in-between places while heights animate;
        // the final places are restored before m_busy is cleared.
        AnimatedGeometry shown(*this);
        // Data sources may scroll or reload while they are asked; both are done once this pass is over.
        for (int pass = 0; pass < 8; ++pass) {
            m_retilePending = false;
            tileOnce();
            if (!m_retilePending)
                break;
        }
    }
    m_busy = false;
    if (m_reloadPending) {
        m_reloadPending = false;
        reloadData();
    }
}

void TableView::tileOnce()
{
    // The bounds origin is the scroll offset, so this is the visible band in content coordinates.
    Rect visible = bounds();
    double top = visible.y;
    double bottom = visible.y + visible.height;
    double width = visible.width;

    std::vector<IndexPath> wanted;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[static_cast<size_t>(s)];
        if (section.bottom < top || section.top > bottom)
            continue;
        // Rows lie one below the other: start at the last row that begins above the visible part.
        auto first = std::lower_bound(section.rowYs.begin(), section.rowYs.end(), top);
        // lower_bound finds the first row starting at or below top. The row before it may still
        // reach into the band, so the scan starts there. Example: with rows at 0, 44 and 88 and
        // top 50, lower_bound lands on index 2 and the scan starts at row 1 (44–88).
        size_t r = first == section.rowYs.begin() ? 0 : static_cast<size_t>(first - section.rowYs.begin()) - 1;
        for (; r < section.rowYs.size() && section.rowYs[r] <= bottom; ++r) {
            if (overlaps(section.rowYs[r], section.rowHeights[r], top, bottom))
                wanted.push_back(IndexPath::forRow(static_cast<int>(r), s));
        }
    }

    // Rows that left the band are recycled before any new cell is requested, so dequeue can hand
    // them back in this same pass.
    giveBackUnwanted(m_visibleCells, wanted, [this](auto& cell) { recycle(cell); });

    auto source = dataSource();
    for (const IndexPath& ip : wanted) {
        const Section& section = m_sections[static_cast<size_t>(ip.section)];
        // An open swiped row keeps its leftward shift on every retile.
        Rect frame { -swipeShift(ip), section.rowYs[static_cast<size_t>(ip.row)], width,
            section.rowHeights[static_cast<size_t>(ip.row)] };
        auto found = m_visibleCells.find(ip);
        // A row already on screen is only moved and refreshed; the data source is not asked again,
        // which lets animated height steps reuse the cells.
        if (found != m_visibleCells.end()) {
            auto& cell = found->second;
            cell->setFrame(frame);
            cell->setSeparators(separatorsFor(ip));
            cell->layoutIfNeeded();
            continue;
        }
        // Without a data source or with a null cell, the row stays empty.
        if (!source)
            continue;
        auto cell = source->cellForRowAtIndexPath(*this, ip);
        if (!cell)
            continue;
        // The new cell learns whether its row is the selected one. It gets its separators and the
        // delegate's willDisplayCell through the two callbacks.
        bringOnScreen(*this, m_visibleCells, ip, cell, frame, m_selectedRow && *m_selectedRow == ip,
            [&](TableViewCell& shown) { shown.setSeparators(separatorsFor(ip)); },
            [&](TableViewCell& shown) {
                if (auto del = delegate())
                    del->willDisplayCell(*this, shown, ip);
            });
    }

    auto del = delegate();
    auto tileSupplementary = [&](std::map<int, std::shared_ptr<View>>& shown, bool header) {
        for (int s = 0; s < numberOfSections(); ++s) {
            const Section& section = m_sections[static_cast<size_t>(s)];
            // Headers use their displayed y, which is pinned in plain tables; footers always sit
            // at their placed y.
            double y = header ? displayedHeaderY(s) : section.footerY;
            double h = header ? section.headerHeight : section.footerHeight;
            auto it = shown.find(s);
            // A section with no header or footer height, or one outside the band, has its view
            // removed.
            bool show = h > 0 && overlaps(y, h, top, bottom);
            if (!show) {
                if (it != shown.end()) {
                    it->second->removeFromSuperview();
                    shown.erase(it);
                }
                continue;
            }
            // The existing view for the section is kept; otherwise the delegate is asked, and
            // without a delegate there is no view.
            auto view = shownOrMade(*this, shown, s, [&]() -> std::shared_ptr<View> {
                if (!del)
                    return nullptr;
                return header ? del->viewForHeaderInSection(*this, s) : del->viewForFooterInSection(*this, s);
            });
            if (view)
                view->setFrame({ 0, y, width, h });
        }
    };
    tileSupplementary(m_headerViews, true);
    tileSupplementary(m_footerViews, false);
    // The delete button is placed after the cells, so it lines up with the swiped row's final
    // frame.
    placeDeleteButton();
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // The first layout of a never-loaded table loads it; reloadData already places and tiles.
    if (!m_loaded) {
        reloadData();
        return;
    }
    // Only positions are recomputed on a width change; heights are not asked for again.
    if (bounds().width != m_placedWidth)
        place();
    tile();
}

void TableView::contentOffsetDidChange()
{
    // Scrolling by drag closes an open swiped row; programmatic offset changes leave it open.
    if (isDragging())
        hideDeleteConfirmation();
    tile();
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const
{
    if (!isValid(ip))
        return {};
    const Section& section = m_sections[static_cast<size_t>(ip.section)];
    // The row rectangle ignores any swipe shift and always starts at x 0.
    return { 0, section.rowYs[static_cast<size_t>(ip.row)], bounds().width,
        section.rowHeights[static_cast<size_t>(ip.row)] };
}

Rect TableView::rectForHeaderInSection(int s) const
{
    if (s < 0 || s >= numberOfSections())
        return {};
    const Section& section = m_sections[static_cast<size_t>(s)];
    return { 0, section.headerY, bounds().width, section.headerHeight };
}

Rect TableView::rectForFooterInSection(int s) const
{
    if (s < 0 || s >= numberOfSections())
        return {};
    const Section& section = m_sections[static_cast<size_t>(s)];
    return { 0, section.footerY, bounds().width, section.footerHeight };
}

Rect TableView::rectForSection(int s) const
{
    if (s < 0 || s >= numberOfSections())
        return {};
    const Section& section = m_sections[static_cast<size_t>(s)];
    return { 0, section.top, bounds().width, section.bottom - section.top };
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const
{
    // Points left or right of the table hit no row.
    if (p.x < 0 || p.x >= bounds().width)
        return std::nullopt;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[static_cast<size_t>(s)];
        if (p.y < section.top || p.y >= section.bottom)
            continue;
        // Rows are scanned in order; zero-height rows can never contain a point.
        for (size_t r = 0; r < section.rowYs.size(); ++r) {
            double y = section.rowYs[r];
            if (p.y >= y && p.y < y + section.rowHeights[r])
                return IndexPath::forRow(static_cast<int>(r), s);
        }
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    return cellsIn(m_visibleCells);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return indexPathsIn(m_visibleCells);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) const
{
    return viewAt(m_visibleCells, ip);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    return indexPathOf(m_visibleCells, cell);
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const
{
    return viewAt(m_headerViews, section);
}

std::shared_ptr<View> TableView::footerViewForSection(int section) const
{
    return viewAt(m_footerViews, section);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    return dequeueReusableCell<TableViewCell>(identifier);
}

size_t TableView::reusableCellCount(const std::string& identifier) const
{
    return m_reusePool.count(identifier);
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& ip, bool animated, TableViewScrollPosition position)
{
    // Passing no index path, or a different row, clears the previous selection first.
    if (m_selectedRow && (!ip || *ip != *m_selectedRow)) {
        if (auto cell = cellForRowAtIndexPath(*m_selectedRow))
            cell->setSelected(false, animated);
        m_selectedRow.reset();
    }
    // An invalid path or disabled selection leaves nothing selected, even if a row was selected
    // before.
    if (!ip || !isValid(*ip) || !m_allowsSelection)
        return;
    m_selectedRow = ip;
    if (auto cell = cellForRowAtIndexPath(*ip))
        cell->setSelected(true, animated);
    // With TableViewScrollPosition::None the table does not scroll at all here.
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated)
{
    // Only the selected row can be deselected; any other path is ignored.
    if (!m_selectedRow || *m_selectedRow != ip)
        return;
    m_selectedRow.reset();
    if (auto cell = cellForRowAtIndexPath(ip))
        cell->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated)
{
    if (!isValid(ip))
        return;
    Rect row = rectForRowAtIndexPath(ip);
    Rect b = bounds();
    const EdgeInsets& inset = contentInset();
    double y = b.y;
    switch (position) {
    case TableViewScrollPosition::Top:
        y = row.y - inset.top;
        break;
    case TableViewScrollPosition::Middle:
        // Centres the row within the area between the insets. Example: for a row 500–544, bounds
        // 600 high and a top inset of 64, y = 522 − 268 − 64 = 190.
        y = row.midY() - (b.height - inset.top - inset.bottom) / 2 - inset.top;
        break;
    case TableViewScrollPosition::Bottom:
        y = row.maxY() - b.height + inset.bottom;
        break;
    case TableViewScrollPosition::None:
        // Scrolls only when the row is partly hidden behind an inset or the edge, and then by the
        // least amount.
        if (row.y < b.y + inset.top)
            y = row.y - inset.top;
        else if (row.maxY() > b.maxY() - inset.bottom)
            y = row.maxY() - b.height + inset.bottom;
        break;
    }
    // Clamping keeps rows near the ends from scrolling past the content; for example, a Bottom
    // result of −56 is raised to the minimum offset.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ b.x, y }, animated);
}

void TableView::touchesBegan(const Touch& touch)
{
    // Any highlight left from an earlier touch is cleared first.
    m_touchedRow.clear(m_visibleCells);
    // A touch that closes an open row or lands on a section header highlights nothing.
    if (closeSwipeForTouch() || isOnSectionHeader(touch))
        return;
    // Touches that start while the table scrolls highlight no row.
    if (!m_allowsSelection || isDragging() || isDecelerating())
        return;
    if (auto ip = indexPathForRowAtPoint(touch.locationIn(this)))
        m_touchedRow.begin(m_visibleCells, *ip);
}

void TableView::touchesMoved(const Touch&) { }

void TableView::touchesEnded(const Touch& touch)
{
    auto ip = indexPathForRowAtPoint(touch.locationIn(this));
    // Selection needs the touch to end on the same row it began on; an end off any row gives no
    // path.
    if (m_touchedRow.endsOn(m_visibleCells, ip) && m_allowsSelection)
        selectByTouch(*ip);
}

void TableView::touchesCancelled(const Touch&)
{
    m_touchedRow.clear(m_visibleCells);
}

void TableView::selectByTouch(const IndexPath& ip)
{
    // The strong reference keeps the table alive while delegate callbacks run.
    auto keep = weak_from_this().lock();
    auto del = delegate();
    // The delegate hears of a deselection only when a different row was selected; tapping the
    // selected row again re-reports the selection.
    if (m_selectedRow && *m_selectedRow != ip) {
        IndexPath previous = *m_selectedRow;
        deselectRowAtIndexPath(previous, false);
        if (del)
            del->didDeselectRowAtIndexPath(*this, previous);
    }
    m_selectedRow = ip;
    if (auto cell = cellForRowAtIndexPath(ip))
        cell->setSelected(true);
    if (del)
        del->didSelectRowAtIndexPath(*this, ip);
}

}
