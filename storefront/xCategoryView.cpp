/*
 * The category tab: a banner header over a grouped table of category tiles (section 0, four per
 * row) and recommended products (section 1, two per row). A load is a chain of requests. The ads
 * request is first; its reply sends the category request, and that reply sends the first page of
 * recommendations. The footer then asks for further pages. Every reply and failure ends the
 * control that started the load. Taps on banners, categories and products push pages through the
 * parent controller.
 */
#include "storefront/xCategoryView.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/CycleScrollView.h"
#include "core/MyShop_1_ViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "shop/RecommendCommodityViewController.h"
#include "storefront/BannerPages.h"
#include "storefront/StorefrontSupport.h"

#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/status_indicator.h"

#include <algorithm>

using namespace platform;
using storefront::size375;

namespace {

constexpr const char* kAdsPath = "ProductServer/Artivities/GainCategoryAdvertisementList";
constexpr const char* kCategoriesPath = "ProductServer/Product/GetCategory";
constexpr const char* kRecommendPath = "ProductServer/Product/TodayRecommed";

// Alert and status texts, shown as they are.
constexpr const char* kAllShownText = "已经显示所有商品";
constexpr const char* kAllLoadedText = "已加载所有商品";
constexpr const char* kMoreLoadingText = "数据加载中..";
constexpr const char* kReloadingText = "加载中..";

// Sizes of the 375-point design (× the screen's scale where used).
constexpr double kBannerHeight = 145;
constexpr double kCategoryRowHeight = 90;
constexpr double kProductRowHeight = 240;
constexpr double kProductTileHeight = 230;
constexpr double kProductsHeaderHeight = 40;
constexpr int kCategoriesPerRow = 4;

const Color kCaptionColor = Color::rgb255(51, 51, 51);
const Color kLineColor = Color::rgb255(229, 229, 229);
const Color kPriceColor = Color::rgb255(223, 40, 127);

// The table and the tiles take their width from the main screen, not from this view's frame.
double screenWidth() { return Screen::main().bounds().width; }

void addTap(View& view, std::function<void()> action)
{
    view.setUserInteractionEnabled(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [action = std::move(action)](GestureRecognizer&) { action(); };
    view.addGestureRecognizer(tap);
}

std::size_t rowsFor(std::size_t count, std::size_t perRow)
{
    // Rounds up: 9 categories at 4 per row make 3 rows, and 0 makes 0.
    return (count + perRow - 1) / perRow;
}

}

// ---- tiles ----

CategoryItem::CategoryItem(const Rect& frame)
    : View(frame)
{
    double s = size375(1);
    double w = frame.width;
    double h = frame.height;
    // Design-unit frame scaled by hand. The 40-point icon is clipped to a circle by its 20-point
    // radius.
    m_storeIcon = std::make_shared<ImageView>(Rect { 26.5 * s, 13 * s, 40 * s, 40 * s });
    m_storeIcon->setBackgroundColor(Color::white());
    m_storeIcon->setCornerRadius(20 * s);
    m_storeIcon->setClipsToBounds(true);
    addSubview(m_storeIcon);

    m_storeName = std::make_shared<Label>(Rect { 0, m_storeIcon->frame().maxY() + 10, w, 15 });
    m_storeName->setFont(Font::systemFont(13));
    m_storeName->setTextAlignment(TextAlignment::Center);
    m_storeName->setTextColor(kCaptionColor);
    m_storeName->setBackgroundColor(Color::clear());
    addSubview(m_storeName);

    auto bottomLine = std::make_shared<View>(Rect { 0, h - 0.5, w, 0.5 });
    bottomLine->setBackgroundColor(kLineColor);
    addSubview(bottomLine);
    // Vertical divider at the right edge. cellForRowAtIndexPath hides it on the last tile of a
    // row.
    m_colLine = std::make_shared<View>(Rect { w - 0.5, 0, 0.5, kCategoryRowHeight * s });
    m_colLine->setBackgroundColor(kLineColor);
    addSubview(m_colLine);

    // The whole tile is tappable. A tap reports only when both a block and a model are set.
    addTap(*this, [this] {
        if (modelBlock && model)
            modelBlock(model);
    });
}

void CategoryItem::setModel(CategoryModel::Pointer category)
{
    model = std::move(category);
    // A null category stores null and keeps the previous icon and name.
    if (!model)
        return;
    ImageCache::shared().setImage(m_storeIcon, stringOrEmpty(model->imgUrl), Image::named("iphone.png"));
    m_storeName->setText(stringOrEmpty(model->name));
}

CategoryProduct::CategoryProduct(const Rect& frame)
    : View(frame)
{
    double w = frame.width;
    // A square picture as wide as the tile, with the name 8 points below it.
    m_storeIcon = std::make_shared<ImageView>(Rect { 0, 0, w, w });
    m_storeIcon->setBackgroundColor(Color::white());
    addSubview(m_storeIcon);

    m_storeName = std::make_shared<Label>(Rect { 10, w + 8, w - 20, 14 });
    m_storeName->setFont(Font::systemFont(13));
    m_storeName->setTextColor(kCaptionColor);
    addSubview(m_storeName);

    double priceTop = m_storeName->frame().maxY() + 5;
    // Both price labels start with zero width. setModel sizes them to their texts.
    m_storePrice = std::make_shared<Label>(Rect { 0, priceTop, 0, 16 });
    m_storePrice->setFont(Font::systemFont(12));
    m_storePrice->setTextColor(kPriceColor);
    addSubview(m_storePrice);
    m_storeRebate = std::make_shared<Label>(Rect { 0, priceTop, 0, 16 });
    m_storeRebate->setFont(Font::systemFont(12));
    m_storeRebate->setTextColor(kPriceColor);
    m_storeRebate->setTextAlignment(TextAlignment::Right);
    addSubview(m_storeRebate);

    addTap(*this, [this] {
        if (modelBlock && model)
            modelBlock(model);
    });
}

void CategoryProduct::setModel(CategoryProductModel::Pointer product)
{
    model = std::move(product);
    if (!model)
        return;
    ImageCache::shared().setImage(m_storeIcon, stringOrEmpty(model->productImage300300), Image::named("phone.png"));
    m_storeName->setText(stringOrEmpty(model->productName));
    // Both texts are the reply's strings with a prefix added, not formatted numbers.
    auto price = "¥" + stringOrEmpty(model->productPrice);
    auto rebate = "返¥" + stringOrEmpty(model->rebates);
    m_storePrice->setText(price);
    m_storeRebate->setText(rebate);
    // The pair centred under the picture, worked out in single precision.
    float w = static_cast<float>(frame().width);
    float p = static_cast<float>(storefront::textWidth(price, 12));
    float r = static_cast<float>(storefront::textWidth(rebate, 12));
    // Worked: tile 175 wide, price text 40, rebate text 50 gives x = (175 - 40 - 50 - 5) / 2 = 40.
    // The rebate then starts at 40 + 42 + 5 = 87.
    float x = std::max(0.0f, (w - p - r - 5) / 2);
    double top = m_storePrice->frame().y;
    m_storePrice->setFrame({ x, top, p + 2, 16 });
    m_storeRebate->setFrame({ m_storePrice->frame().maxX() + 5, top, r + 2, 16 });
}

// ---- the tab ----

xCategoryView::xCategoryView(const Rect& frame)
    : StorefrontListView(frame)
{
    m_tableView = addGroupedTable();
    _header = RefreshHeaderView::header();
    _footer = RefreshFooterView::footer();
    // The view answers both pull controls. The footer stays hidden until the first recommendations
    // arrive.
    attach(m_tableView, { _header, _footer });
    _footer->setHidden(true);

    m_bannerHeader = std::make_shared<View>(Rect { 0, 0, screenWidth(), size375(kBannerHeight) });
    m_bannerHeader->setBackgroundColor(Color::clear());
    // The banner carousel fills the table header, whose height is the scaled banner height.
    mainScorllView = CycleScrollView::create(m_bannerHeader->bounds(), 5);
    mainScorllView->setBackgroundColor(Color::clear());
    m_bannerHeader->addSubview(mainScorllView);
    m_tableView->setTableHeaderView(m_bannerHeader);
}

// ---- requests ----

void xCategoryView::requestAds()
{
    // Runs only while a first load is pending. A pull-down sets the flag again before calling
    // here.
    if (!isFirstRecommend)
        return;
    isFirstRecommend = false;
    ++m_loadsStarted;
    sendAdsRequest();
}

void xCategoryView::sendAdsRequest()
{
    // The category id sent is always "1" and the token comes from withSessionToken.
    sendRequest(kAdsPath, withSessionToken(Value::object({ { "categoryid", "1" } })), kAdsTag);
}

void xCategoryView::sendGetCategoryRequest()
{
    sendRequest(kCategoriesPath, withSessionToken(), kCategoriesTag);
}

void xCategoryView::sendTodayRecommedRequest()
{
    // Every recommendation request clears the finished flag. The reply sets it again if the page
    // comes back short.
    m_dataFinished_store = false;
    sendRequest(kRecommendPath,
        withSessionToken(Value::object({
            { "pageindex", std::to_string(_pageIndex) },
            { "pagesize", std::to_string(kPageSize) },
            { "categoryid", "0" },
        })),
        kRecommendTag);
}

void xCategoryView::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // The control that started the load is kept, so endLoad can stop that one.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    if (&control == _footer.get()) {
        auto count = m_arrProducts.size();
        // A full last page means more may exist. For example, with a page size of 10, 20 products
        // ask for page 3. A count of 0 passes too, asking for page 1.
        if (count % kPageSize == 0 && !m_dataFinished_store) {
            StatusIndicator::shared().showWithStatus(kMoreLoadingText, false);
            _pageIndex = static_cast<int>(count / kPageSize) + 1;
            sendTodayRecommedRequest();
        } else {
            presentMessageAlert(kAllLoadedText);
            control.endRefreshing();
        }
        return;
    }
    // Only a pull-down reloads the whole page.
    isFirstRecommend = true;
    // A pull-down shows the reloading status and restarts the whole chain from page 1.
    StatusIndicator::shared().showWithStatus(kReloadingText, true);
    _pageIndex = 1;
    requestAds();
}

void xCategoryView::endLoad()
{
    // On the first load no control may be set, and then only the status indicator is dismissed.
    if (refreshBaseView)
        refreshBaseView->endRefreshing();
    StatusIndicator::shared().dismiss();
}

void xCategoryView::netRequestFinished(NetWebServiceRequest& request, const std::string& replyText, const std::string&)
{
    // The tag is read before the request is handed back to the slot.
    auto tag = request.tag;
    m_requests.finished(request);
    endLoad();
    auto reply = ServerReply::fromText(replyText);
    // Refused ads stop the chain. A refused category list still sends the recommendations, except
    // on session expiry.
    if (!storefront::acceptReply(reply)) {
        // A refused category list still lets the recommendations load.
        if (tag == kCategoriesTag && !reply.sessionExpired())
            sendTodayRecommedRequest();
        return;
    }
    const Value& data = reply.data();
    switch (tag) {
    case kAdsTag:
        // Ads are replaced even when the data is not an array, which empties the banner.
        m_arrADs.clear();
        if (data.isArray()) {
            for (const auto& element : data.asArray())
                m_arrADs.push_back(AdModel::modelObjectWithDictionary(element));
        }
        updateAdBanner();
        sendGetCategoryRequest();
        break;
    case kCategoriesTag:
        // Data that is not an array keeps the old category list, and the chain still moves on to
        // the recommendations.
        if (data.isArray()) {
            m_arrCategorys.clear();
            for (const auto& element : data.asArray())
                m_arrCategorys.push_back(CategoryModel::modelObjectWithDictionary(element));
        }
        sendTodayRecommedRequest();
        break;
    case kRecommendTag: {
        if (!data.isArray())
            break;
        const auto& list = data.asArray();
        _footer->setHidden(false);
        // Page 1 replaces the list, and later pages append to it.
        if (_pageIndex == 1)
            m_arrProducts.clear();
        auto n = list.size();
        // An empty page alerts only when products are already showing.
        if (n == 0) {
            if (!m_arrProducts.empty())
                presentMessageAlert(kAllShownText);
        } else if (n == kPageSize) {
            ++_pageIndex;
        } else if (n < kPageSize) {
            // A short page ends the list and hides the footer. A full page advances the page
            // index.
            m_dataFinished_store = true;
            _footer->setHidden(true);
        }
        for (const auto& element : list)
            m_arrProducts.push_back(CategoryProductModel::modelObjectWithDictionary(element));
        m_tableView->reloadData();
        break;
    }
    default:
        break;
    }
}

void xCategoryView::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error)
{
    // Failures at any step end the chain. No later request is sent.
    m_requests.finished(request);
    SystemLog::shared().write("---" + error.localizedDescription);
    endLoad();
    storefront::postHudHidden();
    storefront::showNetworkFailure();
}

void xCategoryView::updateAdBanner()
{
    // The banner's tap handler holds the view weakly, so the banner does not keep it alive.
    std::weak_ptr<xCategoryView> weak = std::static_pointer_cast<xCategoryView>(shared_from_this());
    storefront::showBanners(*m_tableView, *mainScorllView, m_arrADs, [weak](std::int64_t index) {
        if (auto self = weak.lock())
            self->tapAdsAction(index);
    });
}

// ---- table ----

int xCategoryView::numberOfRowsInSection(TableView&, int section)
{
    if (section == 0)
        return static_cast<int>(rowsFor(m_arrCategorys.size(), kCategoriesPerRow));
    // Products fill rows two at a time. An odd count leaves the last row with one tile.
    return static_cast<int>(rowsFor(m_arrProducts.size(), 2));
}

double xCategoryView::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return size375(indexPath.section == 0 ? kCategoryRowHeight : kProductRowHeight);
}

double xCategoryView::heightForHeaderInSection(TableView&, int section)
{
    // Section 1 gets the 40-point header only once products exist. Otherwise the height is 0.01,
    // matching the missing header view.
    return section == 1 && !m_arrProducts.empty() ? kProductsHeaderHeight : 0.01;
}

std::shared_ptr<View> xCategoryView::viewForHeaderInSection(TableView&, int section)
{
    if (section != 1 || m_arrProducts.empty())
        return nullptr;
    double width = screenWidth();
    auto header = std::make_shared<View>(Rect { 0, 0, width, kProductsHeaderHeight });
    header->setBackgroundColor(theme::pageBackground);
    auto band = std::make_shared<View>(Rect { 0, 10, width, kProductsHeaderHeight });
    band->setBackgroundColor(Color::white());
    header->addSubview(band);
    // Only the title's x is scaled. Its size and top stay in points.
    auto title = std::make_shared<ImageView>(Rect { 139 * size375(1), 23, 84, 16 });
    title->setBackgroundColor(Color::white());
    title->setImage(Image::named("热门推荐.png"));
    header->addSubview(title);
    return header;
}

std::shared_ptr<TableViewCell> xCategoryView::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    double width = screenWidth();
    // Tiles reach back to the view through a weak pointer, so cells held by the table do not keep
    // it alive.
    std::weak_ptr<xCategoryView> weak = std::static_pointer_cast<xCategoryView>(shared_from_this());
    auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.section == 0) {
        // Each call builds a new cell and fresh tiles. The identifier is passed, but no cell is
        // dequeued.
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "CategoryCell");
        cell->setBackgroundColor(Color::white());
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        double tileWidth = width / kCategoriesPerRow;
        for (std::size_t i = 0; i < kCategoriesPerRow; ++i) {
            auto position = row * kCategoriesPerRow + i;
            // The last row stops at the end of the list, leaving the remaining places empty.
            if (position >= m_arrCategorys.size())
                break;
            auto tile = std::make_shared<CategoryItem>(Rect { static_cast<double>(i) * tileWidth, 0, tileWidth, size375(kCategoryRowHeight) });
            tile->setBackgroundColor(Color::white());
            tile->setModel(m_arrCategorys[position]);
            tile->m_colLine->setHidden(i == kCategoriesPerRow - 1);
            tile->modelBlock = [weak](const CategoryModel::Pointer& category) {
                if (auto self = weak.lock())
                    self->didSelectedCategoryItem(category);
            };
            cell->contentView()->addSubview(tile);
        }
        return cell;
    }
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cellForRecommend");
    cell->setBackgroundColor(Color::white());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // 10 points of margin on each side and 5 between the two tiles. At width 375, each tile is 175
    // wide, placed at x 10 and 190.
    double tileWidth = (width - 25) / 2;
    for (std::size_t i = 0; i < 2; ++i) {
        auto position = row * 2 + i;
        if (position >= m_arrProducts.size())
            break;
        auto tile = std::make_shared<CategoryProduct>(Rect { 10 + static_cast<double>(i) * (tileWidth + 5), 0, tileWidth, size375(kProductTileHeight) });
        tile->setBackgroundColor(Color::clear());
        tile->setBorderWidth(0.5);
        tile->setBorderColor(colorFromHexString("eeeeee"));
        tile->setModel(m_arrProducts[position]);
        tile->modelBlock = [weak](const CategoryProductModel::Pointer& product) {
            if (auto self = weak.lock())
                self->didSelectedProduct(product);
        };
        cell->contentView()->addSubview(tile);
    }
    return cell;
}

// ---- taps ----

void xCategoryView::push(std::shared_ptr<ViewController> page) const
{
    // Without a parent controller or navigation stack, the page is dropped.
    storefront::pushOn(m_parentController.lock(), std::move(page));
}

void xCategoryView::tapAdsAction(std::int64_t index)
{
    // Banner indexes outside the ads list are ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= m_arrADs.size())
        return;
    if (auto page = storefront::pageForBanner(*m_arrADs[static_cast<std::size_t>(index)], false))
        push(page);
}

void xCategoryView::didSelectedCategoryItem(const CategoryModel::Pointer& category)
{
    auto page = std::make_shared<RecommendCommodityViewController>();
    page->setM_categoryodel(category);
    push(page);
}

void xCategoryView::didSelectedProduct(const CategoryProductModel::Pointer& product)
{
    if (!product)
        return;
    auto page = std::make_shared<S_CommodityDetailVC>();
    // The id is sent as text, rounded to a whole number.
    page->setM_commodityId(platform::format("%.f", product->internalBaseClassIdentifier));
    push(page);
}
