/*
 * Runs the verification-code steps that the phone-bill pages share. A tap first checks the phone
 * number, then a delayed confirmation alert or a resend asks for the server's time. That time is
 * made compact, appended to the number and enciphered into the code request. The code reply then
 * starts or resets the countdown. netRequestFinished posts GETSESSION on an expired session,
 * routes its own two tags itself and hands any other tag to the derived page's pageReplyArrived.
 * Each step raises the shared indicator through startStep, and each ending path hides it.
 */
#include "wallet/PhoneBillCodePage.h"

#include "core/SecurityUtil.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "wallet/PinkButton.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"

using namespace platform;

namespace {

constexpr const char* kServerTimeAction = "SoapApiServer/AppStart/ServerTime";
constexpr const char* kSendSmsPath = "MicroPayment/SendSMS";
// A code reply with this ResultCode posts GETSESSION and resets the countdown, on top of the
// session check every reply gets.
constexpr std::int64_t kSmsSessionExpired = 9001;
// Seconds between a tap on 获取验证码 and the confirmation alert; a resend waits kResendDelay instead.
constexpr double kConfirmAlertDelay = 1.0;
constexpr double kResendDelay = 0.5;
constexpr const char* kAccent = "E01880";

}

std::shared_ptr<TextField> PhoneBillCodePage::addBoxedField(View& parent, const Rect& box, const std::string& placeholder,
    double fontSize)
{
    auto background = std::make_shared<View>(box);
    background->setBackgroundColor(theme::pageBackground);
    background->setCornerRadius(2);
    parent.addSubview(background);
    // The field is placed in the box's own coordinates, 15 points in and 15 narrower, so it ends
    // at the box's right edge: a 290-wide box gives a field at x 15, 275 wide.
    auto field = std::make_shared<TextField>(Rect { 15, 0, box.width - 15, box.height });
    field->setBorderStyle(TextBorderStyle::None);
    field->setTextColor(Color::black());
    field->setFont(Font::systemFont(fontSize));
    field->setPlaceholder(placeholder);
    // The phone pad is set for every boxed field, the code field included.
    field->setKeyboardType(KeyboardType::PhonePad);
    field->setDelegate(weakSelf<PhoneBillCodePage>());
    background->addSubview(field);
    return field;
}

void PhoneBillCodePage::addCodeControls(View& parent, const Rect& frame)
{
    const auto accent = colorFromHexString(kAccent);
    m_timeOutView = std::make_shared<View>(frame);
    m_timeOutView->setBorderWidth(0.5);
    m_timeOutView->setBorderColor(accent);
    m_timeOutView->setCornerRadius(2);
    // The countdown box and 重新获取 both start hidden, so only 获取验证码 shows at first; all three share
    // one frame, and m_countdown is given all three to switch between.
    m_timeOutView->setHidden(true);
    m_timeOutLabel = std::make_shared<Label>(Rect { 0, 0, frame.width, frame.height });
    m_timeOutLabel->setText("60");
    m_timeOutLabel->setFont(Font::systemFont(14));
    m_timeOutLabel->setTextColor(accent);
    m_timeOutLabel->setTextAlignment(TextAlignment::Center);
    m_timeOutView->addSubview(m_timeOutLabel);
    parent.addSubview(m_timeOutView);

    // Captures parent and accent by reference, which holds because the lambda is used only within
    // this call.
    auto makeButton = [&](const std::string& title, void (PhoneBillCodePage::*action)()) {
        auto button = std::make_shared<Button>(frame);
        button->setTitle(title);
        button->setTitleColor(accent);
        button->setFont(Font::systemFont(14));
        button->setBackgroundColor(Color::white());
        button->setBorderWidth(0.5);
        button->setBorderColor(accent);
        button->setCornerRadius(2);
        onTouchUpInside(*button, weakSelf<PhoneBillCodePage>(), action);
        parent.addSubview(button);
        return button;
    };
    m_resetSend = makeButton("重新获取", &PhoneBillCodePage::resetBtnClick);
    m_resetSend->setHidden(true);
    // Added last, so it lies on top of the other two controls in the shared frame.
    m_getCodeBtn = makeButton("获取验证码", &PhoneBillCodePage::GetCodeBtnClick);
    m_countdown.attach(weakSelf<PhoneBillCodePage>(), m_timeOutView, m_timeOutLabel, m_resetSend, m_getCodeBtn);
}

std::shared_ptr<Button> PhoneBillCodePage::addPinkButton(View& parent, double y, const std::string& title, double width,
    void (PhoneBillCodePage::*action)())
{
    // Centred by its own width: a 320-wide parent and width 133 give x 93.5.
    auto button = makePinkButton({ (parent.bounds().width - width) / 2, y, width, 35 }, title, 14);
    onTouchUpInside(*button, weakSelf<PhoneBillCodePage>(), action);
    parent.addSubview(button);
    return button;
}

void PhoneBillCodePage::keyboardHidden()
{
    // Either field may still be null before the derived page has laid them out.
    for (auto* view : { this->m_phoneField.get(), this->m_codeField.get() }) {
        if (view)
            view->resignFirstResponder();
    }
}

void PhoneBillCodePage::GetCodeBtnClick()
{
    // The derived page shows its own refusal, so nothing more is said here.
    if (!phoneGivenForCode())
        return;
    keyboardHidden();
    std::weak_ptr<PhoneBillCodePage> weak = weakSelf<PhoneBillCodePage>();
    // The delayed alert holds the page weakly, so a page gone within that second shows nothing.
    callAfter(kConfirmAlertDelay, [weak] {
        if (auto self = weak.lock())
            self->showConfirmPhoneAlert();
    });
}

void PhoneBillCodePage::showConfirmPhoneAlert()
{
    auto alert = std::make_shared<AlertView>("确认手机号码", "我们将发送验证码短信到这个号码:\n" + m_phoneField->text(),
        weakSelf<PhoneBillCodePage>(), std::string("取消"), std::vector<std::string> { "确定" });
    alert->setTag(kConfirmPhoneAlertTag);
    alert->show();
}

void PhoneBillCodePage::clickedButtonAtIndex(AlertView& alert, int index)
{
    // Index 1 is 确定, the first button after 取消; 取消 sends nothing.
    if (alert.tag() == kConfirmPhoneAlertTag && index == 1)
        getServerTimeRequest();
}

void PhoneBillCodePage::resetBtnClick()
{
    if (!phoneGivenForCode())
        return;
    keyboardHidden();
    std::weak_ptr<PhoneBillCodePage> weak = weakSelf<PhoneBillCodePage>();
    callAfter(kResendDelay, [weak] {
        if (auto self = weak.lock())
            self->getServerTimeRequest();
    });
    // A resend starts the countdown at once, before the code reply arrives; a refused reply resets
    // it later.
    m_countdown.start();
}

void PhoneBillCodePage::startStep(NetWebServiceRequest::Pointer request, std::int64_t tag)
{
    // A second step while the indicator is up does not stack another one.
    if (!m_hud.isUp())
        m_hud.show();
    startRequest(std::move(request), tag);
}

void PhoneBillCodePage::getServerTimeRequest()
{
    startStep(NetWebServiceRequest::requestActionURL(kServerTimeAction, Value::object({})), kServerTimeTag);
}

void PhoneBillCodePage::sendSendSmsCodeRequest(const std::string& serverTime)
{
    // The server time is appended to the number with no separator before enciphering.
    auto telphone = SecurityUtil::encryptAESData(m_phoneField->text() + serverTime, SecurityUtil::appAESKey());
    startStep(NetWebServiceRequest::requestSmallCostURL(kSendSmsPath,
                  Value::object({ { "type", smsType() }, { "telphone", telphone } })),
        kSendSmsTag);
}

std::string PhoneBillCodePage::backYMDStrWithDateStr(const std::string& text)
{
    // A text with no '-' is taken as compact already and returned as it is. A dashed text that
    // fails to parse gives an empty text, which serverTimeArrived treats as failure.
    if (text.find('-') == std::string::npos)
        return text;
    // The device time zone is used both ways, so the digits are only re-laid out, never shifted.
    auto date = DateFormat::parse(text, "yyyy-MM-dd HH:mm:ss", TimeZone::device());
    if (!date)
        return {};
    return DateFormat::format(*date, "yyyyMMddHHmmss", TimeZone::device());
}

void PhoneBillCodePage::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    auto reply = ServerReply::fromText(text);
    // An expired session ends any step, whatever its tag, before routing.
    if (reply.sessionExpired()) {
        NotificationCenter::defaultCenter().post("GETSESSION");
        m_hud.hide();
        return;
    }
    switch (request.tag) {
    case kServerTimeTag:
        serverTimeArrived(reply);
        break;
    case kSendSmsTag:
        codeReplyArrived(reply);
        break;
    default:
        pageReplyArrived(request.tag, reply);
        break;
    }
}

void PhoneBillCodePage::serverTimeArrived(const ServerReply& reply)
{
    const auto& data = reply.data();
    // A refused reply, a Data that is not a text, or text that cannot be deciphered all end the
    // step silently, with the indicator hidden.
    auto clock = reply.succeeded() && data.isString() ? SecurityUtil::decryptServerText(data.asString()) : std::nullopt;
    if (!clock) {
        m_hud.hide();
        return;
    }
    SystemLog::shared().write("--" + *clock);
    auto time = *clock;
    // Only a dashed time is converted and announced through CreateTimerNotification; a compact
    // time goes straight into the code request.
    if (time.find('-') != std::string::npos) {
        time = backYMDStrWithDateStr(time);
        if (time.empty()) {
            m_hud.hide();
            return;
        }
        NotificationCenter::defaultCenter().post("CreateTimerNotification", {}, Value(time));
    }
    willSendCode(time);
    sendSendSmsCodeRequest(time);
}

void PhoneBillCodePage::showTextMessage(const ServerReply& reply)
{
    const auto* message = reply.root.find("Message");
    if (message && message->isString())
        presentMessageAlert(std::string(message->asString()));
}

void PhoneBillCodePage::codeReplyArrived(const ServerReply& reply)
{
    // Any text Message is shown whatever the outcome; then the ResultCode decides whether the
    // countdown starts or resets.
    m_hud.hide();
    showTextMessage(reply);
    if (reply.code == kSmsSessionExpired) {
        NotificationCenter::defaultCenter().post("GETSESSION");
        m_countdown.resetBtn();
    } else if (reply.succeeded()) {
        m_countdown.start();
    } else {
        m_countdown.resetBtn();
    }
}

void PhoneBillCodePage::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    m_hud.hide();
    // The wording comes from the derived page.
    presentMessageAlert(networkFailureText());
}

bool PhoneBillCodePage::shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement)
{
    if (&field != m_phoneField.get())
        return true;
    // The number as it would read after the edit, pasted text included.
    const auto current = utf16Length(field.text());
    // Clamping the replaced length to the current length keeps the subtraction from underflowing.
    const auto removed = std::min<std::size_t>(range.length, current);
    // 10 characters, with 2 selected and 3 typed, give 10 − 2 + 3 = 11 and the edit is allowed;
    // typing 4 gives 12 and it is refused.
    return current - removed + utf16Length(replacement) <= kPhoneLength;
}

bool PhoneBillCodePage::textFieldShouldReturn(TextField& field)
{
    // Return hides the keyboard for both fields, not just the one being edited.
    keyboardHidden();
    (void)field;
    return true;
}
