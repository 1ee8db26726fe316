/*
 * Takes the new password twice, checks it on the device and sends it with the verified code and
 * phone number held in oldPassword and tel. onNext runs its checks in a fixed order: a send
 * already in flight, checkInput, empty, unequal, then length. Only then does it call
 * sendChangePasswordRequest, which raises the HUD and sets m_sending; either network callback
 * lowers both. A success alert tagged kSuccessAlertTag leads, through clickedButtonAtIndex, to
 * clickBackBtnDown, which pops to the login page.
 */
#include "account/ResetPasswordViewController.h"

#include "account/AccountForm.h"
#include "account/RootViewController.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

constexpr const char* kResetAction = "StoreServer/StoreSet/ResetPassword";

const char* const kPlaceholders[] = { "请填写6-16位新密码", "请再次填写6-16位新密码" };
constexpr std::size_t kShortest = 6;
constexpr std::size_t kLongest = 16;

}

void ResetPasswordViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    // Paging is on but scrolling is off, so the user cannot drag the rows and the button out of
    // place.
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(false);
    setTitleName("重置密码");
    createBody();
    // The tap that dismisses the keyboard does not cancel touches, so taps still reach the fields
    // and the confirm button.
    onTap(*view(), this, &ResetPasswordViewController::onClick)->setCancelsTouchesInView(false);
}

void ResetPasswordViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

void ResetPasswordViewController::createBody()
{
    for (std::size_t i = 0; i < 2; ++i) {
        // Rows stand 43 points apart, row 0 at y 14 and row 1 at y 57, both above the confirm
        // button at y 100.
        auto [row, field] = addProfileRow(*m_scroll, { 30, 14 + 43.0 * static_cast<double>(i), 261, 31 }, kPlaceholders[i]);
        field->setFrame({ 15, 0, 246, 31 });
        field->setSecureTextEntry(true);
        scaleSubviewsForScreen(*row);
        m_rows[i] = row;
        m_fields[i] = field;
    }
    auto confirm = makeRegisterButton({ 30, 100, 261, 31 }, "确定");
    onTap(*confirm, this, &ResetPasswordViewController::onNext);
    m_scroll->addSubview(confirm);
    scaleSubviewsForScreen(*m_scroll);
}

void ResetPasswordViewController::onNext()
{
    // A reset in flight is not sent twice.
    if (m_sending)
        return;
    const auto& first = m_fields[0]->text();
    const auto& second = m_fields[1]->text();
    if (!checkInput(first) || !checkInput(second))
        return;
    if (first.empty() || second.empty()) {
        showTipAlert("密码不能为空，请再次输入!", "确定");
        return;
    }
    if (first != second) {
        showTipAlert("两次输入的密码不相同，请再次输入!", "确定");
        return;
    }
    // The two texts are equal by this point, so testing the first against the minimum and the
    // second against the maximum bounds both; lengths are counted in UTF-16 units.
    if (utf16Length(first) < kShortest || utf16Length(second) > kLongest) {
        presentMessageAlert("新密码的长度必须为6-16位～");
        return;
    }
    sendChangePasswordRequest();
}

void ResetPasswordViewController::sendChangePasswordRequest()
{
    m_hud.show();
    // Set before the request starts, so onNext turns away a second tap until one of the callbacks
    // clears it.
    m_sending = true;
    auto parameters = Value::object({
        { "RndCode", oldPassword },
        { "newPassword", m_fields[0]->text() },
        { "phoneNumber", tel },
    });
    startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kResetAction, parameters), 0);
}

void ResetPasswordViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // Keeps the request alive while this handler runs.
    auto keepAlive = request.shared_from_this();
    m_sending = false;
    m_hud.hide();
    auto reply = endedReply(request, text);
    if (reply.sessionExpired() || !acceptReply(reply))
        return;
    // The alert holds the page weakly and carries the tag, so clickedButtonAtIndex can tell it
    // apart from other alerts.
    std::weak_ptr<AlertViewDelegate> delegate = weakSelf<ResetPasswordViewController>();
    showTipAlert("重置密码成功!", "确定", delegate, kSuccessAlertTag);
}

void ResetPasswordViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    m_sending = false;
    m_hud.hide();
    presentMessageAlert(kNetworkPoorText);
}

void ResetPasswordViewController::clickedButtonAtIndex(AlertView& alert, int index)
{
    if (alert.tag() == kSuccessAlertTag && index == 0)
        clickBackBtnDown();
}

void ResetPasswordViewController::clickBackBtnDown()
{
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto stack = nav->viewControllers();
    // The stack is walked from its bottom, so the lowest login page on it is the one popped to.
    for (auto& page : stack) {
        if (std::dynamic_pointer_cast<RootViewController>(page)) {
            nav->popToViewController(page, true);
            return;
        }
    }
}

void ResetPasswordViewController::onClick()
{
    for (auto& field : m_fields)
        field->resignFirstResponder();
}
