/*
 * Shows one customer's details on a scrolling page of two cards: the upper one with name, phone
 * number, remark and address, the lower one with their order count and total. viewDidLoad builds
 * every label with a placeholder and then sends the single detail request for clientId.
 * netRequestFinished writes the reply's fields into those labels, so the request must go out only
 * after they exist. The call button dials whatever the phone label shows at that moment. The
 * message button opens a text composer, and its result callback dismisses it and logs the outcome.
 */
#include "sales/ClientViewController.h"

#include "core/PhoneCall.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

constexpr const char* kDark = "4a4a4a";
constexpr const char* kGrey = "5c5c5c";
constexpr const char* kRed = "e54029";

// Every label gets a 16-point system font and a clear background; the colour is a hex string such
// as kDark.
std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, const char* colour,
    TextAlignment alignment = TextAlignment::Left)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(16));
    label->setTextColor(colorFromHexString(colour));
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Color::clear());
    return label;
}

// A card's 40-point header: icon, spaced title and a rule under the title.
std::shared_ptr<View> cardHeader(const char* icon, const char* title, bool topRule)
{
    auto header = std::make_shared<View>(Rect { 0, 0, 320, 40 });
    auto iconView = std::make_shared<ImageView>(Rect { 15, 9, 22, 22 });
    iconView->setImage(Image::named(icon));
    header->addSubview(iconView);
    header->addSubview(makeLabel({ 45, 9, 200, 22 }, title, kDark));
    // With topRule the rule sits on the header's last row (y 39), and a second rule across the top
    // edge separates this card from the one above; without topRule the rule sits at y 34.
    auto rule = std::make_shared<View>(Rect { 15, topRule ? 39.0 : 34.0, 290, 1 });
    rule->setBackgroundColor(colorFromHexString(kDark));
    header->addSubview(rule);
    if (topRule) {
        auto top = std::make_shared<View>(Rect { 0, 0, 320, 1 });
        top->setBackgroundColor(colorFromHexString(kDark));
        header->addSubview(top);
    }
    // The frames above are in 320-wide units and go through scaleSubviewsForScreen once the header
    // is complete.
    scaleSubviewsForScreen(*header);
    return header;
}

}

void ClientViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("客户详情");
    Rect screen = Screen::main().bounds();
    double f = screenFactor();
    // The content area starts below kTopAreaHeight and takes the rest of the screen height.
    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    content->setBackgroundColor(Color::white());
    view()->addSubview(content);
    auto scroller = std::make_shared<ScrollView>(content->bounds());
    // The scroll height covers the first card (203·f), the second card (90·f) and 25 points more.
    // For f = 1 that is 318, while the second card ends at 210 + 90 = 300.
    scroller->setContentSize({ screen.width, (203 + 90) * f + 25 });
    content->addSubview(scroller);

    // Card heights and offsets are multiplied by f directly, while the frames of their subviews
    // use 320-wide units and are scaled afterwards by scaleSubviewsForScreen.
    m_oneView = std::make_shared<View>(Rect { 0, 0, screen.width, 203 * f });
    m_oneView->setBackgroundColor(Color::white());
    m_oneView->addSubview(cardHeader("收货人信息.png", "基 本 信 息", false));
    payerName = makeLabel({ 15, 50, 290, 22 }, "", kDark);
    m_oneView->addSubview(payerName);
    payerPhoneNumber = makeLabel({ 15, 82, 100, 22 }, "", "000000");
    m_oneView->addSubview(payerPhoneNumber);
    auto call = std::make_shared<Button>(Rect { 145, 84, 18, 18 });
    call->setImage(Image::named("callPhone.png"));
    onTap(*call, this, &ClientViewController::callPayer);
    m_oneView->addSubview(call);
    auto message = std::make_shared<Button>(Rect { 183, 84, 18, 18 });
    message->setImage(Image::named("callMessage.png"));
    onTap(*message, this, &ClientViewController::openMessageView);
    m_oneView->addSubview(message);
    m_oneView->addSubview(makeLabel({ 15, 114, 45, 22 }, "备注:", kGrey));
    // "无" stays shown until a reply replaces it.
    remark = makeLabel({ 60, 114, 245, 22 }, "无", kGrey);
    m_oneView->addSubview(remark);
    address = makeLabel({ 15, 146, 290, 46 }, "", kGrey);
    address->setNumberOfLines(0);
    address->setLineBreakMode(LineBreakMode::WordWrap);
    m_oneView->addSubview(address);
    scaleSubviewsForScreen(*m_oneView);
    scroller->addSubview(m_oneView);

    m_twoView = std::make_shared<View>(Rect { 0, 210 * f, screen.width, 90 * f });
    m_twoView->setBackgroundColor(Color::white());
    m_twoView->addSubview(cardHeader("累计购买.png", "累 计 购 买", true));
    // Count and total start as "0" and "0.00" and keep these values when the request fails or
    // returns no object.
    orderCount = makeLabel({ 15, 52, 80, 22 }, "0", kRed, TextAlignment::Right);
    m_twoView->addSubview(orderCount);
    m_twoView->addSubview(makeLabel({ 100, 52, 60, 22 }, "笔  共", kDark));
    orderPrice = makeLabel({ 160, 52, 110, 22 }, "0.00", kRed, TextAlignment::Center);
    m_twoView->addSubview(orderPrice);
    m_twoView->addSubview(makeLabel({ 272, 52, 30, 22 }, "元", kDark));
    auto closing = std::make_shared<View>(Rect { 0, 89, 320, 1 });
    closing->setBackgroundColor(Color { 205 / 255.0, 205 / 255.0, 205 / 255.0, 1 });
    m_twoView->addSubview(closing);
    scaleSubviewsForScreen(*m_twoView);
    scroller->addSubview(m_twoView);

    // Sent last, after every label it fills exists.
    sendGetClientRequest();
}

void ClientViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // Hides any HUD each time the page comes back into view.
    postHudHidden();
}

void ClientViewController::sendGetClientRequest()
{
    // clientId goes out as decimal text; if the opener leaves it at its default, it is sent as
    // "0".
    Value fields = withSessionToken(Value::object({
        { "customerid", std::to_string(clientId) },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kDetailAction, fields), kDetailTag);
}

void ClientViewController::callPayer()
{
    // Only a device that cannot call gets an alert; any other result stays silent. Before the
    // reply arrives, the number label is empty.
    if (placePhoneCall(payerPhoneNumber->text()) == PhoneCallResult::DeviceCannotCall)
        presentMessageAlert(kNoPhoneText);
}

void ClientViewController::openMessageView()
{
    // Without text-message support, the tap does nothing.
    if (!MessageComposeViewController::canSendText())
        return;
    auto composer = MessageComposeViewController::create();
    // The cast succeeds because this class derives from MessageComposeViewControllerDelegate, so
    // the composer reports back to didFinishWithResult here.
    composer->messageComposeDelegate = std::dynamic_pointer_cast<MessageComposeViewControllerDelegate>(shared_from_this());
    presentViewController(composer, true);
}

void ClientViewController::didFinishWithResult(MessageComposeViewController&, MessageComposeResult result)
{
    // The composer is dismissed for every outcome before that outcome is logged.
    dismissViewControllerAnimated(true);
    switch (result) {
    case MessageComposeResult::Sent:
        SystemLog::shared().write("Message sent");
        break;
    case MessageComposeResult::Failed:
        SystemLog::shared().write("Message failed");
        break;
    case MessageComposeResult::Cancelled:
        SystemLog::shared().write("Message cancelled");
        break;
    }
}

void ClientViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // Unlike the failure path, this keeps the HUD up on a session expiry.
    auto reply = endedReply(request, text, { .hideHudOnExpiry = false });
    // An expired session returns before any label is touched.
    if (reply.sessionExpired())
        return;
    const Value& data = reply.data();
    // A failed reply, or one whose data is not an object, leaves all placeholders in place and
    // shows no alert.
    if (!reply.succeeded() || !data.isObject())
        return;
    payerName->setText(stringOrEmpty(data["consignee"]));
    payerPhoneNumber->setText(stringOrEmpty(data["phoneNumber"]));
    address->setText(stringOrEmpty(data["deliveryAddress"]));
    remark->setText(stringOrEmpty(data["buyerRemark"]));
    std::string money = stringOrEmpty(data["totalBuyMoney"]);
    std::string count = stringOrEmpty(data["totalBuyAmount"]);
    // An empty total or count falls back to "0", so a reply without totalBuyMoney shows "0" where
    // the placeholder was "0.00".
    orderPrice->setText(money.empty() ? "0" : money);
    orderCount->setText(count.empty() ? "0" : count);
}

void ClientViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Ends the request, hides the HUD and alerts; the labels keep their placeholders.
    requestEnded(request);
    postHudHidden();
    presentMessageAlert(kNetworkPoorText);
}
