/*
 * Helpers shared by the shop's list pages: ending a pull-to-refresh, swapping the empty-list
 * label, and finding where a page's rows begin in a list.
 */
#include "shop/ShopLists.h"

#include "platform/foundation/readings.h"
#include "platform/ui/label.h"

#include <algorithm>

using namespace platform;

namespace shop_lists {

void endPull(const std::shared_ptr<RefreshBaseView>& control)
{
    if (control && control->isRefreshing())
        control->endRefreshing();
}

void updateEmptyLabel(TableView& table, bool empty, double y)
{
    // Any earlier label is removed first, so at most one label with this tag stays in the table.
    if (auto old = table.viewWithTag(kEmptyLabelTag))
        old->removeFromSuperview();
    if (!empty)
        return;
    auto label = std::make_shared<Label>(Rect { 0, y, table.bounds().width, 17 });
    label->setText("没有相关数据");
    label->setFont(Font::systemFont(16));
    label->setTextColor(Color::gray());
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    label->setTag(kEmptyLabelTag);
    table.addSubview(label);
}

std::size_t pageStart(std::size_t count, int pageIndex, int pageSize)
{
    // Page 1 starts at 0, and page 3 of 20 rows starts at 40. The start is clamped to count, so
    // with 30 rows it gives 30. A page index of 0 or less counts as page 1.
    return std::min(count, static_cast<std::size_t>(std::max(pageIndex - 1, 0)) * static_cast<std::size_t>(pageSize));
}

}
