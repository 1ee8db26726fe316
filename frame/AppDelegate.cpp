/*
 * Runs the app's launch and the events that belong to the whole app. At launch the delegate
 * configures payment and sharing, registers for push and picks the first screen. The login chain
 * runs server time, then login, then start picture. Each step goes out through the single request
 * slot, and netRequestFinished sends each reply to its handler by tag. A transport failure, or a
 * reply without its payload, ends in an alert that logs the user out. Push payloads are routed to
 * detail pages, and payment results from Alipay or WeChat set a flag in the shared store before
 * "pay_result" is posted.
 */
#include "frame/AppDelegate.h"

#include "account/RootViewController.h"
#include "checkout/VornPayEngine.h"
#include "commodity/S_CommodityDetailVC.h"
#include "frame/BootPageViewController.h"
#include "core/InfoWebViewController.h"
#include "frame/MyShop_1_ViewController.h"
#include "frame/RemoteNotificationManager.h"
#include "frame/ShellNavigator.h"
#include "core/OrderBaseModel.h"
#include "core/PhoneCall.h"
#include "core/SecurityUtil.h"
#include "core/ServerReply.h"
#include "core/ServerTime.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/WebAddress.h"
#include "orders/OrderDetailVC.h"
#include "platform/vendors/alipay_client.h"
#include "platform/foundation/crypto.h"
#include "platform/foundation/date_format.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/vendors/push_client.h"
#include "platform/foundation/readings.h"
#include "platform/ui/screen.h"
#include "platform/ui/web_view.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/vendors/share_kit.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"

#include <algorithm>
#include <cctype>

using platform::Value;

namespace {

// Action paths for NetWebServiceRequest::requestActionURL; each is sent under one of the header's
// request tags, and netRequestFinished switches on that tag.
constexpr const char* kServerTimeAction = "SoapApiServer/AppStart/ServerTime";
constexpr const char* kLoginAction = "StoreServer/Store/VerifyAccount";
constexpr const char* kStartPictureAction = "SoapApiServer/AppStart/GetStartPicture";
constexpr const char* kPayCallBackAction = "PayServer/Pay/PayCallBack";

// Shorthands for the standard defaults, the current settings' text values and the system log.
platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
std::string setting(std::string_view key) { return platform::Settings::current().text(key); }
void log(std::string_view line) { platform::SystemLog::shared().write(line); }

std::string lowered(std::string text)
{
    // Each byte goes through unsigned char so std::tolower gets a non-negative value even for
    // bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The scheme of an address (lower case), empty when it has none.
std::string schemeOf(const std::string& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    auto scheme = url.substr(0, colon);
    // A scheme must start with a letter and hold only letters, digits, '+', '-' or '.', so "12:30"
    // has no scheme.
    bool valid = std::isalpha(static_cast<unsigned char>(scheme[0]));
    for (unsigned char c : scheme)
        valid = valid && (std::isalnum(c) || c == '+' || c == '-' || c == '.');
    return valid ? lowered(scheme) : std::string();
}

// The host of an address "scheme://host[:port]/...", lower case; empty when it has none.
std::string hostOf(const std::string& url)
{
    auto start = url.find("://");
    // Both a "://" and a valid scheme are required; an address without either has no host.
    if (start == std::string::npos || schemeOf(url).empty())
        return {};
    auto authority = url.substr(start + 3, url.find_first_of("/?#", start + 3) - (start + 3));
    // User info up to the last '@' is dropped, then any port, so "me@SafePay:443" yields
    // "safepay".
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    if (auto port = authority.find(':'); port != std::string::npos)
        authority.erase(port);
    return lowered(authority);
}

// Every first screen and every push-opened page with navigation is wrapped this way, in a
// navigation controller whose bar is hidden.
std::shared_ptr<platform::NavigationController> withHiddenBar(std::shared_ptr<platform::ViewController> page)
{
    auto navigation = platform::NavigationController::create(std::move(page));
    navigation->setNavigationBarHidden(true, false);
    return navigation;
}

}

AppDelegate::~AppDelegate()
{
    // Stops the one-second tick and clears the slot, so neither one calls back while the delegate
    // is being destroyed.
    if (m_timer)
        m_timer->invalidate();
    m_slot.clearRequest();
}

std::shared_ptr<AppDelegate> AppDelegate::sharedDelegate()
{
    // Null when the application's delegate is of another type, because dynamic_pointer_cast fails.
    return std::dynamic_pointer_cast<AppDelegate>(platform::Application::shared().delegate());
}

AppDelegate::AppDelegate()
{
    // Features open the pages of later folders through the shell.
    ShellNavigator::install();
    // A phone number tapped in a web page is called as the app's own call buttons call.
    platform::WebView::setPhoneLinkHandler([](const std::string& number) { placePhoneCall(number); });
    pushRouting.startUp = [](const Value& launchOptions) {
        RemoteNotificationManager::didFinishLaunchingWithOptions(launchOptions);
    };
    pushRouting.didRegisterDeviceToken = [](const std::string& token, const std::string& service) {
        RemoteNotificationManager::didRegisterForRemoteNotificationsWithDeviceToken(token, service);
    };
    pushRouting.didFailToRegister = [](const std::string& error) {
        RemoteNotificationManager::didFailToRegisterForRemoteNotificationsWithError(error);
    };
    // Used only once the store reports the app launched; before that, didReceiveRemoteNotification
    // keeps the payload in the defaults instead.
    pushRouting.didReceiveRemoteNotification = [](const Value& payload) {
        RemoteNotificationManager::shareRemoteNotification().didReceiveRemoteNotification(payload);
    };
}

void AppDelegate::observe(const char* name, void (*handler)(AppDelegate&, const platform::Notification&))
{
    // weak_from_this is empty until a shared_ptr owns the delegate, so observe is called from
    // didFinishLaunchingWithOptions and not from the constructor. Once the delegate is gone, each
    // notification finds the lock empty and is dropped.
    platform::NotificationCenter::defaultCenter().addObserver(weak_from_this(), name,
        [weak = weak_from_this(), handler](const platform::Notification& notification) {
            if (auto self = weak.lock())
                handler(*self, notification);
        });
}

// ---- launch ----

bool AppDelegate::didFinishLaunchingWithOptions(platform::Application& application, const Value& launchOptions)
{
    // The option cache's file is made once the first screen stands.
    auto& store = UserSqlList::shareUserSqlList(UserSqlList::CacheFile::OnNextTurn);
    // The launch flag starts false on every launch; until it turns true, incoming push payloads
    // are saved under "rn_last_news" and not routed.
    store.m_bIsLaunched = false;
    store.m_zorbyue = "";

    VornPayEngine::connectAliPayWithSchema(kURLScheme, setting("alipay_partner"), setting("alipay_seller"),
        setting("alipay_rsa_private_key"), setting("alipay_rsa_public_key"));

    application.setStatusBarStyle(platform::StatusBarStyle::Default, false);
    application.setApplicationIconBadgeNumber(0);

    // The window spans the main screen and is shown before any first screen is set; each branch
    // below then sets its own root.
    m_window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    m_window->setBackgroundColor(platform::Color::clear());
    m_window->makeKeyAndVisible();

    auto& share = platform::ShareKit::shared();
    share.connectWeChatSession(setting("share_wechat_app_id"));
    share.connectWeChatTimeline(setting("share_wechat_app_id"));
    share.connectQZone(setting("share_qq_app_id"), "");
    share.connectQQ(setting("share_qq_app_id"));
    share.connectSinaWeibo(setting("share_sina_weibo_app_key"), setting("share_sina_weibo_app_secret"),
        setting("share_sina_weibo_redirect_uri"));
    share.connectTencentWeibo(setting("share_tencent_weibo_app_key"), setting("share_tencent_weibo_app_secret"),
        setting("share_tencent_weibo_redirect_uri"));
    share.connectRenren(setting("share_renren_app_id"), setting("share_renren_app_key"),
        setting("share_renren_app_secret"));
    share.connectYiXin(setting("share_yixin_app_id"));
    share.connectDouban(setting("share_douban_app_key"), setting("share_douban_app_secret"),
        setting("share_douban_redirect_uri"));

    observe("HUD_SHOW_NOTIFICATION", [](AppDelegate& self, const platform::Notification&) { self.HUDShow(); });
    observe("HUD_HIDDEN_NOTIFICATION", [](AppDelegate& self, const platform::Notification&) { self.HUDHidden(); });
    observe("GETSESSION", [](AppDelegate& self, const platform::Notification&) { self.getSession(); });
    observe("RemoteNotificationResult",
        [](AppDelegate& self, const platform::Notification&) { self.responseRemoteNotificationAction(); });
    // The userInfo is the "yyyyMMddHHmmss" text that backYMDStrWithDateStr announces; createTimer
    // ignores anything else.
    observe("CreateTimerNotification",
        [](AppDelegate& self, const platform::Notification& notification) { self.createTimer(notification); });

    auto& push = platform::PushClient::shared();
    push.setDebugMode(true);
    push.registerForRemoteNotificationTypes(
        platform::PushNotificationType::Alert | platform::PushNotificationType::Badge | platform::PushNotificationType::Sound);
    push.setupWithOptions(launchOptions);

    // No push ids are known before a login, so this registers nothing yet.
    store.setJpushTags();

    // An empty startUp hook is skipped, as every hook is.
    if (pushRouting.startUp)
        pushRouting.startUp(launchOptions);

    bool isLoggedIn = defaults().boolForKey("ISLOGIN");
    bool hasRunBefore = defaults().boolForKey("ISFIRSTUSE");
    // Set to "1" on each launch; only a failed start-picture reply lowers it to "0".
    defaults().setString("boot_animation", "1");

    // Only the guide branch clears the push client's badge. The login branch gets its indicator
    // from showLoginPage, and the cover branch builds one on the window.
    if (!hasRunBefore) {
        // Written with the guide's own change on the loop's next turn, not before the first screen.
        defaults().setBool("ISFIRSTUSE", true);
        setFirstScreen(withHiddenBar(std::make_shared<BootPageViewController>()));
        initHUD();
        push.resetBadge();
        push.setBadge(0);
    } else if (!isLoggedIn) {
        showLoginPage();
    } else {
        showCoverAndLogIn();
    }
    return true;
}

void AppDelegate::willEnterForeground(platform::Application& application)
{
    // Returning to the foreground clears the icon badge, as launch does.
    application.setApplicationIconBadgeNumber(0);
}

void AppDelegate::setFirstScreen(std::shared_ptr<platform::ViewController> page)
{
    m_window->setRootViewController(std::move(page));
}

void AppDelegate::showLoginPage()
{
    setFirstScreen(withHiddenBar(std::make_shared<RootViewController>()));
    initHUD();
}

void AppDelegate::reLogin()
{
    showLoginPage();
}

void AppDelegate::showCoverAndLogIn()
{
    auto bounds = platform::Screen::main().bounds();
    // The cover is full-screen and tagged so it can be found, and the view hierarchy owns it;
    // m_cover only observes it so that removeCover can take it off.
    auto cover = std::make_shared<platform::ImageView>(bounds);
    cover->setTag(kCoverTag);
    cover->setImage(platform::Image::namedForScreen("launch.png"));
    cover->setBackgroundColor(theme::startCover);
    m_window->addSubview(cover);
    m_cover = cover;

    if (m_HUD)
        m_HUD->removeFromSuperview();
    // The indicator sits on the window itself because no real first screen exists yet;
    // handleStartPictureReply later moves it to the main container through initHUD.
    m_HUD = platform::ProgressHUD::forView(*m_window);
    m_window->addSubview(m_HUD);
    m_HUD->show(true);

    auto placeholder = std::make_shared<platform::ViewController>();
    setFirstScreen(placeholder);
    // The cover is also added to the placeholder, which becomes the first screen until the main
    // container replaces it.
    placeholder->view()->addSubview(cover);

    // With m_isSession false, a successful login goes on to the start-picture request and then to
    // the main container.
    m_isSession = false;
    getServerTimeRequest();
}

void AppDelegate::removeCover()
{
    // When the cover is already gone, the lock is empty and nothing is removed, so repeated calls
    // only reset the reference.
    if (auto cover = m_cover.lock())
        cover->removeFromSuperview();
    m_cover.reset();
}

// ---- progress indicator ----

void AppDelegate::initHUD()
{
    auto& root = m_window->rootViewController();
    // With no first screen, the current indicator stays where it is.
    if (!root)
        return;
    // The indicator of the screen before goes with it: left on the window it would take every touch.
    if (m_HUD)
        m_HUD->removeFromSuperview();
    auto view = root->view();
    m_HUD = platform::ProgressHUD::forView(*view);
    view->addSubview(m_HUD);
}

void AppDelegate::HUDShow()
{
    // Both calls do nothing before an indicator exists.
    if (m_HUD)
        m_HUD->show(true);
}

void AppDelegate::HUDHidden()
{
    if (m_HUD)
        m_HUD->hide(true);
}

// ---- login chain and session renewal ----

void AppDelegate::getSession()
{
    // Marks the chain as a renewal, so handleLoginReply only refreshes the store and changes no
    // screen. The flag stays true until showCoverAndLogIn resets it.
    m_isSession = true;
    getServerTimeRequest();
}

void AppDelegate::getServerTimeRequest()
{
    // Each send clears the slot before keeping its new request under its tag, so only the latest
    // request's reply reaches netRequestFinished.
    clearRequest();
    m_slot.keep(NetWebServiceRequest::requestActionURL(kServerTimeAction, Value::object()), kServerTimeTag,
        weak_from_this());
}

void AppDelegate::sendLoginRequest(const std::string& serverTime)
{
    clearRequest();
    // The user name comes from the defaults and the password from the secure store; a missing
    // value is sent as an empty string.
    auto user = defaults().stringForKey("USER").value_or("");
    auto password = platform::SecureStore::standard().stringForKey("PASSWORD").value_or("");
    // The key encrypts the user name followed by the server-time text. User "a1" with time text T
    // encrypts "a1T".
    auto parameters = Value::object({
        { "username", user },
        { "password", password },
        { "key", SecurityUtil::encryptAESData(user + serverTime, SecurityUtil::appAESKey()) },
    });
    m_slot.keep(NetWebServiceRequest::requestActionURL(kLoginAction, parameters), kLoginTag, weak_from_this());
}

void AppDelegate::sendGetStartPictureRequest()
{
    clearRequest();
    // Reset to "1" before asking, so the flag reflects this request's outcome.
    defaults().setString("boot_animation", "1");
    defaults().synchronize();
    auto parameters = withSessionToken();
    m_slot.keep(NetWebServiceRequest::requestActionURL(kStartPictureAction, parameters), kStartPictureTag,
        weak_from_this());
}

void AppDelegate::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto tag = request.tag;
    // The tag is read and the request kept alive before the slot lets it go, since the slot may
    // hold the only other reference.
    auto keepAlive = request.shared_from_this();
    m_slot.finished(request);
    auto reply = parseReplyText(text);
    switch (tag) {
    case kServerTimeTag:
        handleServerTimeReply(reply);
        break;
    case kLoginTag:
        handleLoginReply(reply);
        break;
    case kStartPictureTag:
        handleStartPictureReply(reply);
        break;
    default:
        // The pay callback's reply is not evaluated.
        break;
    }
}

void AppDelegate::handleServerTimeReply(const Value& reply)
{
    const auto& data = reply["Data"];
    std::optional<std::string> serverTime;
    // The time is decrypted only from a successful reply whose Data is text; otherwise the failure
    // alert shows.
    if (resultCode(reply) == ResultCodes::Success && data.isString())
        serverTime = SecurityUtil::decryptServerText(data.asString());
    if (!serverTime) {
        showNetworkFailure();
        return;
    }
    log("--" + *serverTime);
    // The decrypted time is converted, and announced to createTimer, before it becomes part of the
    // login key.
    sendLoginRequest(backYMDStrWithDateStr(*serverTime));
}

void AppDelegate::handleLoginReply(const Value& reply)
{
    // A rejected login goes straight to the login page without an alert, during a renewal too. A
    // success without an object payload counts as a network failure.
    if (resultCode(reply) != ResultCodes::Success) {
        showLoginPage();
        return;
    }
    const auto& data = reply["Data"];
    if (!data.isObject()) {
        showNetworkFailure();
        return;
    }
    // The store is refreshed in both modes; only the launch chain goes on to the start picture.
    UserSqlList::shareUserSqlList().updateStoreInfoByLogin(data);
    if (!m_isSession)
        sendGetStartPictureRequest();
}

void AppDelegate::handleStartPictureReply(const Value& reply)
{
    HUDHidden();
    const auto& data = reply["Data"];
    if (resultCode(reply) == ResultCodes::Success && data.isObject()) {
        // The advertisement data is kept in the store; without it, "boot_animation" becomes "0".
        UserSqlList::shareUserSqlList().m_dictAd = data;
    } else {
        defaults().setString("boot_animation", "0");
        defaults().synchronize();
    }
    // The main container is set first, then the indicator is moved onto it, and only then is the
    // cover removed.
    setFirstScreen(withHiddenBar(std::make_shared<MyShop_1_ViewController>()));
    initHUD();
    removeCover();
}

void AppDelegate::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Any transport failure, including a renewal or the pay callback, shows the alert.
    auto keepAlive = request.shared_from_this();
    m_slot.finished(request);
    showNetworkFailure();
}

void AppDelegate::showNetworkFailure()
{
    // The indicator and the cover go first, so the alert is not shown beneath them.
    HUDHidden();
    removeCover();
    auto alert = std::make_shared<platform::AlertView>("提示", kNetworkPoorText,
        std::weak_ptr<platform::AlertViewDelegate>(weak_from_this()), std::string("OK"));
    alert->setTag(kFailureAlertTag);
    alert->show();
}

void AppDelegate::clickedButtonAtIndex(platform::AlertView& alert, int index)
{
    // Only the failure alert's first button acts; other alerts this delegate serves are ignored.
    if (alert.tag() != kFailureAlertTag || index != 0)
        return;
    // With ISLOGIN false and the password removed, the next launch also takes the login-page
    // branch.
    defaults().setBool("ISLOGIN", false);
    defaults().synchronize();
    platform::SecureStore::standard().remove("PASSWORD");
    platform::SecureStore::standard().synchronize();
    showLoginPage();
}

// ---- server clock ----

std::string AppDelegate::backYMDStrWithDateStr(const std::string& dateText)
{
    return announceServerTime(dateText);
}

void AppDelegate::createTimer(const platform::Notification& notification)
{
    // Text is required; other userInfo leaves the running clock as it was.
    if (!notification.userInfo.isString())
        return;
    // Parsed and later formatted in the same device time zone, so the zone cancels out of the
    // round trip.
    m_serverDate = platform::DateFormat::parse(notification.userInfo.asString(), kServerClockFormat,
        platform::TimeZone::device());
    // The old timer is stopped before the new one starts, so only one tick runs, counting from
    // zero.
    if (m_timer)
        m_timer->invalidate();
    m_AddingTimeSeconds = 0;
    // Repeats every second; the weak capture keeps the timer from holding the delegate alive.
    m_timer = platform::RunLoop::main().scheduleTimer(weak_from_this(), 1.0, true, [weak = weak_from_this()](platform::Timer&) {
        if (auto self = weak.lock())
            self->changeTime();
    });
}

std::optional<std::string> AppDelegate::getDateFromServertime() const
{
    // After three ticks this formats the posted time plus three seconds; before the first tick or
    // any posted time, it returns nothing.
    if (!m_serverDate || m_AddingTimeSeconds < 1)
        return std::nullopt;
    return platform::DateFormat::format(*m_serverDate + m_AddingTimeSeconds, kServerClockFormat,
        platform::TimeZone::device());
}

// ---- push ----

void AppDelegate::didRegisterUserNotificationSettings(platform::Application& application)
{
    application.registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application&, const std::string& token)
{
    // The service name is passed empty.
    if (pushRouting.didRegisterDeviceToken)
        pushRouting.didRegisterDeviceToken(token, "");
    platform::PushClient::shared().registerDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(platform::Application&, const std::string& error)
{
    if (pushRouting.didFailToRegister)
        pushRouting.didFailToRegister(error);
}

void AppDelegate::didReceiveRemoteNotification(platform::Application&, const Value& userInfo)
{
    platform::PushClient::shared().handleRemoteNotification(userInfo);
    // Routed only after launch completes; otherwise kept in "rn_last_news" for later reading.
    if (UserSqlList::shareUserSqlList().m_bIsLaunched) {
        if (pushRouting.didReceiveRemoteNotification)
            pushRouting.didReceiveRemoteNotification(userInfo);
        return;
    }
    defaults().setValue("rn_last_news", userInfo);
    defaults().synchronize();
}

void AppDelegate::didReceiveLocalNotification(platform::Application&, const Value& userInfo)
{
    platform::PushClient::shared().showLocalNotificationAtFront(userInfo, "");
}

void AppDelegate::responseRemoteNotificationAction()
{
    // Ignored while logged out, and then the badge is left as it is.
    if (!defaults().boolForKey("ISLOGIN"))
        return;
    platform::Application::shared().setApplicationIconBadgeNumber(0);
    // The "gotoPage" value in the defaults picks the page: 5 a web preview, 2 a product, 1 an
    // order. Any other value opens nothing.
    switch (defaults().integerForKey("gotoPage")) {
    case 5:
        openPreview();
        break;
    case 2:
        sendGetProductRequest();
        break;
    case 1:
        sendGetOrdergetOrderRequest();
        break;
    default:
        break;
    }
}

void AppDelegate::presentFromFirstScreen(std::shared_ptr<platform::ViewController> page, bool withNavigation)
{
    auto& root = m_window->rootViewController();
    // Does nothing without a first screen; withNavigation wraps the page in a navigation
    // controller with a hidden bar.
    if (!root)
        return;
    if (withNavigation)
        root->presentViewController(withHiddenBar(std::move(page)), true);
    else
        root->presentViewController(std::move(page), true);
}

void AppDelegate::openPreview()
{
    auto url = defaults().stringForKey("rn_news_url").value_or("");
    // Nothing opens unless the stored address passes isWebAddress.
    if (!isWebAddress(url))
        return;
    auto page = std::make_shared<InfoWebViewController>();
    page->isHideRightBtn = true;
    page->isDismiss = true;
    page->discountUrl = url;
    presentFromFirstScreen(page, false);
}

void AppDelegate::sendGetProductRequest()
{
    HUDShow();
    auto productId = defaults().stringForKey("rn_new_and_hot_id").value_or("");
    // The indicator shown just above is hidden here only when no product id is stored.
    if (productId.empty()) {
        HUDHidden();
        return;
    }
    auto page = std::make_shared<S_CommodityDetailVC>();
    page->setM_commodityId(productId);
    page->isDismiss = true;
    presentFromFirstScreen(page, true);
}

void AppDelegate::sendGetOrdergetOrderRequest()
{
    HUDShow();
    const auto& orderNo = defaults().objectForKey("rn_order_no");
    // stringOrEmpty turns a missing or non-text order number into an empty one, and then nothing
    // opens.
    if (platform::stringOrEmpty(orderNo).empty()) {
        HUDHidden();
        return;
    }
    auto page = std::make_shared<OrderDetailVC>();
    page->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", orderNo } }));
    page->isDismiss = true;
    presentFromFirstScreen(page, true);
}

// ---- payment results and addresses from other apps ----

bool AppDelegate::handleOpenURL(platform::Application&, const std::string& url)
{
    // An address with the app's own scheme is accepted here without further handling; all others
    // go to the share kit.
    if (schemeOf(url) == kURLScheme)
        return true;
    return platform::ShareKit::shared().handleOpenURL(url, weak_from_this());
}

bool AppDelegate::openURL(platform::Application&, const std::string& url, const std::string& sourceApplication,
    const Value& annotation)
{
    log(platform::format("source app-%@, des app-%@", sourceApplication, "Application"));
    // An address from WeChat goes to the share kit first; the WeChat API's result is returned, and
    // it may call onResp.
    if (sourceApplication == "com.tencent.xin") {
        platform::ShareKit::shared().handleOpenURL(url, sourceApplication, annotation, weak_from_this());
        return platform::WeChatApi::shared().handleOpenURL(url, weak_from_this());
    }
    // Only Alipay's two source ids with host "safepay" are processed; every other source still
    // returns true.
    if ((sourceApplication == "com.alipay.iphoneclient" || sourceApplication == "com.alipay.safepayclient")
        && hostOf(url) == "safepay") {
        platform::AlipayClient::shared().processOrderWithPaymentResult(url, [weak = weak_from_this()](const Value& result) {
            log("result = " + platform::describe(result));
            // A resultStatus of exactly "9000" counts as success; any other status, or a missing
            // one, counts as failure.
            bool succeeded = platform::stringOrEmpty(result["resultStatus"]) == "9000";
            // The outcome is applied one second later on the main loop, and only if the delegate
            // still exists.
            platform::RunLoop::main().callAfter(weak, 1.0, [weak, succeeded] {
                auto self = weak.lock();
                if (!self)
                    return;
                if (succeeded)
                    self->jump_successed();
                else
                    self->jump_failed();
            });
        });
    }
    return true;
}

void AppDelegate::onResp(const platform::WeChatResponse& response)
{
    // Only a pay response passes the gate, and only the first one after the payment engine opened it.
    if (!response.isPayResponse())
        return;
    auto& store = UserSqlList::shareUserSqlList();
    // The flag stays set after the first response, so later pay responses are dropped until
    // something clears it.
    if (store.m_isWeixinPayResultCalled)
        return;
    store.m_isWeixinPayResultCalled = true;
    log(platform::format("%@--%d---%@---%d", response.description(), response.errCode, response.errStr,
        static_cast<int>(response.type)));
    // Only a successful payment is reported to the server; a failure only posts the result.
    if (response.errCode == platform::WeChatResponse::Success) {
        jump_successed();
        sendResultOrder();
    } else {
        jump_failed();
    }
}

void AppDelegate::jump_successed()
{
    // The flag is set before the post because "pay_result" carries no payload; observers read the
    // outcome from the store.
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = true;
    platform::NotificationCenter::defaultCenter().post("pay_result");
}

void AppDelegate::jump_failed()
{
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = false;
    platform::NotificationCenter::defaultCenter().post("pay_result");
}

void AppDelegate::sendResultOrder()
{
    // Clearing the slot also drops any server-time or login request still running.
    clearRequest();
    auto& order = UserSqlList::shareUserSqlList()._orderDic;
    // A missing or non-object order becomes an empty object. "trade_status" is then written into
    // the store's own order, which keeps the field afterward.
    if (!order.isObject())
        order = Value::object();
    order.set("trade_status", "1");
    m_slot.keep(NetWebServiceRequest::requestActionURL(kPayCallBackAction, order), kPayCallBackTag, weak_from_this());
}
