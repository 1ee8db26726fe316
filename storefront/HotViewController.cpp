/*
 * Shows one activity's products two to a row in a table under a header picture, fetched page by
 * page with the activity id and session token, and lets the owner share the activity or open a
 * product. viewDidLoad builds the title-bar share button, table and pull controls, then asks for
 * page 1. netRequestFinished merges each reply into dataArr, moves pageIndex or marks the list
 * finished, and shows the share button once the first product has a share address. Each
 * ActivityCell card carries its product's position in dataArr and reports taps back through
 * activityBtnAction. The constructor and destructor set and then reset the activity fields of the
 * shared UserSqlList store.
 */
#include "storefront/HotViewController.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/MyShop_1_ViewController.h"
#include "core/PreviewViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/WebAddress.h"
#include "storefront/StorefrontSupport.h"

#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

#include <algorithm>
#include <array>

using namespace platform;

namespace {

constexpr const char* kListPath = "ProductServer/Artivities/GainActivitiesProductList";
constexpr const char* kAllShownText = "已经显示所有商品";
constexpr const char* kAllLoadedText = "已加载所有商品";
constexpr const char* kShareText = "品质生活 无微不至！--Pockabell";
// Products whose notice the owner confirms before opening them.
constexpr std::array<const char*, 2> kNoticeProducts { "15904004", "110411" };

// Row layout, 320-point design.
constexpr double kRowHeight = 205;
// The right card starts 10 points after the left one ends (10 + 146 + 10 = 166); both cards are
// 195 high inside the 205-point row, leaving 5 points above and below.
const Rect kLeftCard { 10, 5, 146, 195 };
const Rect kRightCard { 166, 5, 146, 195 };
const Rect kCardPicture { 0, 0, 146, 146 };
const Rect kCardName { 5, 152, 146, 15 };
const Rect kCardPrice { 5, 173, 50, 15 };
const Rect kCardRebate { 57, 173, 50, 15 };

// Every card label shares the clear background and 12-point system font; only the name label is
// built with shrinks false, so long names keep their size.
std::shared_ptr<Label> cardLabel(const Rect& frame, const Color& color, bool shrinks)
{
    auto label = std::make_shared<Label>(frame);
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::systemFont(12));
    label->setTextColor(color);
    label->setAdjustsFontSizeToFitWidth(shrinks);
    return label;
}

}

// ---- row ----

ActivityCell::ActivityCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBackgroundColor(theme::pageBackground);
    contentView()->setBackgroundColor(theme::pageBackground);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // Builds one card and stores its views in the left or right fields; `left` is captured so the
    // tap reports tag_one or tag_two, whichever fillCard last wrote.
    auto build = [this](const Rect& frame, bool left) {
        auto card = std::make_shared<View>(frame);
        card->setBackgroundColor(Color::white());
        card->setCornerRadius(5);
        card->setClipsToBounds(true);
        auto picture = std::make_shared<ImageView>(kCardPicture);
        picture->setCornerRadius(5);
        picture->setClipsToBounds(true);
        card->addSubview(picture);
        auto name = cardLabel(kCardName, theme::bodyText, false);
        card->addSubview(name);
        auto price = cardLabel(kCardPrice, theme::accent, true);
        card->addSubview(price);
        auto rebate = cardLabel(kCardRebate, theme::accent, true);
        card->addSubview(rebate);
        auto tap = std::make_shared<TapGestureRecognizer>();
        // The cell captures itself raw here, which holds because the card, and so this recognizer,
        // is owned by the cell; the delegate is weak, so a released page simply gets no call.
        tap->onAction = [this, left](GestureRecognizer&) {
            if (auto target = delegate.lock())
                target->activityBtnAction(left ? tag_one : tag_two);
        };
        card->addGestureRecognizer(tap);
        scaleSubviewsForScreen(*card);
        contentView()->addSubview(card);
        (left ? leftCard : rightCard) = card;
        (left ? leftImageView : rightImageView) = picture;
        (left ? leftDescLabel : rightDescLabel) = name;
        (left ? leftPriceLabel : rightPriceLabel) = price;
        (left ? leftRebatesLabel : rightRebatesLabel) = rebate;
    };
    build(kLeftCard, true);
    build(kRightCard, false);
    // The right card gets its own tag; the left card keeps the default.
    rightCard->setTag(kRightCardTag);
    scaleSubviewsForScreen(*contentView());
}

// ---- page ----

HotViewController::HotViewController()
{
    // Marks the shared store as browsing activity goods for as long as this page lives; the
    // destructor clears the mark.
    UserSqlList::shareUserSqlList().m_bIsActivityCommodity = true;
}

HotViewController::~HotViewController()
{
    // The pending request is cancelled before the pull views are freed, so a late reply cannot
    // reach a half-destroyed page.
    cancelRequest();
    if (m_header)
        m_header->free();
    if (m_footer)
        m_footer->free();
    auto& store = UserSqlList::shareUserSqlList();
    // The committed activity and order style ids go back to "0", so pages opened later do not
    // inherit this activity.
    store.m_commitActivityid = std::string("0");
    store.m_commitOrderStyleid = std::string("0");
    store.m_bIsActivityCommodity = false;
}

void HotViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName(stringOrEmpty(m_activityName));
    auto screen = Screen::main().bounds();

    auto bar = titleBar();
    bar->setUserInteractionEnabled(true);
    // The icon and its 40-point button sit 46 points from the right edge and stay hidden until a
    // reply supplies a share address.
    shareIcon = std::make_shared<ImageView>(Rect { screen.width - 46, 10, 21, 21 });
    shareIcon->setImage(Image::named("ic_share.png"));
    shareIcon->setHidden(true);
    bar->addSubview(shareIcon);
    shareButton = std::make_shared<Button>(Rect { screen.width - 46, 2, 40, 40 });
    shareButton->setHidden(true);
    // The button's closure holds only a weak pointer, so the button does not keep the page alive;
    // after release the tap does nothing.
    std::weak_ptr<HotViewController> weak = self<HotViewController>();
    shareButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock())
            page->onShare();
    });
    bar->addSubview(shareButton);

    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    content->setBackgroundColor(theme::surface);
    view()->addSubview(content);
    hotTabelView = std::make_shared<TableView>(content->bounds());
    hotTabelView->setAutomaticallyAdjustsInsets(false);
    hotTabelView->setBackgroundColor(theme::pageBackground);
    hotTabelView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // Table callbacks come back to this page through weak pointers.
    hotTabelView->setDataSource(std::weak_ptr<TableViewDataSource>(self<HotViewController>()));
    hotTabelView->setDelegate(std::weak_ptr<TableViewDelegate>(self<HotViewController>()));
    double headerHeight = storefront::perScreen(123.733333, 160.08, 145);
    auto header = std::make_shared<View>(Rect { 0, 0, screen.width, headerHeight });
    header->setBackgroundColor(theme::pageBackground);
    auto picture = std::make_shared<ImageView>(header->bounds());
    // The header picture loads from headerUrl, which must be set before the view loads; the
    // bundled image shows until then or on failure.
    ImageCache::shared().setImage(picture, headerUrl, Image::named("phone5.png"));
    header->addSubview(picture);
    hotTabelView->setTableHeaderView(header);
    content->addSubview(hotTabelView);

    // Both pull controls report to this page; refreshViewBeginRefreshing tells them apart by
    // address.
    std::weak_ptr<RefreshBaseViewDelegate> delegate = self<HotViewController>();
    m_header = RefreshHeaderView::header();
    m_header->setScrollView(hotTabelView);
    m_header->setDelegate(delegate);
    m_footer = RefreshFooterView::footer();
    m_footer->setScrollView(hotTabelView);
    m_footer->setDelegate(delegate);

    // The first load always starts at page 1 with the list not finished.
    m_dataFinished_store = false;
    pageIndex = 1;
    sendGetActivityList();
}

void HotViewController::clickBackBtnDown()
{
    // Only acts when this page's navigation controller can be reached this way; otherwise the back
    // tap is ignored.
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    // Straight back to the main container; a list opened without one below goes back one page.
    if (auto container = nav->firstOfType<MyShop_1_ViewController>())
        nav->popToViewController(container, true);
    else
        nav->popViewControllerAnimated(true);
}

// ---- requests ----

void HotViewController::sendGetActivityList()
{
    // pageindex is 1-based and pagesize is kPageSize (10), both sent as strings.
    auto parameters = withSessionToken(Value::object({
        { "activityId", m_activityId },
        { "pageindex", std::to_string(pageIndex) },
        { "pagesize", std::to_string(kPageSize) },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kListPath, parameters), kListTag);
}

void HotViewController::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // The control that started the pull is kept so endRefreshing can stop it whichever reply
    // arrives.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    // The third argument is true only for the header pull; the shared pager decides from pageIndex
    // and m_dataFinished_store whether to call sendGetActivityList.
    storefront::pullPagedList(control, &control == m_header.get(), pageIndex, m_dataFinished_store, kAllLoadedText,
        [this] { sendGetActivityList(); });
}

void HotViewController::endRefreshing()
{
    // Does nothing before any pull; a load not started by a pull leaves any stored control to be
    // stopped again.
    if (refreshBaseView)
        refreshBaseView->endRefreshing();
}

void HotViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& replyText, const std::string&)
{
    auto tag = request.tag;
    requestEnded(request);
    endRefreshing();
    auto reply = ServerReply::fromText(replyText);
    // The pull spinner is already stopped above, so a rejected reply or one with another tag still
    // ends the refresh and leaves the list unchanged.
    if (!storefront::acceptReply(reply) || tag != kListTag)
        return;
    const Value& data = reply.data();
    if (reply.totalCount() == 0) {
        // Nothing at all: a first page empties the list; a later one says everything is shown.
        if (pageIndex == 1) {
            dataArr.clear();
            hotTabelView->reloadData();
        } else if (!dataArr.empty()) {
            presentMessageAlert(kAllShownText);
        }
    } else if (data.isArray()) {
        const auto& list = data.asArray();
        if (pageIndex == 1)
            dataArr.clear();
        auto n = list.size();
        if (n == 0) {
            if (!dataArr.empty())
                presentMessageAlert(kAllShownText);
        } else if (n == kPageSize) {
            ++pageIndex;
        } else if (n < kPageSize) {
            m_dataFinished_store = true;
        }
        // Products are appended even on a short page, so a partial last page still shows.
        dataArr.insert(dataArr.end(), list.begin(), list.end());
        hotTabelView->reloadData();
    }
    if (!dataArr.empty()) {
        // The share address is read again from the first product after every reply; an empty one
        // leaves the share button as it was.
        m_activityShareUrl = stringOrEmpty(dataArr.front()["ActivityShareUrl"]);
        if (!m_activityShareUrl.empty()) {
            shareIcon->setHidden(false);
            shareButton->setHidden(false);
        }
    }
}

void HotViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    endRefreshing();
    storefront::showNetworkFailure();
}

// ---- rows ----

int HotViewController::numberOfRowsInSection(TableView&, int)
{
    // Rounds up so an odd count gets a last row with one card: 5 products give 3 rows.
    return static_cast<int>((dataArr.size() + 1) / 2);
}

double HotViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // Every row has the same 205-point design height, scaled to the screen.
    return kRowHeight * screenFactor();
}

void HotViewController::fillCard(ActivityCell& cell, bool left, std::size_t position)
{
    const Value& product = dataArr[position];
    auto picture = left ? cell.leftImageView : cell.rightImageView;
    ImageCache::shared().setImage(picture, stringOrEmpty(product["ImageUrl"]), Image::named("phone.png"));
    (left ? cell.leftDescLabel : cell.rightDescLabel)->setText(stringOrEmpty(product["ProductName"]));
    (left ? cell.leftPriceLabel : cell.rightPriceLabel)->setText("¥" + stringOrEmpty(product["SellPrice"]));
    auto rebate = left ? cell.leftRebatesLabel : cell.rightRebatesLabel;
    rebate->setText("返" + stringOrEmpty(product["Rebates"]));
    // Activities of type "5" hide the rebate on every card.
    rebate->setHidden(m_type == "5");
    (left ? cell.tag_one : cell.tag_two) = static_cast<std::int64_t>(position);
}

std::shared_ptr<TableViewCell> HotViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell<ActivityCell>("cell");
    if (!cell)
        cell = std::make_shared<ActivityCell>("cell");
    // The delegate is set on every dequeue, so reused and new cells both report to this page.
    cell->delegate = self<HotViewController>();
    // Row r shows products 2r and 2r+1; row 2 shows positions 4 and 5.
    auto left = static_cast<std::size_t>(indexPath.row) * 2;
    if (left < dataArr.size())
        fillCard(*cell, true, left);
    bool hasRight = left + 1 < dataArr.size();
    // Hiding the right card on an odd last row keeps a reused cell from showing a stale product
    // there.
    cell->rightCard->setHidden(!hasRight);
    if (hasRight)
        fillCard(*cell, false, left + 1);
    return cell;
}

// ---- taps ----

void HotViewController::activityBtnAction(std::int64_t position)
{
    // Tags come from cells that may have been filled before the list was cleared, so out-of-range
    // positions are dropped.
    if (position < 0 || static_cast<std::size_t>(position) >= dataArr.size())
        return;
    const Value& product = dataArr[static_cast<std::size_t>(position)];
    auto id = stringOrEmpty(product["Id"]);
    // Only the two ids in kNoticeProducts show their Content text and wait for the owner's answer;
    // all others open straight away.
    if (std::find(kNoticeProducts.begin(), kNoticeProducts.end(), id) != kNoticeProducts.end()) {
        // The alert keeps the product itself: a reload while it is open changes nothing.
        m_noticeProduct = product;
        auto alert = std::make_shared<AlertView>("", stringOrEmpty(product["Content"]),
            std::weak_ptr<AlertViewDelegate>(self<HotViewController>()), std::string("取消"),
            std::vector<std::string> { "确定" });
        alert->setTag(kNoticeAlertTag);
        alert->show();
        return;
    }
    openProduct(product);
}

void HotViewController::clickedButtonAtIndex(AlertView& alert, int index)
{
    // Only button index 1 of the notice alert opens the product; any other answer leaves the
    // stored product untouched.
    if (alert.tag() != kNoticeAlertTag || index != 1)
        return;
    auto product = std::move(m_noticeProduct);
    // The moved-from Value is set to null explicitly so a second answer cannot open it again.
    m_noticeProduct = Value();
    // A missing stored product (null Value) opens nothing.
    if (product.isObject())
        openProduct(product);
}

void HotViewController::openProduct(const Value& product)
{
    auto nav = navigationController();
    if (!nav)
        return;
    auto link = stringOrEmpty(product["LinkUrl"]);
    // A product with a web address in LinkUrl opens that page and never the detail page.
    if (isWebAddress(link)) {
        auto page = std::make_shared<PreviewViewController>();
        page->discountUrl = link;
        nav->pushViewController(page, true);
        return;
    }
    // Type "5" activities mark the detail page as coming from the activity and send "bkactive";
    // all other types send "ztactive".
    bool fromActivity = m_type == "5";
    auto page = std::make_shared<S_CommodityDetailVC>();
    page->setM_commodityId(stringOrEmpty(product["Id"]));
    page->setIsComeFromActivity(fromActivity);
    page->setM_fromid(m_activityId);
    page->setM_productfrom(fromActivity ? "bkactive" : "ztactive");
    nav->pushViewController(page, true);
}

// ---- share ----

Value HotViewController::shareDictionary() const
{
    // With no products there is neither a share address nor an image, so onShare stops on this
    // null.
    if (dataArr.empty())
        return Value();
    auto& store = UserSqlList::shareUserSqlList();
    return Value::object({
        { "content", kShareText },
        { "defaultcontent", kShareText },
        { "description", kShareText },
        { "image", stringOrEmpty(dataArr.front()["ShareImgUrl"]) },
        { "title", stringOrEmpty(store.m_storeName) + "为您推荐！" + stringOrEmpty(m_activityName) + "特产" },
        { "url", m_activityShareUrl },
        { "productId", "0" },
        { "isProudct", false },
    });
}

// Stores the dictionary in lastShare before handing it, with this page, to the store's share call.
void HotViewController::onShare()
{
    auto share = shareDictionary();
    if (share.isNull())
        return;
    lastShare = share;
    UserSqlList::shareUserSqlList().shareData(share, self<HotViewController>());
}
