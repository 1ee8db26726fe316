/*
 * Checks the three secure fields in order: checkInput on each, then that none is empty, then that
 * both new entries match, then that the new one is 6–16 UTF-16 units long. It then sends the
 * change with the session token. The new password is held in m_sentPassword, which also marks a
 * change as under way. Both reply and failure clear that mark and hide the indicator. Only an
 * accepted reply on a live session stores the password and shows the success alert, whose button
 * pops the page when it is on top.
 */
#include "account/ChangePasswordViewController.h"

#include "account/AccountForm.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/secure_store.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

constexpr const char* kChangePasswordAction = "StoreServer/StoreSet/ChangePassword";
const char* const kPlaceholders[] = { "请填写6-16位密码", "请填写6-16位新密码", "请再次填写6-16位新密码" };
constexpr std::size_t kShortest = 6;
constexpr std::size_t kLongest = 16;

}

void ChangePasswordViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    setTitleName("修改密码");
    createBody();
}

void ChangePasswordViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    StatusBar::shared().setHidden(false);
}

void ChangePasswordViewController::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    StatusBar::shared().setHidden(true);
}

void ChangePasswordViewController::createBody()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // Rows sit 43 points apart from y 14, at 14, 57 and 100. The button at 143 lies 12 below
        // the third row's bottom edge of 131.
        auto [row, field] = addProfileRow(*m_scroll, { 30, 14 + 43.0 * static_cast<double>(i), 261, 31 }, kPlaceholders[i]);
        field->setSecureTextEntry(true);
        m_rows[i] = row;
        m_fields[i] = field;
    }
    auto button = makeRegisterButton({ 30, 143, 261, 31 }, "OK");
    onTap(*button, this, &ChangePasswordViewController::onNext);
    m_scroll->addSubview(button);
    // Design frames are scaled once, after every row and the button are in place.
    scaleSubviewsForScreen(*m_scroll);

    // Touches are not cancelled, so taps still reach the fields and the button while a tap
    // anywhere dismisses the keyboard.
    onTap(*view(), this, &ChangePasswordViewController::onClick)->setCancelsTouchesInView(false);
}

void ChangePasswordViewController::onNext()
{
    // A second tap while a change is under way does nothing, so no two changes race.
    if (isSending())
        return;
    for (auto& field : m_fields) {
        if (!checkInput(field->text()))
            return;
    }
    for (auto& field : m_fields) {
        if (field->text().empty()) {
            showTipAlert("密码不能为空", "OK");
            return;
        }
    }
    if (m_fields[1]->text() != m_fields[2]->text()) {
        showTipAlert("您两次输入的密码不相同，请再次输入", "OK");
        return;
    }
    // The length is counted in UTF-16 units, so a five-character password fails even when every
    // character is Chinese.
    auto length = utf16Length(m_fields[1]->text());
    if (length < kShortest || length > kLongest) {
        presentMessageAlert("新密码的长度必须为6-16位～");
        return;
    }
    sendChangePasswordRequest();
}

void ChangePasswordViewController::sendChangePasswordRequest()
{
    m_hud.show();
    // Captured at send time, so an edit made while waiting cannot change what gets stored.
    m_sentPassword = m_fields[1]->text();
    auto parameters = withSessionToken(Value::object({
        { "oldPwd", m_fields[0]->text() },
        { "newPwd", *m_sentPassword },
    }));
    startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kChangePasswordAction, parameters), 0);
}

void ChangePasswordViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // Keeps the request alive for the rest of the handler, even while it is being ended.
    auto keepAlive = request.shared_from_this();
    // Cleared before any early return, so the button works again whatever the reply.
    auto sent = std::exchange(m_sentPassword, std::nullopt);
    m_hud.hide();
    auto reply = endedReply(request, text);
    // An expired session or a refused reply ends here, and nothing is stored.
    if (reply.sessionExpired() || !acceptReply(reply))
        return;
    // The next silent login must send the password the server now holds.
    if (sent) {
        SecureStore::standard().setString("PASSWORD", *sent);
        SecureStore::standard().synchronize();
    }
    showTipAlert("修改密码成功!", "确定", weakSelf<ChangePasswordViewController>());
}

void ChangePasswordViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    m_sentPassword.reset();
    m_hud.hide();
    showNetworkTipAlert();
}

void ChangePasswordViewController::clickedButtonAtIndex(AlertView&, int index)
{
    // Index 0 is the success alert's only button, "确定".
    if (index != 0)
        return;
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

void ChangePasswordViewController::onClick()
{
    for (auto& field : m_fields)
        field->resignFirstResponder();
}
