/*
 * Takes an amount of money, previews how many coins it buys, and opens a web cashier page for it.
 * viewDidLoad starts rate at 1.0 and requests the recharge types. A successful reply replaces rate
 * with the voucher entry's value, so any preview made before that reply uses 1.0. Each edit of the
 * amount schedules judeTheNum one second later, reading the field at that moment. Confirm requires
 * the text to parse as a positive amount in fen, then pushes PreviewViewController on an address
 * built from the signed common fields, the session token and the raw amount text.
 */
#include "wallet/ElectronicViewController.h"

#include "core/NetWebServiceRequest.h"
#include "core/PreviewViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/WholeFen.h"
#include "wallet/RechargeRate.h"
#include "platform/foundation/crypto.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"

using namespace platform;

namespace {

constexpr double kPreviewDelay = 1.0;
constexpr const char* kNotice = "由于商品销售税务的原因，使用Purzo支付充值Kelva币存在一定的折损，兑换比例以客户端实时展现为准，如有变动，恕不另行通知，给您带来不便，敬请谅解。";

std::shared_ptr<Label> addLabel(View& parent, const Rect& frame, const std::string& text, double size, const Color& colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    parent.addSubview(label);
    return label;
}

// Scheme, host and port of the configured API address.
std::string serverRoot()
{
    auto base = Settings::current().text("api_base_url");
    auto start = base.find("://");
    auto hostStart = start == std::string::npos ? 0 : start + 3;
    auto end = base.find_first_of("/?#", hostStart);
    return start == std::string::npos ? "http://" + base.substr(0, end) : base.substr(0, end);
}

}

void ElectronicViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("Purzo电子券");
    // 1.0 is the fallback rate used until the rate request succeeds, or for good if it fails.
    rate = 1.0;
    createBody();
    sendGetRechargeTypeInfo();
}

void ElectronicViewController::createBody()
{
    const double s = screenFactor();
    auto area = std::make_shared<View>(Rect { 0, kTopAreaHeight + 23 * s, 320, 300 });
    area->setBackgroundColor(Color::clear());
    addLabel(*area, { 22, 0, 100, 15 }, "请输入充值金额", 14, Color::black());
    firstTextField = std::make_shared<TextField>(Rect { 22, 18, 275, 43 });
    firstTextField->setBackgroundColor(Color::white());
    firstTextField->setBorderStyle(TextBorderStyle::None);
    firstTextField->setCornerRadius(5);
    firstTextField->setTextColor(theme::entryGrey);
    firstTextField->setFont(Font::systemFont(15));
    firstTextField->setKeyboardType(KeyboardType::PhonePad);
    firstTextField->setDelegate(weakSelf<ElectronicViewController>());
    area->addSubview(firstTextField);
    addLabel(*area, { 22, 74, 100, 15 }, "可兑换", 14, Color::black());
    // zorbshu holds the coin preview and starts empty until the first edit.
    zorbshu = addLabel(*area, { 69, 74, 85, 15 }, "", 14, theme::accent);
    addLabel(*area, { 174, 64, 100, 35 }, "个Kelva币", 14, Color::black());
    auto button = std::make_shared<Button>(Rect { 102, 129, 116, 45 });
    button->setTitle("确认");
    button->setTitleColor(Color::white());
    button->setBackgroundColor(theme::accent);
    // The button captures a weak pointer, so the button does not keep the page alive.
    std::weak_ptr<ElectronicViewController> weak = weakSelf<ElectronicViewController>();
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->comfirmAction();
    });
    area->addSubview(button);
    auto notice = addLabel(*area, { 22, 187, 280, 80 }, kNotice, 12, Color::black());
    notice->setNumberOfLines(0);
    scaleSubviewsForScreen(*area);
    // The area's y already holds the scaled 23-point gap. Only its size is rescaled here, to 320 ×
    // 300 design points.
    area->setFrame({ 0, area->frame().y, 320 * s, 300 * s });
    view()->addSubview(area);
}

void ElectronicViewController::sendGetRechargeTypeInfo()
{
    // The HUD is shown only if it is not already up, and it is hidden on every reply path.
    if (!m_hud.isUp())
        m_hud.show();
    clearRequest();
    auto parameters = withSessionToken();
    startRequest(NetWebServiceRequest::requestActionURL(kRechargeTypesAction, parameters), kRateTag);
}

void ElectronicViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    m_hud.hide();
    auto reply = endedReply(request, text);
    if (reply.sessionExpired())
        return;
    if (!reply.succeeded() || request.tag != kRateTag)
        return;
    // If the reply has no voucher entry, rate keeps its previous value.
    if (auto voucherRate = rechargeRate(reply.data(), kVoucherRateEntry))
        rate = *voucherRate;
}

void ElectronicViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Keeps the request alive while requestEnded may release the page's last reference to it.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    m_hud.hide();
    presentMessageAlert(kNetworkPoorTextAlt);
}

bool ElectronicViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string&)
{
    if (&field == firstTextField.get()) {
        std::weak_ptr<ElectronicViewController> weak = weakSelf<ElectronicViewController>();
        // Every keystroke queues its own call. Several queued calls all read the field's text at
        // the moment they run.
        callAfter(kPreviewDelay, [weak] {
            if (auto self = weak.lock())
                self->judeTheNum();
        });
    }
    // The edit is never refused; any character may be typed.
    return true;
}

void ElectronicViewController::judeTheNum()
{
    // coinPreview turns the typed amount and the current rate into the text shown in zorbshu.
    zorbshu->setText(coinPreview(firstTextField->text(), rate));
}

std::string ElectronicViewController::cashierAddress(const std::string& amountText)
{
    std::string appKey, version, digest;
    // Only appkey, v and digest are taken from the signed fields, and any of them left unset is
    // sent empty.
    for (const auto& [name, value] : NetWebServiceRequest::signedCommonFields()) {
        if (name == "appkey")
            appKey = value;
        else if (name == "v")
            version = value;
        else if (name == "digest")
            digest = value;
    }
    // The query keeps this order, and the amount is sent as typed, not in fen.
    const std::pair<const char*, std::string> query[] = {
        { "appkey", appKey },
        { "v", version },
        { "origin", "ios" },
        { "digest", digest },
        { "token", sessionToken() },
        { "rechargeId", "2" },
        { "payamount", amountText },
    };
    std::string address = serverRoot() + "/Vexpay/Index?";
    bool first = true;
    for (const auto& [name, value] : query) {
        if (!first)
            address += '&';
        first = false;
        address += name;
        address += '=';
        // Values are percent-escaped; names are appended as they are.
        address += percentEscapeUnreserved(value);
    }
    return address;
}

void ElectronicViewController::comfirmAction()
{
    const std::string amount = firstTextField->text();
    auto fen = fenOfPlainDecimal(amount);
    // Text that does not parse, or parses to zero or less, such as "0" or "abc", brings the alert
    // and pushes nothing.
    if (!fen || *fen <= 0) {
        presentMessageAlert("请输入充值金额！");
        return;
    }
    auto cashier = std::make_shared<PreviewViewController>();
    cashier->discountUrl = cashierAddress(amount);
    // m_isRechargePay is set, marking the cashier page as a recharge payment.
    cashier->m_isRechargePay = true;
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(cashier, true);
}
