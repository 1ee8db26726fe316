/*
 * Loads, lays out and tiles a collection view's items and section views. setDataSource and
 * setDelegate mark it unloaded and ask for layout; layoutSubviews then runs reloadData the first
 * time, relayout when the width changed, and tile otherwise. reloadData drops the views on screen,
 * load caches the section and item counts, relayout has the flow layout prepare and sets the
 * content size, and tile recycles views that left the visible rect and brings new ones on screen.
 * m_busy blocks nested passes; a reloadData asked for during one is deferred and run at the end of
 * tile. Touches track one item, and selectByTouch tells the delegate.
 */
#include "platform/ui/collection_view.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

// A null layout is replaced by a default flow layout, so m_layout is never null afterwards.
CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame)
    , m_layout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>())
{
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // Cleared so that the next layoutSubviews reloads from the new data source.
    m_loaded = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    // The same object is handed to ScrollView as its scroll delegate; an expired one hands it
    // null.
    std::shared_ptr<ScrollViewDelegate> scrollDelegate = delegate.lock();
    ScrollView::setDelegate(scrollDelegate);
    m_collectionDelegate = std::move(delegate);
    m_loaded = false;
    setNeedsLayout();
}

std::shared_ptr<CollectionReusableView> CollectionView::makeCell(const std::string& identifier, const IndexPath&)
{
    auto it = m_cellClasses.find(identifier);
    if (it == m_cellClasses.end())
        throw std::logic_error("no cell class is registered for \"" + identifier + "\"");
    auto cell = it->second();
    // The identifier is stamped on the new cell so that recycle can later pool it under that name.
    cell->m_reuseIdentifier = identifier;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::makeSupplementaryView(const std::string& kind,
    const std::string& identifier, const IndexPath&)
{
    // Keyed by kind and identifier together, so a header and a footer may share an identifier.
    auto it = m_supplementaryClasses.find(supplementaryKey(kind, identifier));
    if (it == m_supplementaryClasses.end())
        throw std::logic_error("no " + kind + " class is registered for \"" + identifier + "\"");
    auto view = it->second();
    view->m_reuseIdentifier = identifier;
    return view;
}

void CollectionView::setAllowsSelection(bool on)
{
    m_allowsSelection = on;
    // Turning selection off drops the current selection without telling the delegate.
    if (!on && m_selectedItem)
        deselectItemAtIndexPath(*m_selectedItem, false);
}

int CollectionView::numberOfItemsInSection(int section) const
{
    // Sections outside the last load count as empty, so isValid needs no separate section check
    // for items.
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_itemCounts[static_cast<size_t>(section)];
}

bool CollectionView::isValid(const IndexPath& ip) const
{
    return ip.section >= 0 && ip.section < numberOfSections() && ip.item() >= 0 && ip.item() < numberOfItemsInSection(ip.section);
}

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell)
{
    putBack(cell, m_cellPool);
}

void CollectionView::recycleSupplementary(const std::shared_ptr<CollectionReusableView>& view, const char* kind)
{
    view->removeFromSuperview();
    // A view without a reuse identifier is only removed, not pooled.
    if (!view->reuseIdentifier().empty())
        m_supplementaryPool.put(view, supplementaryKey(kind, view->reuseIdentifier()));
}

void CollectionView::dropVisible()
{
    giveBackAll(m_visibleCells, [this](auto& cell) { recycle(cell); });
    for (bool header : { true, false }) {
        auto& shown = header ? m_headerViews : m_footerViews;
        auto views = std::move(shown);
        shown.clear();
        const char* kind = header ? CollectionElementKindSectionHeader : CollectionElementKindSectionFooter;
        for (auto& [section, view] : views)
            recycleSupplementary(view, kind);
    }
}

void CollectionView::reloadData()
{
    // A reload asked for during load, relayout or tile is remembered and run when tile finishes.
    if (m_busy) {
        m_reloadPending = true;
        return;
    }
    // The strong reference keeps this view alive while data source and delegate calls run.
    auto keep = weak_from_this().lock();
    m_loaded = true;
    m_selectedItem.reset();
    // The touch is cleared while the cells are still on screen, so its highlight is removed before
    // they go back to the pool.
    m_touchedItem.clear(m_visibleCells);
    dropVisible();
    load();
    relayout();
}

void CollectionView::load()
{
    m_busy = true;
    m_itemCounts.clear();
    auto source = dataSource();
    // No data source means no sections, and negative counts from the source are clamped to 0.
    int sections = source ? std::max(0, source->numberOfSectionsInCollectionView(*this)) : 0;
    for (int s = 0; s < sections; ++s)
        m_itemCounts.push_back(std::max(0, source->numberOfItemsInSection(*this, s)));
    m_busy = false;
}

void CollectionView::relayout()
{
    if (!m_loaded || m_busy)
        return;
    m_busy = true;
    // The layout is given a pointer back to this view, which requires it to be owned by a
    // shared_ptr.
    m_layout->m_collectionView = std::static_pointer_cast<CollectionView>(shared_from_this());
    m_layout->prepareLayout(*this);
    // Recorded so that layoutSubviews relayouts only when the width changes.
    m_laidOutWidth = bounds().width;
    m_busy = false;
    setContentSize(m_layout->collectionViewContentSize());
    tile();
}

void CollectionView::tile()
{
    if (!m_loaded || m_busy)
        return;
    auto keep = weak_from_this().lock();
    m_busy = true;
    Rect visible = bounds();
    tileItems(visible);
    tileSupplementary(visible, true);
    tileSupplementary(visible, false);
    m_busy = false;
    // A reload deferred by m_busy runs here, after the flag is cleared.
    if (m_reloadPending) {
        m_reloadPending = false;
        reloadData();
    }
}

void CollectionView::tileItems(const Rect& visible)
{
    // giveBackUnwanted binary-searches this list, so it must be in index path order.
    std::vector<IndexPath> wanted = m_layout->indexPathsForItemsInRect(visible);

    // Cells leaving go back to the pool first, so that dequeues for the incoming items can reuse
    // them.
    giveBackUnwanted(m_visibleCells, wanted, [this](auto& cell) { recycle(cell); });

    auto source = dataSource();
    for (const IndexPath& ip : wanted) {
        Rect frame = m_layout->frameForItemAtIndexPath(ip);
        // A cell already on screen is only reframed, for instance after a width change moved it.
        if (auto found = m_visibleCells.find(ip); found != m_visibleCells.end()) {
            found->second->setFrame(frame);
            found->second->layoutIfNeeded();
            continue;
        }
        if (!source)
            continue;
        auto cell = source->cellForItemAtIndexPath(*this, ip);
        if (!cell)
            continue;
        // A new cell shows as selected only if it is the one selected item.
        bringOnScreen(*this, m_visibleCells, ip, cell, frame, m_selectedItem && *m_selectedItem == ip,
            [](CollectionViewCell&) { },
            [&](CollectionViewCell& shown) {
                if (auto del = delegate())
                    del->willDisplayCell(*this, shown, ip);
            });
    }
}

void CollectionView::tileSupplementary(const Rect& visible, bool header)
{
    auto& shown = header ? m_headerViews : m_footerViews;
    const char* kind = header ? CollectionElementKindSectionHeader : CollectionElementKindSectionFooter;
    auto source = dataSource();
    for (int s = 0; s < numberOfSections(); ++s) {
        Rect frame = header ? m_layout->frameForHeaderInSection(s) : m_layout->frameForFooterInSection(s);
        auto it = shown.find(s);
        // A section whose header or footer frame misses the visible rect gives its view back to
        // the pool.
        if (!frame.intersects(visible)) {
            if (it != shown.end()) {
                auto view = it->second;
                shown.erase(it);
                recycleSupplementary(view, kind);
            }
            continue;
        }
        auto view = shownOrMade(*this, shown, s, [&]() -> std::shared_ptr<CollectionReusableView> {
            if (!source)
                return nullptr;
            // Section views are asked for with item 0 of their section.
            return source->viewForSupplementaryElementOfKind(*this, kind, IndexPath::forItem(0, s));
        });
        if (view)
            view->setFrame(frame);
    }
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    if (!m_loaded) {
        reloadData();
        return;
    }
    // m_laidOutWidth starts at -1, so the first pass after loading always relayouts.
    if (bounds().width != m_laidOutWidth)
        relayout();
    else
        tile();
}

void CollectionView::contentOffsetDidChange()
{
    tile();
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& ip) const
{
    return isValid(ip) ? m_layout->frameForItemAtIndexPath(ip) : Rect {};
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) const
{
    // A tiny rect at the point gets candidates from the layout; the exact contains test then
    // leaves points in the spacing between items with no item.
    for (const IndexPath& ip : m_layout->indexPathsForItemsInRect({ p.x, p.y, 1e-9, 1e-9 })) {
        if (m_layout->frameForItemAtIndexPath(ip).contains(p))
            return ip;
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const
{
    return cellsIn(m_visibleCells);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    return indexPathsIn(m_visibleCells);
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) const
{
    return viewAt(m_visibleCells, ip);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    return indexPathOf(m_visibleCells, cell);
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind, int section) const
{
    return viewAt(kind == CollectionElementKindSectionHeader ? m_headerViews : m_footerViews, section);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    if (!m_selectedItem)
        return {};
    return { *m_selectedItem };
}

void CollectionView::selectItemAtIndexPath(const IndexPath& ip, bool)
{
    if (!isValid(ip) || !m_allowsSelection)
        return;
    if (m_selectedItem && *m_selectedItem != ip) {
        if (auto cell = cellForItemAtIndexPath(*m_selectedItem))
            cell->setSelected(false);
    }
    m_selectedItem = ip;
    if (auto cell = cellForItemAtIndexPath(ip))
        cell->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool)
{
    if (!m_selectedItem || *m_selectedItem != ip)
        return;
    m_selectedItem.reset();
    if (auto cell = cellForItemAtIndexPath(ip))
        cell->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& ip, bool animated)
{
    if (!isValid(ip))
        return;
    Rect item = frameForItemAtIndexPath(ip);
    Rect b = bounds();
    const EdgeInsets& inset = contentInset();
    double y = b.y;
    // Moves the least: with bounds at y 100, height 400 and no insets, an item at y 50 gives 50,
    // and one ending at 600 gives 600 - 400 = 200; the result is then clamped to the scrollable
    // range.
    if (item.y < b.y + inset.top)
        y = item.y - inset.top;
    else if (item.maxY() > b.maxY() - inset.bottom)
        y = item.maxY() - b.height + inset.bottom;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ b.x, y }, animated);
}

void CollectionView::touchesBegan(const Touch& touch)
{
    m_touchedItem.clear(m_visibleCells);
    // Any earlier highlight is cleared first, and touches that start during a drag or deceleration
    // are not tracked.
    if (!m_allowsSelection || isDragging() || isDecelerating())
        return;
    if (auto ip = indexPathForItemAtPoint(touch.locationIn(this)))
        m_touchedItem.begin(m_visibleCells, *ip);
}

void CollectionView::touchesMoved(const Touch&) { }

void CollectionView::touchesEnded(const Touch& touch)
{
    auto ip = indexPathForItemAtPoint(touch.locationIn(this));
    // A tap counts only if the finger lifts on the item it went down on, and only if selection is
    // still allowed.
    if (m_touchedItem.endsOn(m_visibleCells, ip) && m_allowsSelection)
        selectByTouch(*ip);
}

void CollectionView::touchesCancelled(const Touch&)
{
    m_touchedItem.clear(m_visibleCells);
}

void CollectionView::selectByTouch(const IndexPath& ip)
{
    auto keep = weak_from_this().lock();
    auto del = delegate();
    // The delegate can refuse, and then nothing changes and nothing else is reported.
    if (del && !del->shouldSelectItemAtIndexPath(*this, ip))
        return;
    // The previous item is deselected and reported before the new one is selected and reported.
    if (m_selectedItem && *m_selectedItem != ip) {
        IndexPath previous = *m_selectedItem;
        deselectItemAtIndexPath(previous, false);
        if (del)
            del->didDeselectItemAtIndexPath(*this, previous);
    }
    selectItemAtIndexPath(ip, false);
    if (del)
        del->didSelectItemAtIndexPath(*this, ip);
}

}
