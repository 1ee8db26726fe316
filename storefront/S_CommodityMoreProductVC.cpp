/*
 * Shows one brand's products as a two-column grid under a brand bar with the brand's name and
 * phone and a bar of four sort choices. Each sort change or pull builds the list request from
 * dictParameters plus sort id, order and page index; every successful product reply then fetches
 * the brand info for the bar. updateViewInfo turns reply items into S_CategoryProductModel objects
 * that the grid cells display. A pull-up request is remembered so that a failure can undo its page
 * increment. The share button uses the share address taken from the first product of the latest
 * reply.
 */
#include "storefront/S_CommodityMoreProductVC.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/NetWebServiceRequest.h"
#include "core/PhoneCall.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

using namespace platform;

namespace {

constexpr const char* kCellIdentifier = "S_CollectionViewCell";
constexpr const char* kPhonePrefix = "联系客服：";
constexpr const char* kShareText = "品质生活 无微不至！--Pockabell";
constexpr double kBrandBarY = 64;
constexpr double kBrandBarHeight = 40;
constexpr double kSortBarHeight = 44; // scaled
const char* const kSortTitles[] = { "按销量", "按返利", "按价格", "按库存" };

}

// ---- model and cell ----

void S_CategoryProductModel::initWithDic(const Value& dict)
{
    ID = dict["id"];
    categoryName = dict["categoryName"];
    productName = dict["productName"];
    productImage = dict["productImage"];
    productPrice = dict["productPrice"];
    sales = dict["sales"];
    rebates = dict["rebates"];
}

S_CollectionViewCell::S_CollectionViewCell()
{
    setBackgroundColor(Color::white());
    // Font sizes are design points multiplied by the screen factor.
    double s = screenFactor();
    imgView = std::make_shared<ImageView>();
    contentView()->addSubview(imgView);
    auto label = [&](double size, Color color) {
        auto made = std::make_shared<Label>();
        made->setFont(Font::systemFont(size * s));
        made->setTextColor(color);
        made->setBackgroundColor(Color::clear());
        made->setTextAlignment(TextAlignment::Center);
        contentView()->addSubview(made);
        return made;
    };
    nameLabel = label(13, theme::secondaryText);
    priceLabel = label(11, theme::accent);
    rebateLabel = label(11, theme::accent);
}

void S_CollectionViewCell::setProductModel(std::shared_ptr<S_CategoryProductModel> model)
{
    // A null model is stored but leaves the cell's old picture and texts in place.
    m_productModel = std::move(model);
    if (!m_productModel)
        return;
    ImageCache::shared().setImage(imgView, stringOrEmpty(m_productModel->productImage), Image::named("phone.png"));
    nameLabel->setText(stringOrEmpty(m_productModel->productName));
    priceLabel->setText("￥" + stringOrEmpty(m_productModel->productPrice));
    rebateLabel->setText("返：" + stringOrEmpty(m_productModel->rebates));
    setNeedsLayout();
}

void S_CollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    double w = bounds().width;
    double h = bounds().height;
    double line = (h - w) / 2;
    imgView->setFrame({ 0, 0, w, w });
    nameLabel->setFrame({ 0, w, w, line });
    // The price label is sized to its text plus 4, and the rebate label starts 2 points after it
    // on the same line.
    double priceWidth = TextMeasure::lineSize(priceLabel->text(), priceLabel->font()).width + 4;
    priceLabel->setFrame({ 0, w + line, priceWidth, line });
    double rebateWidth = TextMeasure::lineSize(rebateLabel->text(), rebateLabel->font()).width;
    rebateLabel->setFrame({ priceWidth + 2, w + line, rebateWidth, line });
}

// ---- page ----

S_CommodityMoreProductVC::~S_CommodityMoreProductVC()
{
    // The pull views are freed by hand when the page goes.
    if (header)
        header->free();
    if (footer)
        footer->free();
}

void S_CommodityMoreProductVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("Pockabell");
    double s = screenFactor();
    double width = Screen::main().bounds().width;

    auto shareIcon = std::make_shared<ImageView>(Rect { 285 * s, 10, 20, 20 });
    shareIcon->setImage(Image::named("brand_share.png"));
    titleBar()->addSubview(shareIcon);
    // The share button runs from 30 points left of the icon to the screen's right edge at full
    // title-bar height, a larger target than the 20-point icon.
    auto share = std::make_shared<Button>(Rect { shareIcon->frame().x - 30, 0, width - shareIcon->frame().x + 30, kTitleBarHeight });
    share->setBackgroundColor(Color::clear());
    share->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<S_CommodityMoreProductVC>()](Control&) {
        if (auto page = weak.lock())
            page->btnShareAction();
    });
    titleBar()->addSubview(share);

    // Each section places itself from fixed constants, so the grid's top does not depend on the
    // bar being built first.
    createBrandInfo();
    buildCollectionView();
    creatPickBar();
}

void S_CommodityMoreProductVC::createBrandInfo()
{
    double s = screenFactor();
    double width = Screen::main().bounds().width;
    auto bar = std::make_shared<View>(Rect { 0, kBrandBarY, width, kBrandBarHeight });
    bar->setBackgroundColor(Color::white());
    view()->addSubview(bar);
    auto icon = std::make_shared<ImageView>(Rect { 10, 7, 25, 25 });
    icon->setImage(Image::named("brand_icon.png"));
    bar->addSubview(icon);
    double nameX = icon->frame().maxX() + 5;
    m_brandName = std::make_shared<Label>(Rect { nameX, 0, width / 2 - nameX, kBrandBarHeight });
    m_brandName->setFont(Font::systemFont(12));
    m_brandName->setNumberOfLines(2);
    m_brandName->setAdjustsFontSizeToFitWidth(true);
    bar->addSubview(m_brandName);
    // The phone label is tappable; callAction dials whatever number follows kPhonePrefix in its
    // text.
    m_brandTel = std::make_shared<Label>(Rect { 160 * s, 0, 150 * s, kBrandBarHeight });
    m_brandTel->setFont(Font::systemFont(12));
    m_brandTel->setTextAlignment(TextAlignment::Right);
    m_brandTel->setUserInteractionEnabled(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [weak = weakSelf<S_CommodityMoreProductVC>()](GestureRecognizer&) {
        if (auto page = weak.lock())
            page->callAction();
    };
    m_brandTel->addGestureRecognizer(tap);
    bar->addSubview(m_brandTel);
}

void S_CommodityMoreProductVC::creatPickBar()
{
    double width = Screen::main().bounds().width;
    pickBar = std::make_shared<S_CommodityPickBar>(Rect { 0, kBrandBarY + kBrandBarHeight, width, kSortBarHeight * screenFactor() });
    pickBar->setDelegate(std::weak_ptr<S_CommodityPickBarDelegate>(self<S_CommodityMoreProductVC>()));
    view()->addSubview(pickBar);
    // Each title is passed as both arguments; the bar's index of a choice, which
    // s_CommodityPickBar maps to a sort code, follows this order.
    for (const char* title : kSortTitles)
        pickBar->addS_CommodityPickBarButtonIcon(title, title);
}

void S_CommodityMoreProductVC::buildCollectionView()
{
    Rect screen = Screen::main().bounds();
    // The grid starts below both bars: with a screen factor of 1 that is 64 + 40 + 44 = 148.
    double top = kBrandBarY + kBrandBarHeight + kSortBarHeight * screenFactor();
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    collectionView = std::make_shared<CollectionView>(Rect { 0, top, screen.width, screen.height - top }, layout);
    collectionView->setBackgroundColor(Color::clear());
    // The class is registered under the identifier that cellForItemAtIndexPath dequeues with.
    collectionView->registerClass<S_CollectionViewCell>(kCellIdentifier);
    auto me = self<S_CommodityMoreProductVC>();
    collectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(me));
    collectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(me));
    view()->addSubview(collectionView);

    header = RefreshHeaderView::header();
    header->setScrollView(collectionView);
    header->setDelegate(std::weak_ptr<RefreshBaseViewDelegate>(me));
    footer = RefreshFooterView::footer();
    footer->setScrollView(collectionView);
    footer->setDelegate(std::weak_ptr<RefreshBaseViewDelegate>(me));
}

// ---- grid ----

std::shared_ptr<CollectionViewCell> S_CommodityMoreProductVC::cellForItemAtIndexPath(CollectionView& view,
    const IndexPath& indexPath)
{
    auto cell = view.dequeueReusableCell<S_CollectionViewCell>(kCellIdentifier, indexPath);
    // at() checks the row against dataSource.
    cell->setProductModel(dataSource.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

Size S_CommodityMoreProductVC::sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&, const IndexPath&)
{
    // Two columns sharing the width less 20 scaled points, each 390/300 as tall as wide: on a
    // 320-point screen at factor 1, 150 by 195.
    double width = (Screen::main().bounds().width - 20 * screenFactor()) / 2;
    return { width, width * 390 / 300 };
}

EdgeInsets S_CommodityMoreProductVC::insetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&, int)
{
    double s = screenFactor();
    // No top inset, 5 scaled points on the left, bottom and right.
    return { 0, 5 * s, 5 * s, 5 * s };
}

void S_CommodityMoreProductVC::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    // Out-of-range rows open nothing.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size())
        return;
    auto detail = std::make_shared<S_CommodityDetailVC>();
    detail->setM_commodityId(stringOrEmpty(dataSource[static_cast<std::size_t>(indexPath.row)]->ID));
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}

// ---- sorting and loading ----

void S_CommodityMoreProductVC::s_CommodityPickBar(S_CommodityPickBar& bar, int, int to)
{
    // Page is reset to 0 so loadPage's increment asks for page 1 of the new order.
    page = 0;
    static constexpr int kCodes[] = { 3, 4, 2 };
    // Choices 0, 1 and 2 map to sort codes 3, 4 and 2; choice 3 and any other index send 5.
    orderStyle = to >= 0 && to < 3 ? kCodes[to] : 5;
    // A set status on the chosen button gives sortType 0, which loadPage sends as sequence "1"; an
    // unset one sends "0".
    sortType = bar.status(to) ? 0 : 1;
    loadPage(nullptr);
}

void S_CommodityMoreProductVC::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    loadPage(&control);
}

void S_CommodityMoreProductVC::loadPage(const RefreshBaseView* control)
{
    // Starts from a copy of dictParameters when it is an object, so the opener's filters go with
    // every page.
    Value parameters = dictParameters.isObject() ? dictParameters : Value::object();
    bool pullDown = control && control == header.get();
    // Pull-down restarts at page 1; a pull-up or a sort change (null control, page 0) asks for the
    // next page.
    page = pullDown ? 1 : page + 1;
    // Any orderStyle outside 2 to 5 is sent as sort id "1".
    parameters.set("sortid", orderStyle >= 2 && orderStyle <= 5 ? std::to_string(orderStyle) : std::string("1"));
    parameters.set("sequence", sortType != 0 ? "0" : "1");
    parameters.set("pageIndex", page);
    startRequestWithParms(parameters);
    // Only a pull-up is remembered, so takeBackPullUp can undo its page increment if the request
    // fails.
    m_pullUpRequest = control && control == footer.get() ? runningRequest().get() : nullptr;
}

void S_CommodityMoreProductVC::startRequestWithParms(const Value& parameters)
{
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetProductByList", parameters), kProductsTag);
}

void S_CommodityMoreProductVC::sendGetBrandInfoRequest()
{
    startRequest(NetWebServiceRequest::requestActionURL("ProductServer/Product/GetJiGouInfo", withSessionToken(Value::object({
        { "jgid", dictParameters["jgid"] },
    }))), kBrandInfoTag);
}

void S_CommodityMoreProductVC::updateViewInfo(const Value& list)
{
    if (page == 1)
        dataSource.clear();
    // A short page hides the pull-up footer because no further page is expected.
    footer->setHidden(list.size() < static_cast<std::size_t>(kPageSize));
    for (const auto& item : list.asArray()) {
        auto model = std::make_shared<S_CategoryProductModel>();
        model->initWithDic(item);
        dataSource.push_back(std::move(model));
    }
    collectionView->reloadData();
    // The share address comes from the newest reply's first item; an empty reply keeps the old
    // one.
    if (list.size() > 0)
        m_shareUrl = stringOrEmpty(list[0]["ActivityShareUrl"]);
}

void S_CommodityMoreProductVC::endRefreshing()
{
    header->endRefreshing();
    footer->endRefreshing();
}

void S_CommodityMoreProductVC::takeBackPullUp(const NetWebServiceRequest& request)
{
    // Only the remembered pull-up steps back: a failed pull-up at page 3 returns to page 2 so the
    // next pull asks for 3 again; page 1 stays.
    if (&request == m_pullUpRequest && page > 1)
        --page;
    if (&request == m_pullUpRequest)
        m_pullUpRequest = nullptr;
}

// ---- replies ----

void S_CommodityMoreProductVC::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    requestEnded(request);
    endRefreshing();
    auto reply = ServerReply::fromText(text);
    // A rejected reply of either kind undoes a pull-up's page, shows the poor-network text and
    // stops; the brand bar keeps its text.
    if (!reply.succeeded()) {
        takeBackPullUp(request);
        acceptReply(reply, kNetworkPoorTextAlt);
        return;
    }
    if (&request == m_pullUpRequest)
        m_pullUpRequest = nullptr;
    if (request.tag == kProductsTag) {
        if (reply.data().isArray())
            updateViewInfo(reply.data());
        // The brand info is fetched again after every product reply, keyed by the jgid in
        // dictParameters.
        sendGetBrandInfoRequest();
    } else if (request.tag == kBrandInfoTag && reply.data().isObject()) {
        m_brandName->setText(stringOrEmpty(reply.data()["DisplayName"]));
        // The phone number is shown after kPhonePrefix; callAction strips that prefix again before
        // dialling.
        m_brandTel->setText(kPhonePrefix + stringOrEmpty(reply.data()["MobilePhone"]));
    }
}

void S_CommodityMoreProductVC::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    endRefreshing();
    takeBackPullUp(request);
    presentMessageAlert(kNetworkPoorTextAlt);
}

// ---- share and phone ----

void S_CommodityMoreProductVC::btnShareAction()
{
    // Sharing does nothing until a product reply has supplied a share address.
    if (m_shareUrl.empty())
        return;
    Value share = Value::object({
        { "content", kShareText },
        { "defaultcontent", kShareText },
        { "title", format("%@为您推荐！%@", stringOrEmpty(UserSqlList::shareUserSqlList().m_storeName), m_brandName->text()) },
        { "url", m_shareUrl },
        { "description", kShareText },
        { "productId", "0" },
        { "isProudct", false },
    });
    UserSqlList::shareUserSqlList().shareData(share, shared_from_this());
}

void S_CommodityMoreProductVC::callAction()
{
    std::string text = m_brandTel->text();
    // Only the first kPhonePrefix is removed; a label still empty after that places no call.
    auto at = text.find(kPhonePrefix);
    if (at != std::string::npos)
        text.erase(at, std::string(kPhonePrefix).size());
    if (text.empty())
        return;
    // Only the cannot-call result is reported; every other result stays silent.
    if (placePhoneCall(text) == PhoneCallResult::DeviceCannotCall)
        presentMessageAlert("您的设备不支持电话功能");
}
