/*
 * Holds what the pay-password pages share for requests and layout. send starts one request at a
 * time, and the two reply handlers end it and show its message or the network text. An accepted
 * reply reaches the derived page through replyAccepted, under the tag it was sent with. The layout
 * helpers add captions, boxed entries and the action button to a parent view, and each wires back
 * to the page through a weak reference.
 */
#include "wallet/PayPasswordPage.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"

using namespace platform;

bool PayPasswordPage::matchesStoredLoginPassword(const std::string& typed)
{
    auto stored = SecureStore::standard().stringForKey("PASSWORD");
    // An absent or empty stored password never matches, so an empty typed text cannot pass when
    // nothing is stored.
    return stored && !stored->empty() && *stored == typed;
}

std::string PayPasswordPage::storedUser()
{
    // An absent login name reads as an empty text.
    return UserDefaults::standard().stringForKey("USER").value_or("");
}

void PayPasswordPage::send(const char* action, Value parameters, std::int64_t tag)
{
    // A tap while a request runs is dropped, not queued, so only the first request's tag can reach
    // replyAccepted.
    if (isSending())
        return;
    startRequest(NetWebServiceRequest::requestActionURL(action, parameters), tag);
}

void PayPasswordPage::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // An expired session stops here, with no alert and no call to replyAccepted.
    auto reply = endedReply(request, text);
    if (reply.sessionExpired())
        return;
    if (reply.succeeded()) {
        // An accepted reply without a message shows no empty alert.
        if (!reply.message().empty())
            presentMessageAlert(reply.message());
        // The tag tells the derived page which of its requests was accepted.
        replyAccepted(request.tag);
    } else {
        presentMessageAlert(reply.messageOr(kNetworkPoorTextAlt));
    }
}

void PayPasswordPage::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Keeps the request alive until this handler returns, whatever requestEnded does with the
    // page's hold on it.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    postHudHidden();
    presentMessageAlert(kNetworkPoorTextAlt);
}

bool PayPasswordPage::textFieldShouldReturn(TextField& field)
{
    // Return only dismisses the keyboard; focus does not move to another field.
    return field.resignFirstResponder();
}

void PayPasswordPage::addCaption(View& parent, const Rect& frame, const std::string& text)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color::black());
    parent.addSubview(label);
}

std::shared_ptr<TextField> PayPasswordPage::addEntry(View& parent, const Rect& box, double entryWidth, bool secure)
{
    auto background = std::make_shared<View>(box);
    background->setBackgroundColor(Color::white());
    background->setCornerRadius(5);
    parent.addSubview(background);
    // The entry starts 6 points into the box and is 6 points narrower than entryWidth, so
    // entryWidth bounds its right edge: box x 20 and entryWidth 200 give a field at x 26, 194
    // wide.
    auto field = std::make_shared<TextField>(Rect { box.x + 6, box.y, entryWidth - 6, box.height });
    field->setTextColor(theme::entryGrey);
    field->setFont(Font::systemFont(15));
    field->setBorderStyle(TextBorderStyle::None);
    field->setSecureTextEntry(secure);
    field->setDelegate(weakSelf<PayPasswordPage>());
    parent.addSubview(field);
    return field;
}

std::shared_ptr<Button> PayPasswordPage::addActionButton(View& parent, double y, const std::string& title,
    void (PayPasswordPage::*action)())
{
    // x 102 and width 116 put the button's centre at x 160.
    auto button = std::make_shared<Button>(Rect { 102, y, 116, 45 });
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setBackgroundColor(theme::accent);
    // The button holds the page only weakly, so a tap after the page is gone does nothing and no
    // cycle forms between them.
    std::weak_ptr<PayPasswordPage> weak = weakSelf<PayPasswordPage>();
    button->addTarget(ControlEvent::TouchUpInside, [weak, action](Control&) {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
    parent.addSubview(button);
    return button;
}
