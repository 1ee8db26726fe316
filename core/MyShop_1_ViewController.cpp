/*
 * Hosts the shop's five main pages with a navigation bar, a custom tab bar, a scaling side menu, a
 * go-to-top button, a launch cover with an advert start picture, and two server requests.
 * viewDidLoad builds these in a fixed order and then calls checkVersion. A version reply, a failed
 * version request, or the balance request cancelling the check calls updateGroup, which gives the
 * shown page its load. Pages sit side by side in a scroll view the user cannot drag, so
 * m_indexSegment alone decides which one shows. Bar views are found again by tag, and the menu
 * counts as open while the kMenuCoverTag cover exists.
 */
#include "core/MyShop_1_ViewController.h"

#include "account/AboutUsViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/FeedbackViewController.h"
#include "account/HelpViewController.h"
#include "account/MyProfileViewController.h"
#include "commodity/S_CommodityDetailVC.h"
#include "commodity/ShoppingCartVC.h"
#include "core/AppDelegate.h"
#include "core/CustomTabBar.h"
#include "core/InfoWebViewController.h"
#include "core/RemoteNotificationManager.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/WebAddress.h"
#include "core/xMineView.h"
#include "core/xSidebarView.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/status_indicator.h"
#include "sales/GuestViewController.h"
#include "sales/SalesManagementViewController.h"
#include "sales/xProfitView.h"
#include "shop/xStoreView.h"
#include "storefront/HotViewController.h"
#include "storefront/xCategoryView.h"
#include "storefront/xHomeView.h"
#include "wallet/AddZorbViewController.h"
#include "wallet/TuneoTipsView.h"
#include "wallet/ZorbViewController.h"

#include <algorithm>
#include <array>
#include <cstdio>

using namespace platform;

namespace {

// Server actions for the two requests sent here. Replies are told apart by kVersionCheckTag and
// kBalanceTag, not by these paths.
constexpr const char* kVersionAction = "SoapApiServer/Version/CheckVersionForIos";
constexpr const char* kBalanceAction = "PayServer/ZorbPay/GetCurrentZorbBalance";

// Titles of the bar for the five pages ("收 益" and "我 的" hold one ASCII blank).
constexpr std::array<const char*, 5> kPageTitles { "", "", "", "收 益", "我 的" };
// The search prompt shows this text on pages 0 and 1 and kOwnShopPrompt on page 2.
constexpr const char* kAllProductsPrompt = "请输入商品的关键字";
constexpr const char* kOwnShopPrompt = "搜索店铺内的商品";

// The bar, in a 375-point design scaled horizontally by screenFactor375(); vertical measures fixed.
constexpr double kSearchBoxX = 50, kSearchBoxY = 29, kSearchBoxWidth = 286, kSearchBoxHeight = 30;
constexpr double kMagnifierX = 81, kMagnifierY = 4, kMagnifierSide = 22;
constexpr double kPromptY = 9, kPromptWidth = 120, kPromptHeight = 13, kPromptFont = 12;
constexpr double kCartPictureY = 27, kCartSide = 30, kCartButtonWidth = 60, kCartButtonHeight = 44;
constexpr double kTitleY = 32, kTitleHeight = 16, kTitleFont = 15;
constexpr double kMenuPictureX = 11, kMenuPictureY = 27, kMenuSide = 30;
constexpr double kMenuButtonWidth = 60;

// Pages 0 to 3 are this much shorter than the scroll view so the tab bar does not cover their
// ends; the Mine page gets full height. The go-to-top button is raised by the same amount.
constexpr double kTabBarSpace = 50;
constexpr double kGoTopSide = 46, kGoTopMargin = 10;
constexpr double kTipsBottom = 49;
constexpr double kSearchBottom = 44;

// The side menu in the 320-point design.
constexpr double kMenuDesignWidth = 255;
// With the 255-point menu, a centre at -128 puts its right edge at -128 + 127.5 = -0.5, just off
// the left of the screen.
constexpr double kMenuClosedCentreX = -128;
constexpr double kMenuOverlap = 32;
// Opening multiplies the menu's height scale by 1.25 and the content by 0.8; closing does the
// reverse. Since 0.8 × 1.25 = 1, a full open and close returns each view to its starting scale.
constexpr double kMenuClosedScale = 0.8;
constexpr const char* kMenuColour = "272727";

constexpr const char* kLogoutTitle = "退出后不会删除任何历史数据，下次登录依然可以使用本账号。";
// The skip button's origin is scaled by screenFactor, while its size stays 60 by 50.
constexpr double kSkipX = 250, kSkipY = 44, kSkipWidth = 60, kSkipHeight = 50;

double screenWidth() { return Screen::main().bounds().width; }
double screenHeight() { return Screen::main().bounds().height; }

UserDefaults& defaults() { return UserDefaults::standard(); }

// The transform multiplied by a scale (the menu and the content only ever carry scales).
AffineTransform scaled(const AffineTransform& transform, double sx, double sy)
{
    // Only the a and d entries are kept, so any translation or rotation in the old transform is
    // dropped. For example, a = 0.8 scaled by 1.25 gives 1.
    return AffineTransform::makeScale(transform.a * sx, transform.d * sy);
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string removingAll(std::string text, const std::string& part)
{
    // The search resumes where the piece was erased, so each occurrence goes: "A:17" gives "17".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// The short version with its dots removed, read as a number ("2.1.0" gives "210").
std::string versionNumberText()
{
    auto digits = removingAll(Device::current().appShortVersion(), ".");
    char text[64];
    std::snprintf(text, sizeof text, "%0.0f", static_cast<double>(platform::floatValue(digits)));
    return text;
}

}

MyShop_1_ViewController::~MyShop_1_ViewController() = default;

double MyShop_1_ViewController::menuWidth()
{
    // 255 points in the 320-point design, scaled by screenFactor. The menu's frame and the cover's
    // left edge both use this width.
    return kMenuDesignWidth * screenFactor();
}

// ---- building ----

void MyShop_1_ViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    // The bar's new frame arrives as the notification object. A missing frame counts as height 0,
    // which handleStatusBarFrameChange clamps to no offset.
    observe(StatusBar::frameDidChangeNotification, [this](const Notification& notification) {
        auto frame = std::static_pointer_cast<Rect>(notification.object);
        handleStatusBarFrameChange(frame ? frame->height : 0);
    });

    view()->setBackgroundColor(Color::clear());
    StatusBar::shared().setHidden(false);

    // Marks the app as launched in the shared store before anything else is built.
    UserSqlList::shareUserSqlList().m_bIsLaunched = true;

    // contentView holds the bar, the pages and the tab bar, so the menu can shrink and move them
    // as one.
    contentView = std::make_shared<View>(Rect { 0, 0, screenWidth(), screenHeight() });
    contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(contentView);

    // The scroll view starts under the bar and is five screens wide, one screen per tab.
    my_scroll = std::make_shared<ScrollView>(Rect { 0, kNavigationBarHeight, screenWidth(), screenHeight() - kNavigationBarHeight });
    my_scroll->setBackgroundColor(Color::clear());
    my_scroll->setContentSize({ 5 * screenWidth(), my_scroll->frame().height });
    my_scroll->setPagingEnabled(true);
    my_scroll->setShowsHorizontalScrollIndicator(false);
    my_scroll->setShowsVerticalScrollIndicator(false);
    // Dragging is off; only updateGroup moves between pages, by setting the content offset.
    my_scroll->setScrollEnabled(false);
    if (Device::current().systemVersionNumber() >= 7)
        my_scroll->setAutomaticallyAdjustsInsets(false);
    contentView->addSubview(my_scroll);

    // Later steps read earlier ones: createBody sizes pages from my_scroll, and updateGroup later
    // expects the tagged bar views from createNavigationBar. The menu is added to view() after
    // contentView, so it is drawn above it, but it stays hidden until viewDidAppear.
    createMenu();
    createNavigationBar();
    createBody();
    createTabBar();
    createGoTopBtn();

    auto& store = UserSqlList::shareUserSqlList();
    // The tips show when the store flag is "1" and the saved setting is anything but "0"; a
    // missing setting counts as not "0".
    if (store.m_show_tuneo == "1" && defaults().stringForKey("tuneo_tips_show").value_or("") != "0")
        showTuneo();

    if (defaults().stringForKey("boot_animation").value_or("") == "1")
        BootAnimation();

    // A notification payload stored under rn_last_news is handed to the notification manager once
    // and then deleted, so it is not delivered again on a later launch.
    const Value& waiting = defaults().objectForKey("rn_last_news");
    if (waiting.isObject()) {
        Value payload = waiting;
        RemoteNotificationManager::shareRemoteNotification().didReceiveRemoteNotification(payload);
        defaults().removeObjectForKey("rn_last_news");
        defaults().synchronize();
    }

    // Called last, after every page exists. viewDidLoad does not call updateGroup itself, so the
    // shown page's load waits for the version request to end.
    checkVersion();
}

void MyShop_1_ViewController::createMenu()
{
    double s = screenFactor();
    // The menu is as tall as the screen and menuWidth() wide, with a weak link back to this
    // controller.
    m_sideBar = xSidebarView::create({ 0, 0, menuWidth(), screenHeight() });
    m_sideBar->setParentController(weakSelf<MyShop_1_ViewController>());
    m_sideBar->setBackgroundColor(colorFromHexString(kMenuColour));
    view()->addSubview(m_sideBar);

    auto weak = weakSelf<MyShop_1_ViewController>();
    auto tap = std::make_shared<TapGestureRecognizer>();
    // A tap or a left swipe on the menu closes it. btnBackoutAction ignores the call when the menu
    // is already closed.
    tap->onAction = [weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->btnBackoutAction();
    };
    m_sideBar->addGestureRecognizer(tap);
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeDirection::Left);
    swipe->onAction = [weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->btnBackoutAction();
    };
    m_sideBar->addGestureRecognizer(swipe);

    m_sideBar->setHidden(true);
    // The closed menu is squeezed to 0.8 of its height; btnMailAction stretches it back by 1.25.
    m_sideBar->setTransform(AffineTransform::makeScale(1, kMenuClosedScale));
    m_sideBar->setCenter({ kMenuClosedCentreX * s, view()->bounds().height / 2 });
}

void MyShop_1_ViewController::createNavigationBar()
{
    // Horizontal positions and widths use the 375-point factor f; heights and y positions are
    // fixed points.
    double f = screenFactor375();
    auto weak = weakSelf<MyShop_1_ViewController>();

    auto bar = std::make_shared<View>(Rect { 0, 0, screenWidth(), kNavigationBarHeight });
    bar->setBackgroundColor(theme::surface);
    contentView->addSubview(bar);

    auto searchBox = std::make_shared<View>(Rect { kSearchBoxX * f, kSearchBoxY, kSearchBoxWidth * f, kSearchBoxHeight });
    // updateGroup and changeTitle find these views again by tag, since no member holds them.
    searchBox->setTag(kSearchBoxTag);
    searchBox->setBackgroundColor(Color::rgb(242 / 255.0, 242 / 255.0, 242 / 255.0));
    auto searchTap = std::make_shared<TapGestureRecognizer>();
    searchTap->onAction = [weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->goSearchView();
    };
    searchBox->addGestureRecognizer(searchTap);
    bar->addSubview(searchBox);

    auto magnifier = std::make_shared<ImageView>(Rect { kMagnifierX * f, kMagnifierY, kMagnifierSide, kMagnifierSide });
    magnifier->setImage(Image::named("放大镜.png"));
    magnifier->setBackgroundColor(Color::clear());
    searchBox->addSubview(magnifier);

    // The prompt starts 2 points right of the magnifier, in the search box's coordinates.
    auto prompt = std::make_shared<Label>(Rect { magnifier->frame().maxX() + 2, kPromptY, kPromptWidth * f, kPromptHeight });
    prompt->setTag(kSearchPromptTag);
    prompt->setFont(Font::systemFont(kPromptFont * f));
    prompt->setTextColor(theme::bodyText);
    prompt->setTextAlignment(TextAlignment::Left);
    prompt->setBackgroundColor(Color::clear());
    prompt->setUserInteractionEnabled(false);
    prompt->setText(kAllProductsPrompt);
    searchBox->addSubview(prompt);

    double boxRight = searchBox->frame().maxX();
    // The cart picture starts 2·f right of the search box. The invisible 60 by 44 button placed
    // from the box's right edge takes the taps.
    auto cart = std::make_shared<ImageView>(Rect { boxRight + 2 * f, kCartPictureY, kCartSide, kCartSide });
    cart->setTag(kCartPictureTag);
    cart->setImage(Image::named("sell_home_cart_4.png"));
    bar->addSubview(cart);

    auto cartButton = std::make_shared<Button>(Rect { boxRight, 0, kCartButtonWidth, kCartButtonHeight });
    cartButton->setTag(kCartButtonTag);
    cartButton->setBackgroundColor(Color::clear());
    cartButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->goShoppingCart();
    });
    bar->addSubview(cartButton);

    // The title spans the whole bar, centred. Its text is empty on pages 0 to 2, leaving the
    // search box in view.
    auto title = std::make_shared<Label>(Rect { 0, kTitleY, screenWidth(), kTitleHeight });
    title->setTag(kTitleTag);
    title->setFont(Font::systemFont(kTitleFont * f));
    title->setTextColor(colorFromHexString("000000"));
    title->setTextAlignment(TextAlignment::Center);
    title->setBackgroundColor(Color::clear());
    title->setUserInteractionEnabled(false);
    bar->addSubview(title);

    auto menuPicture = std::make_shared<ImageView>(Rect { kMenuPictureX * f, kMenuPictureY, kMenuSide, kMenuSide });
    menuPicture->setImage(Image::named("menubar.png"));
    bar->addSubview(menuPicture);

    // The menu button covers the left 60 points and the full bar height, over the menu picture.
    auto menuButton = std::make_shared<Button>(Rect { 0, 0, kMenuButtonWidth, kNavigationBarHeight });
    menuButton->setBackgroundColor(Color::clear());
    menuButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->btnMailAction();
    });
    bar->addSubview(menuButton);
}

void MyShop_1_ViewController::createBody()
{
    double w = screenWidth();
    double h = my_scroll->frame().height;
    auto weak = weakSelf<MyShop_1_ViewController>();

    // Each page sits at x = index × screen width, matching the content offset updateGroup sets for
    // m_indexSegment.
    m_home = std::make_shared<xHomeView>(Rect { 0, 0, w, h - kTabBarSpace });
    m_home->setM_parentController(weak);
    my_scroll->addSubview(m_home);

    m_category = std::make_shared<xCategoryView>(Rect { w, 0, w, h - kTabBarSpace });
    m_category->setParentController(weak);
    my_scroll->addSubview(m_category);

    m_store = std::make_shared<xStoreView>(Rect { 2 * w, 0, w, h - kTabBarSpace });
    m_store->setParentController(weak);
    my_scroll->addSubview(m_store);

    // The profit page is held only by the scroll view, and updateGroup loads nothing for index 3.
    auto profit = std::make_shared<xProfitView>(Rect { 3 * w, 0, w, h - kTabBarSpace });
    profit->setParentController(weak);
    my_scroll->addSubview(profit);

    // The Mine page is made through create() and keeps the full scroll height.
    mine = xMineView::create({ 4 * w, 0, w, h });
    mine->setParentController(weak);
    my_scroll->addSubview(mine);
}

void MyShop_1_ViewController::createTabBar()
{
    double h = contentView->frame().height;
    // Pinned to the bottom of contentView, so the tab bar scales and moves with the content when
    // the menu opens.
    m_tabBar = std::make_shared<CustomTabBar>(Rect { 0, h - CustomTabBar::kHeight, screenWidth(), CustomTabBar::kHeight });
    // The bar reports the tapped index; the weak capture keeps the bar from holding the controller
    // alive.
    m_tabBar->tabBarBlock = [weak = weakSelf<MyShop_1_ViewController>()](std::int32_t index) {
        if (auto self = weak.lock())
            self->clickTabBarByIndex(index);
    };
    contentView->addSubview(m_tabBar);
}

void MyShop_1_ViewController::createGoTopBtn()
{
    // On a 375 by 667 screen this gives x = 375 − 46 − 10 = 319 and y = 667 − 46 − 50 − 10 = 561.
    m_goTop_btn = std::make_shared<Button>(Rect { screenWidth() - kGoTopSide - kGoTopMargin,
        screenHeight() - kGoTopSide - kTabBarSpace - kGoTopMargin, kGoTopSide, kGoTopSide });
    m_goTop_btn->setImage(Image::named("gotop.png"));
    m_goTop_btn->setBackgroundColor(Color::clear());
    m_goTop_btn->setHidden(true);
    m_goTop_btn->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<MyShop_1_ViewController>()](Control&) {
        if (auto self = weak.lock())
            self->goToTopQuickly();
    });
    // Added to view() rather than contentView, so it keeps its size and place while the menu is
    // open. It stays hidden until updateGroup shows it for pages 0 to 2.
    view()->addSubview(m_goTop_btn);
}

// ---- appearing ----

void MyShop_1_ViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    KeyboardManager::shared().setEnabled(true);
}

void MyShop_1_ViewController::viewDidAppear(bool animated)
{
    xBaseViewController::viewDidAppear(animated);
    // The menu becomes visible only after the first appearance, when it already sits off-screen.
    m_sideBar->setHidden(false);
}

void MyShop_1_ViewController::viewDidDisappear(bool animated)
{
    xBaseViewController::viewDidDisappear(animated);
    clearRefreshing();
}

void MyShop_1_ViewController::clearRefreshing()
{
    StatusIndicator::shared().dismiss();
    // Both pull-to-refresh views are checked; one that is missing or not refreshing is left alone.
    for (auto& refresh : { m_home->refreshBaseView, m_store->refreshBaseView }) {
        if (refresh && refresh->isRefreshing())
            refresh->endRefreshing();
    }
}

// ---- page switch ----

void MyShop_1_ViewController::clickTabBarByIndex(std::int32_t index)
{
    // Tapping the current tab again, or an index outside 0 to kTabCount − 1, neither moves nor
    // reloads anything.
    if (index == m_indexSegment || index < 0 || index >= CustomTabBar::kTabCount)
        return;
    m_indexSegment = index;
    updateGroup();
}

void MyShop_1_ViewController::updateGroup()
{
    // An open search overlay is closed on every page switch.
    if (auto overlay = view()->viewWithTag(kSearchOverlayTag))
        overlay->removeFromSuperview();
    // On a 375-point screen, page 2 gives offset 750, set without animation.
    my_scroll->setContentOffset({ m_indexSegment * screenWidth(), 0 }, false);
    changeTitle();

    auto searchBox = contentView->viewWithTag(kSearchBoxTag);
    auto cart = contentView->viewWithTag(kCartPictureTag);
    auto prompt = std::dynamic_pointer_cast<Label>(contentView->viewWithTag(kSearchPromptTag));
    // The box and cart are hidden first and shown again only for pages 0 to 2. The go-to-top
    // button is hidden on pages 3 and 4.
    searchBox->setHidden(true);
    cart->setHidden(true);
    m_store->hideHUD();
    m_goTop_btn->setHidden(m_indexSegment > 2);

    bool searchable = m_indexSegment <= 2;
    searchBox->setHidden(!searchable);
    cart->setHidden(!searchable);
    if (searchable)
        prompt->setText(m_indexSegment == 2 ? kOwnShopPrompt : kAllProductsPrompt);

    // Each switch reloads the shown page: home and category request their ads, the store requests
    // its data, and the Mine page gets its appear call. Page 3 loads nothing here.
    switch (m_indexSegment) {
    case 0:
        m_home->requestAds();
        break;
    case 1:
        m_category->requestAds();
        break;
    case 2:
        m_store->requestMyStore();
        break;
    case 4:
        mine->mineViewWillAppear();
        break;
    default:
        break;
    }
}

void MyShop_1_ViewController::changeTitle()
{
    // Pages 0 to 2 get an empty title; pages 3 and 4 get their fixed names.
    if (auto title = std::dynamic_pointer_cast<Label>(contentView->viewWithTag(kTitleTag)))
        title->setText(kPageTitles[static_cast<std::size_t>(m_indexSegment)]);
}

// ---- bar actions ----

void MyShop_1_ViewController::goSearchView()
{
    m_store->hideHUD();
    // The overlay ends 44 points above the screen bottom and is tagged so updateGroup can remove
    // it.
    auto overlay = std::make_shared<SearchView>(Rect { 0, 0, screenWidth(), screenHeight() - kSearchBottom });
    overlay->setTag(kSearchOverlayTag);
    // Search type 1 on the home page; 0 on the category and store pages.
    overlay->setSearchType(m_indexSegment == 0 ? 1 : 0);
    overlay->setDelegate(std::weak_ptr<SearchviewDelegate>(self<MyShop_1_ViewController>()));
    view()->addSubview(overlay);
}

void MyShop_1_ViewController::FromSearchPageToDetail(const Value& result)
{
    auto detail = std::make_shared<S_CommodityDetailVC>();
    // The result's id becomes the product id.
    detail->setM_commodityId(stringOrEmpty(result["id"]));
    push(detail);
}

void MyShop_1_ViewController::goShoppingCart()
{
    m_store->hideHUD();
    push(std::make_shared<ShoppingCartVC>());
}

void MyShop_1_ViewController::goToTopQuickly()
{
    std::shared_ptr<ScrollView> table;
    // Only pages 0 to 2 have a list to scroll. On the others the call returns, and the button is
    // hidden there as well.
    switch (m_indexSegment) {
    case 0:
        table = m_home->m_tableView;
        break;
    case 1:
        table = m_category->m_tableView;
        break;
    case 2:
        table = m_store->myTable;
        break;
    default:
        return;
    }
    table->setContentOffset({ 0, 0 }, true);
}

void MyShop_1_ViewController::showTuneo()
{
    auto tips = std::make_shared<TuneoTipsView>(Rect { 0, 0, screenWidth(), screenHeight() - kTipsBottom });
    tips->setParentController(weakSelf<MyShop_1_ViewController>());
    view()->addSubview(tips);
}

void MyShop_1_ViewController::push(std::shared_ptr<ViewController> page)
{
    // Without a navigation controller, the page is dropped and nothing is shown.
    if (auto nav = navigationController())
        nav->pushViewController(std::move(page), true);
}

// ---- side menu ----

Point MyShop_1_ViewController::restingContentCentre() const
{
    // The centre moves down by m_statusBarOffset, so a taller status bar lowers the content.
    // const_cast is used because view() is not const.
    auto bounds = const_cast<MyShop_1_ViewController*>(this)->view()->bounds();
    return { bounds.width / 2, bounds.height / 2 + m_statusBarOffset };
}

void MyShop_1_ViewController::btnMailAction()
{
    double s = screenFactor();
    double menu = menuWidth();
    m_store->hideHUD();
    StatusBar::shared().setHidden(true);

    // A cover left from an earlier open is removed first, so at most one cover exists.
    if (auto cover = view()->viewWithTag(kMenuCoverTag))
        cover->removeFromSuperview();
    // The cover fills the strip right of the menu; tapping the shrunken content there closes the
    // menu.
    auto cover = std::make_shared<Button>(Rect { menu, 0, screenWidth() - menu, screenHeight() });
    cover->setTag(kMenuCoverTag);
    cover->setBackgroundColor(Color::clear());
    cover->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<MyShop_1_ViewController>()](Control&) {
        if (auto self = weak.lock())
            self->btnBackoutAction();
    });
    view()->addSubview(cover);

    // The background takes the menu colour, so the margins around the shrunken content blend with
    // the menu.
    view()->setBackgroundColor(colorFromHexString(kMenuColour));
    auto bounds = view()->bounds();
    animate(kMenuDuration, [&] {
        m_sideBar->setTransform(scaled(m_sideBar->transform(), 1, 1.25));
        // The menu's centre moves to menu / 2, so its left edge lands on x = 0.
        m_sideBar->setCenter({ menu / 2, m_sideBar->center().y });
        contentView->setTransform(scaled(contentView->transform(), kMenuClosedScale, kMenuClosedScale));
        // For a 320-point screen with factor 1, the content is 256 wide and centred at 160 + 255 −
        // 32 = 383. Its left edge is then 383 − 128 = 255, exactly the menu's right edge.
        contentView->setCenter({ bounds.width / 2 + menu - kMenuOverlap * s, bounds.height / 2 });
    }, {}, weak_from_this());
}

void MyShop_1_ViewController::btnBackoutAction()
{
    // Closing twice (the cover and the menu's own tap) would shrink the menu again.
    auto cover = view()->viewWithTag(kMenuCoverTag);
    if (!cover)
        return;
    // Removing the cover first marks the menu as closed, both for handleStatusBarFrameChange and
    // for a second close.
    cover->removeFromSuperview();

    double s = screenFactor();
    StatusBar::shared().setHidden(false, true);
    StatusBar::shared().setStyle(StatusBarStyle::Default);
    // Computed before the animation, so the content returns to the centre adjusted for the status
    // bar.
    auto centre = restingContentCentre();
    animate(kMenuDuration, [&] {
        m_sideBar->setTransform(scaled(m_sideBar->transform(), 1, kMenuClosedScale));
        m_sideBar->setCenter({ kMenuClosedCentreX * s, m_sideBar->center().y });
        contentView->setTransform(scaled(contentView->transform(), 1.25, 1.25));
        contentView->setCenter(centre);
    }, [weak = weakSelf<MyShop_1_ViewController>()](bool) {
        // The background turns white only once the content has grown back over it.
        if (auto self = weak.lock())
            self->view()->setBackgroundColor(Color::white());
    }, weak_from_this());
}

// A 40-point bar gives an offset of 20; the usual 20-point bar, or anything shorter, gives 0.
void MyShop_1_ViewController::handleStatusBarFrameChange(double statusBarHeight)
{
    // Placed from the bar's absolute height, so any sequence of changes ends where the last one says.
    m_statusBarOffset = std::max(0.0, statusBarHeight - 20);
    if (view()->viewWithTag(kMenuCoverTag))
        return;   // the menu is open; closing it places the content
    contentView->setCenter(restingContentCentre());
}

// ---- menu and Mine page entries ----

void MyShop_1_ViewController::goNoviceHelp() { push(std::make_shared<HelpViewController>()); }
void MyShop_1_ViewController::goMyProfile() { push(std::make_shared<MyProfileViewController>()); }
void MyShop_1_ViewController::goFeedback() { push(std::make_shared<FeedbackViewController>()); }
void MyShop_1_ViewController::goChangePassword() { push(std::make_shared<ChangePasswordViewController>()); }
void MyShop_1_ViewController::goUpgradeView() { push(std::make_shared<AboutUsViewController>()); }
void MyShop_1_ViewController::onEnterClient() { push(std::make_shared<GuestViewController>()); }
void MyShop_1_ViewController::onEnterSell() { push(std::make_shared<SalesManagementViewController>()); }

void MyShop_1_ViewController::bingBankCard()
{
    auto page = std::make_shared<BingCardViewController>();
    page->setDelegate(std::weak_ptr<BindCardViewDelegate>(self<MyShop_1_ViewController>()));
    push(page);
}

void MyShop_1_ViewController::cleanDiskAndCache()
{
    // Both the disk and memory image caches are emptied before the alert confirms it.
    ImageCache::shared().clearDisk();
    ImageCache::shared().clearMemory();
    presentMessageAlert("缓存清除成功！");
}

void MyShop_1_ViewController::outLogin()
{
    // The sheet's delegate is this controller, so the choice arrives in clickedButtonAtIndex.
    auto sheet = std::make_shared<ActionSheet>(kLogoutTitle, std::weak_ptr<ActionSheetDelegate>(self<MyShop_1_ViewController>()),
        "取消", "退出登录");
    sheet->showInView(view());
}

void MyShop_1_ViewController::clickedButtonAtIndex(ActionSheet&, int index)
{
    // Only index 0 logs out; every other index leaves the session as it is.
    if (index != 0)
        return;
    // Clears the login flag, the stored password, the bank card and the default address,
    // synchronising each store after its change.
    defaults().setBool("ISLOGIN", false);
    defaults().synchronize();
    SecureStore::standard().remove("PASSWORD");
    SecureStore::standard().synchronize();
    defaults().setString("bank_card", "");
    defaults().synchronize();
    defaults().removeObjectForKey("default_addr");
    defaults().synchronize();
    // This container goes with the login page that replaces the window's root; hold it to the end.
    auto keep = self<MyShop_1_ViewController>();
    // Pops to the root first, then asks the app delegate to log in again.
    if (auto nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
    if (auto delegate = AppDelegate::sharedDelegate())
        delegate->reLogin();
}

void MyShop_1_ViewController::clickShopToShare()
{
    const auto& store = UserSqlList::shareUserSqlList();
    // The picture path and storeUrl are both read from the store logo.
    discountUrl = stringOrEmpty(store.m_storeUrl);
    discountPicPath = stringOrEmpty(store.m_storeLogo);
    storeName = stringOrEmpty(store.m_storeName);
    storeWeiXinHao = stringOrEmpty(store.m_weNumber);
    storeUrl = stringOrEmpty(store.m_storeLogo);
}

void MyShop_1_ViewController::editMyStore()
{
    // Refreshes the store members first, so the editor opens with the current values.
    clickShopToShare();
    auto editor = std::make_shared<EditShopViewController>();
    editor->setStoreName(storeName);
    editor->setWeixinHao(storeWeiXinHao);
    editor->setImageUrl(storeUrl);
    // The theme id is numeric in the store and goes to the editor as text.
    editor->setStrThemeId(std::to_string(UserSqlList::shareUserSqlList().m_themeId));
    editor->setDelegate(std::weak_ptr<GetStoreDataDelegate>(self<MyShop_1_ViewController>()));
    push(editor);
}

void MyShop_1_ViewController::getStore()
{
    // Refreshes the head icon on both the menu and the store page.
    m_sideBar->updateHeadIcon();
    m_store->updateHeadIcon();
}

void MyShop_1_ViewController::getShareData(const Value& product, std::int32_t flag)
{
    Value share;
    // A nonzero flag shares the whole store; 0 shares the given product.
    if (flag != 0) {
        clickShopToShare();
        auto content = platform::format("亲，我的店铺链接为：%@", discountUrl);
        share = Value::object({
            { "content", content },
            { "defaultcontent", content },
            { "image", discountPicPath },
            { "title", platform::format("欢迎光临%@的微店!", storeName) },
            { "url", discountUrl },
            { "description", content },
            { "isProudct", false },
            { "rebates", "0" },
            { "productId", "0" },
        });
    } else {
        // A missing key shares the empty text, never "(null)".
        discountUrl = stringOrEmpty(product["previewUrl"]);
        productName = stringOrEmpty(product["productName"]);
        // A price text of "19.90" gives "价格:19.90元".
        productPrice = platform::format("价格:%@元", stringOrEmpty(product["productPrice"]));
        discountPicPath = stringOrEmpty(product["productImage_300_300"]);
        productId = stringOrEmpty(product["id"]);
        const char* content = "亲，给你分享一个宝贝！";
        // The product share passes on the product's own rebates value as it came, while the store
        // share sends the text "0".
        share = Value::object({
            { "content", content },
            { "defaultcontent", content },
            { "image", discountPicPath },
            { "title", platform::format("%@ %@", productName, productPrice) },
            { "url", discountUrl },
            { "description", content },
            { "productId", productId },
            { "isProudct", true },
            { "rebates", product["rebates"] },
        });
    }
    // Both branches end here, handing the share to the shared store along with this controller.
    UserSqlList::shareUserSqlList().shareData(share, self());
}

// ---- launch cover and start picture ----

void MyShop_1_ViewController::BootAnimation()
{
    // The start picture is skipped only when the settings name a user equal to the saved USER. An
    // empty setting always shows it.
    auto user = defaults().stringForKey("USER").value_or("");
    auto skipped = Settings::current().text("start_picture_skip_user");
    if (skipped.empty() || user != skipped)
        addDetaultView();

    // The launch cover is added after the start picture, so it lies on top and hides the picture
    // until it fades after kCoverDelay.
    auto cover = std::make_shared<ImageView>(Rect { 0, 0, screenWidth(), screenHeight() });
    cover->setTag(kLaunchCoverTag);
    cover->setUserInteractionEnabled(true);
    cover->setImage(Image::namedForScreen("launch.png"));
    cover->setBackgroundColor(theme::startCover);
    view()->addSubview(cover);
    // Only a weak reference is kept, so if the view is already gone, the later fade does nothing.
    m_launchCover = cover;

    callAfter(kCoverDelay, [this] { removeDefaultPage(); });
}

void MyShop_1_ViewController::addDetaultView()
{
    const auto& ad = UserSqlList::shareUserSqlList().m_dictAd;
    auto picture = std::make_shared<ImageView>(Rect { 0, 0, screenWidth(), screenHeight() });
    picture->setUserInteractionEnabled(true);
    picture->setTag(kStartPictureTag);
    picture->setBackgroundColor(theme::startCover);
    // The picture loads from the ad's pic_url, with the bundled default picture as placeholder.
    ImageCache::shared().setImage(picture, stringOrEmpty(ad["pic_url"]), Image::named("默认广告图.png"));
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [weak = weakSelf<MyShop_1_ViewController>()](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->getToADURL();
    };
    picture->addGestureRecognizer(tap);

    double s = screenFactor();
    // The skip button lies on the picture, so it fades and leaves with it.
    auto skip = std::make_shared<Button>(Rect { kSkipX * s, kSkipY * s, kSkipWidth, kSkipHeight });
    skip->setCornerRadius(5);
    skip->setClipsToBounds(true);
    skip->setBackgroundColor(Color::clear());
    skip->setTitle("跳过>>");
    skip->setTitleColor(Color::black());
    skip->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<MyShop_1_ViewController>()](Control&) {
        if (auto self = weak.lock())
            self->passADImage();
    });
    picture->addSubview(skip);

    view()->addSubview(picture);
    m_startPicture = picture;
    // Without a tap on skip, the picture leaves by itself after kStartPictureDelay.
    callAfter(kStartPictureDelay, [this] { goHomePage(); });
}

void MyShop_1_ViewController::fadeAway(const std::weak_ptr<View>& weakView, double duration, bool moveOffLeft)
{
    auto target = weakView.lock();
    // A view already freed or already taken off screen is left alone, so the timer and the skip
    // button may both call this.
    if (!target || !target->superview())
        return;
    // The animation is tied to the target's lifetime. The screen width is captured at call time
    // for the slide off to the left.
    animate(duration, [&] { target->setAlpha(0); }, [weakView, moveOffLeft, width = view()->bounds().width](bool) {
        auto faded = weakView.lock();
        if (!faded)
            return;
        if (moveOffLeft) {
            auto frame = faded->frame();
            // Moving the frame to x = −width before removal puts it fully past the left edge.
            faded->setFrame({ -width, frame.y, frame.width, frame.height });
        }
        faded->removeFromSuperview();
    }, target);
}

void MyShop_1_ViewController::removeDefaultPage()
{
    fadeAway(m_launchCover, kCoverFade, false);
}

void MyShop_1_ViewController::goHomePage()
{
    fadeAway(m_startPicture, kStartPictureFade, true);
}

void MyShop_1_ViewController::passADImage()
{
    auto picture = m_startPicture.lock();
    // Clearing the member means the later goHomePage timer finds nothing and does not fade the
    // picture a second time.
    m_startPicture.reset();
    fadeAway(picture, kStartPictureFade, true);
}

void MyShop_1_ViewController::getToADURL()
{
    auto& store = UserSqlList::shareUserSqlList();
    const auto& ad = store.m_dictAd;
    // target_url takes three forms, checked in this order: "A:" with an activity id, "P:" with a
    // product id, or a text containing http. Anything else does nothing.
    auto target = stringOrEmpty(ad["target_url"]);
    if (contains(target, "A:")) {
        // Every "A:" is removed, so "A:88" gives the activity id "88". An empty remainder opens
        // nothing.
        auto activityId = removingAll(target, "A:");
        if (activityId.empty())
            return;   // no activity to open
        // The activity id and type are stored in the shared store before the page is pushed.
        store.m_commitActivityid = activityId;
        store.m_commitOrderStyleid = stringOrEmpty(ad["ActivityType"]);
        auto page = std::make_shared<HotViewController>();
        page->setM_activityShareUrl("");
        // The name is passed as the raw reply value, unlike the other fields.
        page->setM_activityName(ad["ActivetiyName"]);
        page->setM_activityId(activityId);
        page->setHeaderUrl(stringOrEmpty(ad["CoverImage"]));
        page->setM_type(stringOrEmpty(ad["ActivityType"]));
        push(page);
    } else if (contains(target, "P:")) {
        auto productId = removingAll(target, "P:");
        if (productId.empty())
            return;
        auto page = std::make_shared<S_CommodityDetailVC>();
        page->setM_commodityId(productId);
        push(page);
    } else if (contains(target, "http")) {
        // A text containing http that is not a web address opens nothing.
        if (!isWebAddress(target))
            return;
        auto page = std::make_shared<InfoWebViewController>();
        page->bannerUrl = target;
        push(page);
    }
}

// ---- requests ----

void MyShop_1_ViewController::sendVersionCheckRequest()
{
    // Along with the session token, the request carries the version digits from versionNumberText,
    // such as "210".
    auto parameters = withSessionToken(Value::object({
        { "type", "1" },
        { "version", versionNumberText() },
        { "sysflage", "4" },
    }));
    // Set before starting, so a balance request sent before the reply can tell the check is still
    // out.
    m_versionCheckPending = true;
    // This start leaves any request already running in place.
    startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kVersionAction, parameters), kVersionCheckTag);
}

void MyShop_1_ViewController::toZorb()
{
    sendGetCurrentBalance(defaults().stringForKey("USER").value_or(""));
}

void MyShop_1_ViewController::sendGetCurrentBalance(const std::string&)
{
    // Read before the new request starts, because starting it replaces the running request.
    const auto& running = runningRequest();
    bool cancelsVersionCheck = m_versionCheckPending && running && running->tag == kVersionCheckTag;
    auto parameters = withSessionToken();
    startRequest(NetWebServiceRequest::requestActionURL(kBalanceAction, parameters), kBalanceTag);
    if (cancelsVersionCheck) {
        // A cancelled check reports nothing; it still ends here, so the page shown gets its load.
        m_versionCheckPending = false;
        updateGroup();
    }
}

void MyShop_1_ViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // The tag is copied before requestEnded, and the reply parsed from the text is routed by it.
    auto tag = request.tag;
    requestEnded(request);
    auto reply = ServerReply::fromText(text);
    if (tag == kVersionCheckTag)
        handleVersionReply(reply);
    else if (tag == kBalanceTag)
        handleBalanceReply(reply);
}

void MyShop_1_ViewController::handleVersionReply(const ServerReply& reply)
{
    m_versionCheckPending = false;
    if (reply.sessionExpired()) {
        sessionExpired();
    } else if (reply.succeeded() || reply.code == 7001) {
        m_isForced2Upgrade = reply.code == 7001;
        const auto& data = reply.data();
        // Only a data object with status "1" offers an upgrade. Its download path is kept for the
        // alert's answer.
        if (data.isObject() && stringOrEmpty(data["status"]) == "1") {
            m_appUrl = stringOrEmpty(data["downloadPath"]);
            // The alert is tagged so clickedButtonAtIndex can tell it from other alerts; its
            // delegate is this controller.
            auto alert = std::make_shared<AlertView>("发现新版本", stringOrEmpty(data["description"]),
                std::weak_ptr<AlertViewDelegate>(self<MyShop_1_ViewController>()), "退出",
                std::vector<std::string> { "马上更新" });
            alert->setTag(kUpgradeAlertTag);
            alert->show();
        }
    }
    // Whatever the answer, the page shown gets its first load.
    updateGroup();
}

void MyShop_1_ViewController::handleBalanceReply(const ServerReply& reply)
{
    // An expired session ends the handling here, before any balance or page.
    if (reply.sessionExpired()) {
        sessionExpired();
        return;
    }
    if (reply.succeeded()) {
        // The balance arrives as the reply data and is stored as text in the shared store before
        // ZorbViewController opens.
        UserSqlList::shareUserSqlList().m_zorbyue = stringOrEmpty(reply.data());
        push(std::make_shared<ZorbViewController>());
    } else if (reply.code == 0) {
        // Not a server answer at all: no account can be concluded from it.
        presentMessageAlert(kNetworkPoorTextAlt);
    } else {
        // Any other server code opens AddZorbViewController.
        push(std::make_shared<AddZorbViewController>());
    }
}

void MyShop_1_ViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto tag = request.tag;
    requestEnded(request);
    // Any failed request closes the status indicator and shows the network alert.
    StatusIndicator::shared().dismiss();
    presentMessageAlert(kNetworkPoorTextAlt);
    // A failed version check still ends the pending state and gives the shown page its load.
    if (tag == kVersionCheckTag) {
        m_versionCheckPending = false;
        updateGroup();
    }
}

void MyShop_1_ViewController::clickedButtonAtIndex(AlertView& alert, int index)
{
    // Alerts without the upgrade tag are ignored here.
    if (alert.tag() != kUpgradeAlertTag)
        return;
    // Index 1 opens the stored download link if it is a web address. Index 0 exits the app only
    // when the upgrade is forced; otherwise the alert just closes.
    if (index == 1) {
        if (isWebAddress(m_appUrl))
            Application::shared().openURL(m_appUrl);
    } else if (index == 0 && m_isForced2Upgrade) {
        Application::shared().exitProcess(0);
    }
}
