#pragma once

// The main container a logged-in shop owner lives in. Its own 64-point bar (menu button, search box, cart,
// page title) sits over a pager of five tab pages (home, categories, store, profit, Mine) that only the
// tab bar at the bottom moves; the side menu slides in from the left, shrinking the content. Nearly every
// other screen starts here: the side menu's and the Mine page's entries, the shop editor, the share sheet,
// the product search, the cart and the currency account.
//
// At load it checks the version with the server; the page shown is loaded when that check ends, however
// it ends (a reply of any kind, a transport failure, or the balance request cancelling it). It also replays
// a push message that waited for the login, may lay the partner-beans tips over itself and, right after an
// automatic login, shows the launch cover and the start picture for their few seconds.
//
// The container owns its requests (the version check may run beside the balance request), its delayed
// calls and its observation of the status bar; all end with it. Pages and views it builds hold it weakly.

#include "core/xBaseViewController.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "sales/BingCardViewController.h"
#include "shop/EditShopViewController.h"
#include "storefront/SearchView.h"

#include <cstdint>
#include <memory>
#include <string>

class CustomTabBar;
class xCategoryView;
class xHomeView;
class xMineView;
class xSidebarView;
class xStoreView;

class MyShop_1_ViewController
    : public xBaseViewController
    , public platform::AlertViewDelegate
    , public platform::ActionSheetDelegate
    , public SearchviewDelegate
    , public GetStoreDataDelegate
    , public BindCardViewDelegate {
public:
    static constexpr std::int64_t kVersionCheckTag = 2501;
    static constexpr std::int64_t kBalanceTag = 2008;
    static constexpr int kUpgradeAlertTag = 95577;

    // View tags.
    static constexpr int kSearchBoxTag = 297;
    static constexpr int kSearchPromptTag = 32487;
    static constexpr int kCartPictureTag = 925;
    static constexpr int kCartButtonTag = 924;
    static constexpr int kTitleTag = 302;
    static constexpr int kSearchOverlayTag = 998;
    static constexpr int kMenuCoverTag = 149;
    static constexpr int kLaunchCoverTag = 211;
    static constexpr int kStartPictureTag = 6001;

    static constexpr double kNavigationBarHeight = 64;
    static constexpr double kMenuDuration = 0.3;
    static constexpr double kCoverDelay = 1.0;
    static constexpr double kCoverFade = 0.8;
    static constexpr double kStartPictureDelay = 6.0;
    static constexpr double kStartPictureFade = 1.5;

    MyShop_1_ViewController() = default;
    ~MyShop_1_ViewController() override;

    void viewDidLoad() override;
    // The container draws its own bar instead of the base page's title bar.
    void createTitle() override { }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- tab pages ----

    void clickTabBarByIndex(std::int32_t index);
    void updateGroup();
    void changeTitle();

    // ---- operations the side menu, the Mine page and the store page call ----

    void goNoviceHelp();
    void goMyProfile();
    void goFeedback();
    void goChangePassword();
    void goUpgradeView();
    void cleanDiskAndCache();
    void outLogin();
    void editMyStore();
    void onEnterClient();
    void bingBankCard();
    void toZorb();
    void onEnterSell();
    // Shares the shop (flag non-zero; the dictionary is not read) or one product (flag zero).
    void getShareData(const platform::Value& product, std::int32_t flag);
    // Pushes the commodity detail page for a picked search result.
    void FromSearchPageToDetail(const platform::Value& result) override;
    // After the shop editor saved: the menu's and the store page's headers read the store again.
    void getStore() override;

    // ---- bar, menu and overlays ----

    void goSearchView();
    void goShoppingCart();
    void btnMailAction();
    void btnBackoutAction();
    void goToTopQuickly();
    void showTuneo();
    // Places the content for a status bar of the given height.
    void handleStatusBarFrameChange(double statusBarHeight);

    // ---- launch cover and start picture ----

    void BootAnimation();
    void addDetaultView();
    void removeDefaultPage();
    void goHomePage();
    void passADImage();
    void getToADURL();

    // ---- requests ----

    void checkVersion() { sendVersionCheckRequest(); }
    void sendVersionCheckRequest();
    void sendGetCurrentBalance(const std::string& user);
    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

    // ---- state ----

    std::shared_ptr<platform::View> contentView;
    std::shared_ptr<platform::ScrollView> my_scroll;
    std::int32_t m_indexSegment { 0 };
    std::shared_ptr<xHomeView> m_home;
    std::shared_ptr<xCategoryView> m_category;
    std::shared_ptr<xStoreView> m_store;
    std::shared_ptr<xMineView> mine;
    std::shared_ptr<xSidebarView> m_sideBar;
    std::shared_ptr<CustomTabBar> m_tabBar;
    std::shared_ptr<platform::Button> m_goTop_btn;
    std::string m_appUrl;
    bool m_isForced2Upgrade { false };
    // Scratch values of the shop editor and the share sheet.
    std::string discountUrl, discountPicPath, storeName, storeWeiXinHao, storeUrl, productName, productPrice, productId;

    // The menu's width for the screen (255 in the 320-point design).
    static double menuWidth();

private:
    void createMenu();
    void createNavigationBar();
    void createBody();
    void createTabBar();
    void createGoTopBtn();
    void clickShopToShare();
    void clearRefreshing();
    void push(std::shared_ptr<platform::ViewController> page);
    void fadeAway(const std::weak_ptr<platform::View>& view, double duration, bool moveOffLeft);
    void handleVersionReply(const ServerReply& reply);
    void handleBalanceReply(const ServerReply& reply);
    platform::Point restingContentCentre() const;

    bool m_versionCheckPending { false };
    double m_statusBarOffset { 0 };
    std::weak_ptr<platform::View> m_launchCover;
    std::weak_ptr<platform::View> m_startPicture;
};
