/*
 * Lists the store's product library page by page so products can be ticked and added to the store.
 * Each list request carries the current filters: brand id _strJgid, catalogue id _strCatalogueid,
 * keywords, sort key _sort and the direction from b. Its reply goes into dataArr, then into
 * comArr, then into the table. After each library page the brand and category lists are fetched in
 * a chain and fill two drop-down panels of two levels each; picking in a panel sets the filters
 * and restarts at page 1. Ticks collect in selectArr, 确定 sends them as one add, and the success
 * alert hands them to the delegate and leaves the page.
 */
#include "shop/SelectCommodityViewController.h"

#include "shop/ShopLists.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kTitle = "添加商品";

// In the 320-point design; "scaled" lengths are multiplied by the screen factor.
constexpr double kFilterY = 10, kFilterWidth = 145, kFilterHeight = 34;                  // scaled
// The sort keys sit 77.5 apart and are 67.5 wide. At s = 1 they start at x 10, 87.5, 165 and
// 242.5, so the last one ends at 310.
constexpr double kSortY = 56, kSortWidth = 67.5, kSortHeight = 25, kSortStep = 77.5;     // scaled
constexpr double kArrowInset = 7, kArrowSide = 11;                                       // scaled
// The table starts 94 scaled points below the top area, under the filter and sort rows. It stops
// 40 scaled points above the bottom, which leaves room for the 38-point bottom bar.
constexpr double kTableTop = 94, kTableBottomGap = 40;                                   // scaled
constexpr double kBottomBarHeight = 38;
// Each panel holds two 150-wide lists side by side, level 1 on the left and level 2 on the right,
// together filling the 300-wide panel.
constexpr double kPanelWidth = 300, kPanelHeight = 265, kListWidth = 150, kListHeight = 246;   // scaled
constexpr double kPanelY = 47;                                                           // scaled
constexpr double kPanelRowHeight = 41;
// The search overlay's "返回": from x 20 up to the keyword box at x 55, its text starting right of the
// back arrow's ink (which ends about x 30) and shrinking to fit the space left.
const Rect kSearchBackFrame { 20, 0, 35, 44 };
constexpr double kSearchBackTextInset = 11;
const Color kPanelBackground = Color::rgb255(247, 247, 247);
const Color kLevel2Background = Color::rgb255(238, 238, 238);
const Color kPanelText = Color::rgb255(56, 54, 51);
const Color kPanelDivider = Color::rgb255(225, 225, 225);

// The order matches _sort: key i sends sort i + 1. Its index m_index also becomes the value kind
// that the item cells show.
constexpr const char* kSortTitles[] = { "按库存", "按返利", "按价格", "按销量" };

constexpr const char* kNothingTicked = "您还没有选择要添加的商品哦～";
constexpr const char* kAddedMessage = "添加商品成功!";

// Restores the last stored keyword into the search box. A stored "(null)" text shows as an empty
// box.
std::string searchTextDefault()
{
    auto text = UserDefaults::standard().stringForKey("m_searchText").value_or("");
    return text == "(null)" ? "" : text;
}

// A list of one panel: its level and the panel page it belongs to.
class PanelListSource final
    : public TableViewDataSource
    , public TableViewDelegate {
public:
    // The three closures supply the count, the cells and the pick handling, so one class serves
    // all four panel lists while the data stays in the controller.
    std::function<int()> count;
    std::function<std::shared_ptr<TableViewCell>(int)> cell;
    std::function<void(int)> picked;

    int numberOfRowsInSection(TableView&, int) override { return count(); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) override
    {
        return cell(indexPath.row);
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return kPanelRowHeight; }
    void didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        // The row is deselected first so no highlight stays behind; the remembered level-1 row
        // shows through its background colour instead.
        table.deselectRowAtIndexPath(indexPath, false);
        picked(indexPath.row);
    }
};

}

// Frees whichever pull controls were created; both pointers stay null if the view never loaded.
SelectCommodityViewController::~SelectCommodityViewController()
{
    if (_header)
        _header->free();
    if (_footer)
        _footer->free();
}

// ---- building ----

void SelectCommodityViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName(kTitle);

    // Every filter starts cleared: "0" means no brand and no category. b starts with the first key
    // true, so the first request sends sequence 0.
    shopId = UserSqlList::shareUserSqlList().m_storeID;
    _strJgid = "0";
    _strCatalogueid = "0";
    _strKeywrods.clear();
    _pageIndex = 1;
    _sort = 1;
    m_index = 0;
    b = { true, false, false, false };
    // The first page is requested before any view is built, and its reply starts the panel-list
    // chain.
    sendGetProductsRequest();

    createBody();
    createBar();
    observe(TextField::textDidChangeNotification, [this](const Notification&) { textFieldChanged(); });
}

void SelectCommodityViewController::createBody()
{
    const double s = screenFactor();
    const double w = Screen::main().bounds().width;
    const double h = view()->bounds().height;
    auto self = weakSelf<SelectCommodityViewController>();

    // Bottom bar.
    auto bar = std::make_shared<View>(Rect { 0, h - kBottomBarHeight, w, kBottomBarHeight });
    bar->setBackgroundColor(theme::surface);
    bar->setTag(kBottomBarTag);
    // The count label spans the whole bar, and the two 68-wide buttons at its ends are added on
    // top of it.
    m_countLabel = std::make_shared<Label>(Rect { 0, 12, w, 14 });
    m_countLabel->setFont(Font::systemFont(12));
    m_countLabel->setTextAlignment(TextAlignment::Center);
    bar->addSubview(m_countLabel);
    auto addBarButton = [&](double x, const char* title, std::function<void()> action) {
        auto button = std::make_shared<Button>(Rect { x, 0, 68, kBottomBarHeight });
        button->setFont(Font::systemFont(12));
        button->setTitle(title);
        button->setTitleColor(Color::black());
        button->addTarget(ControlEvent::TouchUpInside, [action](Control&) { action(); });
        bar->addSubview(button);
    };
    addBarButton(0, "全 选", [this] { selectAllCommodity(); });
    addBarButton(252, "确 定", [this] { onChange2(); });
    // The dividers at x 68 and 251 mark the inner edges of the 全 选 button (0 to 68) and the 确 定
    // button (252 to 320).
    for (double x : { 68.0, 251.0 }) {
        auto divider = std::make_shared<View>(Rect { x, 5, 0.5, 28 });
        divider->setBackgroundColor(colorFromHexString("#8d8d8d"));
        bar->addSubview(divider);
    }
    view()->addSubview(bar);
    // Shows a count of 0 at first, or the current count if ticks already exist.
    updateCountLabel();

    // Table with its pull controls.
    const double tableTop = kTopAreaHeight + kTableTop * s;
    // The height is whatever is left between tableTop and the 40 scaled points kept at the bottom.
    myTable = std::make_shared<TableView>(Rect { 0, tableTop, w, h - kTableBottomGap * s - tableTop });
    myTable->setBackgroundColor(Color::clear());
    myTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    myTable->setShowsVerticalScrollIndicator(true);
    myTable->setDataSource(self);
    myTable->setDelegate(self);
    view()->addSubview(myTable);
    // A header pull reloads page 1 and a footer pull asks for the next page; both report to
    // refreshViewBeginRefreshing.
    _header = RefreshHeaderView::header();
    _header->setScrollView(myTable);
    _header->setDelegate(self);
    _footer = RefreshFooterView::footer();
    _footer->setScrollView(myTable);
    _footer->setDelegate(self);

    // Dimmer over the title bar, the table and the bottom bar.
    m_dimmer = std::make_shared<Button>(view()->bounds());
    // The dimmer starts hidden and transparent. onClickCategory shows it at half alpha, and a tap
    // on it closes both panels.
    m_dimmer->setBackgroundColor(Color::black());
    m_dimmer->setAlpha(0);
    m_dimmer->setHidden(true);
    m_dimmer->addTarget(ControlEvent::TouchUpInside, [this](Control&) { remove_category_down(); });
    view()->addSubview(m_dimmer);

    // Filter row, hidden for the demo account.
    const auto user = UserDefaults::standard().stringForKey("USER").value_or("");
    const auto demo = Settings::current().text("library_demo_user");
    const bool demoAccount = !demo.empty() && user == demo;
    struct Filter {
        double x;
        const char* title;
        const char* icon;
        int tag;
    };
    for (const Filter& filter : { Filter { 10, "全部类型", "type_category.png", kCategoryFilterTag },
             Filter { 165, "全部品牌", "brand_category.png", kBrandFilterTag } }) {
        auto button = std::make_shared<Button>(
            Rect { filter.x * s, kTopAreaHeight + kFilterY * s, kFilterWidth * s, kFilterHeight * s });
        button->setBackgroundColor(Color::white());
        button->setFont(Font::systemFont(12));
        // The leading spaces push the title right, clear of the square icon laid at the button's
        // left edge.
        button->setTitle(format("            %@", filter.title));
        button->setTitleColor(Color::black());
        button->setTitleEdgeInsets({ 0, 0, 0, 10 });
        button->setCornerRadius(7);
        button->setTag(filter.tag);
        button->setHidden(demoAccount);
        auto icon = std::make_shared<ImageView>(Rect { 0, 0, kFilterHeight * s, kFilterHeight * s });
        icon->setImage(Image::named(filter.icon));
        button->addSubview(icon);
        const int tag = filter.tag;
        // The button passes its own filter tag, and onClickCategory uses that tag to choose which
        // panel to open.
        button->addTarget(ControlEvent::TouchUpInside, [this, tag](Control&) { onClickCategory(tag); });
        view()->addSubview(button);
    }

    // Sort row.
    for (int i = 0; i < 4; ++i) {
        auto key = std::make_shared<Button>(
            Rect { (10 + kSortStep * i) * s, kTopAreaHeight + kSortY * s, kSortWidth * s, kSortHeight * s });
        key->setBackgroundColor(Color::white());
        key->setFont(Font::systemFont(11));
        key->setTitle(kSortTitles[i]);
        key->setTitleColor(Color::black());
        key->setCornerRadius(5);
        key->setTag(kFirstSortKeyTag + i);
        const int tag = kFirstSortKeyTag + i;
        // Touch down tints the key in the accent colour and touch up inside reloads with that key.
        // Both handlers set m_index.
        key->addTarget(ControlEvent::TouchDown, [this, tag](Control&) { sortActionTouchDown(tag); });
        key->addTarget(ControlEvent::TouchUpInside, [this, tag](Control&) { sortAction(tag); });
        view()->addSubview(key);
        m_sortKeys.push_back(key);
    }
    // Draws the arrow on the current key, which is the first key at load.
    RecoverBtn();

    createPanels();
}

void SelectCommodityViewController::createPanels()
{
    const double s = screenFactor();
    for (int panelIndex = 0; panelIndex < 2; ++panelIndex) {
        // Each panel waits above the screen at y = -265 scaled, fully transparent, until it is
        // opened.
        auto panel = std::make_shared<View>(Rect { 10 * s, -kPanelHeight * s, kPanelWidth * s, kPanelHeight * s });
        panel->setBackgroundColor(kPanelBackground);
        panel->setAlpha(0);
        // Panel 0 holds the brand lists and panel 1 the category lists. Each list's tag is its
        // panel's level-1 tag plus its level.
        const int level1 = panelIndex == 0 ? kBrandListTag : kCategoryListTag;
        for (int level = 0; level < 2; ++level) {
            const int listTag = level1 + level;
            auto list = std::make_shared<TableView>(Rect { kListWidth * s * level, 0, kListWidth * s, kListHeight * s });
            list->setSeparatorStyle(TableViewCellSeparatorStyle::None);
            list->setBackgroundColor(level == 0 ? kPanelBackground : kLevel2Background);
            list->setTag(listTag);
            auto source = std::make_shared<PanelListSource>();
            // The count is one more than the entries because row 0 is 全部; row r shows entry r - 1.
            source->count = [this, listTag] { return static_cast<int>(panelEntries(listTag).size()) + 1; };
            source->cell = [this, listTag, level, s](int row) {
                auto cell = std::make_shared<TableViewCell>();
                cell->setSelectionStyle(TableViewCellSelectionStyle::None);
                // _indexPath is the row last picked in a level-1 list. It is one value shared by
                // both panels, so onClickCategory clears it on every opening.
                const bool remembered = level == 0 && _indexPath && *_indexPath == row;
                cell->setBackgroundColor(remembered ? kLevel2Background : Color::clear());
                std::string text = "全部";
                if (row > 0) {
                    const auto& entry = panelEntries(listTag)[static_cast<std::size_t>(row - 1)];
                    // The brand level-1 list reads BrandName; every other list, including the
                    // brand panel's categories, reads Name.
                    text = stringOrEmpty(listTag == kBrandListTag ? entry["BrandName"] : entry["Name"]);
                }
                const double x = (level == 0 ? 34.5 : 26) * s;
                auto label = std::make_shared<Label>(Rect { x, 0, (160 - 34.5) * s, kPanelRowHeight });
                label->setText(text);
                label->setFont(Font::systemFont(12));
                label->setTextColor(kPanelText);
                label->setTextAlignment(TextAlignment::Left);
                label->setBackgroundColor(Color::clear());
                cell->contentView()->addSubview(label);
                auto divider = std::make_shared<View>(Rect { 0, kPanelRowHeight - 0.5, kListWidth * s, 0.5 });
                divider->setBackgroundColor(kPanelDivider);
                cell->contentView()->addSubview(divider);
                return cell;
            };
            source->picked = [this, listTag](int row) { pickInPanel(listTag, row); };
            list->setDataSource(source);
            list->setDelegate(source);
            // The list's sources live as long as the page's views.
            m_panelSources.push_back(source);
            panel->addSubview(list);
        }
        view()->addSubview(panel);
        (panelIndex == 0 ? m_brandPanel : m_categoryPanel) = panel;
    }
}

// Does nothing unless a view with kTitleBarTag exists. Otherwise it adds the search icon and the
// hidden search overlay laid over that bar.
void SelectCommodityViewController::createBar()
{
    const double w = Screen::main().bounds().width;
    auto titleBar = view()->viewWithTag(kTitleBarTag);
    if (!titleBar)
        return;
    auto icon = std::make_shared<ImageView>(Rect { w - 45, 10, 27, 27 });
    icon->setImage(Image::named("searchBox.png"));
    icon->setTag(kSearchIconTag);
    titleBar->addSubview(icon);
    // A 42 x 44 touch area around the 27-point icon opens the overlay.
    auto button = std::make_shared<Button>(Rect { w - 52, 0, 42, 44 });
    button->setTag(kSearchButtonTag);
    button->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnSearchActionShow(); });
    titleBar->addSubview(button);

    // The overlay takes the title bar's y and its 44-point height, so when shown in front it
    // covers the title completely.
    m_searchOverlay = std::make_shared<View>(Rect { 0, titleBar->frame().y, w, 44 });
    m_searchOverlay->setBackgroundColor(Color::white());
    m_searchOverlay->setTag(kSearchOverlayTag);
    m_searchOverlay->setHidden(true);
    auto arrow = std::make_shared<ImageView>(Rect { 15, 11, 22, 22 });
    arrow->setImage(Image::named("ws_back.png"));
    m_searchOverlay->addSubview(arrow);
    auto back = std::make_shared<Label>(kSearchBackFrame);
    back->setText("返回");
    back->setFont(Font::systemFont(15));
    back->setTextAlignment(TextAlignment::Left);
    back->setTextInsets({ 0, kSearchBackTextInset, 0, 0 });
    back->setAdjustsFontSizeToFitWidth(true);
    m_searchOverlay->addSubview(back);
    // The back touch area reaches x 55, the keyword box's left edge, so it covers both the arrow
    // and 返回.
    auto backButton = std::make_shared<Button>(Rect { 0, 0, 100 - 45, 44 });
    backButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnBackAction(); });
    m_searchOverlay->addSubview(backButton);
    auto box = std::make_shared<View>(Rect { 55, 6, 207, 32 });
    box->setBackgroundColor(Color::white());
    box->setCornerRadius(10);
    box->setBorderWidth(1);
    box->setBorderColor(theme::accent);
    // The field leaves 42 points at the box's right edge for the magnifier drawn at x 175.
    m_searchField = std::make_shared<TextField>(Rect { 10, 0, 207 - 42, 32 });
    m_searchField->setFont(Font::systemFont(12));
    m_searchField->setTextColor(Color::black());
    m_searchField->setPlaceholder("请输入商品关键字");
    m_searchField->setReturnKeyType(ReturnKeyType::Done);
    m_searchField->setText(searchTextDefault());
    m_searchField->setDelegate(weakSelf<SelectCommodityViewController>());
    box->addSubview(m_searchField);
    auto magnifier = std::make_shared<ImageView>(Rect { 207 - 32, 5, 22, 22 });
    magnifier->setImage(Image::named("放大镜.png"));
    box->addSubview(magnifier);
    m_searchOverlay->addSubview(box);
    auto search = std::make_shared<Label>(Rect { w - 60, 0, 60, 44 });
    search->setText("搜索");
    search->setFont(Font::systemFont(15));
    search->setTextColor(theme::accent);
    search->setTextAlignment(TextAlignment::Center);
    m_searchOverlay->addSubview(search);
    auto searchButton = std::make_shared<Button>(Rect { w - 60, 0, 60, 44 });
    searchButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnSearchResultAction(); });
    m_searchOverlay->addSubview(searchButton);
    // The overlay is inserted just above the title bar but stays hidden; btnSearchActionShow also
    // brings it to the front.
    view()->insertSubviewAbove(m_searchOverlay, titleBar.get());
}

// When the stored is_add flag is "1", the last page received is fetched again and the flag is set
// back to "0". For example, after two full pages _pageIndex is 3, so page 2 is asked for and
// replaces its rows. When _pageIndex is 0 or 1, the max gives page 1, which reloads the list from
// the start.
void SelectCommodityViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    auto& defaults = UserDefaults::standard();
    if (defaults.stringForKey("is_add").value_or("") == "1") {
        _pageIndex = std::max(_pageIndex - 1, 1);
        sendGetProductsRequest();
        defaults.setString("is_add", "0");
        defaults.synchronize();
    }
}

// ---- requests ----

void SelectCommodityViewController::sendGetProductsRequest()
{
    // A page asked for again replaces its own rows and what follows them.
    m_replaceFrom = shop_lists::pageStart(dataArr.size(), _pageIndex, kPageSize);
    // sequence is "0" when the current key's flag in b is true and "1" otherwise. Empty filters go
    // as "0" and the keyword goes as typed.
    auto params = withSessionToken(Value::object({
        { "storeid", std::to_string(shopId) },
        { "sort", std::to_string(_sort) },
        { "pageindex", std::to_string(_pageIndex) },
        { "catalogueid", _strCatalogueid },
        { "jgid", _strJgid },
        { "keywords", _strKeywrods },
        { "pagesize", std::to_string(kPageSize) },
        { "sequence", b[static_cast<std::size_t>(m_index)] ? "0" : "1" },
    }));
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetProductLibrary", params), kLibraryTag);
}

void SelectCommodityViewController::sendAddProductsRequest()
{
    // Set before sending. Any reply or failure for this tag clears it, and onChange2 checks it.
    m_addOutstanding = true;
    // selectProId must already hold the comma-joined ids, which onChange2 builds just before
    // calling this.
    auto params = withSessionToken(Value::object({ { "productIds", selectProId } }));
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/AddProducts", params), kAddTag);
}

void SelectCommodityViewController::sendGetBusiness()
{
    _bOnlybussiness = true;
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetBrandCategory",
                     withSessionToken()),
        kBrandTag);
}

void SelectCommodityViewController::sendGetCategory()
{
    _bOnlycatagary = true;
    auto params = withSessionToken(Value::object({ { "showself", "1" }, { "showref", "1" } }));
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetCategory", params), kCategoryTag);
}

// The panel lists come in a chain after the library's first page: brands, then categories. A list whose
// request was cancelled by another one (or met an expired session) is asked for again after the next
// library page.
void SelectCommodityViewController::sendPendingPanelRequest()
{
    // Brands are asked for first, then categories once the brands are in; once both are in,
    // nothing is sent.
    if (!m_brandsReceived)
        sendGetBusiness();
    else if (!m_categoriesReceived)
        sendGetCategory();
}

void SelectCommodityViewController::endPull()
{
    // Stops whichever pull control started the last pull, as stored by refreshViewBeginRefreshing.
    shop_lists::endPull(refreshBaseView);
}

void SelectCommodityViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // The request is released first, whatever the reply says.
    requestEnded(request);
    auto reply = ServerReply::fromText(text);
    // The flag is cleared before the session check, so an expired session cannot leave the add
    // button blocked.
    if (request.tag == kAddTag)
        m_addOutstanding = false;
    // Only list and add replies end a pull; the panel lists arrive in the background.
    if (request.tag == kLibraryTag || request.tag == kAddTag)
        endPull();
    // An expired session stops here for every tag. A panel list then stays unreceived and is asked
    // for again after a later library page.
    if (reply.sessionExpired()) {
        sessionExpired();
        return;
    }
    switch (request.tag) {
    case kLibraryTag:
        handleLibraryReply(reply);
        break;
    case kAddTag:
        handleAddReply(reply);
        break;
    case kBrandTag:
        handleBrandReply(reply);
        break;
    case kCategoryTag:
        handleCategoryReply(reply);
        break;
    default:
        break;
    }
}

void SelectCommodityViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    if (request.tag == kAddTag)
        m_addOutstanding = false;
    // A failure of any tag ends the pull and hides the HUD. A failed panel list keeps its received
    // flag false, so it is retried later.
    endPull();
    postHudHidden();
    presentMessageAlert(kNetworkPoorText);
}

void SelectCommodityViewController::handleLibraryReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    // A data field that is not an array counts as an empty page.
    const auto rows = reply.data().isArray() ? reply.data().asArray() : Array {};
    // Page 1 starts the list over, so a header pull or a new filter drops all old rows.
    if (_pageIndex == 1) {
        dataArr.clear();
        comArr.clear();
        m_replaceFrom = 0;
    }
    if (!rows.empty()) {
        // A full page means more may follow, so page 2 moves on to 3. A short page sets _pageIndex
        // to 0, which makes the next footer pull end at once. An empty page changes neither the
        // index nor the rows.
        if (rows.size() == kPageSize)
            ++_pageIndex;
        else if (rows.size() < kPageSize)
            _pageIndex = 0;
        // Rows land from m_replaceFrom, which was worked out when the request was sent.
        shop_lists::putPage(dataArr, m_replaceFrom, rows);
    }
    // comArr is rebuilt from all of dataArr each time, not only from the new page.
    SortAllCommodities();
    myTable->reloadData();
    // A failed list reply returns before reaching this, so the panel chain waits for the next good
    // page.
    sendPendingPanelRequest();
}

void SelectCommodityViewController::handleBrandReply(const ServerReply& reply)
{
    // The list is marked received even when the reply failed, so a failed brand answer is not
    // asked for again.
    m_brandsReceived = true;
    if (reply.succeeded()) {
        _arr_brands_directories.clear();
        if (reply.data().isArray())
            _arr_brands_directories.assign(reply.data().asArray().begin(), reply.data().asArray().end());
        reloadPanelList(kBrandListTag);
    }
    // Whatever the answer, the category list follows.
    if (!m_categoriesReceived)
        sendGetCategory();
}

void SelectCommodityViewController::handleCategoryReply(const ServerReply& reply)
{
    // As with brands, a failed category answer still counts as received.
    m_categoriesReceived = true;
    if (reply.succeeded()) {
        if (reply.data().isArray())
            _arr_categories_directories.assign(reply.data().asArray().begin(), reply.data().asArray().end());
        reloadPanelList(kCategoryListTag);
    }
    // The category reply ends the chain, so the HUD is hidden here.
    postHudHidden();
}

void SelectCommodityViewController::handleAddReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    // The page itself is the alert's delegate, so its OK button leads to backView.
    auto alert = std::make_shared<AlertView>("提示", kAddedMessage,
        std::weak_ptr<AlertViewDelegate>(self<SelectCommodityViewController>()), "OK");
    alert->show();
}

void SelectCommodityViewController::clickedButtonAtIndex(AlertView&, int)
{
    backView();
}

void SelectCommodityViewController::backView()
{
    // The owner gets every ticked id. The page then pops only when navigationControllerIfOnTop
    // returns a controller.
    if (auto owner = delegate.lock())
        owner->selectData(selectArr);
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

// ---- list ----

void SelectCommodityViewController::SortAllCommodities()
{
    comArr.clear();
    for (const auto& row : dataArr)
        comArr.push_back(Commodity::fromDictionary(row));
}

int SelectCommodityViewController::numberOfRowsInSection(TableView& tableView, int)
{
    // Panel lists have their own sources, so any table other than myTable gets no rows here.
    if (&tableView != myTable.get())
        return 0;
    return static_cast<int>(comArr.size());
}

double SelectCommodityViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return commodityItem::kDesignHeight * screenFactor();
}

std::shared_ptr<TableViewCell> SelectCommodityViewController::cellForRowAtIndexPath(TableView&,
    const IndexPath& indexPath)
{
    // A new cell is built for every row. The tile inside gets its row, the sort index as its value
    // kind, and its tick state from selectArr.
    auto cell = std::make_shared<TableViewCell>();
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of comArr gets an empty cell.
    if (row >= comArr.size())
        return cell;
    auto item = commodityItem::create(
        Rect { 0, 0, Screen::main().bounds().width, commodityItem::kDesignHeight * screenFactor() });
    item->delegate = weakSelf<SelectCommodityViewController>();
    item->fill(comArr[row], indexPath.row, static_cast<commodityItem::ValueKind>(m_index), hasSelected(comArr[row].comId));
    cell->contentView()->addSubview(item);
    return cell;
}

void SelectCommodityViewController::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // The control is kept so endPull can stop it when the reply comes.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    if (&control == _header.get()) {
        _pageIndex = 1;
        sendGetProductsRequest();
    } else if (_pageIndex != 0) {
        sendGetProductsRequest();
    } else {
        control.endRefreshing();
    }
}

// Empties both lists, goes back to page 1 and closes the panels; the callers send the request
// themselves.
void SelectCommodityViewController::resetList()
{
    _pageIndex = 1;
    dataArr.clear();
    comArr.clear();
    remove_category_down();
}

// ---- ticks and adding ----

bool SelectCommodityViewController::hasSelected(const std::string& productId) const
{
    return std::find(selectArr.begin(), selectArr.end(), productId) != selectArr.end();
}

void SelectCommodityViewController::commodityDotPress(bool ticked, const std::string& productId)
{
    if (ticked) {
        // Duplicates are skipped, so selectArr holds each id once and the count label counts
        // products.
        if (!hasSelected(productId))
            selectArr.push_back(productId);
    } else {
        // Removes every copy of the id.
        std::erase(selectArr, productId);
    }
    updateCountLabel();
}

void SelectCommodityViewController::updateCountLabel()
{
    if (m_countLabel)
        m_countLabel->setText(format("添加(%i件商品)", static_cast<int>(selectArr.size())));
}

void SelectCommodityViewController::selectAllCommodity()
{
    // The flag alternates whatever the current ticks are. The first tap adds every loaded row, and
    // the next tap clears the whole selection, including ticks on rows that are no longer loaded.
    isSelectAll = !isSelectAll;
    if (isSelectAll) {
        for (const auto& record : comArr) {
            if (!hasSelected(record.comId))
                selectArr.push_back(record.comId);
        }
    } else {
        selectArr.clear();
    }
    updateCountLabel();
    myTable->reloadData();
}

void SelectCommodityViewController::onChange2()
{
    // One add at a time: a second tap while the first is outstanding does nothing.
    if (m_addOutstanding)
        return;
    if (selectArr.empty()) {
        presentMessageAlert(kNothingTicked);
        return;
    }
    selectProId.clear();
    // For example, ticks ["12", "7"] give "12,7".
    for (const auto& id : selectArr)
        selectProId += (selectProId.empty() ? "" : ",") + id;
    sendAddProductsRequest();
}

void SelectCommodityViewController::commodityIsPressed(int index)
{
    // An index outside comArr opens nothing.
    if (index < 0 || index >= static_cast<int>(comArr.size()))
        return;
    auto detail = std::make_shared<S_CommodityDetailVC>();
    detail->setM_commodityId(comArr[static_cast<std::size_t>(index)].comId);
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}

// ---- sort keys ----

void SelectCommodityViewController::sortActionTouchDown(int tag)
{
    // The key index is the tag's offset from kFirstSortKeyTag, from 0 to 3.
    m_index = tag - kFirstSortKeyTag;
    m_sortKeys[static_cast<std::size_t>(m_index)]->setTitleColor(theme::accent);
}

void SelectCommodityViewController::sortAction(int tag)
{
    m_index = tag - kFirstSortKeyTag;
    m_sortKeys[static_cast<std::size_t>(m_index)]->setTitleColor(Color::black());
    _pageIndex = 1;
    // Key 0 gives sort 1 and key 3 gives sort 4.
    _sort = tag - (kFirstSortKeyTag - 1);
    dataArr.clear();
    comArr.clear();
    // changeB flips the direction before RecoverBtn draws the arrow and before the request reads
    // the direction for its sequence.
    changeB();
    RecoverBtn();
    sendGetProductsRequest();
}

void SelectCommodityViewController::changeB()
{
    // For example, start from b = {true, false, false, false}. Tapping key 0 makes every flag
    // false, which sends sequence 1 with the asc arrow. Tapping key 2 instead gives {false, false,
    // true, false}, which sends sequence 0 with the desc arrow. Moving to another key forgets the
    // old key's direction.
    const bool current = b[static_cast<std::size_t>(m_index)];
    b = { false, false, false, false };
    b[static_cast<std::size_t>(m_index)] = !current;
}

void SelectCommodityViewController::RecoverBtn()
{
    const double s = screenFactor();
    for (std::size_t i = 0; i < m_sortKeys.size(); ++i) {
        auto& key = m_sortKeys[i];
        // Every key loses its arrow and inset first, so only the current key ends up with them.
        if (auto arrow = key->viewWithTag(kArrowTag))
            arrow->removeFromSuperview();
        key->setTitleEdgeInsets({ 0, 0, 0, 0 });
        if (static_cast<int>(i) != m_index)
            continue;
        // The 10-point left inset moves the title clear of the arrow, which starts at 7 scaled
        // points.
        key->setTitleEdgeInsets({ 0, 10, 0, 0 });
        auto arrow = std::make_shared<ImageView>(Rect { kArrowInset * s, kArrowInset * s, kArrowSide * s, kArrowSide * s });
        arrow->setImage(Image::named(b[i] ? "desc_pic@2x.png" : "asc_pic@2x.png"));
        arrow->setTag(kArrowTag);
        key->addSubview(arrow);
    }
}

// ---- panels ----

const std::vector<Value>& SelectCommodityViewController::panelEntries(int listTag) const
{
    // Any tag other than the first three, kSubCategoryListTag included, maps to the category
    // children.
    switch (listTag) {
    case kBrandListTag:
        return _arr_brands_directories;
    case kBrandCategoryListTag:
        return _arr_brands_subdirectories;
    case kCategoryListTag:
        return _arr_categories_directories;
    default:
        return _arr_categories_subdirectories;
    }
}

std::shared_ptr<TableView> SelectCommodityViewController::panelList(int listTag)
{
    // Tags up to kBrandCategoryListTag belong to the brand panel, so this split relies on the
    // brand tags being lower than the category tags.
    auto panel = listTag <= kBrandCategoryListTag ? m_brandPanel : m_categoryPanel;
    return panel ? std::dynamic_pointer_cast<TableView>(panel->viewWithTag(listTag)) : nullptr;
}

void SelectCommodityViewController::reloadPanelList(int listTag)
{
    if (auto list = panelList(listTag))
        list->reloadData();
}

void SelectCommodityViewController::onClickCategory(int tag)
{
    const double s = screenFactor();
    // Opening either panel forgets the remembered level-1 row.
    _indexPath.reset();
    m_dimmer->setHidden(false);
    m_dimmer->setAlpha(0.5);
    // The other panel is parked above the screen, so only one panel shows at a time.
    auto open = tag == kBrandFilterTag ? m_brandPanel : m_categoryPanel;
    auto closed = tag == kBrandFilterTag ? m_categoryPanel : m_brandPanel;
    open->setFrame({ 10 * s, kTopAreaHeight + kPanelY * s, kPanelWidth * s, kPanelHeight * s });
    open->setAlpha(1);
    closed->setFrame({ 10 * s, -kPanelHeight * s, kPanelWidth * s, kPanelHeight * s });
    closed->setAlpha(0);
    view()->bringSubviewToFront(open.get());
}

void SelectCommodityViewController::remove_category_down()
{
    const double s = screenFactor();
    m_dimmer->setHidden(true);
    m_dimmer->setAlpha(0);
    for (auto& panel : { m_brandPanel, m_categoryPanel }) {
        panel->setFrame({ 10 * s, -kPanelHeight * s, kPanelWidth * s, kPanelHeight * s });
        panel->setAlpha(0);
    }
}

void SelectCommodityViewController::pickInPanel(int listTag, int row)
{
    const auto& entries = panelEntries(listTag);
    // Row 0 is 全部, so valid rows run from 0 up to the entry count.
    if (row < 0 || row > static_cast<int>(entries.size()))
        return;
    const Value entry = row > 0 ? entries[static_cast<std::size_t>(row - 1)] : Value();
    switch (listTag) {
    case kBrandListTag:
    case kCategoryListTag: {
        const bool brands = listTag == kBrandListTag;
        const int level2 = listTag + 1;
        // Picking a real level-1 row only fills level 2 and records the filter. No list request
        // goes out until a level-2 row is picked.
        _indexPath = row;
        reloadPanelList(listTag);
        auto& sub = brands ? _arr_brands_subdirectories : _arr_categories_subdirectories;
        if (row > 0) {
            // For example, picking brand row 3 takes entry 2's Categorys into level 2 and its
            // BrandId into _strJgid.
            const Value& children = entry[brands ? "Categorys" : "Childs"];
            sub.assign(children.asArray().begin(), children.asArray().end());
            if (brands)
                _strJgid = stringOrEmpty(entry["BrandId"]);
            else
                _strCatalogueid = stringOrEmpty(entry["Id"]);
            reloadPanelList(level2);
            return;
        }
        // 全部 at level 1 drops both filters, not only its own panel's, and reloads from page 1.
        resetList();
        sub.clear();
        reloadPanelList(level2);
        _strJgid = "0";
        _strCatalogueid = "0";
        sendGetProductsRequest();
        return;
    }
    case kBrandCategoryListTag:
        resetList();
        // Keeps the brand chosen at level 1 and sets or clears the category.
        _strCatalogueid = row > 0 ? stringOrEmpty(entry["Id"]) : "0";
        sendGetProductsRequest();
        return;
    case kSubCategoryListTag:
        resetList();
        // A category child drops any brand filter, while 全部 here keeps the category set at level
        // 1.
        if (row > 0) {
            _strJgid = "0";
            _strCatalogueid = stringOrEmpty(entry["Id"]);
        }
        sendGetProductsRequest();
        return;
    default:
        return;
    }
}

void SelectCommodityViewController::clickBackBtnDown()
{
    // While a panel is open the title bar only closes it.
    if (!m_dimmer->isHidden()) {
        remove_category_down();
        return;
    }
    xBaseViewController::clickBackBtnDown();
}

// ---- search ----

void SelectCommodityViewController::btnSearchActionShow()
{
    m_searchOverlay->setHidden(false);
    view()->bringSubviewToFront(m_searchOverlay.get());
}

void SelectCommodityViewController::btnSearchResultAction()
{
    // A search always starts over at page 1, keeping whatever brand and category are set.
    m_searchField->resignFirstResponder();
    _pageIndex = 1;
    _strKeywrods = m_searchField->text();
    dataArr.clear();
    comArr.clear();
    remove_category_down();
    sendGetProductsRequest();
}

void SelectCommodityViewController::btnBackAction()
{
    // Clears the keyword but keeps the rows shown until the next request, which then goes out
    // without a keyword.
    m_searchField->resignFirstResponder();
    m_searchField->setText("");
    _strKeywrods.clear();
    m_searchOverlay->setHidden(true);
}

void SelectCommodityViewController::textFieldChanged()
{
    // The keyword follows every edit, so a pull or sort before 搜索 already uses the typed text.
    if (m_searchField)
        _strKeywrods = m_searchField->text();
}

// Return only hides the keyboard; it does not start a search.
bool SelectCommodityViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return false;
}
