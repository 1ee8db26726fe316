/*
 * Builds the login page and runs its login exchange as a chain of requests, held one at a time in
 * m_slot. onEnterMainView checks the inputs and raises the HUD, and getServerTimeRequest asks for
 * the server time, whose reply feeds sendLoginRequest. An accepted login stores the account, sends
 * the device token and pushes the main container. Replies and failures are told apart by the
 * request tag, and an expired session ends the chain whatever the tag. The HUD sits on the window
 * and is hidden on each path that ends the chain and each time the page appears.
 */
#include "account/RootViewController.h"

#include "account/AccountForm.h"
#include "account/ForgetPasswordViewController.h"
#include "account/Register_1_ViewController.h"
#include "core/AppDelegate.h"
#include "core/MyShop_1_ViewController.h"
#include "core/SecurityUtil.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "storefront/SeeViewController.h"

using namespace platform;

namespace {

constexpr const char* kServerTimeAction = "SoapApiServer/AppStart/ServerTime";
constexpr const char* kLoginAction = "StoreServer/Store/VerifyAccount";
constexpr const char* kPushDeviceAction = "SoapApiServer/Version/PushDevice";

// Layout, drawn for a 320-point-wide screen and scaled by the screen factor (borders never are).
constexpr double kHeaderHeight = 215;
constexpr double kBoxX = 40;
constexpr double kBoxWidth = 240;
constexpr double kBoxHeight = 40;
// With s = 1 the user box stands at y 240 (215 + 25) and the password box at y 290 (215 + 75),
// each 40 high.
constexpr double kUserBoxGap = 25;
constexpr double kPasswordBoxGap = 75;
constexpr double kCornerRadius = 10;
constexpr double kBorderWidth = 0.5;
constexpr double kButtonGap = 20;
constexpr double kButtonWidth = 115;
// The login button starts 128 points right of the 115-wide guest button, leaving a 13-point gap:
// at s = 1 the guest button spans x 40 to 155 and the login button x 168 to 283.
constexpr double kLoginButtonOffset = 128;
constexpr double kLabelBottomGap = 48;
constexpr double kLabelWidth = 108;
constexpr double kLabelHeight = 30;
// At s = 1 the two 108-wide labels start at x 40 and x 173, kLabelBottomGap points above the
// page's bottom.
constexpr double kRegisterLabelOffset = 133;
const Color kGuestColor = colorFromHexString("8bc31f");

const char* const kLoggingIn = "登录中...";

UserDefaults& defaults() { return UserDefaults::standard(); }
void post(const char* name) { NotificationCenter::defaultCenter().post(name); }

// A white box with a thin grey border that clips its content and takes touches.
std::shared_ptr<ImageView> makeBox(const Rect& frame)
{
    auto box = std::make_shared<ImageView>(frame);
    box->setBackgroundColor(Color::white());
    box->setBorderWidth(kBorderWidth);
    box->setBorderColor(theme::entryGrey);
    box->setClipsToBounds(true);
    box->setUserInteractionEnabled(true);
    box->setCornerRadius(kCornerRadius);
    return box;
}

std::shared_ptr<TextField> makeEntry(double s, const std::string& placeholder)
{
    // At s = 1 the entry spans x 13 to 210, ending where the icon begins, since the icon is placed
    // at box width minus 30 (240 − 30 = 210).
    auto field = std::make_shared<TextField>(Rect { 13 * s, 0, 197 * s, kBoxHeight * s });
    field->setBorderStyle(TextBorderStyle::None);
    field->setBackgroundColor(Color::clear());
    field->setFont(Font::systemFont(13));
    field->setPlaceholder(placeholder);
    field->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    return field;
}

std::shared_ptr<Button> makeColouredButton(const Rect& frame, const Color& colour, const std::string& title)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundColor(colour);
    button->setCornerRadius(kCornerRadius);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setFont(Font::systemFont(18));
    return button;
}

}

RootViewController::~RootViewController()
{
    clearRequest();
    // The indicator lies on the window; it goes with the page.
    if (m_HUD)
        m_HUD->removeFromSuperview();
}

std::weak_ptr<RootViewController> RootViewController::weakSelf()
{
    return std::static_pointer_cast<RootViewController>(shared_from_this());
}

void RootViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    KeyboardManager::shared().setEnabled(true);
    initUI();
    // BootAnimation writes "0" back, so the cover plays once for each time the value is set to
    // "1".
    if (defaults().stringForKey("boot_animation") == "1")
        BootAnimation();
}

void RootViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    post("HUD_HIDDEN_NOTIFICATION");
    hideHUD();
}

void RootViewController::initUI()
{
    double s = screenFactor();
    Rect screen = Screen::main().bounds();
    auto page = view();
    page->setBackgroundColor(theme::pageBackground);
    auto weak = weakSelf();

    auto header = std::make_shared<ImageView>(Rect { 0, 0, screen.width, kHeaderHeight * s });
    header->setImage(Image::named("登陆界面背景.png"));
    page->addSubview(header);
    double headerBottom = kHeaderHeight * s;

    auto userBox = makeBox({ kBoxX * s, headerBottom + kUserBoxGap * s, kBoxWidth * s, kBoxHeight * s });
    page->addSubview(userBox);
    auto mail = std::make_shared<ImageView>(Rect { userBox->frame().width - 30 * s, 14 * s, 16.5 * s, 12 * s });
    mail->setImage(Image::named("邮件.png"));
    userBox->addSubview(mail);
    m_firstTextField = makeEntry(s, "请输入用户名");
    m_firstTextField->setKeyboardType(KeyboardType::PhonePad);
    // A stored user name is filled in; an absent or empty one leaves the placeholder.
    if (auto user = defaults().stringForKey("USER"); user && !user->empty())
        m_firstTextField->setText(*user);
    // The page is handed to the fields as a weak pointer, so they cannot keep it alive.
    m_firstTextField->setDelegate(weak);
    userBox->addSubview(m_firstTextField);

    auto passwordBox = makeBox({ kBoxX * s, headerBottom + kPasswordBoxGap * s, kBoxWidth * s, kBoxHeight * s });
    page->addSubview(passwordBox);
    auto lock = std::make_shared<ImageView>(Rect { passwordBox->frame().width - 30 * s, 14 * s, 13.5 * s, 16 * s });
    lock->setImage(Image::named("锁.png"));
    passwordBox->addSubview(lock);
    m_secondTextField = makeEntry(s, "请输入密码");
    m_secondTextField->setSecureTextEntry(true);
    m_secondTextField->setDelegate(weak);
    passwordBox->addSubview(m_secondTextField);

    Rect box = passwordBox->frame();
    double buttonY = box.maxY() + kButtonGap * s;
    auto guest = makeColouredButton({ box.x, buttonY, kButtonWidth * s, kBoxHeight * s }, kGuestColor, "逛一逛");
    onTouchUpInside(*guest, weak, &RootViewController::goShopping);
    page->addSubview(guest);
    auto login = makeColouredButton({ box.x + kLoginButtonOffset * s, buttonY, kButtonWidth * s, kBoxHeight * s },
        theme::accent, "登 录");
    onTouchUpInside(*login, weak, &RootViewController::onEnterMainView);
    page->addSubview(login);

    double labelY = page->bounds().height - kLabelBottomGap * s;
    // The lambda captures by reference and is called only inside initUI, while page, labelY and
    // weak still exist.
    auto addLink = [&](double x, const char* text, void (RootViewController::*action)()) {
        auto label = std::make_shared<Label>(Rect { x, labelY, kLabelWidth * s, kLabelHeight * s });
        label->setText(text);
        label->setTextColor(Color::black());
        label->setFont(Font::systemFont(12));
        label->setTextAlignment(TextAlignment::Center);
        label->setBackgroundColor(Color::clear());
        label->setBorderWidth(kBorderWidth);
        label->setBorderColor(theme::entryGrey);
        label->setCornerRadius(kCornerRadius);
        label->setUserInteractionEnabled(true);
        addTapAction(*label, weak, action);
        page->addSubview(label);
    };
    double guestX = guest->frame().x;
    addLink(guestX, "忘记密码", &RootViewController::resetPassword);
    addLink(guestX + kRegisterLabelOffset * s, "立即注册", &RootViewController::onEnterRegisterView);

    // A tap anywhere on the page resigns both fields through onClick.
    addTapAction(*page, weak, &RootViewController::onClick);
}

void RootViewController::BootAnimation()
{
    // The flag is reset and written out before the cover is drawn, so a later load does not show
    // the cover again.
    defaults().setString("boot_animation", "0");
    defaults().synchronize();

    Rect screen = Screen::main().bounds();
    auto cover = std::make_shared<ImageView>(screen);
    cover->setTag(kCoverTag);
    cover->setBackgroundColor(theme::startCover);
    cover->setImage(Image::namedForScreen("launch.png"));
    auto page = view();
    page->addSubview(cover);

    Rect bounds = page->bounds();
    std::weak_ptr<ImageView> weakCover = cover;
    // The cover slides its full width to the left, to x = −width, over kCoverSlideDuration seconds
    // and is then removed; both closures hold it weakly, so they touch nothing once it is gone.
    Animation::animate(
        kCoverSlideDuration, [weakCover, bounds] {
            if (auto cover = weakCover.lock())
                cover->setFrame({ -bounds.width, 0, bounds.width, bounds.height });
        },
        [weakCover](bool) {
            if (auto cover = weakCover.lock())
                cover->removeFromSuperview();
        },
        cover);
}

// ---- indicator ----

void RootViewController::showHUD()
{
    // Any earlier indicator is removed first, so showHUD never leaves two behind.
    if (m_HUD)
        m_HUD->removeFromSuperview();
    // The indicator is hosted on the window when there is one, else on the page's own view.
    std::shared_ptr<View> host = view()->window();
    if (!host)
        host = view();
    m_HUD = ProgressHUD::forView(*host);
    m_HUD->setLabelText(kLoggingIn);
    host->addSubview(m_HUD);
    m_HUD->show(true);
}

void RootViewController::hideHUD()
{
    if (m_HUD)
        m_HUD->hide(true);
}

// ---- the login exchange ----

void RootViewController::onEnterMainView()
{
    if (!checkTel(m_firstTextField->text()))
        return;
    if (m_secondTextField->text().empty()) {
        presentMessageAlert("密码不能为空!");
        return;
    }
    showHUD();
    getServerTimeRequest();
}

void RootViewController::getServerTimeRequest()
{
    // Clearing first cancels whatever request the slot kept, so a repeated tap restarts the
    // exchange instead of running two.
    clearRequest();
    m_slot.keep(NetWebServiceRequest::requestActionURL(kServerTimeAction, Value::object()), kServerTimeTag, weakSelf());
}

void RootViewController::sendLoginRequest(const std::string& serverTime)
{
    clearRequest();
    // The texts are copied now, so what is stored after an accepted login is what was sent, even
    // if the fields change while the check is in flight.
    m_sentUser = m_firstTextField->text();
    m_sentPassword = m_secondTextField->text();
    // The key is the AES encryption of the user name followed by the converted server time, so it
    // changes with each server time.
    auto parameters = Value::object({
        { "username", m_sentUser },
        { "password", m_sentPassword },
        { "key", SecurityUtil::encryptAESData(m_sentUser + serverTime, SecurityUtil::appAESKey()) },
    });
    m_slot.keep(NetWebServiceRequest::requestActionURL(kLoginAction, parameters), kLoginTag, weakSelf());
}

void RootViewController::sendTokenRequest()
{
    auto parameters = withSessionToken();
    // Without a device token the server hears of the session token alone.
    if (auto deviceToken = defaults().stringForKey("deviceToken")) {
        parameters.set("iosToken", *deviceToken);
        auto version = Device::current().appShortVersion();
        // Dots are dropped from the version, so "2.1.0" is sent as "210".
        std::erase(version, '.');
        parameters.set("version", version);
    }
    // No clearRequest here: the finished account check has already been reported to the slot, and
    // keep puts this request in its place.
    m_slot.keep(NetWebServiceRequest::requestActionURL(kPushDeviceAction, parameters), kPushDeviceTag, weakSelf());
}

void RootViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // The tag is read and the request kept alive before the slot is told it finished, since
    // handling goes on after that.
    auto tag = request.tag;
    auto keepAlive = request.shared_from_this();
    m_slot.finished(request);
    auto reply = ServerReply::fromText(text);
    // An expired session ends the chain whatever the tag: the HUD is hidden and GETSESSION is
    // posted for other listeners.
    if (reply.sessionExpired()) {
        hideHUD();
        post("GETSESSION");
        post("HUD_HIDDEN_NOTIFICATION");
        return;
    }
    // The device-token reply matches neither tag, so nothing more is done with it.
    if (tag == kServerTimeTag)
        handleServerTimeReply(reply);
    else if (tag == kLoginTag)
        handleLoginReply(reply);
}

void RootViewController::handleServerTimeReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        hideHUD();
        post("HUD_HIDDEN_NOTIFICATION");
        return;
    }
    std::optional<std::string> serverTime;
    // Only a string payload is decrypted; any other leaves serverTime empty and ends in
    // showLoginFailure.
    if (reply.data().isString())
        serverTime = SecurityUtil::decryptServerText(reply.data().asString());
    if (!serverTime) {
        // A time that cannot be read would leave "登录中..." up for good.
        showLoginFailure();
        return;
    }
    SystemLog::shared().write("--" + *serverTime);
    // The decrypted time is passed through backYMDStrWithDateStr before it becomes part of the
    // key.
    sendLoginRequest(AppDelegate::backYMDStrWithDateStr(*serverTime));
}

void RootViewController::handleLoginReply(const ServerReply& reply)
{
    // Hidden first, so every outcome below leaves the indicator down.
    hideHUD();
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    if (!reply.data().isObject()) {
        // Accepted without the login data: nobody would be logged in, so nothing is stored.
        presentMessageAlert(kNetworkPoorText);
        return;
    }
    // The user name goes to user defaults and the password to the secure store, each synchronized
    // straight away.
    defaults().setString("USER", m_sentUser);
    defaults().synchronize();
    auto& secure = SecureStore::standard();
    secure.setString("PASSWORD", m_sentPassword);
    secure.synchronize();
    UserSqlList::shareUserSqlList().updateStoreInfoByLogin(reply.data());
    sendTokenRequest();
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<MyShop_1_ViewController>(), true);
}

void RootViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto tag = request.tag;
    auto keepAlive = request.shared_from_this();
    m_slot.finished(request);
    // A failed device-token request only hides the HUD: by then the login has been accepted and
    // the main container pushed.
    if (tag == kPushDeviceTag) {
        hideHUD();
        return;
    }
    showLoginFailure();
}

void RootViewController::showLoginFailure()
{
    hideHUD();
    presentMessageAlert(kNetworkPoorText);
}

// ---- other entries ----

void RootViewController::pushPage(std::shared_ptr<ViewController> page, bool showStatusBar)
{
    if (showStatusBar)
        StatusBar::shared().setHidden(false);
    if (auto nav = navigationController())
        nav->pushViewController(std::move(page), true);
}

void RootViewController::goShopping()
{
    auto& store = UserSqlList::shareUserSqlList();
    // The session store is left with no token and no store name before the guest pages open.
    store.m_token = "";
    store.m_storeName = "";
    pushPage(std::make_shared<SeeViewController>(), true);
}

void RootViewController::resetPassword()
{
    // The forgotten-password page needs a user name that passes checkTel; it is handed over as
    // tel.
    if (!checkTel(m_firstTextField->text()))
        return;
    auto page = std::make_shared<ForgetPasswordViewController>();
    page->tel = m_firstTextField->text();
    pushPage(page, true);
}

void RootViewController::onEnterRegisterView()
{
    pushPage(std::make_shared<Register_1_ViewController>(), true);
}

void RootViewController::onClick()
{
    m_firstTextField->resignFirstResponder();
    m_secondTextField->resignFirstResponder();
}

bool RootViewController::textFieldShouldReturn(TextField& field)
{
    // Return closes the keyboard of whichever field sent it.
    field.resignFirstResponder();
    return true;
}
