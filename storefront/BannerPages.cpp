/*
 * Builds the banner carousel's pages and picks the page a tapped banner opens. showBanners chooses
 * between an empty state, with the carousel hidden and a grey line as the table header, and a
 * filled state. In the filled state it puts the carousel's superview back as the header and then
 * calls fillBannerCarousel. That function captures the banners by value in the carousel's
 * callbacks. pageForBanner stands apart and maps a banner's secondType to a commodity detail, an
 * activity list or a web preview.
 */
#include "storefront/BannerPages.h"

#include "core/Navigator.h"
#include "core/CycleScrollView.h"
#include "core/PreviewViewController.h"
#include "storefront/HotViewController.h"

#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"

using namespace platform;

namespace storefront {

void fillBannerCarousel(CycleScrollView& carousel, const std::vector<AdModel::Pointer>& banners,
    std::function<void(std::int64_t)> tapAction)
{
    // The size is read once, so pages made later keep this size even if the carousel's frame
    // changes.
    Size size = carousel.frame().size();
    // The lambda holds its own copy of the banner pointers, so the caller's vector may change or
    // go away after this returns.
    carousel.setFetchContentViewAtIndex([banners, size](std::int64_t index) -> std::shared_ptr<View> {
        auto image = std::make_shared<ImageView>(Rect { 0, 0, size.width, size.height });
        image->setUserInteractionEnabled(true);
        // An out-of-range index gives a blank image view instead of reading past the list.
        if (index >= 0 && static_cast<std::size_t>(index) < banners.size())
            ImageCache::shared().setImage(image, stringOrEmpty(banners[static_cast<std::size_t>(index)]->activityImage),
                Image::named("iphone5.png"));
        return image;
    });
    // The count is captured as a number and is never read again from the banners.
    auto count = static_cast<std::int64_t>(banners.size());
    carousel.setTotalPagesCount([count] { return count; });
    carousel.setTapActionBlock(std::move(tapAction));
}

bool showBanners(TableView& table, CycleScrollView& carousel, const std::vector<AdModel::Pointer>& banners,
    std::function<void(std::int64_t)> tapAction)
{
    if (banners.empty()) {
        carousel.setHidden(true);
        auto line = std::make_shared<View>(Rect { 0, 0, Screen::main().bounds().width, 0.5 });
        line->setBackgroundColor(Color::lightGray());
        table.setTableHeaderView(line);
        return false;
    }
    carousel.setHidden(false);
    // The header is reset only when the carousel has a superview that is not already the header,
    // for example after an empty reply put the grey line there.
    if (auto header = carousel.superview(); header && table.tableHeaderView() != header)
        table.setTableHeaderView(header);
    fillBannerCarousel(carousel, banners, std::move(tapAction));
    return true;
}

std::shared_ptr<ViewController> pageForBanner(const AdModel& banner, bool withShareAddress)
{
    // For example, a banner whose secondType reads as 1 opens the activity list with its productID
    // as the activity id and the type fixed to "2".
    switch (integerValue(banner.secondType)) {
    case 3: {
        return Navigator::shared().commodityDetail({ .commodityId = stringOrEmpty(banner.productID) });
    }
    case 1: {
        auto page = std::make_shared<HotViewController>();
        page->setM_activityId(stringOrEmpty(banner.productID));
        if (withShareAddress)
            page->setM_activityShareUrl(stringOrEmpty(banner.activityShareUrl));
        page->setM_activityName(banner.activityName);
        page->setHeaderUrl(stringOrEmpty(banner.coverImage));
        page->setM_type("2");
        return page;
    }
    case 0: {
        auto page = std::make_shared<PreviewViewController>();
        page->discountUrl = stringOrEmpty(banner.activityUrl);
        page->m_shareUrl = stringOrEmpty(banner.activityShareUrl);
        page->m_activityName = stringOrEmpty(banner.activityName);
        return page;
    }
    default:
        return nullptr;
    }
}

}
