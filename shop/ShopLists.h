#pragma once

// What the shop's list pages share: the end of a pull, the empty-list label, and where a page of rows goes
// in a list (a page asked for again replaces its own rows and what follows them instead of adding them a
// second time).

#include "platform/foundation/value.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace shop_lists {

inline constexpr int kEmptyLabelTag = 985;

// Ends the control's refresh, if it is refreshing.
void endPull(const std::shared_ptr<platform::RefreshBaseView>& control);

// Removes the table's empty-list label; when the list is empty, shows "没有相关数据" at `y` in the table.
void updateEmptyLabel(platform::TableView& table, bool empty, double y);

// The position in a list of `count` rows at which page `pageIndex` (from 1) of `pageSize` rows starts.
std::size_t pageStart(std::size_t count, int pageIndex, int pageSize);

// Puts a page's rows into the list from `from` on, dropping what stood there.
template<typename T, typename Rows>
void putPage(std::vector<T>& list, std::size_t from, const Rows& rows)
{
    if (from < list.size())
        list.resize(from);
    list.insert(list.end(), rows.begin(), rows.end());
}

}
