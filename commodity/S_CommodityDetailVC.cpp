/*
 * Drives the commodity detail page. viewDidLoad builds the title bar, the table and the bottom
 * bar, then asks for the commodity; the first detail reply fills m_dict, the model, the head view
 * and the table sections, and later replies are ignored. The bottom-bar buttons open the option
 * picker. Its delegate calls (goConfirmVC, removeself) close it and then add to the cart, open the
 * confirm-order page, or open a web page first and resume the order in viewWillAppear. Every
 * request goes through m_requests with a tag, and netRequestFinished sends each reply on by that
 * tag. Table rows are told apart by their titleName text, so the titles built in updateViewInfo
 * and the comparisons in the table and selection methods must stay in step.
 */
#include "commodity/S_CommodityDetailVC.h"

#include "checkout/ConfirmOrderViewController.h"
#include "commodity/S_CommodityMsgCell.h"
#include "commodity/S_CommodityTuwenCell.h"
#include "commodity/ShoppingCartVC.h"
#include "core/InfoWebViewController.h"
#include "core/NetWebServiceRequest.h"
#include "core/PhoneCall.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/WebAddress.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "storefront/S_CommodityMoreProductVC.h"

using namespace platform;

namespace {

constexpr const char* kTitle = "商品详情";
constexpr const char* kWebRowTitle = "图文详情";
constexpr const char* kNetworkText = kNetworkPoorTextAlt;
// Shared by the table background and the gap views in the section headers and footers, so the gaps
// blend into the table.
const Color kTableGrey = Color::rgb255(234, 234, 234);
constexpr double kBarHeight = 44;
constexpr double kBottomBarHeight = 49;
constexpr double kWideButtonHeight = 35;
constexpr double kWideButtonY = 7;
constexpr double kPickerSlide = 0.5;
constexpr double kOverlayAlpha = 0.8;

// Scaled with the screen: a factor of 1 gives 7 points, a factor of 1.5 gives 10.5.
double sectionGap() { return 7 * screenFactor(); }

// Places of the cart and buy buttons on the bottom bar: x of each and the common width.
struct WideButtons {
    double cartX, buyX, width;
};

// Three fixed layouts, chosen by screen size. For the default layout the cart button spans 105–225
// and the buy button 240–360, leaving a 15-point gap. For a 320-wide screen the cart button spans
// 89.6–192 and the buy button 204.8–307.2, leaving 12.8 points on each side of the gap.
WideButtons wideButtons()
{
    Rect screen = Screen::main().bounds();
    if (screen.width == 320)
        return { 89.6, 204.8, 102.4 };
    if (screen.height == 736)
        return { 115.92, 264.96, 132.48 };
    return { 105, 240, 120 };
}

// Posted after each finished or failed request; the page does not observe it itself.
void postHudHidden() { NotificationCenter::defaultCenter().post("HUD_HIDDEN_NOTIFICATION"); }

}

S_CommodityDetailVC::~S_CommodityDetailVC() = default;

// m_requests holds the delegate weakly, so a request still running does not keep the page alive.
// shared_from_this requires the page to be owned by a shared_ptr when a request starts.
std::weak_ptr<NetWebServiceRequestDelegate> S_CommodityDetailVC::delegateSelf()
{
    return std::static_pointer_cast<S_CommodityDetailVC>(shared_from_this());
}

// ---- building ----

void S_CommodityDetailVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The views are built before the request goes out because updateViewInfo uses tableView,
    // addBtn and m_buynowBtn when the reply arrives.
    buildUI();
    getCommodityDetailsRequest();
}

void S_CommodityDetailVC::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // goConfirmVC sets this flag when it pushes the web page. Coming back to this page then opens
    // the confirm-order page once. The flag is cleared first so that later appearances do not
    // order again.
    if (m_isInsurance) {
        m_isInsurance = false;
        goCommitOrderPage();
    }
}

void S_CommodityDetailVC::buildUI()
{
    view()->setBackgroundColor(Color::rgb255(244, 244, 244));
    buildTableView();
    buildBtns();
    // The bar is added last so it sits above the table. The table starts at y 64, just under the
    // 20-point strip and the 44-point bar.
    createNavigationBar();
}

void S_CommodityDetailVC::createNavigationBar()
{
    double width = Screen::main().bounds().width;
    auto strip = std::make_shared<View>(Rect { 0, 0, width, 20 });
    strip->setBackgroundColor(Color::white());
    view()->addSubview(strip);

    auto bar = std::make_shared<View>(Rect { 0, 20, width, kBarHeight });
    bar->setBackgroundColor(Color::white());
    view()->addSubview(bar);
    // A half-point accent line along the bottom edge of the bar.
    auto line = std::make_shared<View>(Rect { 0, kBarHeight - 0.5, width, 0.5 });
    line->setBackgroundColor(theme::accent);
    bar->addSubview(line);

    auto title = std::make_shared<Label>(Rect { 0, 0, width, kBarHeight });
    title->setText(kTitle);
    title->setFont(Font::systemFont(15));
    title->setTextColor(colorFromHexString("000000"));
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);

    auto backIcon = std::make_shared<ImageView>(Rect { 11, 7, 30, 30 });
    backIcon->setImage(Image::named("menubar.png"));
    bar->addSubview(backIcon);
    // The clear 60-point button covers the 30-point icon at x 11, so the tap area is wider than
    // the icon. It captures the page weakly so the button does not keep it alive.
    auto back = std::make_shared<Button>(Rect { 0, 0, 60, kBarHeight });
    back->setBackgroundColor(Color::clear());
    back->addTarget(ControlEvent::TouchUpInside, [weak = weak_from_this()](Control&) {
        if (auto page = std::static_pointer_cast<S_CommodityDetailVC>(weak.lock()))
            page->backAction();
    });
    bar->addSubview(back);

    // Placed 49.2 points from the right edge: on a 375-wide screen it starts at x 325.8.
    auto cart = std::make_shared<Button>(Rect { width - 34.2 - 15, 7, 30, 30 });
    cart->setImage(Image::named("sell_home_cart_4.png"));
    cart->addTarget(ControlEvent::TouchUpInside, [weak = weak_from_this()](Control&) {
        if (auto page = std::static_pointer_cast<S_CommodityDetailVC>(weak.lock()))
            page->shopingCartClick();
    });
    bar->addSubview(cart);
}

void S_CommodityDetailVC::buildTableView()
{
    Rect screen = Screen::main().bounds();
    // The table fills the space between the top 64 points and the 49-point bottom bar: a 667-high
    // screen gives 554.
    tableView = std::make_shared<TableView>(Rect { 0, 64, screen.width, screen.height - 64 - kBottomBarHeight },
        TableViewStyle::Grouped);
    tableView->setBackgroundColor(kTableGrey);
    tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView->setShowsVerticalScrollIndicator(false);
    // Data source and delegate are held weakly, so the page must already be owned by a shared_ptr
    // here.
    auto self = std::static_pointer_cast<S_CommodityDetailVC>(shared_from_this());
    tableView->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    tableView->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    view()->addSubview(tableView);
}

void S_CommodityDetailVC::buildBtns()
{
    Rect screen = Screen::main().bounds();
    auto bar = std::make_shared<View>(Rect { 0, screen.height - kBottomBarHeight, screen.width, kBottomBarHeight });
    bar->setBackgroundColor(Color::white());
    view()->addSubview(bar);
    auto line = std::make_shared<View>(Rect { 0, 0, screen.width, 0.5 });
    line->setBackgroundColor(Color::lightGray());
    bar->addSubview(line);

    std::weak_ptr<ViewController> weak = weak_from_this();
    // Turns a member function into a button target. The target captures the page weakly and does
    // nothing once the page is gone.
    auto action = [weak](void (S_CommodityDetailVC::*method)()) {
        return [weak, method](Control&) {
            if (auto page = std::static_pointer_cast<S_CommodityDetailVC>(weak.lock()))
                (page.get()->*method)();
        };
    };

    addBtn = std::make_shared<Button>(Rect { 20, 4.9, 40, 40 });
    addBtn->setImage(Image::named("icon_tianjiadianpu.png"));
    addBtn->setImageEdgeInsets({ 6, 6, 6, 6 });
    addBtn->addTarget(ControlEvent::TouchUpInside, action(&S_CommodityDetailVC::addProductToShop));
    bar->addSubview(addBtn);

    auto places = wideButtons();
    m_cartBtn = std::make_shared<Button>(Rect { places.cartX, kWideButtonY, places.width, kWideButtonHeight });
    m_cartBtn->setBackgroundColor(Color::white());
    m_cartBtn->setBorderWidth(1);
    m_cartBtn->setBorderColor(colorFromHexString("000000"));
    m_cartBtn->setCornerRadius(2);
    m_cartBtn->setTitle("加入购物车");
    m_cartBtn->setTitleColor(colorFromHexString("000000"));
    m_cartBtn->setFont(Font::systemFont(16));
    m_cartBtn->addTarget(ControlEvent::TouchUpInside, action(&S_CommodityDetailVC::AddShoppingCartAction));
    bar->addSubview(m_cartBtn);

    m_buynowBtn = std::make_shared<Button>(Rect { places.buyX, kWideButtonY, places.width, kWideButtonHeight });
    m_buynowBtn->setBackgroundColor(theme::accent);
    m_buynowBtn->setTitle("立即购买");
    m_buynowBtn->setTitleColor(Color::white());
    m_buynowBtn->setCornerRadius(2);
    m_buynowBtn->setFont(Font::systemFont(16));
    m_buynowBtn->addTarget(ControlEvent::TouchUpInside, action(&S_CommodityDetailVC::BuyNowAction));
    bar->addSubview(m_buynowBtn);

    // Activity goods have no cart button. The buy button is centred instead: on a 375-wide screen
    // with a 120-wide button it moves to x 127.5. m_isAdd is set so the shop button shares instead
    // of sending an add request.
    if (isComeFromActivity) {
        m_cartBtn->setHidden(true);
        Rect buy = m_buynowBtn->frame();
        m_buynowBtn->setFrame({ (screen.width - buy.width) / 2, buy.y, buy.width, buy.height });
        m_isAdd = true;
    }
    // Decided from the inputs before any data arrives. updateViewInfo may change the title for
    // zero stock but never enables the button again.
    if (canNotBuy) {
        m_buynowBtn->setEnabled(false);
        m_buynowBtn->setBackgroundColor(Color::gray());
        m_buynowBtn->setTitle(hasFinished ? "已抢完" : "即将开抢");
    }
}

// ---- filling ----

void S_CommodityDetailVC::updateViewInfo(const Value& data)
{
    // Set first. handleDetailReply calls this only while m_dict is null, so the page is filled
    // once. openPicker and addProductToShop wait for m_dict.
    m_dict = data;
    // 44 is the height the graphic-detail row has before its cell reports a measured height.
    m_tuwenHeight = 44;
    detailModel = S_CommodityDetailModel::commodityDetailItemWithDic(m_dict);

    // stringOrEmpty turns a missing "integral" into an empty string. That is not "0", so it also
    // selects the taller head view with beans.
    bool hasBeans = detailModel->integral != "0";
    double width = Screen::main().bounds().width;
    commodityHeadView = std::make_shared<S_CommodityHeadView>(Rect { 0, 0, width, S_CommodityHeadView::headViewHeight(hasBeans) },
        hasBeans);
    commodityHeadView->setDelegate(std::weak_ptr<S_CommdityHeadViewDelegate>(
        std::static_pointer_cast<S_CommodityDetailVC>(shared_from_this())));
    // The head view is placed in the table before it gets its model.
    tableView->setTableHeaderView(commodityHeadView);
    commodityHeadView->setModel(detailModel);

    if (detailModel->isAdded)
        markAdded();
    // m_isAdd is already true from buildBtns here; markAdded also swaps the shop icon. With zero
    // stock the button turns grey and "已抢完", but its enabled state is left alone.
    if (isComeFromActivity) {
        markAdded();
        if (detailModel->stock == 0) {
            m_buynowBtn->setBackgroundColor(Color::gray());
            m_buynowBtn->setTitle("已抢完");
        }
    }

    // Sections in order: gifts (only when there are any), brand, graphic detail, brand phone, app
    // phone. That gives five sections with gifts and four without.
    dataSource.clear();
    // Every row gets a model built from a dictionary, plus the title, icon and arrow that the row
    // shows.
    auto row = [&](const Value& dict, std::string title, std::string icon, bool arrow) {
        auto model = S_CommodityMsgModel::modelWithDic(dict);
        model->titleName = std::move(title);
        model->iconName = std::move(icon);
        model->hasArrow = arrow;
        return model;
    };
    if (detailModel->giftCount() > 0) {
        S_CommodityGroup gifts;
        for (const auto& gift : detailModel->gifts.asArray())
            gifts.contents.push_back(row(gift, format("赠品：%@", stringOrEmpty(gift["ProductName"])), "", false));
        dataSource.push_back(std::move(gifts));
    }
    // The brand row's title is BusinessName itself; didSelectRowAtIndexPath recognises the row by
    // comparing with the same text.
    dataSource.push_back({ { row(m_dict, stringOrEmpty(detailModel->BusinessName), "icon_shop.png", true) } });
    dataSource.push_back({ { row(m_dict, kWebRowTitle, "图文详情 copy", true) } });
    dataSource.push_back({ { row(m_dict, format("品牌商客服电话：%@", stringOrEmpty(detailModel->BusinessPhone)), "icon_iphone.png", false) } });
    dataSource.push_back({ { row(m_dict, format("Pockabell客服电话：%@", stringOrEmpty(detailModel->jgPhone)), "icon_iphone.png", false) } });
    tableView->reloadData();
}

// Once set, the shop button shares the commodity instead of adding it.
void S_CommodityDetailVC::markAdded()
{
    m_isAdd = true;
    addBtn->setImage(Image::named("Store_detail_shark.png"));
}

// ---- table ----

int S_CommodityDetailVC::numberOfRowsInSection(TableView&, int section)
{
    // An index outside dataSource gives 0 rows instead of reading out of range.
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource.size())
        return 0;
    return static_cast<int>(dataSource[static_cast<std::size_t>(section)].contents.size());
}

std::shared_ptr<TableViewCell> S_CommodityDetailVC::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // at() throws for an index outside dataSource or its rows.
    const auto& model = dataSource.at(static_cast<std::size_t>(indexPath.section)).contents.at(static_cast<std::size_t>(indexPath.row));
    if (model->titleName == kWebRowTitle) {
        auto cell = S_CommodityTuwenCell::CommodityTuwenCellWithTableView(table);
        std::weak_ptr<ViewController> weak = weak_from_this();
        cell->setTuwenBlock([weak](int height) {
            auto page = std::static_pointer_cast<S_CommodityDetailVC>(weak.lock());
            if (!page)
                return;
            // Takes the first report while the height is still 44, then any later height that
            // differs. With reports of 600, 600 and 640, the table reloads after the first and the
            // third. Skipping equal heights stops reloads from looping, since a reload can rebuild
            // this cell and make it report again.
            if (page->m_tuwenHeight == 44 || (page->m_tuwenHeight > 44 && page->m_tuwenHeight != height)) {
                page->m_tuwenHeight = height;
                // The table reloads once it has finished with the row that reported.
                RunLoop::main().post([weak] {
                    if (auto later = std::static_pointer_cast<S_CommodityDetailVC>(weak.lock()))
                        later->tableView->reloadData();
                });
            }
        });
        cell->setModel(model);
        return cell;
    }
    auto cell = S_CommodityMsgCell::CommodityMsgCellWithTableView(table);
    cell->setModel(model);
    return cell;
}

double S_CommodityDetailVC::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto& model = dataSource.at(static_cast<std::size_t>(indexPath.section)).contents.at(static_cast<std::size_t>(indexPath.row));
    // Only the graphic-detail row has a variable height; every other row uses the message cell's
    // fixed height.
    return model->titleName == kWebRowTitle ? m_tuwenHeight : S_CommodityMsgCell::cellHeight();
}

double S_CommodityDetailVC::heightForHeaderInSection(TableView&, int section)
{
    // Indices 2 and 3 get an almost-zero header. With gifts these are the graphic-detail and
    // brand-phone sections; without gifts they are the two phone sections.
    return section == 2 || section == 3 ? 0.01 : sectionGap();
}

double S_CommodityDetailVC::heightForFooterInSection(TableView&, int section)
{
    // Only the last section has a footer gap; all others are almost zero high.
    return section + 1 == static_cast<int>(dataSource.size()) ? sectionGap() : 0.01;
}

std::shared_ptr<View> S_CommodityDetailVC::viewForHeaderInSection(TableView&, int section)
{
    // Matches heightForHeaderInSection: no view where the header height is almost zero.
    if (section == 2 || section == 3)
        return nullptr;
    auto gap = std::make_shared<View>(Rect { 0, 0, Screen::main().bounds().width, sectionGap() });
    gap->setBackgroundColor(kTableGrey);
    return gap;
}

std::shared_ptr<View> S_CommodityDetailVC::viewForFooterInSection(TableView&, int section)
{
    // Matches heightForFooterInSection: only the last section gets a gap view.
    if (section + 1 != static_cast<int>(dataSource.size()))
        return nullptr;
    auto gap = std::make_shared<View>(Rect { 0, 0, Screen::main().bounds().width, sectionGap() });
    gap->setBackgroundColor(kTableGrey);
    return gap;
}

void S_CommodityDetailVC::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    const auto& model = dataSource.at(static_cast<std::size_t>(indexPath.section)).contents.at(static_cast<std::size_t>(indexPath.row));
    // Taps on the graphic-detail row are ignored, and the row is not even deselected.
    if (model->titleName == kWebRowTitle)
        return;
    table.deselectRowAtIndexPath(indexPath, true);
    const std::string& title = model->titleName;
    // The brand row matches BusinessName exactly; the phone rows match a fixed phrase anywhere in
    // their titles. Other rows, such as gifts, do nothing.
    if (title == stringOrEmpty(detailModel->BusinessName)) {
        auto brand = std::make_shared<S_CommodityMoreProductVC>();
        // Opens the brand's product list, first page of 20, using jgID from the model as "jgid".
        brand->setDictParameters(withSessionToken(Value::object({
            { "categoryId", "0" },
            { "jgid", format("%ld", detailModel->jgID) },
            { "pagesize", 20 },
            { "sequence", "0" },
            { "pageIndex", 1 },
            { "sortid", "1" },
        })));
        pushPage(brand);
    } else if (title.find("品牌商客服电话") != std::string::npos) {
        callPayer(stringOrEmpty(detailModel->BusinessPhone));
    } else if (title.find("Pockabell客服电话") != std::string::npos) {
        callPayer(stringOrEmpty(detailModel->jgPhone));
    }
}

void S_CommodityDetailVC::callPayer(const std::string& number)
{
    // Only a device that cannot call gets an alert; other results pass silently.
    if (placePhoneCall(number) == PhoneCallResult::DeviceCannotCall)
        presentMessageAlert("您的设备不支持电话功能");
}

// ---- actions ----

void S_CommodityDetailVC::AddShoppingCartAction()
{
    // Type 0: the picker ends in the add-to-cart request.
    openPicker(0);
}

void S_CommodityDetailVC::BuyNowAction()
{
    // Type 1: the picker ends in the order flow.
    openPicker(1);
}

void S_CommodityDetailVC::openPicker(int type)
{
    // No picker opens before the commodity has arrived, or while one is open or still closing
    // (m_picker is cleared only when closing ends).
    if (m_dict.isNull() || m_picker)
        return;
    Rect screen = Screen::main().bounds();
    // The overlay is tagged so closePicker can find it by tag and remove it.
    auto overlay = std::make_shared<View>(view()->bounds());
    overlay->setBackgroundColor(Color::black());
    overlay->setAlpha(0);
    overlay->setTag(kOverlayTag);
    view()->addSubview(overlay);

    m_nType = type;
    // The picker starts just below the screen and slides up to y 0. The cart picker ends as high
    // as the screen, the buy picker as high as the page's bounds.
    m_picker = std::make_shared<ColorAndSizeView>(Rect { 0, screen.height, screen.width, screen.height }, m_dict, m_nType);
    m_picker->setDelegate(std::weak_ptr<ColorAndSizeDelegate>(std::static_pointer_cast<S_CommodityDetailVC>(shared_from_this())));
    m_picker->setBackgroundColor(Color::clear());
    view()->addSubview(m_picker);
    auto picker = m_picker;
    double pageHeight = view()->bounds().height;
    // The block captures the views by shared pointer, so they stay alive while the animation runs.
    animate(kPickerSlide, [picker, overlay, type, screen, pageHeight] {
        picker->setFrame({ 0, 0, screen.width, type == 0 ? screen.height : pageHeight });
        overlay->setAlpha(kOverlayAlpha);
    }, {}, weak_from_this());
}

void S_CommodityDetailVC::closePicker(ColorAndSizeView& sheet, std::function<void()> then)
{
    // The overlay goes at once, while the picker slides down to the bottom of the page.
    if (auto overlay = view()->viewWithTag(kOverlayTag))
        overlay->removeFromSuperview();
    auto picker = std::static_pointer_cast<ColorAndSizeView>(sheet.shared_from_this());
    Rect frame = picker->frame();
    double bottom = view()->bounds().height;
    animate(kPickerSlide, [picker, frame, bottom] { picker->setFrame({ frame.x, bottom, frame.width, frame.height }); },
        [weak = weak_from_this(), picker, then = std::move(then)](bool) {
            picker->removeFromSuperview();
            auto page = std::static_pointer_cast<S_CommodityDetailVC>(weak.lock());
            if (!page)
                return;
            // m_picker is cleared only if it still holds this picker. Only then can openPicker
            // open a new one.
            if (page->m_picker == picker)
                page->m_picker.reset();
            if (then)
                then();
        },
        weak_from_this());
}

void S_CommodityDetailVC::goConfirmVC(int skuId, int count, ColorAndSizeView& sheet)
{
    // Kept for goCommitOrderPage, which may run later from viewWillAppear after the web page.
    m_nParamPid = skuId;
    m_nParamNum = count;
    // For the cart, the request goes out before the picker closes, with nothing to run afterwards.
    if (m_nType == 0) {
        sendAddToShopCartRequest(format("%d", skuId), count);
        closePicker(sheet, {});
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    closePicker(sheet, [weak] {
        auto page = std::static_pointer_cast<S_CommodityDetailVC>(weak.lock());
        if (!page)
            return;
        // An "isBeforeJump" other than "1" goes straight to the confirm-order page. "1" with an
        // address that isWebAddress accepts opens that page first. "1" with any other address does
        // nothing more once the picker has closed.
        std::string jump = stringOrEmpty(page->m_dict["isBeforeJump"]);
        std::string address = stringOrEmpty(page->m_dict["beforeJumpUrl"]);
        if (jump != "1") {
            page->goCommitOrderPage();
        } else if (isWebAddress(address)) {
            page->m_isInsurance = true;
            auto web = std::make_shared<InfoWebViewController>();
            web->bannerUrl = address;
            if (auto nav = page->navigationController())
                nav->pushViewController(web, true);
        }
    });
}

void S_CommodityDetailVC::removeself(ColorAndSizeView& sheet)
{
    // The picker was closed without a choice; once it is gone, all news records in the user store
    // are deleted.
    closePicker(sheet, [] { UserSqlList::shareUserSqlList().deleteAllNewsRecord(); });
}

void S_CommodityDetailVC::goCommitOrderPage()
{
    auto& store = UserSqlList::shareUserSqlList();
    // Fields of the shared store are set before the confirm page is built.
    store.m_is_use_default = false;
    // An ordinary purchase carries no activity left over from an earlier page.
    if (m_productfrom.value_or("").empty()) {
        store.m_commitActivityid = "0";
        store.m_commitOrderStyleid = "0";
    }
    auto order = std::make_shared<ConfirmOrderViewController>();
    // The confirm page gets type 0, the chosen option and count, and the commodity as a
    // one-element array. initCommodityInfo runs after all the setters.
    order->setM_nType(0);
    order->setM_nColorAndSizeId(m_nParamPid);
    order->setM_numToBuy(m_nParamNum);
    order->setM_commInfo(Value::array({ m_dict }));
    order->initCommodityInfo();
    pushPage(order);
}

void S_CommodityDetailVC::pushPage(std::shared_ptr<ViewController> page)
{
    // Set on this page just before the push.
    setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController())
        nav->pushViewController(std::move(page), true);
}

void S_CommodityDetailVC::shopingCartClick()
{
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, true);
    Application::shared().setStatusBarHidden(false, true);
    pushPage(std::make_shared<ShoppingCartVC>());
}

void S_CommodityDetailVC::backAction()
{
    Application::shared().setStatusBarHidden(false, true);
    if (isDismiss) {
        dismissViewControllerAnimated(true);
        return;
    }
    // Pops only when this page is on top, so a second tap during the pop does not pop the page
    // below it.
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}

void S_CommodityDetailVC::addProductToShop()
{
    // Until the commodity has arrived there is nothing to add or share.
    if (m_dict.isNull())
        return;
    // m_isAdd comes from the reply's "IsAdded", from an activity page, or from the success alert.
    if (m_isAdd) {
        onClickShopShare();
        return;
    }
    sendAddProductsRequest();
}

void S_CommodityDetailVC::onClickShopShare()
{
    // Sharing needs the model, which exists only after the detail reply.
    if (!detailModel)
        return;
    const char* text = "亲，给你分享一个宝贝！";
    // The title joins name and price with a space: "Tea" at "99" gives "Tea 99".
    Value share = Value::object({
        { "content", text },
        { "defaultcontent", text },
        { "description", text },
        { "image", stringOrEmpty(detailModel->imageUrl) },
        { "title", format("%@ %@", stringOrEmpty(detailModel->productName), stringOrEmpty(detailModel->sellPrice)) },
        { "url", stringOrEmpty(detailModel->shareURL) },
        { "productId", format("%ld", detailModel->Id) },
        { "isProudct", true },
    });
    UserSqlList::shareUserSqlList().shareData(share, shared_from_this());
}

void S_CommodityDetailVC::s_CommdityHeadViewloveBtnClick()
{
    sendClickZanRequest();
}

void S_CommodityDetailVC::clickedButtonAtIndex(AlertView& alert, int)
{
    // The icon changes only once the success alert is answered, whichever button is tapped.
    if (alert.tag() == kAddedAlertTag)
        markAdded();
}

// ---- requests ----

void S_CommodityDetailVC::getCommodityDetailsRequest()
{
    // Unset inputs get their defaults here. goCommitOrderPage reads m_productfrom later.
    if (!m_productfrom)
        m_productfrom = "";
    if (!m_fromid)
        m_fromid = "0";
    auto request = NetWebServiceRequest::requestActionURL("ProductServer/Product/GetProductById", withSessionToken(Value::object({
        { "id", m_commodityId },
        { "productfrom", *m_productfrom },
        { "fromid", *m_fromid },
    })));
    // The detail load never cancels a running request.
    m_requests.keepWithoutCancelling(std::move(request), kDetailTag, delegateSelf());
}

void S_CommodityDetailVC::sendAddToShopCartRequest(const std::string& skuId, int count)
{
    auto& store = UserSqlList::shareUserSqlList();
    // The store id comes from the shared user store, sent as text like the count.
    auto request = NetWebServiceRequest::requestActionURL("ProductServer/ShopCart/AddToShopCart", withSessionToken(Value::object({
        { "productId", m_commodityId },
        { "skuid", skuId },
        { "storeId", format("%d", store.m_storeID) },
        { "isReturnDataList", "1" },
        { "Num", format("%d", count) },
    })));
    m_requests.keepWithoutCancelling(std::move(request), kAddToCartTag, delegateSelf());
}

void S_CommodityDetailVC::sendClickZanRequest()
{
    // Unlike the other requests, the like request is sent without a session token.
    auto request = NetWebServiceRequest::requestActionURL("ProductServer/ProductHandle/Zan", Value::object({
        { "id", m_commodityId },
    }));
    startReplacingRequest(std::move(request), kLikeTag);
}

void S_CommodityDetailVC::sendAddProductsRequest()
{
    auto request = NetWebServiceRequest::requestActionURL("ProductServer/Product/AddProducts", withSessionToken(Value::object({
        { "productIds", m_commodityId },
    })));
    startReplacingRequest(std::move(request), kAddToShopTag);
}

// A running detail load is kept alongside the new request; any other running request is replaced.
// Tapping like twice quickly drops the first like request, but a like during the detail load
// leaves the load running.
void S_CommodityDetailVC::startReplacingRequest(NetWebServiceRequest::Pointer request, std::int64_t tag)
{
    const auto& running = m_requests.runningRequest();
    if (running && running->tag == kDetailTag)
        m_requests.keepWithoutCancelling(std::move(request), tag, delegateSelf());
    else
        m_requests.keep(std::move(request), tag, delegateSelf());
}

// ---- replies ----

void S_CommodityDetailVC::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // Released first, so runningRequest no longer reports this request when the next one starts.
    m_requests.finished(request);
    postHudHidden();
    auto reply = ServerReply::fromText(text);
    // On an expired session only GETSESSION is posted; a like shown early is taken back and no
    // reply is handled.
    if (reply.sessionExpired()) {
        NotificationCenter::defaultCenter().post("GETSESSION");
        postHudHidden();
        if (request.tag == kLikeTag && commodityHeadView)
            commodityHeadView->likeNotCounted();
        return;
    }
    switch (request.tag) {
    case kDetailTag:
        handleDetailReply(reply);
        break;
    case kAddToCartTag:
        // Shown either way: the picker has closed, so a refusal must not pass unnoticed.
        if (!reply.succeeded())
            presentMessageAlert(reply.messageOr(kNetworkText));
        else if (!reply.message().empty())
            presentMessageAlert(reply.message());
        break;
    case kAddToShopTag:
        if (reply.succeeded()) {
            // The tag sends the alert's answer to clickedButtonAtIndex, which marks the commodity
            // added.
            auto alert = std::make_shared<AlertView>("提示", "添加商品成功!",
                std::weak_ptr<AlertViewDelegate>(std::static_pointer_cast<S_CommodityDetailVC>(shared_from_this())),
                std::optional<std::string>("OK"));
            alert->setTag(kAddedAlertTag);
            alert->show();
        } else {
            presentMessageAlert(reply.messageOr(kNetworkText));
        }
        break;
    case kLikeTag:
        handleLikeReply(reply);
        break;
    default:
        break;
    }
}

void S_CommodityDetailVC::handleDetailReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkText));
        return;
    }
    // Only an object `Data` fills the page, and only the first time, since updateViewInfo sets
    // m_dict.
    if (reply.data().isObject() && m_dict.isNull())
        updateViewInfo(reply.data());
}

void S_CommodityDetailVC::handleLikeReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        if (commodityHeadView)
            commodityHeadView->likeNotCounted();
        return;
    }
    // "status" is read as text and then as a number: 3 means already liked, 1 means counted with
    // the new "curCount", anything else is a failure that takes the like back.
    auto status = integerValue(stringOrEmpty(reply.data()["status"]));
    if (status == 3) {
        presentMessageAlert("亲，你已经点过赞～");
    } else if (status == 1) {
        if (commodityHeadView)
            commodityHeadView->likeLabel->setText(format("%d", reply.data()["curCount"]));
        presentMessageAlert("点赞成功～");
    } else {
        if (commodityHeadView)
            commodityHeadView->likeNotCounted();
        presentMessageAlert("点赞失败～");
    }
}

void S_CommodityDetailVC::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // The like shown early is taken back, and every failure shows the network text.
    m_requests.finished(request);
    if (request.tag == kLikeTag && commodityHeadView)
        commodityHeadView->likeNotCounted();
    presentMessageAlert(kNetworkText);
    postHudHidden();
}
