#pragma once

// The advertisement banners of the home and category tabs: the carousel's pages and what a tapped banner
// opens (its `secondType`: 3 a commodity, 1 an activity's product list, 0 a web page, anything else
// nothing).

#include "core/AdModel.h"

#include "platform/ui/geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class TableView;
class ViewController;
}
class CycleScrollView;

namespace storefront {

// Gives the carousel one picture page per banner (a new view on every call: the carousel's side slots may
// show the same page at once), the page count and the tap action.
void fillBannerCarousel(CycleScrollView& carousel, const std::vector<AdModel::Pointer>& banners,
    std::function<void(std::int64_t)> tapAction);

// Shows the banners at the top of the table: the carousel filled with them (as fillBannerCarousel) and its
// header back in the table's header (after an earlier empty reply). With no banners the carousel is hidden,
// a thin grey line takes the header's place and the answer is false.
bool showBanners(platform::TableView& table, CycleScrollView& carousel, const std::vector<AdModel::Pointer>& banners,
    std::function<void(std::int64_t)> tapAction);

// The page a banner opens, or none. The home tab hands the activity list the banner's share address; the
// category tab does not.
std::shared_ptr<platform::ViewController> pageForBanner(const AdModel& banner, bool withShareAddress);

}
