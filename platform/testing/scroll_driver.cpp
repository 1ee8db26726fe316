#include "platform/testing/scroll_driver.h"

#include <algorithm>

namespace platform {

namespace {

// The centre of the part of a view inside its root, in the root's coordinates.
Point visibleCentre(View& view)
{
    auto root = view.rootView();
    Rect inRoot = view.convertRectTo(view.bounds(), nullptr);
    Rect shown = root.get() == &view ? inRoot : inRoot.intersection(root->bounds());
    if (shown.isEmpty())
        shown = inRoot;
    return shown.center();
}

template<typename T>
std::shared_ptr<T> controlOf(const ScrollView& scrollView)
{
    for (auto& sub : scrollView.subviews()) {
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
    auto keep = scrollView.weak_from_this().lock();
    scrollView.rootView()->layoutIfNeeded();
    if (!scrollView.isScrollEnabled())
        return;
    scrollView.beginDragging();
    scrollView.dragBy({ -velocity.x / 20, -velocity.y / 20 });
    scrollView.endDragging(velocity);
}

void scrollTableToRow(TableView& tableView, const IndexPath& indexPath, TableViewScrollPosition position)
{
    tableView.rootView()->layoutIfNeeded();
    tableView.scrollToRowAtIndexPath(indexPath, position, false);
    tableView.layoutIfNeeded();
}

TouchResult tapTableRow(TableView& tableView, int section, int row)
{
    auto root = tableView.rootView();
    root->layoutIfNeeded();
    IndexPath ip = IndexPath::forRow(row, section);
    Rect rect = tableView.rectForRowAtIndexPath(ip);
    if (section < 0 || section >= tableView.numberOfSections() || row < 0
        || row >= tableView.numberOfRowsInSection(section))
        return {};
    Rect visible = tableView.bounds();
    if (!visible.contains(rect))
        scrollTableToRow(tableView, ip, TableViewScrollPosition::None);
    visible = tableView.bounds();
    Rect shown = rect.intersection(visible);
    if (shown.isEmpty())
        shown = rect;
    Point centre = tableView.convertPointTo(shown.center(), nullptr);
    return tapAt(*root, centre);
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
    double toTop = scrollView.contentOffset().y - scrollView.minimumContentOffset().y;
    return dragScrollView(scrollView, { 0, std::max(0.0, toTop) + distance });
}

TouchResult pullUpToLoad(ScrollView& scrollView, double distance)
{
    scrollView.rootView()->layoutIfNeeded();
    double toBottom = scrollView.maximumContentOffset().y - scrollView.contentOffset().y;
    return dragScrollView(scrollView, { 0, -(std::max(0.0, toBottom) + distance) });
}

bool isHeaderRefreshing(const ScrollView& scrollView)
{
    auto header = refreshHeaderOf(scrollView);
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
