/*
 * Implements the registration page: one scroll view holds four stacked rows (account and password,
 * text-message code, image code, invitation code), the agreement tick, the terms links and the
 * register button. Input is checked on the phone before anything is sent. Requests run in a chain:
 * the image code is fetched when the page is built; the text-message code is sent after a
 * confirmation alert; registering runs server time, then register, then login. Every request
 * starts through startPageRequest, which first undoes the page state of the request it replaces.
 * Replies reach netRequestFinished and are dispatched by tag to one handler each.
 */
#include "account/Register_1_ViewController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/bundle.h"
#include "core/MyShop_1_ViewController.h"
#include "core/PreviewViewController.h"
#include "core/SecurityUtil.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <algorithm>
#include <cctype>

using namespace platform;

namespace {

// Action paths of the five requests. Each is paired with a tag constant from the header, and
// netRequestFinished routes the reply by that tag.
constexpr const char* kImageCodeAction = "StoreServer/Store/VerificationNumbers";
constexpr const char* kSendCodeAction = "SmsServer/SMS/SendSmsCode";
constexpr const char* kServerTimeAction = "SoapApiServer/AppStart/ServerTime";
constexpr const char* kRegisterAction = "StoreServer/Store/RegisterStore";
constexpr const char* kLoginAction = "StoreServer/Store/VerifyAccount";

// Layout (points, not scaled except the register button).
const Color kLabelGrey = Color::rgb255(122, 122, 122);
const Color kBoxGrey = Color::rgb255(230, 230, 230);
const Color kButtonTitleGrey = Color::rgb255(123, 123, 123);
const Color kStarRed = Color::rgb255(220, 0, 28);
const char* const kLinkColor = "e54029";
// The code spot is shared by the text-message buttons and countdown view (scroll coordinates) and
// by the image-code box (row coordinates). On a 320-point screen it starts at x = 320 - 94 = 226
// and ends at 302.
constexpr double kCodeSpotFromRight = 94;
constexpr double kCodeSpotWidth = 76;
constexpr double kCodeSpotHeight = 39;

// Delays in seconds for callAfter. Each delayed step captures only a weak pointer and is skipped
// once the page has gone.
constexpr double kResendDelay = 0.5;
constexpr double kServerTimeDelay = 0.5;
constexpr double kConfirmDelay = 1.0;
constexpr double kLoginDelay = 1.0;

// Lowers the text for the case-blind image-code check. It takes its argument by value, so the
// caller's text is untouched. The cast to unsigned char keeps bytes of 128 and above from reaching
// std::tolower as negative values.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The parent's subview list holds the row. It is returned so labels and fields can be added to it.
std::shared_ptr<View> addRow(View& parent, const Rect& frame)
{
    auto row = std::make_shared<View>(frame);
    row->setBackgroundColor(Color::white());
    parent.addSubview(row);
    return row;
}

// Shared by the get, resend and register buttons. The title turns white while the button is
// pressed.
std::shared_ptr<Button> makeGreyButton(const Rect& frame, const char* title)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundColor(kBoxGrey);
    button->setTitle(title);
    button->setFont(Font::systemFont(16));
    button->setTitleColor(kButtonTitleGrey, ControlState::Normal);
    button->setTitleColor(Color::white(), ControlState::Highlighted);
    return button;
}

}

// The content area must come first because every create method adds to m_scroll. createRegister3
// also starts the first image-code fetch.
void Register_1_ViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    setTitleName("注册");
    createBody();
    createRegister2();
    createRegister3();
    createRegister4();
}

void Register_1_ViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

std::shared_ptr<Label> Register_1_ViewController::addRowLabel(View& row, const Rect& frame, const char* text)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(16));
    label->setTextColor(kLabelGrey);
    row.addSubview(label);
    return label;
}

// Every row field reports to this page, so the return key and the length filter apply. Only the
// phone field carries kPhoneFieldTag, so the filter acts only on it.
std::shared_ptr<TextField> Register_1_ViewController::addRowField(View& row, const Rect& frame, const char* placeholder)
{
    auto field = std::make_shared<TextField>(frame);
    field->setFont(Font::systemFont(13));
    field->setBorderStyle(TextBorderStyle::None);
    field->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    field->setPlaceholder(placeholder);
    field->setDelegate(weakSelf<Register_1_ViewController>());
    row.addSubview(field);
    return field;
}

void Register_1_ViewController::createBody()
{
    double width = Screen::main().bounds().width;
    // Rows stack with 10-point gaps: 10 + 98 + 10 = 118, 118 + 49 + 10 = 177, 177 + 49 + 10 = 236.
    auto row = addRow(*m_scroll, { 0, 10, width, 98 });
    addRowLabel(*row, { 21, 17, 50, 16 }, "账号 :");
    m_phone = addRowField(*row, { 70, 18, 245, 16 }, "请输入手机号");
    // shouldChangeCharactersInRange uses this tag to pick the field that gets the kPhoneLength
    // limit.
    m_phone->setTag(kPhoneFieldTag);
    m_phone->setKeyboardType(KeyboardType::PhonePad);
    m_phone->setTextColor(Color::black());
    auto line = std::make_shared<View>(Rect { 70, 49, width, 0.5 });
    line->setBackgroundColor(theme::muted);
    row->addSubview(line);
    addRowLabel(*row, { 21, 66, 50, 16 }, "密码 :");
    m_password = addRowField(*row, { 70, 66, 245, 16 }, "请设置密码为6-16位数字和字母");
    m_password->setSecureTextEntry(true);
}

void Register_1_ViewController::createRegister2()
{
    double width = Screen::main().bounds().width;
    auto weak = weakSelf<Register_1_ViewController>();
    auto row = addRow(*m_scroll, { 0, 118, width, 49 });
    addRowLabel(*row, { 21, 16.5, 60, 16 }, "验证码 :");
    m_smsCode = addRowField(*row, { 86, 16.5, 83, 16 }, "请输入验证码");
    m_smsCode->setKeyboardType(KeyboardType::PhonePad);

    // y = 123 is the row's 118 plus 5, the same offset the image-code box has inside its own row.
    Rect spot { width - kCodeSpotFromRight, 123, kCodeSpotWidth, kCodeSpotHeight };
    // Three views share this one spot. The resend button and the countdown view start hidden, and
    // m_countdown is handed the countdown view, its label and both buttons.
    m_getCodeBtn = makeGreyButton(spot, "获取");
    onTouchUpInside(*m_getCodeBtn, weak, &Register_1_ViewController::GetCodeBtnClick);
    m_resetSend = makeGreyButton(spot, "重新获取");
    m_resetSend->setHidden(true);
    onTouchUpInside(*m_resetSend, weak, &Register_1_ViewController::resetBtnClick);
    m_timeOutView = std::make_shared<View>(spot);
    m_timeOutView->setBackgroundColor(kBoxGrey);
    m_timeOutView->setHidden(true);
    m_timeOutLabel = std::make_shared<Label>(Rect { 0, 0, spot.width, spot.height });
    m_timeOutLabel->setTextColor(Color::white());
    m_timeOutLabel->setFont(Font::systemFont(14));
    m_timeOutLabel->setTextAlignment(TextAlignment::Center);
    m_timeOutView->addSubview(m_timeOutLabel);
    // These are added to the scroll view, not the row, in this order, so each later view is drawn
    // over the earlier ones.
    m_scroll->addSubview(m_getCodeBtn);
    m_scroll->addSubview(m_resetSend);
    m_scroll->addSubview(m_timeOutView);
    m_countdown.attach(weak_from_this(), m_timeOutView, m_timeOutLabel, m_resetSend, m_getCodeBtn);
}

void Register_1_ViewController::createRegister3()
{
    double width = Screen::main().bounds().width;
    auto row = addRow(*m_scroll, { 0, 177, width, 49 });
    addRowLabel(*row, { 21, 16.5, 60, 16 }, "附加码:");
    m_imageCode = addRowField(*row, { 86, 16.5, 120, 16 }, "点击附加码可刷新");

    // In row coordinates, 5 + 39 + 5 = 49 fills the row's height.
    auto box = std::make_shared<View>(Rect { width - kCodeSpotFromRight, 5, kCodeSpotWidth, kCodeSpotHeight });
    box->setBackgroundColor(kBoxGrey);
    row->addSubview(box);
    // Inset 6 points on each side, so on a 76-point box the code view is 64 points wide. It draws
    // the text that authCodeView returns, which is m_verifyCode.
    m_codeView = AuthCodeView::initWithType(0);
    m_codeView->setFrame({ 6, 0, kCodeSpotWidth - 12, kCodeSpotHeight });
    m_codeView->setBackgroundColor(Color::clear());
    m_codeView->setUserInteractionEnabled(true);
    m_codeView->setDataSource(weakSelf<Register_1_ViewController>());
    box->addSubview(m_codeView);
    m_activityView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    m_activityView->sizeToFit();
    // The spinner is centred in the code view. Whether it is animating also serves as the
    // in-flight mark of the image-code fetch.
    m_activityView->setCenter({ m_codeView->bounds().width / 2, m_codeView->bounds().height / 2 });
    m_codeView->addSubview(m_activityView);

    // m_verifyCode stays as it is until this first fetch replies.
    getCodeByRequest();
}

void Register_1_ViewController::createRegister4()
{
    double width = Screen::main().bounds().width;
    auto weak = weakSelf<Register_1_ViewController>();
    auto row = addRow(*m_scroll, { 0, 236, width, 49 });
    addRowLabel(*row, { 21, 16.5, 60, 16 }, "邀请码:");
    m_inviteCode = addRowField(*row, { 86, 10, 150, 30 }, "若有邀请码请在此填写");
    m_inviteCode->setBorderStyle(TextBorderStyle::RoundedRect);
    m_inviteCode->setBorderWidth(1);
    m_inviteCode->setBorderColor(Color::lightGray());
    m_inviteCode->setCornerRadius(2);
    // Placed 5 points past the invitation field: 86 + 150 + 5 = 241.
    auto optional = std::make_shared<Label>(Rect { m_inviteCode->frame().maxX() + 5, 0, 100, 49 });
    AttributedString optionalText("* 选填项", TextAttributes::withColor(Color::lightGray()));
    // The range {0, 1} colours only the leading "*" red.
    optionalText.addForegroundColor(kStarRed, { 0, 1 });
    optional->setFont(Font::systemFont(15));
    optional->setAttributedText(optionalText);
    row->addSubview(optional);

    // A filled box means not agreed; btnIsRead swaps it for a tick image.
    m_agreementBox = std::make_shared<View>(Rect { 31, 305, 14, 14 });
    m_agreementBox->setTag(kAgreementBoxTag);
    m_agreementBox->setBackgroundColor(colorFromHexString(kLinkColor));
    m_scroll->addSubview(m_agreementBox);
    // The 54-point tap area is centred on the 14-point box: 11 + 20 = 31 and 285 + 20 = 305. This
    // gives a larger target than the box.
    auto agreementArea = std::make_shared<View>(Rect { 11, 285, 54, 54 });
    addTapAction(*agreementArea, weak, &Register_1_ViewController::btnIsRead);
    m_scroll->addSubview(agreementArea);

    auto addSmallLabel = [&](const Rect& frame, const char* text, const Color& colour) {
        auto label = std::make_shared<Label>(frame);
        label->setText(text);
        label->setFont(Font::systemFont(12));
        label->setTextColor(colour);
        m_scroll->addSubview(label);
        return label;
    };
    addSmallLabel({ 54, 308, 103, 13 }, "已阅读并同意", Color::black());
    const char* terms = "Pockabell使用条款和隐私政策";
    // The measured width gets 1 extra point so the text is not cut. The "和" and rules labels then
    // each start 5 points past the previous label's right edge.
    double termsWidth = TextMeasure::lineSize(terms, Font::systemFont(12)).width + 1;
    auto termsLabel = addSmallLabel({ 54, 325, termsWidth, 13 }, terms, colorFromHexString(kLinkColor));
    termsLabel->setUserInteractionEnabled(true);
    addTapAction(*termsLabel, weak, &Register_1_ViewController::onProtocolView);
    double andWidth = TextMeasure::lineSize("和", Font::systemFont(12)).width;
    auto andLabel = addSmallLabel({ termsLabel->frame().maxX() + 5, 325, andWidth, 13 }, "和", Color::black());
    auto rulesLabel = addSmallLabel({ andLabel->frame().maxX() + 5, 325, 100, 13 }, "禁售商品管理",
        colorFromHexString(kLinkColor));
    rulesLabel->setUserInteractionEnabled(true);
    addTapAction(*rulesLabel, weak, &Register_1_ViewController::onProtocolView2);

    // Only the register button scales with screenFactor. Its y is 118 + 49 + 200 = 367.
    double s = screenFactor();
    auto registerButton = makeGreyButton({ 15 * s, 118 + 49 + 200, 290 * s, 39 }, "马上注册");
    onTouchUpInside(*registerButton, weak, &Register_1_ViewController::onRegisterView);
    m_scroll->addSubview(registerButton);

    // A tap on the scroll background dismisses the keyboard.
    addTapAction(*m_scroll, weak, &Register_1_ViewController::keyboardHidden);
}

// ---- agreement and terms ----

void Register_1_ViewController::btnIsRead()
{
    // Each tap flips the agreement.
    m_isRead = !m_isRead;
    // Iterates over a copy because removeFromSuperview changes the subview list. Clearing first
    // keeps repeated taps from stacking ticks.
    for (auto& subview : std::vector(m_agreementBox->subviews()))
        subview->removeFromSuperview();
    if (m_isRead) {
        m_agreementBox->setBackgroundColor(Color::clear());
        auto tick = std::make_shared<ImageView>(m_agreementBox->bounds());
        tick->setImage(Image::named("th_register_read.png"));
        m_agreementBox->addSubview(tick);
    } else {
        m_agreementBox->setBackgroundColor(colorFromHexString(kLinkColor));
    }
}

void Register_1_ViewController::openTerms(const char* path)
{
    auto page = std::make_shared<PreviewViewController>();
    // The page URL is the web base URL plus the path. Without a navigation controller the tap does
    // nothing.
    page->discountUrl = Settings::current().webBaseUrl() + path;
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}

void Register_1_ViewController::onProtocolView()
{
    openTerms("/html/rua.html");
}

void Register_1_ViewController::onProtocolView2()
{
    openTerms("/html/lcm.html");
}

// ---- checks ----

bool Register_1_ViewController::checkPwd(const std::string& text)
{
    // Counts UTF-16 units, inclusive range 6 to 16: 5 units fails and 6 passes. Only the length is
    // checked, not which characters are used.
    auto length = utf16Length(text);
    if (length >= 6 && length <= 16)
        return true;
    showTipAlert(platform::bundle::localizedString("请设置密码（6-16位数字和字母）"), "OK");
    return false;
}

bool Register_1_ViewController::checkCode(const std::string& text)
{
    if (!text.empty())
        return true;
    showTipAlert(platform::bundle::localizedString("请输入验证码"), "OK");
    return false;
}

void Register_1_ViewController::onRegisterView()
{
    // Ignores taps while the chain is under way. The flag is cleared by a failed step, the login
    // reply, session expiry, or a code request replacing the chain.
    if (m_registering)
        return;
    if (!m_isRead) {
        presentMessageAlert("请同意Pockabell使用条款和隐私政策");
        return;
    }
    // Case-blind match: a typed "ab3k" matches "AB3K". On a mismatch the typed text is cleared and
    // the code view is asked to redraw.
    if (lowered(m_imageCode->text()) != lowered(m_verifyCode)) {
        m_imageCode->setText("");
        presentMessageAlert("附加码输入错误");
        m_codeView->setNeedsDisplay();
        return;
    }
    // Stops at the first failing check; checkPwd and checkCode each show their own alert.
    if (!checkTel(m_phone->text()) || !checkPwd(m_password->text()) || !checkCode(m_smsCode->text()))
        return;
    keyboardHidden();
    m_registering = true;
    // The flag is already set while the delay runs, so a second tap during the wait is ignored.
    callAfter(kServerTimeDelay, [weak = weakSelf<Register_1_ViewController>()] {
        if (auto self = weak.lock())
            self->getServerTimeRequest();
    });
}

// ---- image code ----

void Register_1_ViewController::getCodeByRequest()
{
    // A tap while a fetch is loading is dropped.
    if (m_activityView->isAnimating())
        return;
    m_activityView->startAnimating();
    sendGetVerificationNumbersRequest();
}

// Stopping the spinner is what lets getCodeByRequest fetch again. So the reply, failure, session
// expiry and replacement paths all call it.
void Register_1_ViewController::stopImageCodeSpinner()
{
    m_activityView->stopAnimating();
}

// ---- text-message code ----

void Register_1_ViewController::GetCodeBtnClick()
{
    if (!checkTel(m_phone->text()))
        return;
    keyboardHidden();
    // The alert showing the number appears kConfirmDelay after a valid phone check, with the
    // keyboard already down.
    callAfter(kConfirmDelay, [weak = weakSelf<Register_1_ViewController>()] {
        if (auto self = weak.lock())
            self->tipsDelay();
    });
}

void Register_1_ViewController::tipsDelay()
{
    auto alert = std::make_shared<AlertView>("确认手机号码",
        platform::format("我们将发送验证码短信到这个号码:\n%@", m_phone->text()),
        weakSelf<Register_1_ViewController>(), std::string("取消"), std::vector<std::string> { "确定" });
    // The tag lets clickedButtonAtIndex pick this alert. Index 1 sends the code and any other
    // index does nothing.
    alert->setTag(kConfirmPhoneAlertTag);
    alert->show();
}

void Register_1_ViewController::clickedButtonAtIndex(AlertView& alert, int index)
{
    if (alert.tag() == kConfirmPhoneAlertTag && index == 1)
        sendSendSmsCodeRequest();
}

// A resend skips the confirmation alert. It starts the countdown at once instead of waiting for
// the server's acceptance, as handleSendCodeReply does.
void Register_1_ViewController::resetBtnClick()
{
    if (!checkTel(m_phone->text()))
        return;
    keyboardHidden();
    callAfter(kResendDelay, [weak = weakSelf<Register_1_ViewController>()] {
        if (auto self = weak.lock())
            self->sendSendSmsCodeRequest();
    });
    m_countdown.start();
}

// ---- requests ----

void Register_1_ViewController::startPageRequest(NetWebServiceRequest::Pointer request, std::int64_t tag)
{
    // A fetch of the image code that a new request cancels frees the picture for another tap.
    if (const auto& running = runningRequest()) {
        // The replaced image-code fetch frees the picture for another tap.
        if (running->tag == kImageCodeTag)
            stopImageCodeSpinner();
        // A code request that cancels the registration's exchange ends it.
        bool exchange = running->tag == kServerTimeTag || running->tag == kRegisterTag || running->tag == kLoginTag;
        // Example: while the login request runs, a tap on "获取" clears the flag so the register
        // button works again. One chain request replacing another, such as server time giving way
        // to register, keeps the flag set.
        if (exchange && (tag == kImageCodeTag || tag == kSendCodeTag))
            m_registering = false;
    }
    startRequest(std::move(request), tag);
}

void Register_1_ViewController::sendGetVerificationNumbersRequest()
{
    startPageRequest(NetWebServiceRequest::requestActionURL(kImageCodeAction, Value::object()), kImageCodeTag);
}

void Register_1_ViewController::sendSendSmsCodeRequest()
{
    m_hud.show();
    // The phone number is sent as it reads now; the type value is sent as shown.
    auto parameters = Value::object({ { "smstype", "1" }, { "phonenumber", m_phone->text() } });
    startPageRequest(NetWebServiceRequest::requestActionURL(kSendCodeAction, parameters), kSendCodeTag);
}

void Register_1_ViewController::getServerTimeRequest()
{
    m_hud.show();
    // Sets the flag here too, so a call that reaches this step directly still blocks the register
    // button.
    m_registering = true;
    startPageRequest(NetWebServiceRequest::requestActionURL(kServerTimeAction, Value::object()), kServerTimeTag);
}

void Register_1_ViewController::sendRegisterStoreRequest(const std::string& serverTime)
{
    m_hud.show();
    // The time, phone and password are kept so the login and the saved credentials use what was
    // registered, even if the fields are edited meanwhile.
    m_serverTime = serverTime;
    m_sentPhone = m_phone->text();
    m_sentPassword = m_password->text();
    // "key" encrypts phone plus server time. "vcode" encrypts the typed image code, a bar and the
    // guid, the reverse of the "guid|code" order received.
    auto key = SecurityUtil::appAESKey();
    auto parameters = Value::object({
        { "smscode", m_smsCode->text() },
        { "newPassword", m_sentPassword },
        { "repeatNewPassword", m_sentPassword },
        { "phonenumber", m_sentPhone },
        { "invitecode", m_inviteCode->text() },
        { "key", SecurityUtil::encryptAESData(m_sentPhone + serverTime, key) },
        { "vcode", SecurityUtil::encryptAESData(m_imageCode->text() + "|" + m_strCodeGuid, key) },
    });
    startPageRequest(NetWebServiceRequest::requestActionURL(kRegisterAction, parameters), kRegisterTag);
}

void Register_1_ViewController::registerSucceedToLogin()
{
    // The app-wide server date is preferred. m_serverTime, already reformatted by
    // handleServerTimeReply, is used when there is no delegate or it returns none.
    std::optional<std::string> now;
    if (auto app = AppDelegate::sharedDelegate())
        now = app->getDateFromServertime();
    // Before the app's clock has ticked, the time of this page's own server-time reply serves.
    sendLoginRequest(now.value_or(m_serverTime));
}

void Register_1_ViewController::sendLoginRequest(const std::string& serverTime)
{
    auto parameters = Value::object({
        { "username", m_sentPhone },
        { "password", m_sentPassword },
        { "key", SecurityUtil::encryptAESData(m_sentPhone + serverTime, SecurityUtil::appAESKey()) },
    });
    startPageRequest(NetWebServiceRequest::requestActionURL(kLoginAction, parameters), kLoginTag);
}

// ---- replies ----

void Register_1_ViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // Holds the request in case requestEnded drops the page's last reference to it, so request
    // stays valid below.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    auto tag = request.tag;
    auto reply = ServerReply::fromText(text);
    // Session expiry is handled before dispatch: the image spinner and the registering flag are
    // both cleared.
    if (reply.sessionExpired()) {
        if (tag == kImageCodeTag)
            stopImageCodeSpinner();
        m_registering = false;
        sessionExpired();
        return;
    }
    switch (tag) {
    case kImageCodeTag:
        handleImageCodeReply(reply);
        break;
    case kServerTimeTag:
        handleServerTimeReply(reply);
        break;
    case kRegisterTag:
        handleRegisterReply(reply);
        break;
    case kLoginTag:
        handleLoginReply(reply);
        break;
    case kSendCodeTag:
        handleSendCodeReply(reply);
        break;
    // Replies with any other tag are ignored.
    default:
        break;
    }
}

void Register_1_ViewController::handleImageCodeReply(const ServerReply& reply)
{
    // The spinner stops whatever the reply holds.
    stopImageCodeSpinner();
    if (!reply.data().isString())
        return;
    if (auto decrypted = SecurityUtil::decryptServerText(reply.data().asString())) {
        auto bar = decrypted->find('|');
        // Only exactly one bar is accepted: "g|c" gives guid "g" and code "c". "a|b|c", or text
        // without a bar, keeps the previous values. The field is cleared and redrawn either way.
        if (bar != std::string::npos && decrypted->find('|', bar + 1) == std::string::npos) {
            m_strCodeGuid = decrypted->substr(0, bar);
            m_verifyCode = decrypted->substr(bar + 1);
        }
    }
    m_imageCode->setText("");
    m_codeView->setNeedsDisplay();
}

void Register_1_ViewController::handleServerTimeReply(const ServerReply& reply)
{
    std::optional<std::string> serverTime;
    // A failed reply, non-string data or a failed decryption all end the chain here.
    if (reply.succeeded() && reply.data().isString())
        serverTime = SecurityUtil::decryptServerText(reply.data().asString());
    if (!serverTime) {
        m_registering = false;
        m_hud.hide();
        return;
    }
    // The decrypted time is reformatted by backYMDStrWithDateStr before it goes into the key.
    sendRegisterStoreRequest(AppDelegate::backYMDStrWithDateStr(*serverTime));
}

void Register_1_ViewController::handleRegisterReply(const ServerReply& reply)
{
    // The server's message is shown either way. On success the HUD and the flag stay on until the
    // login, which starts after kLoginDelay.
    presentReplyMessage(reply);
    if (reply.succeeded()) {
        callAfter(kLoginDelay, [weak = weakSelf<Register_1_ViewController>()] {
            if (auto self = weak.lock())
                self->registerSucceedToLogin();
        });
        return;
    }
    m_registering = false;
    m_hud.hide();
}

void Register_1_ViewController::handleLoginReply(const ServerReply& reply)
{
    // The HUD and the flag are cleared first, whatever the outcome.
    m_hud.hide();
    m_registering = false;
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    // Credentials are saved once the login succeeds, even if its data is not an object: the user
    // name goes to user defaults, the password to the secure store.
    UserDefaults::standard().setString("USER", m_sentPhone);
    UserDefaults::standard().synchronize();
    SecureStore::standard().setString("PASSWORD", m_sentPassword);
    SecureStore::standard().synchronize();
    if (!reply.data().isObject()) {
        // The account exists, but nobody is logged in.
        presentMessageAlert(kNetworkPoorText);
        return;
    }
    // The store is filled from the login data before the shop page is pushed.
    UserSqlList::shareUserSqlList().updateStoreInfoByLogin(reply.data());
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<MyShop_1_ViewController>(), true);
}

void Register_1_ViewController::handleSendCodeReply(const ServerReply& reply)
{
    m_hud.hide();
    presentReplyMessage(reply);
    // The countdown starts only when the server accepts.
    if (reply.succeeded())
        m_countdown.start();
}

void Register_1_ViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Same keep-alive as in netRequestFinished. Every failure, including the background image-code
    // fetch, ends with the poor-network alert.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    if (request.tag == kImageCodeTag)
        stopImageCodeSpinner();
    if (request.tag == kServerTimeTag || request.tag == kRegisterTag || request.tag == kLoginTag)
        m_registering = false;
    m_hud.hide();
    presentMessageAlert(kNetworkPoorText);
}

// ---- keyboard and input ----

void Register_1_ViewController::keyboardHidden()
{
    // All five fields give up the keyboard.
    for (auto* field : { &m_phone, &m_password, &m_smsCode, &m_imageCode, &m_inviteCode })
        (*field)->resignFirstResponder();
}

bool Register_1_ViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

bool Register_1_ViewController::shouldChangeCharactersInRange(TextField& field, TextRange range,
    const std::string& replacement)
{
    // Deletions have an empty replacement and always pass, so an over-long number can still be
    // shortened.
    if (field.tag() != kPhoneFieldTag || replacement.empty())
        return true;
    // The number is judged as it would read after the edit, for typing and pasting alike.
    auto result = utf16ReplaceRange(field.text(), range.location, range.length, replacement);
    // Example: 10 characters plus a typed pair gives 12 > 11 and is refused; a single added digit
    // gives 11 and is allowed.
    return utf16Length(result) <= kPhoneLength;
}
