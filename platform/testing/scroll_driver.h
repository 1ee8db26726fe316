#pragma once

// Test driving of scroll views, tables, collection views and pull-to-refresh controls. Drags and taps go through the touch
// dispatcher from the view's root, so hit testing, the scroll views' pan recognisers and the touches in
// the views beneath all take part, as with a finger. Due layout is brought up to date first.
//
// Points are in the root view's (the window's) coordinates. Finger translations are how far the finger
// moves: dragging the finger up (negative y) scrolls the content down (the offset grows).

#include "platform/testing/test_driver.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/index_path.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/touch.h"

#include <memory>

namespace platform {

// A finger going down at `from`, moving in `steps` even steps to `to` and lifting there.
TouchResult dragFinger(View& root, Point from, Point to, int steps = 5);
// A drag of the finger by `translation`, starting at the centre of the scroll view's part inside its root.
TouchResult dragScrollView(ScrollView& scrollView, Point translation, int steps = 5);
// A flick: the finger moves a twentieth of the velocity's second and lets go at that velocity (in offset
// terms: positive y scrolls the content down), so the content decelerates or snaps to a page.
void flingScrollView(ScrollView& scrollView, Point velocity);

// Scrolls a table, without animation, to show the row at the position.
void scrollTableToRow(TableView& tableView, const IndexPath& indexPath,
    TableViewScrollPosition position = TableViewScrollPosition::Top);
// Taps the middle of the row's part on screen, scrolling it into view first when it is not wholly shown.
// An empty result when the row does not exist.
TouchResult tapTableRow(TableView& tableView, int section, int row);
// A stroke of 100 points from the middle of the row's part on screen, scrolling it into view first: to
// the left it opens the row to delete, to the right it closes it. An empty result when the row does not
// exist.
TouchResult swipeTableRow(TableView& tableView, int section, int row, SwipeWay way = SwipeWay::Left);
// Taps the delete button of the open row; an empty result when no row is open.
TouchResult tapDeleteConfirmation(TableView& tableView);

// Scrolls a collection view, without animation, to show the item whole.
void scrollCollectionToItem(CollectionView& collectionView, const IndexPath& indexPath);
// Taps the middle of the item's part on screen, scrolling it into view first when it is not wholly shown.
// An empty result when the item does not exist.
TouchResult tapCollectionItem(CollectionView& collectionView, int section, int item);

// The pull-to-refresh controls riding on a scroll view, if any.
std::shared_ptr<RefreshHeaderView> refreshHeaderOf(const ScrollView& scrollView);
std::shared_ptr<RefreshFooterView> refreshFooterOf(const ScrollView& scrollView);
// Pulls the content `distance` points past its top (scrolling up to it first, in the same drag) and lets go.
TouchResult pullDownToRefresh(ScrollView& scrollView, double distance = 80);
// Pulls the content `distance` points past its bottom and lets go.
TouchResult pullUpToLoad(ScrollView& scrollView, double distance = 80);
bool isHeaderRefreshing(const ScrollView& scrollView);
bool isFooterRefreshing(const ScrollView& scrollView);
// True also when there is no footer.
bool isFooterHidden(const ScrollView& scrollView);

}
