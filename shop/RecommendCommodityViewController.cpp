/*
 * Shows products in a two-column grid inside a grouped table below the top area, fetched page by
 * page from GetProductByList. A pull header restarts from page 1 and a footer asks for the next
 * page. The section header bar offers category, brand and sort. A tap on it opens a panel card
 * over a full-window cover, and choosing a row returns to page 1 and reloads. The first successful
 * list reply also asks for brands, which fill the brand panel while "all categories" is chosen.
 * Tiles call back by their index for detail, add-to-shop and share. A successful add marks the
 * matching rows with flage "1" so their tiles show as already in the shop.
 */
#include "shop/RecommendCommodityViewController.h"

#include "shop/ShopLists.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/status_indicator.h"
#include "platform/ui/table_view_cell.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

constexpr const char* kDefaultTitle = "推荐商品";
constexpr const char* kAllCategories = "全部类型";
constexpr const char* kAllBrands = "全部品牌";
constexpr const char* kAnySort = "综合排序";
constexpr const char* kLoading = "拼命加载中...";
constexpr const char* kAllShown = "已经显示所有商品";
constexpr const char* kShareText = "亲，给你分享一个宝贝！";

// In the 320-point design; every length is multiplied by the screen factor.
constexpr double kRowHeight = 230, kSectionFooter = 30, kBarHeight = 45;
constexpr double kTileWidth = 145, kTileHeight = 220, kTileX = 10, kTileStep = 154;
constexpr double kItemWidth = 93, kItemHeight = 50, kItemX = 10, kItemStep = 103;
constexpr double kPanelX[] = { 10, 116, 203 };
constexpr double kPanelWidth = 107, kPanelHeight = 219, kPanelRow = 35, kPanelBarGap = 47;
constexpr const char* kChosen = "#ff3f3f";
constexpr const char* kUnchosen = "#b3b2b1";

constexpr const char* kSortKeys[] = { "默认排序", "按价格", "按销量", "按返利", "按库存", "上架时间" };
constexpr const char* kBarIcons[] = { "type_category", "brand_category", "complex_categroy" };

bool loggedIn()
{
    return UserDefaults::standard().boolForKey("ISLOGIN");
}

}

RecommendCommodityViewController::RecommendCommodityViewController()
{
    // Footers take their slim form while a page asks for it through the session store.
    RefreshFooterView::setSlimFormQuery([] { return UserSqlList::shareUserSqlList().m_hiddenMJ_footer; });
}

RecommendCommodityViewController::~RecommendCommodityViewController()
{
    // The header and footer are freed only when viewDidLoad has created them.
    if (_header)
        _header->free();
    if (_footer)
        _footer->free();
}

void RecommendCommodityViewController::setM_categoryodel(const CategoryModel::Pointer& category)
{
    m_categoryodel = category;
    // A null category gives id 0 and an empty title. The category panel offers the category's
    // childs, and the chosen name goes back to "all categories".
    m_categoryId = category ? static_cast<std::int32_t>(category->internalBaseClassIdentifier) : 0;
    m_categoryName = kAllCategories;
    setTitleName(category ? stringOrEmpty(category->name) : "");
    m_sortArr.clear();
    if (category)
        m_sortArr = category->childs;
}

void RecommendCommodityViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    const double w = Screen::main().bounds().width;
    const double h = view()->bounds().height - kTopAreaHeight;
    contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, w, h });
    contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(contentView);
    setTitleName(kDefaultTitle);

    auto self = weakSelf<RecommendCommodityViewController>();
    myTable = std::make_shared<TableView>(contentView->bounds(), TableViewStyle::Grouped);
    myTable->setBackgroundColor(Color::clear());
    myTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    myTable->setShowsVerticalScrollIndicator(true);
    // The page serves as both data source and delegate of the table, and as the delegate of both
    // refresh controls.
    myTable->setDataSource(self);
    myTable->setDelegate(self);
    contentView->addSubview(myTable);
    _header = RefreshHeaderView::header();
    _header->setScrollView(myTable);
    _header->setDelegate(self);
    _footer = RefreshFooterView::footer();
    _footer->setScrollView(myTable);
    _footer->setDelegate(self);
    // The footer stays hidden until the first successful list reply.
    _footer->setHidden(true);

    // The first load uses sort 1, brand 0 and page 1 under a loading indicator.
    segIndex = 1;
    m_brandId = 0;
    _pageIndex = 1;
    StatusIndicator::shared().showWithStatus(kLoading, false);
    sendGetProuctByListRequest();
}

void RecommendCommodityViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    UserSqlList::shareUserSqlList().m_hiddenMJ_footer = true;
    // Relayout lets the footer pick up the slim form just switched on.
    if (_footer)
        _footer->setNeedsLayout();
    auto& defaults = UserDefaults::standard();
    // When "is_add" is "1", the page steps _pageIndex back one (never below 1), reloads under the
    // indicator, and resets the flag to "0". For example, after two full pages _pageIndex is 3, so
    // page 2 is fetched again.
    if (defaults.stringForKey("is_add").value_or("") == "1") {
        _pageIndex = std::max(_pageIndex - 1, 1);
        StatusIndicator::shared().showWithStatus(kLoading, false);
        sendGetProuctByListRequest();
        defaults.setString("is_add", "0");
        defaults.synchronize();
    }
}

void RecommendCommodityViewController::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    UserSqlList::shareUserSqlList().m_hiddenMJ_footer = false;
}

void RecommendCommodityViewController::viewDidDisappear(bool animated)
{
    xBaseViewController::viewDidDisappear(animated);
    StatusIndicator::shared().dismiss();
}

// ---- requests ----

void RecommendCommodityViewController::sendGetProuctByListRequest()
{
    // m_replaceFrom records where this page's rows will be placed in comArr. A page-1 reply resets
    // it to 0, and putPage writes the rows from there.
    m_replaceFrom = shop_lists::pageStart(comArr.size(), _pageIndex, kPageSize);
    // segIndex is clamped to 1..6 so it can index select. If select for the current sort is true,
    // "sequence" is "0"; otherwise it is "1". For example, segIndex 2 after one tap on "按价格" sends
    // sortid 2 and sequence "0".
    const std::size_t key = static_cast<std::size_t>(std::clamp(segIndex, 1, 6) - 1);
    auto params = withSessionToken(Value::object({
        { "categoryId", std::to_string(m_categoryId) },
        { "jgid", "0" },
        { "brandid", std::to_string(m_brandId) },
        { "pageIndex", std::to_string(_pageIndex) },
        { "sortid", std::to_string(segIndex) },
        { "pagesize", std::to_string(kPageSize) },
        { "sequence", select[key] ? "0" : "1" },
    }));
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetProductByList", params), kListTag);
}

void RecommendCommodityViewController::sendGetBrandRequest()
{
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetBrandCategory",
                     withSessionToken()),
        kBrandTag);
}

void RecommendCommodityViewController::sendAddProductsRequest(const std::string& productId)
{
    // The id is kept for the reply handler. btnRecommendAdd lets only one add run at a time, so
    // the id cannot be overwritten while a reply is pending.
    m_addingProductId = productId;
    auto params = withSessionToken(Value::object({ { "productIds", productId } }));
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/AddProducts", params), kAddTag);
}

void RecommendCommodityViewController::endPull()
{
    shop_lists::endPull(refreshBaseView);
}

void RecommendCommodityViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // Every reply first ends the request, dismisses the indicator and ends any pull, including a
    // reply that only reports an expired session.
    requestEnded(request);
    StatusIndicator::shared().dismiss();
    endPull();
    auto reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        sessionExpired();
        return;
    }
    switch (request.tag) {
    case kListTag:
        handleListReply(reply);
        break;
    case kBrandTag:
        handleBrandReply(reply);
        break;
    case kAddTag:
        handleAddReply(reply, m_addingProductId);
        break;
    default:
        break;
    }
}

// A network failure ends the request quietly: no alert, and the table is not reloaded.
void RecommendCommodityViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    StatusIndicator::shared().dismiss();
    endPull();
}

void RecommendCommodityViewController::handleListReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        // On a failed reply the grid is reloaded with the rows it already has.
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        myTable->reloadData();
        return;
    }
    _footer->setHidden(false);
    // Brands are asked for after each successful list reply until a brand reply with a non-empty
    // array sets m_bSendGetBrandRequest.
    if (!m_bSendGetBrandRequest)
        sendGetBrandRequest();
    const auto rows = reply.data().isArray() ? reply.data().asArray() : Array {};
    // A page-1 reply replaces the whole list and clears the finished flag.
    if (_pageIndex == 1) {
        m_dataFinished_store = false;
        comArr.clear();
        m_replaceFrom = 0;
    }
    // A full page advances _pageIndex. A short page marks the list finished and hides the footer.
    // For example, if kPageSize were 10, 10 rows would advance the page and 7 would end paging. An
    // empty reply on a non-empty list only shows the "all shown" alert.
    if (!rows.empty()) {
        if (rows.size() == kPageSize)
            ++_pageIndex;
        else if (rows.size() < kPageSize) {
            m_dataFinished_store = true;
            _footer->setHidden(true);
        }
        shop_lists::putPage(comArr, m_replaceFrom, rows);
    } else if (!comArr.empty()) {
        presentMessageAlert(kAllShown);
    }
    showEmptyLabel();
    myTable->reloadData();
}

void RecommendCommodityViewController::showEmptyLabel()
{
    shop_lists::updateEmptyLabel(*myTable, comArr.empty(), 350);
}

void RecommendCommodityViewController::handleBrandReply(const ServerReply& reply)
{
    if (!reply.succeeded())
        return;
    // The brand list is cleared on every successful brand reply, but only a non-empty array stops
    // further brand requests.
    _arr_brands_directories.clear();
    if (reply.data().isArray() && !reply.data().asArray().empty()) {
        m_bSendGetBrandRequest = true;
        for (const auto& entry : reply.data().asArray())
            _arr_brands_directories.push_back(Brands::modelObjectWithDictionary(entry));
    }
}

void RecommendCommodityViewController::handleAddReply(const ServerReply& reply, const std::string& productId)
{
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    // The alert has no delegate. Every row whose id matches gets flage "1", which
    // cellForRowAtIndexPath turns into showInShop(true). When the user is logged out, the id sent
    // is "0".
    auto alert = std::make_shared<AlertView>("提示", "添加商品成功!", std::weak_ptr<AlertViewDelegate>(), "OK");
    alert->show();
    for (auto& row : comArr) {
        if (stringOrEmpty(row["id"]) == productId)
            row.makeObject().set("flage", "1");
    }
    myTable->reloadData();
}

// ---- grid ----

int RecommendCommodityViewController::numberOfRowsInSection(TableView&, int)
{
    // Rows round up: 5 products give 3 rows, and the last row holds one tile.
    return static_cast<int>((comArr.size() + 1) / 2);
}

double RecommendCommodityViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight * screenFactor();
}

double RecommendCommodityViewController::heightForHeaderInSection(TableView&, int)
{
    return kBarHeight * screenFactor();
}

double RecommendCommodityViewController::heightForFooterInSection(TableView&, int)
{
    // The footer height is the only section height not multiplied by the screen factor.
    return kSectionFooter;
}

std::shared_ptr<TableViewCell> RecommendCommodityViewController::cellForRowAtIndexPath(TableView&,
    const IndexPath& indexPath)
{
    const double s = screenFactor();
    // Cells are built fresh on every call, with no reuse, so a tile never carries over another
    // product.
    auto cell = std::make_shared<TableViewCell>();
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    for (int i = 0; i < 2; ++i) {
        // Row r holds products 2r and 2r + 1, with tiles at x = (10 + 154 i) * s. cellTag keeps
        // the product's index in comArr.
        const auto position = static_cast<std::size_t>(2 * indexPath.row + i);
        if (position >= comArr.size())
            break;
        const auto& row = comArr[position];
        auto item = recommendItem::create({ (kTileX + kTileStep * i) * s, 0, kTileWidth * s, kTileHeight * s });
        item->delegate = weakSelf<RecommendCommodityViewController>();
        item->cellTag = static_cast<int>(position);
        ImageCache::shared().setImage(item->comImageVIew, stringOrEmpty(row["productImage_300_300"]),
            Image::named("phone.png"));
        item->comName->setText(stringOrEmpty(row["productName"]));
        item->comPrice->setText(stringOrEmpty(row["productPrice"]));
        item->comRebates->setText(stringOrEmpty(row["rebates"]));
        item->m_lbl_favorites->setText(stringOrEmpty(row["superb"]));
        // A tile shows as already in the shop when flage reads as any non-zero integer.
        item->showInShop(intValue(row["flage"]) != 0);
        cell->contentView()->addSubview(item);
    }
    return cell;
}

// Header bar: category, brand and sort, each with its icon and current choice.
std::shared_ptr<View> RecommendCommodityViewController::viewForHeaderInSection(TableView& tableView, int)
{
    const double s = screenFactor();
    auto bar = std::make_shared<View>(Rect { 0, 0, tableView.bounds().width, kBarHeight * s });
    bar->setBackgroundColor(theme::pageBackground);
    std::string labels[3];
    // With nothing chosen, all three labels show their defaults. The brand name appears only while
    // both a brand and a category are chosen.
    if (m_categoryId == 0 && m_brandId == 0 && m_bothName.empty()) {
        labels[0] = kAllCategories;
        labels[1] = kAllBrands;
        labels[2] = kAnySort;
    } else {
        labels[0] = m_categoryId != 0 ? m_categoryName : kAllCategories;
        labels[1] = m_brandId != 0 && m_categoryId != 0 ? m_brandName : kAllBrands;
        labels[2] = m_bothName.empty() ? kAnySort : m_bothName;
    }
    for (int i = 0; i < 3; ++i) {
        auto box = std::make_shared<Button>(Rect { kItemX + kItemStep * i, 0, kItemWidth, kItemHeight });
        auto icon = std::make_shared<ImageView>(Rect { 0, 10, 30, 30 });
        icon->setImage(Image::named(std::string(kBarIcons[i]) + ".png"));
        icon->setUserInteractionEnabled(false);
        box->addSubview(icon);
        auto label = std::make_shared<Label>(Rect { 33, 0, 63, 50 });
        label->setText(labels[i]);
        label->setFont(Font::systemFont(12));
        label->setTextAlignment(TextAlignment::Left);
        label->setUserInteractionEnabled(false);
        box->addSubview(label);
        // Each box's icon and label are scaled inside the box. The boxes themselves are then
        // scaled within the bar.
        scaleSubviewsForScreen(*box);
        box->addTarget(ControlEvent::TouchUpInside, [this, i](Control&) { onClickCategory(i); });
        bar->addSubview(box);
    }
    scaleSubviewsForScreen(*bar);
    return bar;
}

void RecommendCommodityViewController::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // The control is kept so endPull can end it when the reply comes. The header always starts
    // again from page 1. The footer, once the list is finished, only shows "all shown" and stops
    // at once.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    if (&control == _header.get()) {
        m_dataFinished_store = false;
        _pageIndex = 1;
    }
    if (m_dataFinished_store) {
        presentMessageAlert(kAllShown);
        control.endRefreshing();
        return;
    }
    sendGetProuctByListRequest();
}

// ---- panels ----

void RecommendCommodityViewController::switchPanel()
{
    // Removes the cover and the card by tag. It both closes the panel and clears any earlier panel
    // before a new one opens.
    for (int tag : { kCoverTag, kPanelTag }) {
        if (auto view = this->view()->viewWithTag(tag))
            view->removeFromSuperview();
    }
}

void RecommendCommodityViewController::updateBrandByCategoryIndex()
{
    m_brandArr.clear();
    // m_index 0 uses the brands from the brand request; index k uses the brands of m_sortArr[k -
    // 1]. An index out of range leaves the brand list empty.
    if (m_index != 0 && m_index - 1 < static_cast<int>(m_sortArr.size()))
        m_brandArr = m_sortArr[static_cast<std::size_t>(m_index - 1)]->brands;
    else if (m_index == 0)
        m_brandArr = _arr_brands_directories;
}

void RecommendCommodityViewController::onClickCategory(int item)
{
    m_sortCategory = item;
    switchPanel();
    const double s = screenFactor();
    // The 1024-point cover button catches every tap outside the card and closes the panel.
    auto cover = std::make_shared<Button>(Rect { 0, 0, 1024, 1024 });
    cover->setTag(kCoverTag);
    cover->addTarget(ControlEvent::TouchUpInside, [this](Control&) { switchPanel(); });
    view()->addSubview(cover);

    struct Row {
        std::string title;
        bool chosen;
    };
    std::vector<Row> rows;
    // The category and brand panels list "all" first, so row j > 0 matches entry j - 1 of its
    // list. A row is marked chosen when its id equals the current one. Sort rows are never marked.
    if (item == 0) {
        rows.push_back({ kAllCategories, m_categoryName == kAllCategories });
        for (const auto& child : m_sortArr)
            rows.push_back({ stringOrEmpty(child->name),
                m_categoryName != kAllCategories && static_cast<std::int32_t>(child->childsIdentifier) == m_categoryId });
    } else if (item == 1) {
        updateBrandByCategoryIndex();
        rows.push_back({ kAllBrands, m_brandId == 0 });
        for (const auto& brand : m_brandArr)
            rows.push_back({ stringOrEmpty(brand->brandName), static_cast<std::int32_t>(brand->brandId) == m_brandId });
    } else {
        for (const char* key : kSortKeys)
            rows.push_back({ key, false });
    }

    auto card = std::make_shared<View>(
        Rect { kPanelX[item] * s, kTopAreaHeight + kPanelBarGap * s, kPanelWidth * s, kPanelHeight * s });
    card->setBackgroundColor(Color::white());
    card->setCornerRadius(2);
    card->setShadowColor(Color::black());
    card->setShadowOffset({ 0, 0 });
    card->setShadowOpacity(0.5);
    card->setShadowRadius(1);
    card->setTag(kPanelTag);
    auto scroll = std::make_shared<ScrollView>(card->bounds());
    for (std::size_t j = 0; j < rows.size(); ++j) {
        // Both branches put row j at 8 + 35 j design points; for example, row 2 sits at 78.
        const double y = item == 2 || j == 0 ? 8 + kPanelRow * static_cast<double>(j) : 43 + kPanelRow * static_cast<double>(j - 1);
        auto button = std::make_shared<Button>(Rect { 0, y * s, kPanelWidth * s, kPanelRow * s });
        button->setTitle(rows[j].title);
        button->setFont(Font::systemFont(13));
        if (item == 2) {
            button->setTitleColor(colorFromHexString(kUnchosen));
            button->setTitleColor(Color::black(), ControlState::Highlighted);
            const int key = static_cast<int>(j) + 1;
            // The current sort, unless it is the default, shows a descending arrow when select is
            // true and an ascending arrow otherwise.
            if (key == segIndex && key != 1) {
                button->setImage(Image::named(select[j] ? "desc_pic.png" : "asc_pic.png"));
                button->setTitleEdgeInsets({ 0, -10, 0, 0 });
                button->setImageEdgeInsets({ 0, -20, 0, 0 });
            }
        } else {
            button->setTitleColor(colorFromHexString(rows[j].chosen ? kChosen : kUnchosen));
            button->setTitleColor(colorFromHexString(kChosen), ControlState::Highlighted);
        }
        // Row tags start at kFirstRowTag; btnSortContent subtracts it to get the row's position.
        const int tag = kFirstRowTag + static_cast<int>(j);
        button->setTag(tag);
        button->addTarget(ControlEvent::TouchUpInside, [this, tag](Control&) { btnSortContent(tag); });
        scroll->addSubview(button);
        // The content size grows with each row, so it ends at the bottom of the last row.
        scroll->setContentSize({ card->bounds().width, (y + kPanelRow) * s });
    }
    card->addSubview(scroll);
    view()->addSubview(card);
}

void RecommendCommodityViewController::btnSortContent(int tag)
{
    const int position = tag - kFirstRowTag;
    if (m_sortCategory == 0) {
        if (position > static_cast<int>(m_sortArr.size()))
            return;
        // Position 0 is "all categories"; position k chooses child k - 1. Any category choice
        // resets the brand to all.
        m_index = position;
        if (position == 0) {
            m_categoryId = 0;
            m_categoryName = kAllCategories;
        } else {
            const auto& child = m_sortArr[static_cast<std::size_t>(position - 1)];
            m_categoryId = static_cast<std::int32_t>(child->childsIdentifier);
            m_categoryName = stringOrEmpty(child->name);
        }
        m_brandId = 0;
    } else if (m_sortCategory == 1) {
        if (position > static_cast<int>(m_brandArr.size()))
            return;
        if (position == 0) {
            m_brandId = 0;
            m_brandName = kAllBrands;
        } else {
            const auto& brand = m_brandArr[static_cast<std::size_t>(position - 1)];
            m_brandId = static_cast<std::int32_t>(brand->brandId);
            m_brandName = stringOrEmpty(brand->brandName);
        }
    } else {
        if (position < 0 || position >= 6)
            return;
        // Each tap on a sort row flips its direction. For example, two taps on "按价格" set segIndex
        // to 2 and send sequence "0", then "1".
        select[static_cast<std::size_t>(position)] = !select[static_cast<std::size_t>(position)];
        segIndex = position + 1;
        m_bothName = kSortKeys[position];
    }
    // Any accepted choice restarts from page 1, closes the panel and reloads.
    _pageIndex = 1;
    switchPanel();
    sendGetProuctByListRequest();
}

// ---- tiles ----

void RecommendCommodityViewController::btnRecommendPageClick(int position)
{
    // Indexes come from the tiles' cellTag and are checked against the current list before use.
    if (position < 0 || position >= static_cast<int>(comArr.size()))
        return;
    auto detail = std::make_shared<S_CommodityDetailVC>();
    detail->setM_commodityId(stringOrEmpty(comArr[static_cast<std::size_t>(position)]["id"]));
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}

void RecommendCommodityViewController::btnRecommendAdd(int position)
{
    if (position < 0 || position >= static_cast<int>(comArr.size()))
        return;
    // One add at a time: a tap while an add is outstanding does nothing.
    if (const auto& running = runningRequest(); running && running->tag == kAddTag)
        return;
    const auto& row = comArr[static_cast<std::size_t>(position)];
    // A logged-out user sends "0" as the product id.
    sendAddProductsRequest(loggedIn() ? stringOrEmpty(row["id"]) : "0");
}

Value RecommendCommodityViewController::shareDictionary(const Value& row)
{
    // The title reads "<name> 价格:<price>元".
    const auto price = format("价格:%@元", stringOrEmpty(row["productPrice"]));
    return Value::object({
        { "content", kShareText },
        { "defaultcontent", kShareText },
        { "image", stringOrEmpty(row["productImage_300_300"]) },
        { "title", format("%@ %@", stringOrEmpty(row["productName"]), price) },
        { "url", stringOrEmpty(row["previewUrl"]) },
        { "description", kShareText },
        { "productId", loggedIn() ? stringOrEmpty(row["id"]) : "0" },
        { "isProudct", true },
        { "rebates", format("%0.2f", static_cast<double>(floatValue(row["rebates"]))) },
    });
}

void RecommendCommodityViewController::btnRecommendShare(int position)
{
    if (position < 0 || position >= static_cast<int>(comArr.size()))
        return;
    UserSqlList::shareUserSqlList().shareData(shareDictionary(comArr[static_cast<std::size_t>(position)]), self());
}
