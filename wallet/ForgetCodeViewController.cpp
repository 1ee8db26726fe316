/*
 * Lays out the forgotten pay-password form on a 320-point base that is scaled to the screen, and
 * drives its two requests through PayPasswordPage's send, each with its own tag. The code button
 * checks the typed login password against the stored one, then asks for a text-message code for
 * the stored user. The next button sends the typed code for verification, and only an accepted
 * verify reply moves on to the new-password page.
 */
#include "wallet/ForgetCodeViewController.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "wallet/NewCodeViewController.h"
#include "platform/ui/navigation_controller.h"

using namespace platform;

namespace {

constexpr const char* kSendCodeAction = "SmsServer/SMS/SendSmsCode";
constexpr const char* kVerifyAction = "SmsServer/SMS/VerifySignCode";

}

void ForgetCodeViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("忘记密码");
    createBody();
}

void ForgetCodeViewController::createBody()
{
    // The area sits 13 scaled points under the top area, and its subviews are placed in 320 by 300
    // base units.
    auto area = std::make_shared<View>(Rect { 0, kTopAreaHeight + 13 * screenFactor(), 320, 300 });
    area->setBackgroundColor(Color::clear());
    addCaption(*area, { 22, 0, 100, 15 }, "登陆密码");
    firstTextField = addEntry(*area, { 22, 18, 275, 43 }, 275, true);
    addCaption(*area, { 22, 74, 100, 15 }, "输入验证码");
    secondTextField = addEntry(*area, { 22, 92, 185, 43 }, 185, false);
    // The code button sits 13 points to the right of the 185-wide code entry, at x = 22 + 185 + 13
    // = 220 before scaling.
    codeButton = std::make_shared<Button>(Rect { 22 + 185 + 13, 92, 80, 43 });
    codeButton->setTitle("获取");
    codeButton->setTitleColor(theme::accent);
    codeButton->setBackgroundColor(Color::white());
    codeButton->setCornerRadius(5);
    codeButton->setBorderWidth(1);
    codeButton->setBorderColor(theme::accent);
    // The button holds only a weak reference, so it never keeps the page alive, and a tap after
    // the page is gone does nothing.
    std::weak_ptr<ForgetCodeViewController> weak = weakSelf<ForgetCodeViewController>();
    codeButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->getCodeMessage();
    });
    area->addSubview(codeButton);
    addActionButton(*area, 155, "下一步", &PayPasswordPage::comfirmAction);
    scaleSubviewsForScreen(*area);
    // Only the subviews were scaled, so the area's own size is scaled here, while the y it already
    // scaled at creation is kept.
    area->setFrame({ 0, area->frame().y, 320 * screenFactor(), 300 * screenFactor() });
    view()->addSubview(area);
}

void ForgetCodeViewController::getCodeMessage()
{
    // While a request is being sent, further taps are ignored, so no duplicate code request is
    // sent.
    if (isSending())
        return;
    // The typed login password is checked against the stored one before any request is sent; a
    // mismatch only shows an alert.
    if (!matchesStoredLoginPassword(firstTextField->text())) {
        presentMessageAlert("登录密码不正确");
        return;
    }
    sendForgetPayPassword(storedUser());
}

void ForgetCodeViewController::sendForgetPayPassword(const std::string& phone)
{
    // The request names SMS type "4" and the stored user as the phone number.
    send(kSendCodeAction, Value::object({ { "smstype", "4" }, { "phonenumber", phone } }), kSendCodeTag);
}

void ForgetCodeViewController::comfirmAction()
{
    if (isSending())
        return;
    // Unlike the code button, this step only checks that the password field is not empty; it
    // reuses the same wrong-password message.
    if (firstTextField->text().empty()) {
        presentMessageAlert("登录密码不正确");
        return;
    }
    if (secondTextField->text().empty()) {
        presentMessageAlert("请输入验证码");
        return;
    }
    sendVerifyRndOfPayPassword(storedUser(), firstTextField->text(), secondTextField->text());
}

void ForgetCodeViewController::sendVerifyRndOfPayPassword(const std::string& phone, const std::string&, const std::string& code)
{
    // The verify request carries only the typed code and the phone number.
    send(kVerifyAction, Value::object({ { "signcode", code }, { "phonenumber", phone } }), kVerifyTag);
}

void ForgetCodeViewController::replyAccepted(std::int64_t tag)
{
    // Replies to the code request end here; only a verify reply pushes, and only while this page
    // is on top of the stack.
    if (tag != kVerifyTag)
        return;
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(std::make_shared<NewCodeViewController>(), true);
}
