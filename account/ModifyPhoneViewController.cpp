/*
 * Drives the phone-number change in two steps. The get-code button first confirms the number in an
 * alert, and only that alert's second button sends the SendSmsCode request. A successful send
 * starts m_countdown, which is attached to the countdown view, its label, the resend button and
 * the get-code button. Saving sends the new number and the typed code to ChangePhoneNumber;
 * success stops the countdown and shows a tip alert whose button runs goToLoginPage. Requests are
 * started without cancelling earlier ones and are told apart by their tags.
 */
#include "account/ModifyPhoneViewController.h"

#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

constexpr const char* kSendCodeAction = "SmsServer/SMS/SendSmsCode";
constexpr const char* kChangeAction = "StoreServer/StoreMasterInfo/ChangePhoneNumber";

// The get-code button, the resend button and the countdown view all share this frame. The latter
// two start hidden, and the get-code button is added last, so it lies on top.
const Rect kCodeSpot { 130, 75, 72, 30 };

// Interaction is turned on so the text field added inside the row can be reached by touches.
std::shared_ptr<ImageView> addInputRow(View& parent, const Rect& frame, const char* picture)
{
    auto row = std::make_shared<ImageView>(frame);
    row->setImage(Image::named(picture));
    row->setBackgroundColor(Color::clear());
    row->setUserInteractionEnabled(true);
    parent.addSubview(row);
    return row;
}

}

void ModifyPhoneViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    auto weak = weakSelf<ModifyPhoneViewController>();
    // The tap action holds the page weakly, so the scroll view's recognizer does not keep the page
    // alive.
    addTapAction(*m_scroll, weak, &ModifyPhoneViewController::onClick);
    createBody();
    createRegister2();
    setTitleName("修改手机号");
    // Only the hide notification is observed. Its handler puts the scroll view back to the content
    // area's bounds.
    observe(Keyboard::willHideNotification, [this](const Notification& notification) { keyboardWillHide(notification); });
}

void ModifyPhoneViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    StatusBar::shared().setHidden(false);
}

void ModifyPhoneViewController::createBody()
{
    auto row = addInputRow(*m_scroll, { 29, 22, 260, 30 }, "th_register_pwd.png");
    // The field's frame is relative to the row image: it starts 15 points in and is 245 wide, so
    // it ends at the row's 260-point width.
    m_phone = std::make_shared<TextField>(Rect { 15, 0, 245, 30 });
    m_phone->setBorderStyle(TextBorderStyle::None);
    m_phone->setDelegate(weakSelf<ModifyPhoneViewController>());
    m_phone->setKeyboardType(KeyboardType::PhonePad);
    m_phone->setTextColor(Color::black());
    m_phone->setFont(Font::systemFont(12));
    m_phone->setPlaceholder("请输入手机号");
    m_phone->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    row->addSubview(m_phone);
}

void ModifyPhoneViewController::createRegister2()
{
    auto weak = weakSelf<ModifyPhoneViewController>();
    auto row = addInputRow(*m_scroll, { 30, 75, 98, 30 }, "th_register_code.png");
    // As with the phone row, 15 + 83 fills the 98-point code row.
    m_code = std::make_shared<TextField>(Rect { 15, 0, 83, 30 });
    m_code->setBorderStyle(TextBorderStyle::None);
    m_code->setDelegate(weak);
    m_code->setFont(Font::systemFont(12));
    m_code->setKeyboardType(KeyboardType::PhonePad);
    m_code->setPlaceholder("验证码");
    m_code->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    row->addSubview(m_code);

    m_timeOutView = std::make_shared<View>(kCodeSpot);
    m_timeOutView->setHidden(true);
    m_timeOutView->setBackgroundColor(theme::muted);
    m_timeOutView->setCornerRadius(5);
    m_timeOutLabel = std::make_shared<Label>(Rect { 0, 0, kCodeSpot.width, kCodeSpot.height });
    m_timeOutLabel->setBackgroundColor(Color::clear());
    m_timeOutLabel->setTextColor(Color::white());
    m_timeOutLabel->setTextAlignment(TextAlignment::Center);
    m_timeOutLabel->setFont(Font::systemFont(12));
    m_timeOutView->addSubview(m_timeOutLabel);
    m_scroll->addSubview(m_timeOutView);

    m_resetSend = makeCodeButton(kCodeSpot, "重新获取");
    m_resetSend->setHidden(true);
    onTouchUpInside(*m_resetSend, weak, &ModifyPhoneViewController::resetBtnClick);
    m_scroll->addSubview(m_resetSend);

    // Added after the resend button and countdown view, so at the same frame it is the one on top
    // and the only one visible at first.
    m_getCodeBtn = makeCodeButton(kCodeSpot, "获取");
    onTouchUpInside(*m_getCodeBtn, weak, &ModifyPhoneViewController::GetCodeBtnClick);
    m_scroll->addSubview(m_getCodeBtn);
    // attach gives the countdown the page weakly, plus the four views sharing kCodeSpot. It must
    // run after all of them have been created.
    m_countdown.attach(weak_from_this(), m_timeOutView, m_timeOutLabel, m_resetSend, m_getCodeBtn);

    auto save = makeRegisterButton({ 30, 118, 260, 30 }, "保存");
    onTouchUpInside(*save, weak, &ModifyPhoneViewController::onNext2);
    m_scroll->addSubview(save);
}

// ---- the code and its countdown ----

void ModifyPhoneViewController::GetCodeBtnClick()
{
    // The first send goes through the confirmation alert, while resetBtnClick sends straight away.
    onNext();
}

void ModifyPhoneViewController::onNext()
{
    if (!checkTel(m_phone->text()))
        return;
    // The alert reports back to this page. clickedButtonAtIndex sends the code only for index 1,
    // the "确定" button that follows "取消".
    auto alert = std::make_shared<AlertView>("确认手机号码",
        platform::format("我们将发送验证码短信到这个号码:\n%@", m_phone->text()),
        weakSelf<ModifyPhoneViewController>(), std::string("取消"), std::vector<std::string> { "确定" });
    alert->setTag(kConfirmPhoneAlertTag);
    alert->show();
}

void ModifyPhoneViewController::resetBtnClick()
{
    if (!checkTel(m_phone->text()))
        return;
    sendGetMessageMaRequest();
    // The countdown starts here at once, before any reply, and netRequestFinished starts it again
    // when the send succeeds.
    m_countdown.start();
}

void ModifyPhoneViewController::sendGetMessageMaRequest()
{
    m_hud.show();
    auto parameters = withSessionToken(Value::object({ { "smstype", "3" }, { "phonenumber", m_phone->text() } }));
    startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kSendCodeAction, parameters), kSendCodeTag);
}

// ---- saving ----

void ModifyPhoneViewController::onNext2()
{
    // Only the number is checked before saving. The code goes as typed, even when empty, and the
    // server judges it.
    if (!checkTel(m_phone->text()))
        return;
    sendRequest2();
}

void ModifyPhoneViewController::sendRequest2()
{
    m_hud.show();
    auto parameters = withSessionToken(Value::object({
        { "newPhoneNumber", m_phone->text() },
        { "verifyCode", m_code->text() },
    }));
    startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kChangeAction, parameters), kChangeTag);
}

void ModifyPhoneViewController::goToLoginPage()
{
    // The login flag, the stored password and bank_card are cleared, and each store is
    // synchronized, before the navigation changes.
    auto& defaults = UserDefaults::standard();
    defaults.setBool("ISLOGIN", false);
    defaults.synchronize();
    SecureStore::standard().remove("PASSWORD");
    SecureStore::standard().synchronize();
    defaults.setString("bank_card", "");
    defaults.synchronize();
    // A strong reference keeps the page alive while popping it off the navigation stack, until
    // reLogin has been called.
    auto keep = self();
    // The navigation stack is popped to its root first, then the app delegate is asked to log in
    // again. Either step is skipped when its object is gone.
    if (auto nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
    if (auto app = AppDelegate::sharedDelegate())
        app->reLogin();
}

// ---- replies and alerts ----

void ModifyPhoneViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // Holding the request keeps it alive while it is ended and its reply handled.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    m_hud.hide();
    auto reply = ServerReply::fromText(text);
    // When acceptReply returns false, nothing below runs, so neither the countdown nor the success
    // alert changes.
    if (!acceptReply(reply))
        return;
    if (request.tag == kSendCodeTag) {
        // A successful send (re)starts the countdown; for resend taps it is already running from
        // resetBtnClick.
        m_countdown.start();
    } else if (request.tag == kChangeTag) {
        m_countdown.stop();
        // The alert's tag routes its button to goToLoginPage in clickedButtonAtIndex.
        showTipAlert("手机号码修改成功!", "OK", weakSelf<ModifyPhoneViewController>(), kSuccessAlertTag);
    }
}

void ModifyPhoneViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    m_hud.hide();
    showNetworkTipAlert();
}

void ModifyPhoneViewController::clickedButtonAtIndex(AlertView& alert, int index)
{
    // For the confirmation alert only index 1 sends the code, and index 0 just dismisses. Any
    // button of the success alert logs out.
    if (alert.tag() == kConfirmPhoneAlertTag && index == 1)
        sendGetMessageMaRequest();
    else if (alert.tag() == kSuccessAlertTag)
        goToLoginPage();
}

// ---- keyboard ----

void ModifyPhoneViewController::keyboardWillHide(const Notification& notification)
{
    // The form goes back to its place inside the content area.
    auto info = Keyboard::info(notification);
    // The bounds are read now, before the animation runs. The scroll view is captured weakly, so
    // the animation does not keep it alive if the page goes away.
    Rect area = m_contentView->bounds();
    std::weak_ptr<ScrollView> scroll = m_scroll;
    Animation::animate(info.duration, [scroll, area] {
        if (auto view = scroll.lock())
            view->setFrame(area);
    }, {}, scroll);
}

void ModifyPhoneViewController::onClick()
{
    // Both fields give up the keyboard, whichever one holds it.
    m_phone->resignFirstResponder();
    m_code->resignFirstResponder();
}

bool ModifyPhoneViewController::textFieldShouldReturn(TextField& field)
{
    // Return only closes the keyboard. Returning true lets the field carry on with its default
    // return handling.
    field.resignFirstResponder();
    return true;
}
