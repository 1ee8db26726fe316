/*
 * Runs the phone-bill recharge page. It builds the amount box with its coin preview, the phone and
 * code boxes with the code controls, the confirm button and the notice, then asks for the
 * phone-bill rate. Each edit of the amount schedules a preview refresh a second later at the
 * current rate. Confirming checks the fields, sets m_ordering, and half a second later sends the
 * order with a key made from phone, amount and session token. pageReplyArrived tells the rate
 * reply from the order reply by tag, and a web address in the order reply opens the payment page
 * in recharge mode.
 */
#include "wallet/SmallRechargeViewController.h"

#include "core/MyMD5.h"
#include "core/NSStringToString.h"
#include "core/PreviewViewController.h"
#include "core/SecurityUtil.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/WebAddress.h"
#include "core/WholeFen.h"
#include "wallet/RechargeRate.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/settings.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/graphics.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

#include <cmath>

using namespace platform;

namespace {

constexpr const char* kIndexPath = "MicroPayment/Index";
// The wait before a preview refresh after an edit of the amount.
constexpr double kPreviewDelay = 1.0;
// The wait between a valid confirm and sending the order.
constexpr double kOrderDelay = 0.5;
constexpr double kBoxHeight = 35;
constexpr double kSide = 15;
// The prefix is three UTF-16 units long, which is why showPreview colours the number from offset
// 3.
constexpr const char* kPreviewPrefix = "可兑换";
constexpr const char* kPreviewSuffix = "个Kelva币";

// A dashed hairline, one device pixel thick.
class DashedLine : public View {
public:
    using View::View;
    std::string className() const override { return "DashedLine"; }
    void drawRect(Graphics& graphics, const Rect&) override
    {
        // On a scale-2 screen this gives 0.5 points, one device pixel. A scale below 1 is treated
        // as 1. The line runs through the vertical middle, dashed 2 on and 2 off.
        const double width = 1 / std::max(1.0, Screen::main().scale());
        graphics.strokeLine({ 0, bounds().height / 2 }, { bounds().width, bounds().height / 2 }, colorFromHexString("CCCCCC"), width, { 2, 2 });
    }
};

}

std::string SmallRechargeViewController::noticeText()
{
    // The short code is read from the current settings each time the text is built.
    return "确认购买后，" + Settings::current().text("phone_bill_short_code")
        + "会下发确认扣费短信，请您按照提示回复，即完成Kelva币充值。\n"
          "由于商品销售锐务方面的原因小额话费充值Kelva币存在一定的折损,兑换比例以客户端时展现为准,如有变动恕不另行通知给您带来不便,敬请谅解。";
}

void SmallRechargeViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitleName("小额话费充值");
    // Previews use 1 coin per yuan until a rate reply replaces this value.
    m_rate = 1.0;
    createBody();
    // Sent after the body exists. The reply only updates m_rate, so a preview already shown stays
    // until the amount is edited again.
    sendGetRechargeTypeInfo();
}

void SmallRechargeViewController::createBody()
{
    auto screen = Screen::main().bounds();
    const double width = screen.width - 2 * kSide;
    // Layout in points: amount box at 84, preview 119–154, phone box at 154, code box at 209 (20
    // below the phone box), button at 274. The code box and code controls each take (width − 45) /
    // 2, for example 165 on a 375-point screen.
    m_amountField = addBoxedField(*view(), { kSide, 84, width, kBoxHeight }, "请输入充值金额", 14);
    m_rechargeAmountLbl = std::make_shared<Label>(Rect { kSide, 84 + kBoxHeight, width - 15, kBoxHeight });
    m_rechargeAmountLbl->setTextAlignment(TextAlignment::Right);
    m_rechargeAmountLbl->setFont(Font::systemFont(11));
    m_rechargeAmountLbl->setTextColor(theme::primaryText);
    view()->addSubview(m_rechargeAmountLbl);
    showPreview("0");
    const double phoneTop = m_rechargeAmountLbl->frame().maxY();
    m_phoneField = addBoxedField(*view(), { kSide, phoneTop, width, kBoxHeight }, "请输入手机号", 14);
    // The phone number must be set before the view loads, or the box starts empty.
    m_phoneField->setText(m_phoneNum);
    m_phoneField->setClearButtonMode(TextFieldViewMode::WhileEditing);
    const double codeTop = phoneTop + kBoxHeight + 20;
    const double half = (screen.width - 45) / 2;
    m_codeField = addBoxedField(*view(), { kSide, codeTop, half, kBoxHeight }, "请输入验证码", 13);
    addCodeControls(*view(), { kSide + half + 15, codeTop, half, kBoxHeight });
    // The derived member pointer is cast to the base-class pointer type that addPinkButton takes;
    // it is only ever called on this page.
    addPinkButton(*view(), codeTop + kBoxHeight + 30, "确定充值", 133,
        static_cast<void (PhoneBillCodePage::*)()>(&SmallRechargeViewController::comfirmAction));

    // The dashed line sits 140 points above the screen's bottom, and the notice starts 20 points
    // under it.
    auto line = std::make_shared<DashedLine>(Rect { kSide, screen.height - 140, screen.width - kSide - 30, 1 });
    line->setBackgroundColor(Color::clear());
    view()->addSubview(line);
    const auto notice = noticeText();
    const double noticeWidth = screen.width - 2 * kSide;
    // Measured with the label's own font and width, rounded up, plus one point so the last line is
    // not clipped.
    const double noticeHeight = std::ceil(getHeightOfFont(notice, Font::systemFont(12), noticeWidth, ParagraphStyle {})) + 1;
    m_notice = std::make_shared<Label>(Rect { kSide, screen.height - 120, noticeWidth, noticeHeight });
    m_notice->setText(notice);
    m_notice->setFont(Font::systemFont(12));
    m_notice->setTextColor(theme::secondaryText);
    m_notice->setNumberOfLines(0);
    view()->addSubview(m_notice);
}

void SmallRechargeViewController::showPreview(const std::string& number)
{
    AttributedString text(kPreviewPrefix + number + kPreviewSuffix,
        TextAttributes::withColor(theme::primaryText));
    // Ranges count UTF-16 units. For "可兑换95.00个Kelva币" the accent covers offset 3, length 5.
    text.addFont(Font::systemFont(11), { 0, utf16Length(text.string()) });
    text.addForegroundColor(theme::accent, { 3, utf16Length(number) });
    m_rechargeAmountLbl->setAttributedText(text);
}

void SmallRechargeViewController::sendGetRechargeTypeInfo()
{
    auto parameters = withSessionToken();
    // The tag lets pageReplyArrived tell this reply from the order reply.
    startStep(NetWebServiceRequest::requestActionURL(kRechargeTypesAction, parameters), kRateTag);
}

bool SmallRechargeViewController::shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement)
{
    // Every edit of the amount schedules its own refresh, and each one reads the field when it
    // runs, so the preview shows the text after the change. The phone and code boxes keep the base
    // class's editing rules.
    if (&field == m_amountField.get()) {
        std::weak_ptr<SmallRechargeViewController> weak = weakSelf<SmallRechargeViewController>();
        // If the page is gone before the delay ends, the refresh does nothing.
        callAfter(kPreviewDelay, [weak] {
            if (auto self = weak.lock())
                self->judeTheNum();
        });
        return true;
    }
    return PhoneBillCodePage::shouldChangeCharactersInRange(field, range, replacement);
}

void SmallRechargeViewController::judeTheNum()
{
    showPreview(coinPreview(m_amountField->text(), m_rate));
}

void SmallRechargeViewController::comfirmAction()
{
    // Taps are ignored while the flag is set or while a request tagged kIndexTag is running.
    if (isOrdering())
        return;
    // Empty, unreadable, zero and negative amounts are all refused here.
    auto amount = fenOfPlainDecimal(m_amountField->text());
    if (!amount || *amount <= 0) {
        presentMessageAlert("请输入充值金额");
        return;
    }
    if (m_phoneField->text().empty()) {
        presentMessageAlert("请输入手机号");
        return;
    }
    if (m_codeField->text().empty()) {
        presentMessageAlert("请输入验证码");
        return;
    }
    keyboardHidden();
    // Set now so that taps during the half-second wait are ignored; comfirmDelay clears it.
    m_ordering = true;
    std::weak_ptr<SmallRechargeViewController> weak = weakSelf<SmallRechargeViewController>();
    callAfter(kOrderDelay, [weak] {
        if (auto self = weak.lock())
            self->comfirmDelay();
    });
}

std::string SmallRechargeViewController::getString(std::string text)
{
    // Only these five characters go. For example, "ab\r\ncd ef" becomes "abcdef".
    std::erase_if(text, [](char c) { return c == '\n' || c == '\b' || c == '\f' || c == '\r' || c == ' '; });
    return text;
}

std::string SmallRechargeViewController::orderKey(const std::string& phone, const std::string& amount, const std::string& token)
{
    // The fields are joined in the order phone, amount, token with '|'. Changing that order or the
    // separator changes the key.
    auto sealed = SecurityUtil::encryptAESData(phone + "|" + amount + "|" + token, SecurityUtil::appAESKey());
    return MyMD5::md5(getString(sealed));
}

void SmallRechargeViewController::comfirmDelay()
{
    // The values are read when the delay ends, so edits made during the wait go into the order.
    const auto token = sessionToken();
    const auto phone = m_phoneField->text();
    const auto amount = m_amountField->text();
    auto parameters = withSessionToken(Value::object({
        { "telphone", phone },
        { "amount", amount },
        { "RechargeId", "1" },
        { "key", orderKey(phone, amount, token) },
        { "smscode", m_codeField->text() },
    }));
    // From here on, isOrdering depends on the running request's tag instead of the flag.
    m_ordering = false;
    startStep(NetWebServiceRequest::requestSmallCostURL(kIndexPath, parameters), kIndexTag);
}

void SmallRechargeViewController::pageReplyArrived(std::int64_t tag, const ServerReply& reply)
{
    if (tag == kRateTag) {
        // Both replies hide the indicator. A failed or malformed rate reply leaves m_rate as it
        // was.
        m_hud.hide();
        // An entry without a readable "Rate" yields 0, and later previews then show "0.00".
        if (auto rate = reply.succeeded() ? rechargeRate(reply.data(), kPhoneBillRateEntry) : std::nullopt)
            m_rate = *rate;
        return;
    }
    if (tag != kIndexTag)
        return;
    m_hud.hide();
    if (!reply.succeeded()) {
        showTextMessage(reply);
        return;
    }
    // Only a web address is opened; anything else the server sends is ignored.
    const auto& data = reply.data();
    if (!data.isString() || !isWebAddress(data.asString()))
        return;
    auto payment = std::make_shared<PreviewViewController>();
    payment->discountUrl = data.asString();
    // The payment page is marked as a recharge payment before it is pushed.
    payment->m_isRechargePay = true;
    // The payment page is pushed only when a navigation controller is returned with this page on
    // top; otherwise the address is dropped.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(payment, true);
}

