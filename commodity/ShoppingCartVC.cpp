/*
 * Runs the cart page: it builds a table with an empty-cart view and a bottom bar, fetches the cart
 * once, and folds each reply's rows into m_carArr with every gift row attached to its goods row.
 * Selection lives in two parallel vectors, selectArr and skuIdArr, which every list change prunes
 * through dropGoneSelections; the total, the empty view and each cell's chosen mark are all
 * derived from them. Row cells report taps, counts and deletes through the ShoppingCartDelegate
 * overrides, which turn them into server requests via send. netRequestFinished then updates
 * m_carArr by the request's tag, and the keyboard handlers move the table's bottom inset so the
 * edited count field stays visible.
 */
#include "commodity/ShoppingCartVC.h"

#include "checkout/ConfirmOrderViewController.h"
#include "commodity/S_CommodityDetailVC.h"
#include "core/Money.h"
#include "core/NetWebServiceRequest.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/animation.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_input.h"

using namespace platform;

namespace {

constexpr const char* kChosenMark = "select_pay.png";
constexpr const char* kUnchosenMark = "unselect_pay.png";
constexpr double kBottomBarHeight = 50;
constexpr double kRowHeight = 106;
constexpr double kRowWithGiftsHeight = 126;

// Reads a field as text, via stringOrEmpty, so every comparison of ids and skuids below works on
// strings.
std::string textOf(const Value& row, const char* key) { return stringOrEmpty(row[key]); }

// True only for a row whose "Gifts" is a non-empty array; reloadCartListData gives every row that
// key, so a missing or empty list means no gift line and the shorter row height.
bool hasGifts(const Value& row)
{
    const Value& gifts = row["Gifts"];
    return gifts.isArray() && gifts.size() > 0;
}

// Every label made here has a clear background and is already added to `parent`; the caller keeps
// the returned pointer only when it changes the text later.
std::shared_ptr<Label> addLabel(View& parent, Rect frame, std::string text, double size, Color color)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(std::move(text));
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    parent.addSubview(label);
    return label;
}

// Depth-first search: the view itself is returned if it is a text input holding first responder,
// otherwise the first such view among its descendants, or null.
std::shared_ptr<View> firstResponderIn(const std::shared_ptr<View>& view)
{
    if (auto input = dynamic_cast<TextInput*>(view.get()); input && input->isFirstResponder())
        return view;
    for (const auto& sub : view->subviews()) {
        if (auto found = firstResponderIn(sub))
            return found;
    }
    return nullptr;
}

}

ShoppingCartVC::~ShoppingCartVC()
{
    // A delete still under way showed the indicator; the page takes it down as it goes.
    if (runningRequest() && runningRequest()->tag == kDeleteRowTag)
        postHudHidden();
    // Cleared only while the keyboard manager still points at this page, so a page that registered
    // itself later keeps its registration.
    if (KeyboardManager::shared().delegate().get() == static_cast<KeyboardManagerDelegate*>(this))
        KeyboardManager::shared().setDelegate({});
}

// ---- building ----

void ShoppingCartVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    // Both keyboard observers run before buildContent, so myTable exists by the time any keyboard
    // notification can arrive.
    observe(Keyboard::willShowNotification, [this](const Notification& n) { keyboardDidShow(n); });
    observe(Keyboard::willHideNotification, [this](const Notification& n) { keyboardDidHide(n); });
    KeyboardManager::shared().setDelegate(std::weak_ptr<KeyboardManagerDelegate>(self<ShoppingCartVC>()));
    buildContent();

    setTitleName("购物车");
    // Horizontal positions are scaled by the screen factor; the heights and y offsets stay fixed.
    double s = screenFactor();
    m_editBtn = std::make_shared<Button>(Rect { 260 * s, 5, 46, 26 });
    m_editBtn->setCornerRadius(5);
    m_editBtn->setBorderWidth(1);
    m_editBtn->setBorderColor(theme::accent);
    m_editBtn->setBackgroundColor(Color::clear());
    m_editBtn->setTitle("编辑");
    m_editBtn->setTitleColor(theme::accent);
    m_editBtn->setFont(Font::systemFont(13));
    // The button captures only a weak page pointer, so it never keeps the page alive; once the
    // page is gone a tap does nothing.
    m_editBtn->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<ShoppingCartVC>()](Control&) {
        if (auto page = weak.lock())
            page->btnEditAction();
    });
    titleBar()->addSubview(m_editBtn);

    // The list is fetched here, once per page; showing the page again does not refetch it.
    sendGainCartListRequest();
}

void ShoppingCartVC::buildContent()
{
    Rect screen = Screen::main().bounds();
    double s = screenFactor();
    // The content area starts below the top area and fills the rest of the screen; the table and
    // the bottom bar divide it between them.
    contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(contentView);
    Rect area = contentView->bounds();

    // oneView is the empty-cart view; it starts hidden, and CalculateTotalPrice shows it in the
    // table's place whenever m_carArr is empty.
    oneView = std::make_shared<View>(area);
    oneView->setBackgroundColor(Color::white());
    oneView->setHidden(true);
    contentView->addSubview(oneView);
    auto empty = addLabel(*oneView, { 0, 160, area.width, 19 }, "主人儿，您的购物车里啥都没有呢！", 18,
        Color::rgb255(202, 200, 205));
    empty->setTextAlignment(TextAlignment::Center);
    auto picture = std::make_shared<ImageView>(Rect { 90 * s, 160 + 19 + 20, 140 * s, 140 * s });
    picture->setImage(Image::named("phone.png"));
    oneView->addSubview(picture);

    // The table stops kBottomBarHeight (50) short of the area's bottom, leaving room for the bar
    // that buildBottomBar adds under it.
    myTable = std::make_shared<TableView>(Rect { 0, 0, area.width, area.height - kBottomBarHeight });
    myTable->setBackgroundColor(Color::clear());
    myTable->setSeparatorColor(Color::clear());
    myTable->setDataSource(std::weak_ptr<TableViewDataSource>(self<ShoppingCartVC>()));
    myTable->setDelegate(std::weak_ptr<TableViewDelegate>(self<ShoppingCartVC>()));
    contentView->addSubview(myTable);

    buildBottomBar();
}

void ShoppingCartVC::buildBottomBar()
{
    Rect area = contentView->bounds();
    double s = screenFactor();
    auto bar = std::make_shared<View>(Rect { 0, area.height - kBottomBarHeight, area.width, kBottomBarHeight });
    bar->setBackgroundColor(Color::white());
    contentView->addSubview(bar);
    auto weak = weakSelf<ShoppingCartVC>();

    _imgSelected = std::make_shared<ImageView>(Rect { 15, 16, 17, 17 });
    _imgSelected->setImage(Image::named(kUnchosenMark));
    bar->addSubview(_imgSelected);
    auto selectAll = std::make_shared<Button>(Rect { 15, 0, 68, 50 });
    selectAll->setTitle("全 选");
    selectAll->setTitleColor(Color::black());
    selectAll->setFont(Font::systemFont(12));
    selectAll->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock())
            page->selectAllCommodityInCar();
    });
    bar->addSubview(selectAll);
    auto sumTitle = addLabel(*bar, { 80, 16, 40, 14 }, "合计:", 12, colorFromHexString("000000"));
    // The sum label starts at zero; CalculateTotalPrice rewrites it from the chosen rows after
    // that.
    m_sumPirceL = addLabel(*bar, { 120, 16, 95, 14 }, "¥" + money::yuanText(0), 12, theme::accent);
    addLabel(*bar, { 80, sumTitle->frame().maxY() + 5, 60, 10 }, "不含运费", 8, colorFromHexString("000000"));

    // Both pink buttons get the same frame; the clear button is added later, so it lies over "确定",
    // and it is shown only in edit mode.
    auto pinkButton = [&](const char* title) {
        auto button = std::make_shared<Button>(Rect { 220 * s, 10, 80, 30 });
        button->setCornerRadius(5);
        button->setBackgroundColor(theme::accent);
        button->setTitle(title);
        button->setTitleColor(theme::textOnAccent);
        button->setFont(Font::systemFont(13));
        bar->addSubview(button);
        return button;
    };
    m_sureBtn = pinkButton("确定");
    m_sureBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock())
            page->IAmSure();
    });
    m_clearBtn = pinkButton("清空");
    m_clearBtn->setHidden(true);
    m_clearBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock())
            page->btnclearAction();
    });
}

void ShoppingCartVC::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // The page becomes the keyboard manager's delegate each time it appears and stops being it on
    // disappearing, so the Done hook reaches only the visible cart.
    KeyboardManager::shared().setDelegate(std::weak_ptr<KeyboardManagerDelegate>(self<ShoppingCartVC>()));
}

void ShoppingCartVC::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    KeyboardManager::shared().setDelegate({});
}

// ---- the list ----

void ShoppingCartVC::takeRows(const Value& data)
{
    // A reply with no "CartList" array empties the cart. The order matters: gifts are folded
    // first, stale selections are pruned against the folded rows, and only then is the table
    // rebuilt.
    const Value& list = data["CartList"];
    m_carArr = list.isArray() ? list.asArray() : Array {};
    reloadCartListData();
    dropGoneSelections();
    myTable->reloadData();
}

// Example: A (type 1, id "7"), G (type 2, parentid "7") and B (type 0) become [A with Gifts [G], B
// with Gifts []]. Only type-1 rows collect gifts, and a gift whose parent is absent is dropped.
void ShoppingCartVC::reloadCartListData()
{
    Array gifts;
    Array rows;
    for (auto& row : m_carArr) {
        if (integerValue(row["type"]) == 2)
            gifts.push_back(row);
        else
            rows.push_back(row);
    }
    for (auto& row : rows) {
        Value own = Value::array();
        if (integerValue(row["type"]) == 1) {
            std::string id = textOf(row, "id");
            for (const auto& gift : gifts) {
                if (textOf(gift, "parentid") == id)
                    own.push_back(gift);
            }
        }
        // A row that is not an object is replaced by an empty object, so the "Gifts" key can still
        // be set on it.
        if (!row.isObject())
            row = Value::object();
        row.set("Gifts", std::move(own));
    }
    m_carArr = std::move(rows);
}

void ShoppingCartVC::dropGoneSelections()
{
    // Walks from the back, so an erase never shifts an entry that has not been checked yet; the
    // same index is erased from both vectors, keeping them aligned.
    for (std::size_t i = selectArr.size(); i-- > 0;) {
        bool present = std::any_of(m_carArr.begin(), m_carArr.end(), [&](const Value& row) {
            return textOf(row, "id") == selectArr[i] && textOf(row, "skuid") == skuIdArr[i];
        });
        if (!present) {
            selectArr.erase(selectArr.begin() + static_cast<std::ptrdiff_t>(i));
            skuIdArr.erase(skuIdArr.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Example: with 3 of 3 rows chosen and one deleted, 2 of 2 remain and select-all stays on. If
    // a new list has 4 rows with 3 chosen, or the list is empty, the flag drops and the mark
    // follows.
    if (isSelectAll && (selectArr.size() != m_carArr.size() || m_carArr.empty())) {
        isSelectAll = m_carArr.empty() ? false : selectArr.size() == m_carArr.size();
        showSelectAllMark();
    }
}

std::shared_ptr<TableViewCell> ShoppingCartVC::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Value& row = m_carArr.at(static_cast<std::size_t>(indexPath.row));
    // Every row is built anew; cells the table offers for reuse are let go, so none pile up.
    while (myTable->dequeueReusableCellWithIdentifier("ShoppingCartCell")) { }
    // create() returns a cell that already observes "EDITNUM" and is its count field's delegate.
    auto cell = ShoppingCartCell::create();
    cell->setBackgroundColor(Color::white());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->delegate = std::weak_ptr<ShoppingCartDelegate>(self<ShoppingCartVC>());
    cell->nIndex = indexPath.row;
    cell->m_indexPath = indexPath;
    ImageCache::shared().setImage(cell->comImageVIew, textOf(row, "img_url"), Image::named("icon.png"));
    cell->comName->setText(textOf(row, "title"));
    cell->comPrice->setText("价格:" + textOf(row, "currentPrice"));
    cell->comNum->setText("数量:" + textOf(row, "goodsnum"));
    // m_count is loaded here and shown by UpdateShoppingCartCell below; the delegate calls later
    // hand it back by nIndex.
    cell->m_count = intValue(row["goodsnum"]);
    // Colour and size lines are filled only for rows whose ids are positive; otherwise those
    // labels keep the text the cell built them with.
    if (integerValue(row["color_id"]) > 0)
        cell->comColor->setText(textOf(row, "color_basetitle") + ":" + textOf(row, "color_title"));
    if (integerValue(row["unit_id"]) > 0)
        cell->comSize->setText(textOf(row, "unit_basetitle") + ":" + textOf(row, "unit_title"));
    cell->strId = textOf(row, "id");
    cell->m_productId = textOf(row, "goodsid");
    cell->m_skuId = textOf(row, "skuid");
    cell->m_bgEdit->setHidden(m_isEditState == 0);

    double width = Screen::main().bounds().width;
    bool gifts = hasGifts(row);
    cell->m_giftDesL->setHidden(!gifts);
    cell->m_giftL->setHidden(!gifts);
    if (gifts)
        cell->m_giftL->setText(textOf(row["Gifts"][0], "title"));
    // The separator lies along the row's bottom.
    cell->m_lineL->setFrame({ 0, (gifts ? kRowWithGiftsHeight : kRowHeight) * screenFactor() - 0.5, width, 0.5 });

    // selectAllSmallItems flips flag, so flag starts inverted here: a chosen row ends with flag
    // true and the chosen mark.
    cell->flag = !hasSelected(cell->strId, cell->m_skuId);
    cell->selectAllSmallItems();
    cell->UpdateShoppingCartCell();
    // The total is recomputed whenever a row is built, so every reload that builds rows also
    // refreshes the sum and the empty view.
    CalculateTotalPrice();
    return cell;
}

double ShoppingCartVC::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The cell scales its contents to the screen; the row grows with them, so the gift line stays above
    // the separator.
    double height = hasGifts(m_carArr.at(static_cast<std::size_t>(indexPath.row))) ? kRowWithGiftsHeight : kRowHeight;
    return height * screenFactor();
}

// Sums price in fen times count over the chosen rows. Example: a row worth 1250 fen with goodsnum
// 3 adds 3750 fen; integer fen keep the sum exact.
void ShoppingCartVC::CalculateTotalPrice()
{
    std::int64_t total = 0;
    for (const auto& row : m_carArr) {
        if (hasSelected(textOf(row, "id"), textOf(row, "skuid")))
            total += money::fenFromValue(row["currentPrice"]) * integerValue(row["goodsnum"]);
    }
    m_ftotalPrice = total;
    m_sumPirceL->setText("¥" + money::yuanText(total));
    bool empty = m_carArr.empty();
    oneView->setHidden(!empty);
    myTable->setHidden(empty);
    if (empty)
        _imgSelected->setImage(Image::named(kUnchosenMark));
}

// ---- selection ----

bool ShoppingCartVC::hasSelected(const std::string& rowId, const std::string& skuId) const
{
    // Each id and skuid is looked up on its own, in its own vector.
    return std::find(selectArr.begin(), selectArr.end(), rowId) != selectArr.end()
        && std::find(skuIdArr.begin(), skuIdArr.end(), skuId) != skuIdArr.end();
}

void ShoppingCartVC::showSelectAllMark()
{
    _imgSelected->setImage(Image::named(isSelectAll ? kChosenMark : kUnchosenMark));
}

// Choosing adds the pair only once and turns select-all on when the chosen count reaches the row
// count. Unchoosing always turns select-all off, then removes the first entry with that id
// together with the skuid at the same position.
void ShoppingCartVC::commodityDotPress(bool selected, const std::string& rowId, const std::string& skuId)
{
    if (selected) {
        if (!hasSelected(rowId, skuId)) {
            selectArr.push_back(rowId);
            skuIdArr.push_back(skuId);
        }
        if (selectArr.size() == m_carArr.size()) {
            isSelectAll = true;
            showSelectAllMark();
        }
    } else {
        isSelectAll = false;
        showSelectAllMark();
        auto at = std::find(selectArr.begin(), selectArr.end(), rowId);
        if (at != selectArr.end()) {
            auto index = at - selectArr.begin();
            selectArr.erase(at);
            skuIdArr.erase(skuIdArr.begin() + index);
        }
    }
    // The reload rebuilds the cells, which redraws their marks and, through cellForRowAtIndexPath,
    // the total.
    myTable->reloadData();
}

void ShoppingCartVC::selectAllCommodityInCar()
{
    if (isSelectAll) {
        selectArr.clear();
        skuIdArr.clear();
    } else {
        // Only pairs not yet chosen are added, so rows chosen one by one earlier are not
        // duplicated.
        for (const auto& row : m_carArr) {
            std::string id = textOf(row, "id");
            std::string sku = textOf(row, "skuid");
            if (!hasSelected(id, sku)) {
                selectArr.push_back(id);
                skuIdArr.push_back(sku);
            }
        }
    }
    isSelectAll = !isSelectAll;
    showSelectAllMark();
    myTable->reloadData();
}

// ---- edit mode, quantities, delete, clear ----

void ShoppingCartVC::btnEditAction()
{
    // Edit state toggles between 0 and 1; the reload shows or hides each cell's quantity editor
    // through m_bgEdit.
    m_isEditState = m_isEditState == 0 ? 1 : 0;
    m_editBtn->setTitle(m_isEditState ? "完成" : "编辑");
    m_clearBtn->setHidden(m_isEditState == 0);
    myTable->reloadData();
}

// The index is not used; the request names the product and sku, and its reply brings a whole new
// list through takeRows.
void ShoppingCartVC::editShoppingCartNum(const std::string& productId, const std::string& type, int, const std::string& skuId)
{
    sendModifyPrpductNum(productId, type, skuId);
}

void ShoppingCartVC::setShoppingCartNum(int index, const std::string& count)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_carArr.size())
        return;
    // m_purchaseNum keeps the typed text until the reply arrives; the kSetNumTag branch writes it
    // into the matching rows' "goodsnum".
    m_purchaseNum = count;
    m_changeIndex = index;
    sendSetPrpductNumRequest(index, count);
}

void ShoppingCartVC::deleteShoppingCartByIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_carArr.size())
        return;
    // The indicator shown here is hidden on the reply, on failure, when another request replaces
    // this one, or when the page goes away.
    postHudShow();
    m_nClearCarIndex = index;
    // The server gets the row's "id" as "productid"; the reply removes rows by that same id.
    sendClearShopCartByProductId(textOf(m_carArr[static_cast<std::size_t>(index)], "id"));
}

void ShoppingCartVC::btnclearAction()
{
    auto alert = std::make_shared<AlertView>("", "亲，真的要清空购物车吗？",
        std::weak_ptr<AlertViewDelegate>(self<ShoppingCartVC>()), std::optional<std::string>("取消"),
        std::vector<std::string> { "确定" });
    alert->setTag(kClearAlertTag);
    alert->show();
}

void ShoppingCartVC::clickedButtonAtIndex(AlertView& alert, int index)
{
    // Only button index 1 of the clear alert sends the clear request; any other button does
    // nothing.
    if (alert.tag() == kClearAlertTag && index == 1)
        sendClearShopCartRequest();
}

void ShoppingCartVC::clickDoneAction()
{
    // Each cell observes this notification; only the row armed by the last edit hands its count
    // back through setShoppingCartNum.
    NotificationCenter::defaultCenter().post(ShoppingCartCell::kEditNumNotification);
}

void ShoppingCartVC::selectedIndexPath(const IndexPath& indexPath)
{
    // Kept so keyboardDidShow can scroll this row above the keyboard.
    selectIndexPath = indexPath;
}

void ShoppingCartVC::ClickShoppingCartByIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_carArr.size())
        return;
    auto detail = std::make_shared<S_CommodityDetailVC>();
    detail->setM_commodityId(textOf(m_carArr[static_cast<std::size_t>(index)], "goodsid"));
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}

// ---- checkout ----

void ShoppingCartVC::IAmSure()
{
    if (selectArr.empty()) {
        presentMessageAlert("亲,您还没有选择要购买的商品哦~");
        return;
    }
    // The chosen rows are collected in list order, gifts included, and go to the order page
    // together with the fen total last computed by CalculateTotalPrice.
    Value chosen = Value::array();
    for (const auto& row : m_carArr) {
        if (hasSelected(textOf(row, "id"), textOf(row, "skuid")))
            chosen.push_back(row);
    }
    UserSqlList::shareUserSqlList().m_is_use_default = false;
    auto order = std::make_shared<ConfirmOrderViewController>();
    order->setM_nType(1);
    order->setM_shoppingcarTotalPrice(m_ftotalPrice);
    order->setM_shoppingcartArr(std::move(chosen));
    // initCommodityInfo runs after the rows and total are set, and before the page is pushed.
    order->initCommodityInfo();
    if (auto nav = navigationController())
        nav->pushViewController(order, true);
}

// ---- requests ----

void ShoppingCartVC::send(const char* action, Value params, std::int64_t tag)
{
    // A delete that is replaced ends here: its indicator goes with it.
    if (runningRequest() && runningRequest()->tag == kDeleteRowTag) {
        postHudHidden();
        // The pending delete index is reset together with the indicator.
        m_nClearCarIndex = 0;
    }
    // The action's own parameters are laid over the session-token fields.
    Value fields = withSessionToken();
    for (const auto& [key, value] : params.asObject())
        fields.set(key, value);
    startRequest(NetWebServiceRequest::requestActionURL(action, fields), tag);
}

void ShoppingCartVC::sendGainCartListRequest()
{
    send("ProductServer/ShopCart/GainCartList", Value::object(), kGainCartListTag);
}

void ShoppingCartVC::sendClearShopCartByProductId(const std::string& rowId)
{
    send("ProductServer/ShopCart/ClearShopCartByProductId", Value::object({ { "productid", rowId } }), kDeleteRowTag);
}

void ShoppingCartVC::sendModifyPrpductNum(const std::string& productId, const std::string& type, const std::string& skuId)
{
    send("ProductServer/ShopCart/ModifyPrpductNum",
        Value::object({ { "productId", productId }, { "type", type }, { "Skuid", skuId } }), kModifyNumTag);
}

void ShoppingCartVC::sendClearShopCartRequest()
{
    send("ProductServer/ShopCart/ClearShopCart", Value::object(), kClearCartTag);
}

void ShoppingCartVC::sendSetPrpductNumRequest(int index, const std::string& count)
{
    const Value& row = m_carArr.at(static_cast<std::size_t>(index));
    send("ProductServer/ShopCart/SetPrpductNum",
        Value::object({ { "productId", textOf(row, "goodsid") }, { "num", count }, { "Skuid", textOf(row, "skuid") } }),
        kSetNumTag);
}

// ---- replies ----

void ShoppingCartVC::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    requestEnded(request);
    auto reply = ServerReply::fromText(text);
    // The row a delete or a typed count was about, by its own key: a list that changed meanwhile never
    // makes the reply act on another row.
    std::string sentId;
    // Deletes send "productid" and count changes send "productId"; the list and clear requests
    // send neither, so sentId stays empty for them.
    for (const auto& [name, value] : request.fields()) {
        if (name == "productid" || name == "productId")
            sentId = value;
    }
    auto successMessage = [&] {
        if (!reply.message().empty())
            presentMessageAlert(reply.message());
    };

    switch (request.tag) {
    case kGainCartListTag:
        // The total and empty view are refreshed from the old list first, unless the session
        // expired; takeRows then rebuilds the cells, which sums again over the new list.
        if (!reply.sessionExpired())
            CalculateTotalPrice();
        if (acceptReply(reply, kNetworkPoorTextAlt) && reply.data().isObject())
            takeRows(reply.data());
        break;
    case kDeleteRowTag:
        postHudHidden();
        if (acceptReply(reply, kNetworkPoorTextAlt)) {
            successMessage();
            // Every row with the sent id is removed, whatever its position now; the selection is
            // pruned and the sum recomputed afterwards.
            erase_if(m_carArr, [&](const Value& row) { return textOf(row, "id") == sentId; });
            dropGoneSelections();
            myTable->reloadData();
            m_nClearCarIndex = 0;
            CalculateTotalPrice();
        }
        break;
    case kModifyNumTag:
        if (acceptReply(reply, kNetworkPoorTextAlt) && reply.data().isObject())
            takeRows(reply.data());
        break;
    case kClearCartTag:
        if (acceptReply(reply, kNetworkPoorTextAlt)) {
            m_carArr.clear();
            dropGoneSelections();
            myTable->reloadData();
            m_nClearCarIndex = 0;
            CalculateTotalPrice();
            successMessage();
        }
        break;
    case kSetNumTag:
        if (acceptReply(reply, kNetworkPoorTextAlt)) {
            std::string sku;
            // The sku is read back from the request, so only the row matching both goodsid and
            // skuid gets the new count.
            for (const auto& [name, value] : request.fields()) {
                if (name == "Skuid")
                    sku = value;
            }
            for (auto& row : m_carArr) {
                if (textOf(row, "goodsid") == sentId && textOf(row, "skuid") == sku)
                    row.set("goodsnum", m_purchaseNum);
            }
            // Reloading rebuilds the cells, so the count field and the total show the new count.
            myTable->reloadData();
        }
        break;
    default:
        break;
    }
}

void ShoppingCartVC::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    // Only a failed delete has an indicator and a pending index to reset; every failure shows the
    // same network message.
    if (request.tag == kDeleteRowTag) {
        postHudHidden();
        m_nClearCarIndex = 0;
    }
    presentMessageAlert(kNetworkPoorTextAlt);
}

// ---- keyboard ----

void ShoppingCartVC::keyboardDidShow(const Notification& notification)
{
    auto info = Keyboard::info(notification);
    m_keyboardRect = info.frameEnd;
    // The inset changes only while a text input inside the table is being edited; the keyboard
    // frame is stored regardless.
    if (!firstResponderIn(myTable))
        return;
    // The inset before the first show is saved once and kept until the keyboard hides, so repeated
    // shows never save an inset that was already raised.
    if (!m_priorInsetSaved) {
        m_priorInset = myTable->contentInset();
        m_priorInsetSaved = true;
    }
    Rect keyboard = myTable->convertRectFrom(m_keyboardRect, nullptr);
    // A converted keyboard top of 0 is replaced by a keyboard placed at the bottom of the screen
    // with the same size.
    if (keyboard.y == 0) {
        Rect screen = myTable->convertRectFrom(Screen::main().bounds(), nullptr);
        keyboard = { 0, screen.height - m_keyboardRect.height, m_keyboardRect.width, m_keyboardRect.height };
    }
    EdgeInsets inset = myTable->contentInset();
    // Bottom inset is the overlap between the table's bottom and the keyboard's top. Example: a
    // table bottom of 600 and a keyboard top of 380 give 220; a keyboard below the table gives 0.
    inset.bottom = std::max(0.0, myTable->bounds().maxY() - keyboard.y);
    auto table = myTable;
    auto row = selectIndexPath;
    AnimationOptions options;
    options.curve = static_cast<AnimationCurve>(info.curve);
    Animation::animate(info.duration, options, [table, inset, row] {
        table->setContentInset(inset);
        // Scrolls only to a reported row that is still within the current row count, so a shorter
        // list does not lead to an out-of-range row.
        if (row && row->row < table->numberOfRowsInSection(0))
            table->scrollToRowAtIndexPath(*row, TableViewScrollPosition::Bottom, true);
    }, {}, weak_from_this());
}

void ShoppingCartVC::keyboardDidHide(const Notification& notification)
{
    auto info = Keyboard::info(notification);
    m_keyboardRect = {};
    // Nothing is restored when no inset was saved, for example when the keyboard served a field
    // outside the table.
    if (!m_priorInsetSaved)
        return;
    auto table = myTable;
    auto inset = m_priorInset;
    AnimationOptions options;
    options.curve = static_cast<AnimationCurve>(info.curve);
    Animation::animate(info.duration, options, [table, inset] { table->setContentInset(inset); }, {}, weak_from_this());
    // Clearing the flag lets the next show save the inset afresh.
    m_priorInsetSaved = false;
}
