/*
 * Lets the user type a new e-mail address twice and sends it to the server's ChangeEmail action.
 * saveModify validates both fields, then sendgetMyProfileRequest starts the request and remembers
 * the address it carried in m_sentMails, keyed by request. netRequestFinished takes that address
 * back and, on success, stores it in user defaults together with the current "USER" name.
 * storedMail reads the pair back and returns the address only when it belongs to the current user.
 */
#include "account/ModifyMailViewController.h"

#include "account/AccountForm.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

constexpr const char* kChangeEmailAction = "StoreServer/StoreSet/ChangeEmail";
const char* const kPlaceholders[] = { "请填写邮箱地址", "请再次填写邮箱地址" };
// The address is kept together with the account it belongs to.
const char* const kMailKey = "change_mail";
const char* const kMailOwnerKey = "change_mail_user";

// An absent "USER" reads as the empty string.
std::string currentUser() { return UserDefaults::standard().stringForKey("USER").value_or(""); }

}

std::optional<std::string> ModifyMailViewController::storedMail()
{
    auto& defaults = UserDefaults::standard();
    auto mail = defaults.stringForKey(kMailKey);
    // A missing or empty address gives nullopt, and so does an owner key that names another user.
    // An absent owner key is nullopt, which never equals a string, so it fails even when "USER" is
    // empty too.
    if (!mail || mail->empty() || defaults.stringForKey(kMailOwnerKey) != currentUser())
        return std::nullopt;
    return mail;
}

void ModifyMailViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    // The content is three frames wide and paged, but scrolling is turned off, so the user stays
    // on the first page.
    std::tie(m_contentView, m_scroll) = addContentArea(*view(), 60);
    Rect area = m_scroll->frame();
    m_scroll->setContentSize({ area.width * 3, area.height });
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(false);
    createBody();
    setTitleName("修改邮箱地址");
}

void ModifyMailViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    StatusBar::shared().setHidden(false);
}

void ModifyMailViewController::createBody()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // Rows stack 43 points apart from y=14: the first at 14 and the second at 57. The confirm
        // button at y=100 sits below them.
        auto [row, field] = addProfileRow(*m_scroll, { 30, 14 + 43.0 * static_cast<double>(i), 261, 31 }, kPlaceholders[i]);
        m_rows[i] = row;
        m_fields[i] = field;
    }
    auto confirm = makeRegisterButton({ 30, 100, 261, 31 }, "确定");
    onTap(*confirm, this, &ModifyMailViewController::saveModify);
    m_scroll->addSubview(confirm);
    // Scaling runs only after both rows and the button are added, so all of them are scaled
    // together.
    scaleSubviewsForScreen(*m_scroll);

    // The dismiss tap does not cancel touches, so taps still reach the fields and the confirm
    // button.
    onTap(*view(), this, &ModifyMailViewController::onClick)->setCancelsTouchesInView(false);
}

void ModifyMailViewController::saveModify()
{
    // Either field failing checkInput stops the save before the empty and match checks run.
    if (!checkInput(m_fields[0]->text()) || !checkInput(m_fields[1]->text()))
        return;
    // Only the first field is tested for emptiness. If it is filled, an empty second field fails
    // the equality test instead.
    if (m_fields[0]->text().empty()) {
        presentMessageAlert("输入的内容不能为空哦～");
        return;
    }
    if (m_fields[0]->text() != m_fields[1]->text()) {
        presentMessageAlert("两次输入的内容不一致哦～");
        return;
    }
    sendgetMyProfileRequest();
}

void ModifyMailViewController::sendgetMyProfileRequest()
{
    auto mail = m_fields[0]->text();
    auto parameters = withSessionToken(Value::object({ { "email", mail } }));
    auto& request = startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kChangeEmailAction, parameters),
        kChangeEmailTag);
    // The address is remembered against this request so the reply stores exactly what was sent,
    // even if the fields were edited meanwhile or another change is in flight.
    m_sentMails.remember(request.get(), mail);
}

void ModifyMailViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // Holding a shared pointer keeps the request alive while its reply is handled and it is ended.
    auto keepAlive = request.shared_from_this();
    // The remembered address is taken first, so its entry is removed on every path, including the
    // session-expired return.
    auto sentMail = m_sentMails.take(&request);
    m_hud.hide();
    auto reply = endedReply(request, text);
    if (reply.sessionExpired())
        return;
    // The server's message is shown whether the change succeeded or not.
    presentReplyMessage(reply);
    if (reply.succeeded()) {
        auto& defaults = UserDefaults::standard();
        defaults.setString(kMailKey, sentMail);
        // The owner is written with the address so storedMail ignores the address once another
        // account is the "USER".
        defaults.setString(kMailOwnerKey, currentUser());
        defaults.synchronize();
    }
}

void ModifyMailViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    // The entry is dropped on failure too, so m_sentMails keeps nothing for a request that has
    // ended.
    m_sentMails.take(&request);
    m_hud.hide();
    presentMessageAlert(kNetworkPoorText);
}

void ModifyMailViewController::onClick()
{
    for (auto& field : m_fields)
        field->resignFirstResponder();
}
