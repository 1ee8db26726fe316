/*
 * Shows the owner's shop tab: a head with logo, name and three buttons above a two-column grid of
 * the shop's products, loaded one page at a time from GetStoreProductList. Forwarder receives
 * every table, pull, tile, picker and network callback and hands it to the view. The sort row,
 * category, page and category choice are read back by initData and saved with each list request.
 * One request slot, m_request, serves the list, category and delete calls. netRequestFinished
 * tells them apart by tag, and it ends spinners and the take-off HUD before any reply is handled.
 */
#include "shop/xStoreView.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/MyShop_1_ViewController.h"
#include "core/ServerReply.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/status_indicator.h"
#include "platform/ui/window.h"
#include "shop/ShopLists.h"
#include "storefront/CategoryModel.h"

#include <cmath>

using namespace platform;

namespace {

// Head, in the 320-point design; "scaled" lengths are multiplied by the screen factor.
constexpr double kHeadHeight = 162, kHeadPictureHeight = 130;            // scaled
constexpr double kLogoSide = 56, kLogoX = 132, kLogoY = 27;             // scaled
constexpr double kNameGap = 3, kNameHeight = 21, kNameFont = 14;
constexpr double kHeadButtonHeight = 32;                                 // scaled
constexpr double kHeadButtonFont = 14;
struct HeadButton {
    const char* title;
    const char* icon;
};
// The three head buttons from left to right; the index also picks each button's action in
// createHead.
constexpr HeadButton kHeadButtons[] = { { "补货", "选货.png" }, { "筛选", "排序.png" }, { "分享", "分享.png" } };

// Goods grid.
constexpr double kRowHeight = 214;                                       // scaled
constexpr double kGridTop = 10;
// Tile i of a row sits at 10 + 155 × i design points, so the two 145-wide tiles span 10 to 155 and
// 165 to 310.
constexpr double kTileStep = 155, kTileX = 10, kTileWidth = 145, kTileHeight = 201;   // scaled

// Panels.
constexpr double kPanelX = 50, kCategoryPanelX = 158, kPanelY = 160, kPanelWidth = 107, kPanelHeight = 209;   // scaled
constexpr double kPanelRow = 35;                                         // scaled
// The cover is a 1024-point square placed at the tab's corner beneath the panels; a tap on it
// closes them.
constexpr double kCoverSide = 1024;

struct SortKey {
    const char* title;
    int code;
};
// Row i of the sort panel sends its code as the "sort" parameter. Row 1 opens the category panel
// instead, and the categories chosen there send code 9.
constexpr SortKey kSortKeys[] = { { "默认排序", 1 }, { "按类型", 9 }, { "按价格", 7 }, { "按返利", 8 }, { "按销量", 2 }, { "按时间", 6 } };
constexpr int kCategorySortIndex = 1;
constexpr int kCategorySortCode = 9;
// Sort code 6 is the code of 按时间, used when the picker returns.
constexpr int kPickerReturnSortCode = 6;

constexpr const char* kNoMoreAlert = "已加载所有商品";
constexpr const char* kAllShownAlert = "已经显示所有商品";
constexpr const char* kTakeOffText = "商品下架中...";

std::string savedCategory()
{
    auto text = UserDefaults::standard().stringForKey("m_categoryId").value_or("");
    // A missing or empty saved id, or the text "(null)", falls back to "0", the same id btnSort
    // sets when no category is chosen.
    return text.empty() || text == "(null)" ? "0" : text;
}

void save(const char* key, std::string value)
{
    auto& defaults = UserDefaults::standard();
    defaults.setString(key, std::move(value));
    // synchronize after each write stores the value right away.
    defaults.synchronize();
}

}

// Receives what the table, the pull controls, the tiles, the picker and the request report, for the tab
// that owns it (a view cannot hand out a weak reference to itself while it is being made).
class xStoreView::Forwarder final
    : public TableViewDataSource
    , public TableViewDelegate
    , public RefreshBaseViewDelegate
    , public S_StoreCommodityDelegate
    , public FinishDelegate
    , public NetWebServiceRequestDelegate {
public:
    explicit Forwarder(xStoreView& owner)
        : m_owner(owner)
    {
    }

    int numberOfRowsInSection(TableView&, int) override { return m_owner.numberOfRows(); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) override
    {
        return m_owner.cellForRow(indexPath.row);
    }
    // Each row holds up to two tiles and is 214 design points high.
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return kRowHeight * screenFactor(); }
    double heightForHeaderInSection(TableView&, int) override { return kGridTop; }
    double heightForFooterInSection(TableView&, int) override { return 0.01; }

    void refreshViewBeginRefreshing(RefreshBaseView& control) override { m_owner.refreshViewBeginRefreshing(control); }
    void CommodityIsPressed(int index) override { m_owner.CommodityIsPressed(index); }
    void SharePricingPressed(int index) override { m_owner.SharePricingPressed(index); }
    void btnStorePageDelete(int index) override { m_owner.btnStorePageDelete(index); }
    void selectData(const std::vector<std::string>& ids) override { m_owner.selectData(ids); }
    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override
    {
        m_owner.netRequestFinished(request, text);
    }
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&) override
    {
        m_owner.netRequestFailed(request);
    }

private:
    // The owning view, which holds this forwarder through m_forwarder and is the target of every
    // callback.
    xStoreView& m_owner;
};

xStoreView::xStoreView(const Rect& frame)
    : View(frame)
    , m_forwarder(std::make_shared<Forwarder>(*this))
{
    setBackgroundColor(Color::clear());
    // initData restores the saved choices before the table and head are built. The first page is
    // requested later by requestMyStore.
    initData();

    myTable = std::make_shared<TableView>(Rect { 0, 0, frame.width, frame.height }, TableViewStyle::Grouped);
    myTable->setBackgroundColor(Color::clear());
    myTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    myTable->setSeparatorColor(Color::clear());
    myTable->setShowsVerticalScrollIndicator(true);
    myTable->setDataSource(m_forwarder);
    myTable->setDelegate(m_forwarder);
    addSubview(myTable);
    myTable->setTableHeaderView(createHead());

    _header = RefreshHeaderView::header();
    _header->setScrollView(myTable);
    _header->setDelegate(m_forwarder);
    _footer = RefreshFooterView::footer();
    _footer->setScrollView(myTable);
    _footer->setDelegate(m_forwarder);
    // The footer stays hidden until the first list reply, so the list cannot try to load more
    // before it has a first page.
    _footer->setHidden(true);
}

xStoreView::~xStoreView()
{
    m_request.clearRequest();
    _header->free();
    _footer->free();
    if (m_HUD)
        m_HUD->removeFromSuperview();
}

void xStoreView::initData()
{
    auto& defaults = UserDefaults::standard();
    m_needRefresh = true;
    // A saved sort of 0, as when nothing was saved, becomes 1, which is the code of 默认排序.
    segIndex = static_cast<std::int32_t>(defaults.integerForKey("m_sort"));
    if (segIndex == 0)
        segIndex = 1;
    m_categoryId = savedCategory();
    _pageIndex = static_cast<std::int32_t>(defaults.integerForKey("m_pageIndex"));
    m_clickSort = static_cast<std::int32_t>(defaults.integerForKey("m_clickSort"));
    // m_clickSort indexes both kSortKeys and select, so a saved value outside the table falls back
    // to row 0.
    if (m_clickSort < 0 || m_clickSort >= static_cast<int>(std::size(kSortKeys)))
        m_clickSort = 0;
    m_clickSecond = static_cast<std::int32_t>(defaults.integerForKey("m_clickSecond"));
}

std::shared_ptr<View> xStoreView::createHead()
{
    const double w = frame().width;
    const double s = screenFactor();
    auto head = std::make_shared<View>(Rect { 0, 0, w, kHeadHeight * s });
    head->setBackgroundColor(Color::white());

    auto picture = std::make_shared<ImageView>(Rect { 0, 0, w, kHeadPictureHeight * s });
    picture->setImage(Image::named("mystore_bg.png"));
    head->addSubview(picture);

    auto logo = std::make_shared<Button>(Rect { kLogoX * s, kLogoY * s, kLogoSide * s, kLogoSide * s });
    // A radius of half the side makes the square logo round.
    logo->setCornerRadius(kLogoSide / 2 * s);
    logo->setClipsToBounds(true);
    logo->setTag(kLogoTag);
    logo->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (auto parent = parentController())
            parent->editMyStore();
    });
    head->addSubview(logo);

    // The name sits 3 points below the logo and spans the full width.
    auto name = std::make_shared<Label>(Rect { 0, logo->frame().maxY() + kNameGap, w, kNameHeight });
    name->setFont(Font::systemFont(kNameFont));
    name->setTextColor(Color::white());
    name->setTextAlignment(TextAlignment::Center);
    name->setBackgroundColor(Color::clear());
    name->setTag(kNameTag);
    head->addSubview(name);

    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<Button>(
            Rect { i * w / 3, kHeadHeight * s - kHeadButtonHeight * s, w / 3, kHeadButtonHeight * s });
        button->setBackgroundColor(Color::clear());
        button->setFont(Font::systemFont(kHeadButtonFont));
        button->setTitle(kHeadButtons[i].title);
        button->setTitleColor(Color::lightGray());
        button->setImage(Image::named(kHeadButtons[i].icon));
        // i picks the action: 补货 opens the picker, 筛选 opens the sort panel, and 分享 shares the
        // shop.
        button->addTarget(ControlEvent::TouchUpInside, [this, i](Control&) {
            if (i == 0)
                btnAddAction();
            else if (i == 1)
                onClickCategory();
            else
                clickShopShare();
        });
        head->addSubview(button);
    }
    // Captured `this`: the head's buttons live inside the tab and go with it.
    updateHeadIcon(head);
    return head;
}

void xStoreView::updateHeadIcon()
{
    ++m_headIconUpdates;
    // Updates the head that createHead built in place, rather than rebuilding it.
    if (auto head = myTable->tableHeaderView())
        updateHeadIcon(head);
}

void xStoreView::updateHeadIcon(const std::shared_ptr<View>& head)
{
    const auto& store = UserSqlList::shareUserSqlList();
    // The logo and name are found by tag, so this works on a head both before and after it is
    // placed in the table.
    if (auto logo = std::dynamic_pointer_cast<Button>(head->viewWithTag(kLogoTag)))
        ImageCache::shared().setBackgroundImage(logo, stringOrEmpty(store.m_storeLogo), ControlState::Normal,
            Image::named("icon.png"));
    if (auto name = std::dynamic_pointer_cast<Label>(head->viewWithTag(kNameTag)))
        name->setText(stringOrEmpty(store.m_storeName));
}

// ---- loading ----

void xStoreView::requestMyStore()
{
    // Only the first call after m_needRefresh is set loads page 1. Later calls do nothing until
    // the flag is set again, as initData does.
    if (!m_needRefresh)
        return;
    m_needRefresh = false;
    _pageIndex = 1;
    sendSearchRequest();
}

void xStoreView::sendSearchRequest()
{
    // A new load clears the end-of-list mark; a short page in the reply sets it again.
    m_dataFinished_store = false;
    m_request.clearRequest();
    // select[m_clickSort] being true sends sequence "0"; false sends "1".
    const bool descending = select[static_cast<std::size_t>(m_clickSort)];
    auto params = withSessionToken(Value::object({
        { "categoryId", m_categoryId },
        { "keywords", "" },
        { "pageindex", std::to_string(_pageIndex) },
        { "sort", std::to_string(segIndex) },
        { "pagesize", std::to_string(kPageSize) },
        { "sequence", descending ? "0" : "1" },
    }));
    m_request.keep(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetStoreProductList", params),
        kListTag, m_forwarder);
    ++m_loadsStarted;

    // Every load saves the current choices, so initData restores the same list next time.
    save("m_sort", std::to_string(segIndex));
    save("m_categoryId", m_categoryId);
    save("m_pageIndex", std::to_string(_pageIndex));
    save("m_clickSort", std::to_string(m_clickSort));
    save("m_clickSecond", std::to_string(m_clickSecond));
}

void xStoreView::sendCategoryRequest()
{
    auto params = withSessionToken(Value::object({ { "showself", "1" }, { "showref", "1" } }));
    m_request.keep(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetCategory", params), kCategoryTag,
        m_forwarder);
}

void xStoreView::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // Kept so that endLoading can end whichever pull started the load.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    if (&control == _footer.get()) {
        // The footer loads the next page unless the last reply was short. The header starts again
        // from page 1.
        if (m_dataFinished_store) {
            presentMessageAlert(kNoMoreAlert);
            control.endRefreshing();
            return;
        }
        StatusIndicator::shared().showWithStatus("数据加载中..", false);
        sendSearchRequest();
    } else if (&control == _header.get()) {
        StatusIndicator::shared().showWithStatus("加载中..", true);
        _pageIndex = 1;
        sendSearchRequest();
    }
}

// Every end of a request: nothing keeps spinning.
void xStoreView::endLoading()
{
    StatusIndicator::shared().dismiss();
    shop_lists::endPull(refreshBaseView);
    hideTakeOffIndicator();
}

void xStoreView::hideHUD()
{
    ++m_hideHUDCalls;
    hideTakeOffIndicator();
}

void xStoreView::hideTakeOffIndicator()
{
    if (m_HUD) {
        m_HUD->hide(true);
        m_HUD->removeFromSuperview();
        m_HUD.reset();
    }
}

void xStoreView::netRequestFinished(NetWebServiceRequest& request, const std::string& text)
{
    // The tag is read before m_request.finished, and the switch below uses it.
    const auto tag = request.tag;
    m_request.finished(request);
    // The record being taken off is moved out of m_deleting before any reply is handled, so only
    // the delete handler sees it and it cannot carry over to a later request.
    auto deleting = std::move(m_deleting);
    m_deleting.reset();
    endLoading();
    auto reply = ServerReply::fromText(text);
    // An expired session posts GETSESSION and HUD_HIDDEN_NOTIFICATION and drops the reply; the
    // request is not sent again here.
    if (reply.sessionExpired()) {
        NotificationCenter::defaultCenter().post("GETSESSION");
        NotificationCenter::defaultCenter().post("HUD_HIDDEN_NOTIFICATION");
        return;
    }
    switch (tag) {
    case kListTag:
        handleListReply(reply);
        break;
    case kCategoryTag:
        handleCategoryReply(reply);
        break;
    case kDeleteTag:
        handleDeleteReply(reply, deleting);
        break;
    default:
        break;
    }
}

void xStoreView::netRequestFailed(NetWebServiceRequest& request)
{
    m_request.finished(request);
    m_deleting.reset();
    endLoading();
    // A failure of any tag gets the same alert and leaves the list as it was.
    presentMessageAlert(kNetworkPoorTextAlt);
}

void xStoreView::handleListReply(const ServerReply& reply)
{
    // Any list reply shows the footer, even a failed one; a short page hides it again below.
    _footer->setHidden(false);
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorTextAlt));
        showEmptyLabel();
        return;
    }
    if (reply.data().isArray()) {
        const auto& rows = reply.data().asArray();
        // Page 1 replaces the list; later pages add to it.
        if (_pageIndex == 1)
            m_comArr.clear();
        const auto n = rows.size();
        if (n > 0) {
            // A full page means more may follow, so the next footer pull asks for the following
            // page. A short page marks the list complete. If kPageSize were 20, a reply of 13 rows
            // would set the mark, hide the footer and leave _pageIndex unchanged. More than
            // kPageSize rows changes neither.
            if (n == kPageSize)
                ++_pageIndex;
            else if (n < kPageSize) {
                m_dataFinished_store = true;
                _footer->setHidden(true);
            }
            for (const auto& row : rows)
                m_comArr.push_back(StoreProductModel::modelObjectWithDictionary(row));
        } else if (!m_comArr.empty()) {
            presentMessageAlert(kAllShownAlert);
        }
        myTable->reloadData();
    }
    // This runs for every list reply, including one whose data is not an array, which leaves the
    // list untouched.
    showEmptyLabel();
}

void xStoreView::showEmptyLabel()
{
    // The label sits at half the table height, minus 8, plus 79. For example, a 480-point table
    // puts it at 311.
    shop_lists::updateEmptyLabel(*myTable, m_comArr.empty(), myTable->frame().height / 2 - 8 + 79);
}

void xStoreView::handleCategoryReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorTextAlt));
        return;
    }
    if (reply.data().isArray()) {
        // The category list is replaced only when data is an array, but the panel is drawn either
        // way.
        m_arrCategorys.clear();
        for (const auto& entry : reply.data().asArray())
            m_arrCategorys.push_back(CategoryModel::modelObjectWithDictionary(entry));
    }
    createSortContent();
}

void xStoreView::handleDeleteReply(const ServerReply& reply, const StoreProductModel::Pointer& product)
{
    if (reply.succeeded()) {
        // The product is gone: its message, if the server gave one, is all there is to say.
        if (!reply.message().empty())
            presentMessageAlert(reply.message());
        // Removal is by pointer, so it takes the record that was tapped wherever it now stands.
        if (product)
            std::erase(m_comArr, product);
    } else {
        presentMessageAlert(reply.messageOr(kNetworkPoorTextAlt));
    }
    myTable->reloadData();
}

// ---- grid ----

int xStoreView::numberOfRows() const
{
    // Two tiles per row, rounding up: 5 products give 3 rows, and the last row holds one tile.
    return static_cast<int>((m_comArr.size() + 1) / 2);
}

std::shared_ptr<TableViewCell> xStoreView::cellForRow(int row)
{
    const double s = screenFactor();
    // A new cell with new tiles is made for each call, so no tile from another row carries over.
    auto cell = std::make_shared<TableViewCell>();
    cell->setBackgroundColor(theme::pageBackground);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    for (int i = 0; i < 2; ++i) {
        // Row r holds products 2r and 2r + 1; if the second is missing, the right half stays
        // empty.
        const auto index = static_cast<std::size_t>(2 * row + i);
        if (index >= m_comArr.size())
            break;
        auto tile = S_StoreCommodity::create(Rect { (kTileStep * i + kTileX) * s, 0, kTileWidth * s, kTileHeight * s });
        tile->delegate = m_forwarder;
        tile->setM_model(*m_comArr[index]);
        // m_index is the product's place in m_comArr, which the tile's taps report back.
        tile->m_index = static_cast<int>(index);
        cell->contentView()->addSubview(tile);
    }
    return cell;
}

// ---- panels ----

void xStoreView::switchPanel()
{
    for (int tag : { kPanelCoverTag, kSortPanelTag, kCategoryPanelTag }) {
        // viewWithTag can return this view itself. The check stops the loop there instead of
        // removing the tab.
        while (auto view = viewWithTag(tag)) {
            if (view.get() == this)
                break;
            view->removeFromSuperview();
        }
    }
}

namespace {

struct Panel {
    std::shared_ptr<View> card;
    std::shared_ptr<ScrollView> list;
};

Panel makePanel(double x, double y, int tag, std::size_t rows)
{
    const double s = screenFactor();
    auto panel = std::make_shared<View>(Rect { x * s, y, kPanelWidth * s, kPanelHeight * s });
    panel->setBackgroundColor(Color::white());
    panel->setCornerRadius(2);
    panel->setShadowColor(Color::black());
    panel->setShadowOffset({ 0, 0 });
    panel->setShadowOpacity(0.5);
    panel->setShadowRadius(1);
    panel->setTag(tag);
    auto scroll = std::make_shared<ScrollView>(panel->bounds());
    // The content height is one scaled 35-point row per entry plus 16. At factor 1, the 6 sort
    // rows give 226, more than the 209-point panel, so the list scrolls.
    scroll->setContentSize({ panel->bounds().width, kPanelRow * s * static_cast<double>(rows) + 16 });
    panel->addSubview(scroll);
    return { panel, scroll };
}

std::shared_ptr<Button> makePanelRow(int i, const std::string& title, bool chosen)
{
    const double s = screenFactor();
    // Rows start 4 points down in the list.
    auto button = std::make_shared<Button>(Rect { 0, kPanelRow * s * i + 4, kPanelWidth * s, kPanelRow * s });
    button->setFont(Font::systemFont(14));
    button->setBackgroundColor(Color::clear());
    button->setTitle(title);
    button->setTitleColor(chosen ? theme::accent : Color::black());
    // Every row turns to the accent colour while pressed, chosen or not.
    button->setTitleColor(theme::accent, ControlState::Highlighted);
    return button;
}

}

void xStoreView::onClickCategory()
{
    switchPanel();
    auto cover = std::make_shared<Button>(Rect { 0, 0, kCoverSide, kCoverSide });
    cover->setBackgroundColor(Color::clear());
    cover->setTag(kPanelCoverTag);
    cover->addTarget(ControlEvent::TouchUpInside, [this](Control&) { switchPanel(); });
    // The cover is added before the panel, so it lies beneath it and catches taps everywhere else.
    addSubview(cover);

    // Panels are placed on the tab, not in the table, so the table's scroll offset is subtracted
    // to keep them near the head's bottom.
    const double y = kPanelY * screenFactor() - myTable->contentOffset().y;
    auto [card, scroll] = makePanel(kPanelX, y, kSortPanelTag, std::size(kSortKeys));
    for (int i = 0; i < static_cast<int>(std::size(kSortKeys)); ++i) {
        auto button = makePanelRow(i, kSortKeys[i].title, i == m_clickSort);
        button->setTag(kFirstSortKeyTag + i);
        // Only the chosen row, and only from 按价格 on, shows a direction arrow taken from select;
        // rows 0 and 1 have none.
        if (i == m_clickSort && i >= 2) {
            button->setImage(Image::named(select[static_cast<std::size_t>(i)] ? "desc_pic.png" : "asc_pic.png"));
            button->setImageEdgeInsets({ 0, -20, 0, 0 });
            button->setTitleEdgeInsets({ 0, -10, 0, 0 });
        }
        const int tag = kFirstSortKeyTag + i;
        button->addTarget(ControlEvent::TouchUpInside, [this, tag](Control&) { btnSort(tag); });
        scroll->addSubview(button);
    }
    addSubview(card);
}

void xStoreView::btnSort(int tag)
{
    if (auto panel = viewWithTag(kSortPanelTag)) {
        for (int i = 0; i < static_cast<int>(std::size(kSortKeys)); ++i) {
            if (auto key = std::dynamic_pointer_cast<Button>(panel->viewWithTag(kFirstSortKeyTag + i)))
                key->setTitleColor(Color::black());
        }
    }
    // Every sort choice drops the category filter, including 按类型, until a category is picked.
    m_categoryId = "0";
    m_clickSort = tag - kFirstSortKeyTag;
    if (m_clickSort == kCategorySortIndex) {
        if (auto panel = viewWithTag(kSortPanelTag)) {
            if (auto key = std::dynamic_pointer_cast<Button>(panel->viewWithTag(tag)))
                key->setTitleColor(theme::accent);
        }
        // Categories are fetched only while none are held. handleCategoryReply draws the panel
        // when they arrive.
        if (m_arrCategorys.empty())
            sendCategoryRequest();
        else
            createSortContent();
        return;
    }
    // A plain sort clears the category choice and flips the row's direction, so choosing the same
    // key twice reverses the order. For example, 按价格 sets segIndex to 7, toggles select[2] and
    // asks for page 1.
    m_clickSecond = 0;
    segIndex = kSortKeys[m_clickSort].code;
    select[static_cast<std::size_t>(m_clickSort)] = !select[static_cast<std::size_t>(m_clickSort)];
    _pageIndex = 1;
    sendSearchRequest();
    switchPanel();
}

void xStoreView::createSortContent()
{
    // Only one category panel exists at a time; the sort panel stays open beside it.
    if (auto old = viewWithTag(kCategoryPanelTag))
        old->removeFromSuperview();
    const double y = kPanelY * screenFactor() - myTable->contentOffset().y;
    auto [card, scroll] = makePanel(kCategoryPanelX, y, kCategoryPanelTag, m_arrCategorys.size());
    for (int i = 0; i < static_cast<int>(m_arrCategorys.size()); ++i) {
        auto button = makePanelRow(i, stringOrEmpty(m_arrCategorys[static_cast<std::size_t>(i)]->name), i == m_clickSecond);
        const int tag = kFirstCategoryTag + i;
        button->setTag(tag);
        button->addTarget(ControlEvent::TouchUpInside, [this, tag](Control&) { btnSortContent(tag); });
        scroll->addSubview(button);
    }
    addSubview(card);
}

void xStoreView::btnSortContent(int tag)
{
    const int position = tag - kFirstCategoryTag;
    // Ignores tags outside the held category list.
    if (position < 0 || position >= static_cast<int>(m_arrCategorys.size()))
        return;
    m_clickSecond = position;
    // The category id is sent without decimals, so 12.0 becomes "12". Category lists use sort code
    // 9.
    m_categoryId = format("%0.f", m_arrCategorys[static_cast<std::size_t>(position)]->internalBaseClassIdentifier);
    segIndex = kCategorySortCode;
    _pageIndex = 1;
    sendSearchRequest();
    switchPanel();
}

// ---- tiles, head buttons, picker ----

void xStoreView::pushPage(std::shared_ptr<ViewController> page)
{
    auto parent = parentController();
    if (!parent)
        return;
    if (auto nav = parent->navigationController())
        nav->pushViewController(std::move(page), true);
}

void xStoreView::CommodityIsPressed(int index)
{
    if (index < 0 || index >= static_cast<int>(m_comArr.size()))
        return;
    auto parent = parentController();
    if (!parent)
        return;
    // The navigation bar is hidden before the detail page is pushed.
    if (auto nav = parent->navigationController())
        nav->setNavigationBarHidden(true, true);
    auto detail = std::make_shared<S_CommodityDetailVC>();
    detail->setM_commodityId(m_comArr[static_cast<std::size_t>(index)]->productIdText());
    pushPage(detail);
}

void xStoreView::SharePricingPressed(int index)
{
    if (index < 0 || index >= static_cast<int>(m_comArr.size()))
        return;
    if (auto parent = parentController())
        parent->getShareData(m_comArr[static_cast<std::size_t>(index)]->dictionaryRepresentation(), 0);
}

void xStoreView::clickShopShare()
{
    if (auto parent = parentController())
        parent->getShareData(Value(), 1);
}

void xStoreView::btnStorePageDelete(int index)
{
    if (index < 0 || index >= static_cast<int>(m_comArr.size()))
        return;
    // Any earlier HUD is removed first. Without a key window, no HUD is shown.
    hideTakeOffIndicator();
    if (auto window = Window::keyWindow()) {
        m_HUD = ProgressHUD::showAddedTo(window, true);
        m_HUD->setLabelText(kTakeOffText);
    }
    m_deleteIndex = index;
    // The slot is cleared before the delete request is kept in it.
    m_request.clearRequest();
    // m_deleting holds the record until the reply comes back. A failure clears it without removing
    // anything.
    m_deleting = m_comArr[static_cast<std::size_t>(index)];
    auto params = withSessionToken(Value::object({ { "productIds", m_deleting->productIdText() } }));
    m_request.keep(NetWebServiceRequest::requestActionURL("ProductServer/Product/DeleteProduct", params), kDeleteTag,
        m_forwarder);
}

void xStoreView::btnAddAction()
{
    auto picker = std::make_shared<SelectCommodityViewController>();
    // The picker reports its choice to the forwarder, which calls selectData.
    picker->delegate = m_forwarder;
    pushPage(picker);
}

void xStoreView::selectData(const std::vector<std::string>&)
{
    // The chosen ids are not read. The list reloads from page 1 sorted by code 6.
    _pageIndex = 1;
    segIndex = kPickerReturnSortCode;
    sendSearchRequest();
}
