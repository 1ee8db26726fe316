/*
 * Drives scrolling and touches in tests. It builds finger paths and hands them to the touch
 * dispatcher from the view's root, after bringing pending layout up to date. Table rows and
 * collection items are located from their rects in content coordinates. When not wholly shown,
 * they are scrolled into view without animation, then hit at the middle of their visible part,
 * converted to root coordinates. Pull-to-refresh helpers find the header or footer subview tied to
 * the scroll view and drag past its edges. Flings call the scroll view's drag methods directly
 * instead of dispatching touches.
 */
#include "platform/testing/scroll_driver.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// The centre of the part of a view inside its root, in the root's coordinates.
Point visibleCentre(View& view)
{
    auto root = view.rootView();
    Rect inRoot = view.convertRectTo(view.bounds(), nullptr);
    // A root view is its own visible part. For any other view, only the part inside the root's
    // bounds is aimed at.
    Rect shown = root.get() == &view ? inRoot : inRoot.intersection(root->bounds());
    // A view lying wholly outside the root still gets a point: the centre of its whole rect.
    if (shown.isEmpty())
        shown = inRoot;
    return shown.center();
}

template<typename T>
std::shared_ptr<T> controlOf(const ScrollView& scrollView)
{
    for (auto& sub : scrollView.subviews()) {
        // Only a subview whose scrollView() is this very scroll view counts, so a control
        // belonging to a nested scroll view is passed over; the first match is returned.
        if (auto control = std::dynamic_pointer_cast<T>(sub); control && control->scrollView().get() == &scrollView)
            return control;
    }
    return nullptr;
}

}

TouchResult dragFinger(View& root, Point from, Point to, int steps)
{
    root.layoutIfNeeded();
    TouchPath path;
    path.down = from;
    path.up = to;
    // At least one move is always made. With 5 steps from (0, 0) to (0, 100), the moves fall at y
    // 20, 40, 60, 80 and 100, the last one on the lift point.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        path.moves.push_back({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    return dispatchTouch(root, path);
}

TouchResult dragScrollView(ScrollView& scrollView, Point translation, int steps)
{
    auto root = scrollView.rootView();
    root->layoutIfNeeded();
    scrollView.panGestureRecognizer();
    Point from = visibleCentre(scrollView);
    return dragFinger(*root, from, from + translation, steps);
}

void flingScrollView(ScrollView& scrollView, Point velocity)
{
    // A strong reference is held while the fling runs, so the view outlives anything in the drag
    // calls that releases it.
    auto keep = scrollView.weak_from_this().lock();
    scrollView.rootView()->layoutIfNeeded();
    // A scroll view with scrolling turned off gets no drag at all.
    if (!scrollView.isScrollEnabled())
        return;
    scrollView.beginDragging();
    // The drag covers a twentieth of the velocity with its sign flipped; for example, velocity (0,
    // 1000) drags by (0, -50).
    scrollView.dragBy({ -velocity.x / 20, -velocity.y / 20 });
    scrollView.endDragging(velocity);
}

void scrollTableToRow(TableView& tableView, const IndexPath& indexPath, TableViewScrollPosition position)
{
    tableView.rootView()->layoutIfNeeded();
    // Laying out again after the scroll puts the row's cell in place before any hit test.
    tableView.scrollToRowAtIndexPath(indexPath, position, false);
    tableView.layoutIfNeeded();
}

namespace {

// The middle of the part of `rect` (in the scroll view's content) on screen, in root coordinates, after
// scrolling it into view with `reveal` when it is not wholly shown.
template<typename Reveal>
Point revealedCentre(ScrollView& scrollView, const Rect& rect, Reveal reveal)
{
    // contains requires the whole rect inside the bounds, so a row that is only partly shown is
    // still scrolled.
    if (!scrollView.bounds().contains(rect))
        reveal();
    // Only the part within the bounds after revealing is aimed at; if none remains, the rect's own
    // centre is used.
    Rect shown = rect.intersection(scrollView.bounds());
    if (shown.isEmpty())
        shown = rect;
    return scrollView.convertPointTo(shown.center(), nullptr);
}

std::optional<Point> rowCentre(TableView& tableView, int section, int row)
{
    tableView.rootView()->layoutIfNeeded();
    // A section or row out of range gives no point, and the callers then return an empty result.
    if (section < 0 || section >= tableView.numberOfSections() || row < 0
        || row >= tableView.numberOfRowsInSection(section))
        return std::nullopt;
    IndexPath ip = IndexPath::forRow(row, section);
    return revealedCentre(tableView, tableView.rectForRowAtIndexPath(ip),
        [&] { scrollTableToRow(tableView, ip, TableViewScrollPosition::None); });
}

}

TouchResult tapTableRow(TableView& tableView, int section, int row)
{
    auto centre = rowCentre(tableView, section, row);
    if (!centre)
        return {};
    return tapAt(*tableView.rootView(), *centre);
}

TouchResult swipeTableRow(TableView& tableView, int section, int row, SwipeWay way)
{
    auto centre = rowCentre(tableView, section, row);
    if (!centre)
        return {};
    // Each way is a 100-point stroke along one axis: Left is (-100, 0) and Down is (0, 100).
    double dx = way == SwipeWay::Left ? -100 : way == SwipeWay::Right ? 100 : 0;
    double dy = way == SwipeWay::Up ? -100 : way == SwipeWay::Down ? 100 : 0;
    return dragFinger(*tableView.rootView(), *centre, *centre + Point { dx, dy });
}

TouchResult tapDeleteConfirmation(TableView& tableView)
{
    auto button = tableView.deleteConfirmationButton();
    if (!button)
        return {};
    return tapView(*button);
}

void scrollCollectionToItem(CollectionView& collectionView, const IndexPath& indexPath)
{
    collectionView.rootView()->layoutIfNeeded();
    collectionView.scrollToItemAtIndexPath(indexPath, false);
    collectionView.layoutIfNeeded();
}

TouchResult tapCollectionItem(CollectionView& collectionView, int section, int item)
{
    collectionView.rootView()->layoutIfNeeded();
    IndexPath ip = IndexPath::forItem(item, section);
    Rect rect = collectionView.frameForItemAtIndexPath(ip);
    // An empty frame is taken to mean there is no item at that index path.
    if (rect.isEmpty())
        return {};
    Point centre = revealedCentre(collectionView, rect, [&] { scrollCollectionToItem(collectionView, ip); });
    return tapAt(*collectionView.rootView(), centre);
}

std::shared_ptr<RefreshHeaderView> refreshHeaderOf(const ScrollView& scrollView)
{
    return controlOf<RefreshHeaderView>(scrollView);
}

std::shared_ptr<RefreshFooterView> refreshFooterOf(const ScrollView& scrollView)
{
    return controlOf<RefreshFooterView>(scrollView);
}

TouchResult pullDownToRefresh(ScrollView& scrollView, double distance)
{
    scrollView.rootView()->layoutIfNeeded();
    // The drag first covers the distance back to the top, then `distance` beyond it. For example,
    // offset 300 with minimum -64 and distance 80 drags the finger down by 364 + 80 = 444.
    double toTop = scrollView.contentOffset().y - scrollView.minimumContentOffset().y;
    return dragScrollView(scrollView, { 0, std::max(0.0, toTop) + distance });
}

TouchResult pullUpToLoad(ScrollView& scrollView, double distance)
{
    scrollView.rootView()->layoutIfNeeded();
    // This is the mirror case: offset 100 with maximum 500 and distance 80 drags the finger up by
    // 400 + 80 = 480. An offset already past the bottom counts as 0.
    double toBottom = scrollView.maximumContentOffset().y - scrollView.contentOffset().y;
    return dragScrollView(scrollView, { 0, -(std::max(0.0, toBottom) + distance) });
}

bool isHeaderRefreshing(const ScrollView& scrollView)
{
    auto header = refreshHeaderOf(scrollView);
    // With no header, the scroll view counts as not refreshing.
    return header && header->isRefreshing();
}

bool isFooterRefreshing(const ScrollView& scrollView)
{
    auto footer = refreshFooterOf(scrollView);
    return footer && footer->isRefreshing();
}

bool isFooterHidden(const ScrollView& scrollView)
{
    auto footer = refreshFooterOf(scrollView);
    return !footer || footer->isHidden();
}

}
