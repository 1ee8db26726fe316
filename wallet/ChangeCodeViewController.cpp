/*
 * Collects the old pay password and a new one typed twice, checks the new one on the device, and
 * sends the change under kChangeTag through the PayPasswordPage request path; an accepted reply
 * pops back to a currency account page. viewDidLoad must run createBody before any tap arrives,
 * since comfirmAction and onClick dereference the three entry fields it assigns. On screens
 * shorter than kSmallScreen the whole view slides to kEditingTop while an entry is edited, and
 * back to 0 when editing ends, on return or on a tap on the background.
 */
#include "wallet/ChangeCodeViewController.h"

#include "account/AccountForm.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "wallet/ForgetCodeViewController.h"
#include "wallet/ZorbViewController.h"
#include "platform/foundation/readings.h"
#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

constexpr const char* kChangeAction = "PayServer/ZorbPay/ChangeZorbPayPassword";
// comfirmAction compares this with utf16Length of the new password, so a five-unit entry is
// refused with an alert and nothing is sent.
constexpr std::size_t kShortestPassword = 6;
constexpr double kSmallScreen = 568;
constexpr double kEditingTop = -80;

// A strict comparison: a screen exactly 568 points tall counts as large, and its view never moves.
bool isSmallScreen()
{
    return Screen::main().bounds().height < kSmallScreen;
}

}

void ChangeCodeViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("修改消费密码");
    createBody();
    // A tap anywhere on the background runs onClick, which drops the keyboard from whichever entry
    // holds it.
    addTapAction(*view(), weakSelf<ChangeCodeViewController>(), &ChangeCodeViewController::onClick);
}

void ChangeCodeViewController::createBody()
{
    // Laid out on the 320-point design, then every piece scaled for the screen.
    auto area = std::make_shared<View>(Rect { 0, kTopAreaHeight + 13, 320, 400 });
    area->setBackgroundColor(Color::clear());
    addCaption(*area, { 22, 0, 100, 15 }, "原始消费密码");
    auto forget = std::make_shared<Label>(Rect { 200, 0, 100, 15 });
    forget->setText("忘记消费密码?");
    forget->setTextColor(theme::accent);
    forget->setFont(Font::systemFont(13));
    forget->setUserInteractionEnabled(true);
    addTapAction(*forget, weakSelf<ChangeCodeViewController>(), &ChangeCodeViewController::tapForget);
    area->addSubview(forget);
    firstTextField = addEntry(*area, { 22, 18, 275, 43 }, 270, true);
    addCaption(*area, { 22, 74, 100, 15 }, "新消费密码");
    secondTextField = addEntry(*area, { 22, 92, 275, 43 }, 270, true);
    addCaption(*area, { 22, 148, 150, 15 }, "再次输入新消费密码");
    thirdTextField = addEntry(*area, { 22, 166, 275, 43 }, 265, true);
    // The button is wired through the base-class member pointer; comfirmAction is virtual, so this
    // class's override is what runs.
    addActionButton(*area, 229, "确认", &PayPasswordPage::comfirmAction);
    // Scaling multiplies the 320-point design frames. The area's own frame is then reset to the
    // full screen width, and only its 13-point gap is scaled, not kTopAreaHeight.
    scaleSubviewsForScreen(*area);
    area->setFrame({ 0, kTopAreaHeight + 13 * screenFactor(), Screen::main().bounds().width, 400 * screenFactor() });
    view()->addSubview(area);
}

void ChangeCodeViewController::tapForget()
{
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(std::make_shared<ForgetCodeViewController>(), true);
}

void ChangeCodeViewController::comfirmAction()
{
    // While a request is in flight a second tap is ignored, so a double tap sends one change.
    if (isSending())
        return;
    const auto& newPass = secondTextField->text();
    if (utf16Length(newPass) < kShortestPassword) {
        presentMessageAlert("请输入正确的支付密码");
        return;
    }
    // The old password is never checked here; only the server can refuse it.
    if (newPass != thirdTextField->text()) {
        presentMessageAlert("2次支付密码不一致");
        return;
    }
    sendChangePayPassword(storedUser(), firstTextField->text(), newPass);
}

// The user argument is unnamed; only the two passwords and the session token added by
// withSessionToken reach the request.
void ChangeCodeViewController::sendChangePayPassword(const std::string&, const std::string& oldPass, const std::string& newPass)
{
    send(kChangeAction,
        withSessionToken(Value::object({
            { "strOldPass", oldPass },
            { "strNewPass", newPass },
        })),
        kChangeTag);
}

void ChangeCodeViewController::replyAccepted(std::int64_t tag)
{
    if (tag != kChangeTag)
        return;
    // A reply arriving after this page has left the top does nothing, so it cannot pop some other
    // page.
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    // The account page may have left the stack meanwhile; then the first one on it, else one page back.
    auto target = zorb.lock();
    const auto& pages = nav->viewControllers();
    // If zorb has expired or its page is no longer in the stack, the first ZorbViewController in
    // the stack is used. With none, the stack goes back one page.
    if (!target || std::find(pages.begin(), pages.end(), target) == pages.end())
        target = nav->firstOfType<ZorbViewController>();
    if (target)
        nav->popToViewController(target, true);
    else
        nav->popViewControllerAnimated(true);
}

void ChangeCodeViewController::moveViewTo(double top)
{
    std::weak_ptr<View> page = view();
    // The animation captures only a weak pointer, so it does not keep a dismissed page's view
    // alive. If the view is gone, it moves nothing.
    Animation::animate(0.3, [page, top] {
        if (auto v = page.lock()) {
            auto frame = v->frame();
            frame.y = top;
            v->setFrame(frame);
        }
    }, {}, view());
}

void ChangeCodeViewController::textFieldDidBeginEditing(TextField&)
{
    if (isSmallScreen())
        moveViewTo(kEditingTop);
}

void ChangeCodeViewController::textFieldDidEndEditing(TextField&)
{
    moveViewTo(0);
}

bool ChangeCodeViewController::textFieldShouldReturn(TextField& field)
{
    if (isSmallScreen())
        moveViewTo(0);
    // Whatever resignFirstResponder returns tells the field whether to handle the return key.
    return field.resignFirstResponder();
}

void ChangeCodeViewController::onClick()
{
    if (isSmallScreen())
        moveViewTo(0);
    firstTextField->resignFirstResponder();
    secondTextField->resignFirstResponder();
    thirdTextField->resignFirstResponder();
}
