/*
 * Shows the page for an order whose payment failed, and lets the user pay again or phone for help.
 * `create` wires a `PayDispatcher` for payment requests and results, listens for "pay_result" and
 * shows the failure alert at once. `viewDidLoad` lays out fixed 320-point-wide blocks, scales them
 * to the screen and requests the order, which `fillOrder` then writes into the labels and the
 * goods strip. Every alert and the message sheet report to one shared `AlertHandler`, which routes
 * button presses back to `alertButton` by alert tag. Payment outcomes are passed through the
 * shared `UserSqlList` session flag `m_bSuccessfulPayment`, which `paySuccessedAction` reads.
 */
#include "checkout/PayFailedViewController.h"

#include "checkout/CheckoutViews.h"
#include "checkout/PayDispatcher.h"
#include "core/PhoneCall.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/message_compose_view_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

using namespace platform;
using checkout::makeLabel;
using checkout::makeLine;

namespace {

const Color kTextGrey = Color::rgb255(0x4a, 0x4a, 0x4a);
const Color kValueGrey = Color::rgb255(0x5c, 0x5c, 0x5c);
const Color kRuleGrey = Color::rgb255(205, 205, 205);
const Color kPhoneRed = Color::rgb255(0xe5, 0x40, 0x29);
const Color kPriceRed = Color::rgb255(245, 103, 61);

// The page is drawn for a 320-point-wide screen; each block is scaled to the screen as a whole.
// The bottom bar and its pay button.
constexpr double kBottomBarHeight = 50;
// The pay button's x is the screen width minus 100 and it is 80 wide, which leaves a 20-point
// right margin. The bar values are not multiplied by the screen factor.
constexpr double kPayButtonFromRight = 100;
constexpr double kPayButtonY = 10;
constexpr double kPayButtonWidth = 80;
constexpr double kPayButtonHeight = 30;
// The blocks down the scroll view: status, basic data, goods, order data, and the space after them.
constexpr double kStatusHeight = 40;
constexpr double kBasicHeight = 203;
// 255 is 40 + 203 plus a 12-point gap below the basic block. Likewise, `kOrderTop` 502 is 255 +
// 235 + 12.
constexpr double kGoodsTop = 255;
constexpr double kGoodsHeight = 235;
constexpr double kOrderTop = 502;
constexpr double kOrderHeight = 283;
constexpr double kScrollEndSpace = 49;
// Rows inside the blocks: captions at the left, one row every 36 points, ruled 300 points wide.
constexpr double kCaptionX = 19;
constexpr double kRowPitch = 36;
constexpr double kRowHeight = 21;
constexpr double kRuleWidth = 300;
// Goods amount rows sit at 136 + 36·i, so at 136, 172 and 208, which match the y of the total,
// postage and offers frames.
constexpr double kAmountRowY = 136;
// Order captions sit at 48 + 36·j (48 to 228), and each rule sits 6 points above its row at 42 +
// 36·j.
constexpr double kOrderRowY = 48;
constexpr double kOrderRuleY = 42;
// Status.
const Rect kStatusCaptionFrame { 11, 10, 51, 21 };
const Rect kStatusFrame { 61, 10, 63, 21 };
// Basic data: receiver, telephone (with its hint), remark and address.
const Rect kBasicEndRuleFrame { 11, 202, 300, 1 };
const Rect kNameFrame { 19, 45, 151, 21 };
const Rect kPhoneFrame { 19, 78, 100, 21 };
// The hint spans the whole row and is right-aligned, so it shares y 78 with the phone number
// without covering its text.
const Rect kPhoneHintFrame { 19, 78, 296, 21 };
const Rect kRemarkCaptionFrame { 20, 114, 51, 21 };
const Rect kRemarkFrame { 66, 114, 234, 21 };
const Rect kAddressFrame { 19, 150, 290, 46 };
// Goods: the paged strip of goods cards, then total, postage and offers.
const Rect kGoodsStripFrame { 0, 40, 320, 88 };
const Rect kGoodsEndRuleFrame { 10, 233, 300, 1 };
const Rect kTotalFrame { 135, 136, 150, 21 };
const Rect kPostageFrame { 136, 172, 132, 21 };
const Rect kOffersFrame { 135, 208, 183, 21 };
// Order data: the values right of the column rule.
const Rect kOrderColumnRuleFrame { 97, 40, 1, 245 };
const Rect kOrderNumberFrame { 98, 48, 200, 21 };
const Rect kCopyHintFrame { 252, 48, 200, 21 };
const Rect kProfitFrame { 98, 84, 200, 21 };
const Rect kPointsFrame { 98, 120, 200, 21 };
const Rect kOrderedTimeFrame { 98, 156, 200, 21 };
const Rect kPaymentTimeFrame { 98, 192, 200, 21 };
const Rect kOrderRemarkFrame { 98, 228, 200, 42 };
// A goods card in the strip: picture, name, price and count.
const Rect kGoodsCardFrame { 6, 6, 308, 77 };
const Rect kGoodsPictureFrame { 13, 5, 79, 65 };
const Rect kGoodsNameFrame { 108, 5, 181, 21 };
const Rect kPriceCaptionFrame { 108, 25, 35, 21 };
const Rect kPriceFrame { 153, 25, 131, 21 };
const Rect kCountCaptionFrame { 108, 45, 35, 21 };
const Rect kCountFrame { 153, 45, 131, 21 };

// The hotline comes from `checkout`, so this text follows it wherever it is shown; both failure
// alerts use it.
std::string failureText()
{
    return "亲，支付不太顺利，有问题请拨打" + checkout::customerServiceHotline() + "！";
}

// A white block of the page: its icon and title from `top` down, and the line under the title.
std::shared_ptr<View> makeBlock(const Rect& frame, const char* icon, const char* title, double top, double lineY,
    const Color& lineColor)
{
    auto block = std::make_shared<View>(frame);
    block->setBackgroundColor(Color::white());
    // The icon is 22 points square at x 14, and the title starts at x 47, one point lower than the
    // icon so the two line up.
    auto image = std::make_shared<ImageView>(Rect { 14, top, 22, 22 });
    image->setImage(Image::named(icon));
    block->addSubview(image);
    block->addSubview(makeLabel({ 47, top + 1, 84, 21 }, title, 16, kTextGrey));
    block->addSubview(makeLine({ 11, lineY, 300, 1 }, lineColor));
    return block;
}

// Keeps ASCII digits only, so for example "400-12 3" becomes "40012" and an input without digits
// gives an empty string; the dialling paths use this before calling.
std::string digitsOnly(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

}

// Receives the callbacks of every alert the page shows and of the SMS sheet. Alert buttons are
// forwarded to `alertButton`, which tells the alerts apart by tag.
class PayFailedViewController::AlertHandler final
    : public AlertViewDelegate
    , public MessageComposeViewControllerDelegate {
public:
    explicit AlertHandler(PayFailedViewController& page)
        : m_page(page)
    {
    }
    void clickedButtonAtIndex(AlertView& alert, int index) override { m_page.alertButton(alert, index); }
    void didDismissWithButtonIndex(AlertView& alert, int) override
    {
        // `m_copying` is cleared only when the copied alert goes away, so long presses made while
        // it is on screen cannot copy again or stack alerts.
        if (alert.tag() == kCopiedAlertTag)
            m_page.m_copying = false;
    }
    void didFinishWithResult(MessageComposeViewController& sheet, MessageComposeResult result) override
    {
        // Any result other than sent or failed is logged as cancelled; the sheet is dismissed in
        // every case.
        const char* text = result == MessageComposeResult::Sent ? "Message sent"
            : result == MessageComposeResult::Failed             ? "Message failed"
                                                                 : "Message cancelled";
        SystemLog::shared().write(text);
        sheet.dismissViewControllerAnimated(true);
    }

private:
    // The page owns this object, and alerts hold it weakly.
    PayFailedViewController& m_page;
};

// The handler is made here so that every alert and the message sheet can share it. The constructor
// also clears the session's `m_bNeedDetailAfterPaied` flag.
PayFailedViewController::PayFailedViewController()
    : m_alertHandler(std::make_shared<AlertHandler>(*this))
{
    UserSqlList::shareUserSqlList().m_bNeedDetailAfterPaied = false;
}

PayFailedViewController::~PayFailedViewController() = default;

std::shared_ptr<PayFailedViewController> PayFailedViewController::create()
{
    auto page = std::make_shared<PayFailedViewController>();
    std::weak_ptr<PayFailedViewController> weak = page;
    // Both callbacks capture the page weakly; because the page owns the dispatcher, a strong
    // capture would keep the page alive through its own dispatcher.
    page->m_dispatcher = PayDispatcher::create(page, {
        [weak](NetWebServiceRequest::Pointer request, std::int64_t tag) {
            if (auto self = weak.lock())
                self->startRequest(std::move(request), tag);
        },
        [weak](const std::string& result) {
            auto self = weak.lock();
            if (!self)
                return;
            // A UnionPay payment made here is reported and announced like the others, paid or not.
            bool paid = result == "success";
            // The result order is reported only on "success". The session flag is set before
            // `paySuccessedAction` reads it to choose the alert.
            if (paid)
                self->m_dispatcher->sendResultOrder();
            UserSqlList::shareUserSqlList().m_bSuccessfulPayment = paid;
            self->paySuccessedAction();
        },
    });
    // This is another way a payment result can arrive; like the dispatcher path and
    // `viewWillAppear`, it ends in `paySuccessedAction`.
    page->observe("pay_result", [weak](const Notification&) {
        if (auto self = weak.lock())
            self->paySuccessedAction();
    });
    // The failure alert is shown as soon as the page is made, before its view loads.
    page->showFailureAlert(kFailureAlertTag);
    return page;
}

// Both failure tags use the same text and buttons, and `alertButton` treats them the same way; the
// tag only records whether the failure came from a retry.
void PayFailedViewController::showFailureAlert(int tag)
{
    auto alert = std::make_shared<AlertView>("", failureText(), m_alertHandler, std::nullopt,
        std::vector<std::string> { "拨号", "取消" });
    alert->setTag(tag);
    alert->show();
}

void PayFailedViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitleName("订单详情");

    Rect screen = Screen::main().bounds();
    // Block positions and heights are multiplied by this factor by hand, while each block's
    // subviews are laid out in design units and scaled afterwards by `scaleSubviewsForScreen`.
    double factor = screenFactor();
    // The scroll view fills the space between the top area and the bottom bar, so the bar, which
    // is added to `view()` and not to the scroll view, stays fixed while the blocks scroll.
    m_scroll = std::make_shared<ScrollView>(
        Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight - kBottomBarHeight });
    view()->addSubview(m_scroll);

    auto bar = std::make_shared<View>(Rect { 0, screen.height - kBottomBarHeight, screen.width, kBottomBarHeight });
    bar->setBackgroundColor(theme::pageBackground);
    bar->addSubview(makeLine({ 0, 0, screen.width, 0.5 }, Color::lightGray()));
    auto pay = std::make_shared<Button>(
        Rect { screen.width - kPayButtonFromRight, kPayButtonY, kPayButtonWidth, kPayButtonHeight });
    pay->setTitle("付款");
    pay->setTitleColor(theme::accent);
    pay->setFont(Font::systemFont(12));
    pay->setBorderWidth(0.5);
    pay->setBorderColor(theme::accent);
    pay->setCornerRadius(5);
    // The button captures a weak reference, so it does not keep the page alive; a press after the
    // page is gone does nothing.
    pay->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<PayFailedViewController>()](Control&) {
        if (auto page = weak.lock())
            page->payOrder();
    });
    bar->addSubview(pay);
    view()->addSubview(bar);

    // Status.
    auto status = std::make_shared<View>(Rect { 0, 0, screen.width, kStatusHeight * factor });
    status->setBackgroundColor(theme::pageBackground);
    status->addSubview(makeLabel(kStatusCaptionFrame, "状态:", 16, kTextGrey));
    status->addSubview(makeLabel(kStatusFrame, payStr, 16, kTextGrey));
    scaleSubviewsForScreen(*status);
    m_scroll->addSubview(status);

    // Basic data.
    auto basic = makeBlock({ 0, kStatusHeight * factor, screen.width, kBasicHeight * factor }, "订单详情(3_03.png", "基本信息",
        8, 35, kValueGrey);
    // Light rules separate the receiver, telephone, remark and address rows; the darker rule at y
    // 202 closes the block.
    for (double y : { 70.0, 105.0, 140.0 })
        basic->addSubview(makeLine({ 11, y, 300, 1 }, kRuleGrey));
    basic->addSubview(makeLine(kBasicEndRuleFrame, kTextGrey));
    m_name = makeLabel(kNameFrame, "", 16, kValueGrey);
    basic->addSubview(m_name);
    m_phone = makeLabel(kPhoneFrame, "", 16, kPhoneRed);
    basic->addSubview(m_phone);
    basic->addSubview(makeLabel(kPhoneHintFrame, "(点击电话号码联系收货人)", 14, Color::rgb255(0x97, 0x97, 0x97),
        TextAlignment::Right));
    // This tap area has the same rect as the phone label and is added after it, so a tap on the
    // number reaches `callPayer`.
    basic->addSubview(checkout::makeTapArea({ 19, 78, 100, 21 }, [weak = weakSelf<PayFailedViewController>()] {
        if (auto page = weak.lock())
            page->callPayer();
    }));
    basic->addSubview(makeLabel(kRemarkCaptionFrame, "备注:", 16, kValueGrey));
    m_remark = makeLabel(kRemarkFrame, "无", 16, kValueGrey);
    basic->addSubview(m_remark);
    m_address = makeLabel(kAddressFrame, "", 16, kValueGrey);
    m_address->setNumberOfLines(0);
    m_address->setLineBreakMode(LineBreakMode::WordWrap);
    basic->addSubview(m_address);
    scaleSubviewsForScreen(*basic);
    m_scroll->addSubview(basic);

    // Goods.
    auto goods = makeBlock({ 0, kGoodsTop * factor, screen.width, kGoodsHeight * factor }, "订单详情(3_06.png", "商品信息", 0,
        32, kValueGrey);
    // With paging on and one card per screen width, each swipe moves exactly one product.
    m_strip = std::make_shared<ScrollView>(kGoodsStripFrame);
    m_strip->setPagingEnabled(true);
    goods->addSubview(m_strip);
    for (double y : { 128.0, 163.0, 198.0 })
        goods->addSubview(makeLine({ 10, y, 300, 1 }, kRuleGrey));
    goods->addSubview(makeLine(kGoodsEndRuleFrame, kTextGrey));
    const char* names[] = { "订单总价", "运       费", "订单优惠" };
    // Each amount row gets its caption and a "￥" sign at x 112, just left of the value frames that
    // start at x 135–136.
    for (int i = 0; i < 3; ++i) {
        goods->addSubview(
            makeLabel({ kCaptionX, kAmountRowY + kRowPitch * i, 68, kRowHeight }, names[i], 16, kValueGrey));
        goods->addSubview(makeLabel({ 112, kAmountRowY + kRowPitch * i, 21, kRowHeight }, "￥", 16, kValueGrey));
    }
    m_total = makeLabel(kTotalFrame, "0.00", 16, kValueGrey);
    m_postage = makeLabel(kPostageFrame, "0.00", 16, kValueGrey);
    m_offers = makeLabel(kOffersFrame, "0", 16, kValueGrey);
    goods->addSubview(m_total);
    goods->addSubview(m_postage);
    goods->addSubview(m_offers);
    scaleSubviewsForScreen(*goods);
    m_scroll->addSubview(goods);

    // Order data.
    auto order = makeBlock({ 0, kOrderTop * factor, screen.width, kOrderHeight * factor }, "订单详情(3_09.png", "订单信息", 0,
        32, kTextGrey);
    order->addSubview(makeLine(kOrderColumnRuleFrame, kRuleGrey));
    const char* rows[] = { "订单编号", "订单返利", "订单积分", "下单时间", "付款时间", "订单备注" };
    for (int j = 0; j < 6; ++j) {
        order->addSubview(
            makeLabel({ kCaptionX, kOrderRowY + kRowPitch * j, 100, kRowHeight }, rows[j], 16, kValueGrey));
        // The first row needs no rule of its own because the title line at y 32 is above it.
        if (j > 0)
            order->addSubview(makeLine({ 11, kOrderRuleY + kRowPitch * j, kRuleWidth, 1 }, kRuleGrey));
    }
    m_orderNo = makeLabel(kOrderNumberFrame, "20140217246677263", 16, kValueGrey);
    m_orderNo->setUserInteractionEnabled(true);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    // A long press reports several states; acting only on Began copies once per press.
    press->onAction = [weak = weakSelf<PayFailedViewController>()](GestureRecognizer& recognizer) {
        auto page = weak.lock();
        if (page && recognizer.state() == GestureState::Began)
            page->openCopyInfo();
    };
    m_orderNo->addGestureRecognizer(press);
    order->addSubview(m_orderNo);
    order->addSubview(makeLabel(kCopyHintFrame, "(长按复制)", 12, kValueGrey));
    m_profit = makeLabel(kProfitFrame, "返利", 16, kValueGrey);
    m_points = makeLabel(kPointsFrame, "积分", 16, kValueGrey);
    m_orderedTime = makeLabel(kOrderedTimeFrame, "2014-02-17 18:36:15", 16, kValueGrey);
    m_paymentTime = makeLabel(kPaymentTimeFrame, "2014-02-17 18:36:15", 16, kValueGrey);
    for (const auto& label : { m_profit, m_points, m_orderedTime, m_paymentTime })
        order->addSubview(label);
    auto remark = makeLabel(kOrderRemarkFrame, "", 16, kValueGrey);
    remark->setNumberOfLines(0);
    order->addSubview(remark);
    scaleSubviewsForScreen(*order);
    m_scroll->addSubview(order);

    // This sums the block heights without the two 12-point gaps: (40 + 203 + 235 + 283 + 49) = 810
    // design points, while the order block ends at 502 + 283 = 785, which leaves 25 points below
    // it.
    m_scroll->setContentSize(
        Size { screen.width, (kStatusHeight + kBasicHeight + kGoodsHeight + kOrderHeight + kScrollEndSpace) * factor });

    Value params = withSessionToken(Value::object({
        { "orderNo", orderNO },
    }));
    // The reply comes back through `netRequestFinished` under `kGainOrderTag`, which is the only
    // tag that fills the page.
    startRequest(NetWebServiceRequest::requestActionURL(kGainOrderAction, params), kGainOrderTag);
}

void PayFailedViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    // A wallet payment started here ends by leaving its result for the page it returns to.
    if (PayDispatcher::takeWalletResult())
        paySuccessedAction();
}

// Each text comes through `stringOrEmpty`, so a missing key blanks its label, including the
// default "无" remark and the "0.00" amounts; the points are the exception and are shown as an
// integer.
void PayFailedViewController::fillOrder(const Value& order)
{
    const Value& customer = order["customer"];
    m_name->setText(stringOrEmpty(customer["consignee"]));
    m_phone->setText(stringOrEmpty(customer["phoneNumber"]));
    m_remark->setText(stringOrEmpty(customer["buyerRemark"]));
    m_address->setText(stringOrEmpty(customer["deliveryAddress"]));
    m_total->setText(stringOrEmpty(order["totalPrice"]));
    m_postage->setText(stringOrEmpty(order["shippingRates"]));
    m_offers->setText(stringOrEmpty(order["ordersOffers"]));
    m_profit->setText(stringOrEmpty(order["profit"]));
    m_points->setText(format("%d", intValue(order["Integral"])));
    m_orderNo->setText(stringOrEmpty(order["orderNo"]));
    m_orderedTime->setText(stringOrEmpty(order["orderedTime"]));
    m_paymentTime->setText(stringOrEmpty(order["paymentTime"]));
    // The long press copies this value, so before the order loads it copies whatever `m_copyText`
    // holds by default.
    m_copyText = stringOrEmpty(order["orderNo"]);

    // The subviews are copied first because `removeFromSuperview` changes the list being walked.
    // Clearing makes a repeated fill replace the cards instead of stacking them.
    for (const auto& old : std::vector<std::shared_ptr<View>>(m_strip->subviews()))
        old->removeFromSuperview();
    double width = Screen::main().bounds().width;
    const Value& products = order["productList"];
    // If `productList` is missing or not an array, it counts as zero products, which leaves an
    // empty strip with zero content width.
    std::size_t count = products.isArray() ? products.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Value& product = products[i];
        auto card = std::make_shared<View>(kGoodsCardFrame);
        auto picture = std::make_shared<ImageView>(kGoodsPictureFrame);
        // The placeholder picture shows until the cached or downloaded image arrives, and it stays
        // if the URL is empty.
        ImageCache::shared().setImage(picture, stringOrEmpty(product["productImage_300_300"]), Image::named("phone.png"));
        card->addSubview(picture);
        card->addSubview(makeLabel(kGoodsNameFrame, stringOrEmpty(product["productName"]), 15, Color::black()));
        card->addSubview(makeLabel(kPriceCaptionFrame, "价格:", 12, Color::black()));
        card->addSubview(makeLabel(kPriceFrame, stringOrEmpty(product["productPrice"]), 17, kPriceRed));
        card->addSubview(makeLabel(kCountCaptionFrame, "数量:", 12, Color::black()));
        card->addSubview(makeLabel(kCountFrame, stringOrEmpty(product["quantity"]), 17, Color::black()));
        scaleSubviewsForScreen(*card);
        double factor = screenFactor();
        // The card's own frame is scaled here by hand, and its x is offset by i screen widths, so
        // product 2 on a screen 375 wide starts at 750 plus the scaled margin.
        card->setFrame(Rect { kGoodsCardFrame.x * factor + static_cast<double>(i) * width, kGoodsCardFrame.y * factor,
            kGoodsCardFrame.width * factor, kGoodsCardFrame.height * factor });
        m_strip->addSubview(card);
    }
    // The content is exactly one screen width per product, which lets paging stop on each card.
    m_strip->setContentSize(Size { width * static_cast<double>(count), kGoodsStripFrame.height * screenFactor() });
}

// Pays again on the channel described by the stored order hand-over, after putting its back URL
// into the session for the channel to use.
void PayFailedViewController::payOrder()
{
    const Value& payInfo = UserSqlList::shareUserSqlList()._orderDic;
    UserSqlList::shareUserSqlList().m_backUrl = stringOrEmpty(payInfo["backUrl"]);
    m_dispatcher->startChannel(payInfo);
}

void PayFailedViewController::paySuccessedAction()
{
    // Reads the flag that the dispatcher callback or the payment flow has set, so it must be
    // written before this runs.
    if (UserSqlList::shareUserSqlList().m_bSuccessfulPayment) {
        auto alert = std::make_shared<AlertView>("", "支付成功～", m_alertHandler, std::nullopt,
            std::vector<std::string> { "确定" });
        alert->setTag(kSuccessAlertTag);
        alert->show();
    } else {
        showFailureAlert(kFailureAgainAlertTag);
    }
}

void PayFailedViewController::alertButton(AlertView& alert, int index)
{
    // Alerts are told apart only by tag, so every alert shown with `m_alertHandler` needs a tag
    // that is handled here or it falls to `default`.
    switch (alert.tag()) {
    case kSuccessAlertTag:
        // Any button on the success alert leads back past the checkout.
        clickBackBtnDown();
        break;
    case kFailureAlertTag:
    case kFailureAgainAlertTag:
        // Only index 0, the dial button, places a call; the hotline is stripped to digits first.
        if (index == 0)
            callSomeBody(digitsOnly(checkout::customerServiceHotline()));
        break;
    case kContactAlertTag: {
        std::string number = m_phone->text();
        // Buttons are matched by title, so these strings must stay the same as those in
        // `callPayer`.
        if (alert.buttonTitleAtIndex(index) == "打电话") {
            callSomeBody(number);
        } else if (alert.buttonTitleAtIndex(index) == "发短信" && MessageComposeViewController::canSendText()) {
            auto composer = MessageComposeViewController::create();
            composer->recipients = { number };
            composer->messageComposeDelegate = m_alertHandler;
            presentViewController(composer, true);
        }
        break;
    }
    case kChooseNumberAlertTag:
        // The chooser's single button carries the whole number text. It is stripped to digits, so
        // the second `callSomeBody` finds no comma and dials.
        if (index != alert.cancelButtonIndex())
            callSomeBody(digitsOnly(alert.buttonTitleAtIndex(index)));
        break;
    default:
        break;
    }
}

void PayFailedViewController::callPayer()
{
    // The receiver's number is the alert title; the choice made comes back to `alertButton` under
    // `kContactAlertTag`.
    auto alert = std::make_shared<AlertView>(m_phone->text(), "", m_alertHandler, std::string("取消"),
        std::vector<std::string> { "打电话", "发短信" });
    alert->setTag(kContactAlertTag);
    alert->show();
}

void PayFailedViewController::callSomeBody(const std::string& number)
{
    if (!deviceCanPlaceCalls()) {
        // This alert has no delegate, so its button reaches neither `alertButton` nor the copy
        // flag.
        auto alert = std::make_shared<AlertView>("对不起", "您的设备不支持电话功能", std::weak_ptr<AlertViewDelegate>(),
            std::nullopt, std::vector<std::string> { "确定" });
        alert->show();
        return;
    }
    // A number containing a comma is not dialled directly; the user first confirms it in a chooser
    // alert.
    if (number.find(',') != std::string::npos) {
        auto alert = std::make_shared<AlertView>("请选择拨打电话", "", m_alertHandler, std::string("Cancel"),
            std::vector<std::string> { number });
        alert->setTag(kChooseNumberAlertTag);
        alert->show();
        return;
    }
    placePhoneCall(number);
}

void PayFailedViewController::openCopyInfo()
{
    // This guard, released when the copied alert is dismissed, keeps a second press from copying
    // and alerting again.
    if (m_copying)
        return;
    m_copying = true;
    Pasteboard::general().setString(m_copyText);
    auto alert = std::make_shared<AlertView>("提示", "复制成功!", m_alertHandler, std::nullopt,
        std::vector<std::string> { "确定" });
    alert->setTag(kCopiedAlertTag);
    alert->show();
}

void PayFailedViewController::clickBackBtnDown()
{
    // Leaves only when this page is the navigation controller's top page, so a press from a
    // covered page is ignored.
    if (navigationControllerIfOnTop())
        checkout::popPastCheckout(*this);
}

void PayFailedViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // A reply that `openReply` does not produce is dropped here without touching the page.
    auto opened = openReply(request, text);
    if (!opened)
        return;
    const ServerReply& reply = *opened;
    // The page is filled only from a successful gain-order reply whose data is an object; any
    // other reply leaves it as laid out.
    if (request.tag == kGainOrderTag && reply.succeeded() && reply.data().isObject())
        fillOrder(reply.data());
}

void PayFailedViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // The request is ended and the HUD hidden for every failed request, but only the order load
    // tells the user about the network.
    requestEnded(request);
    postHudHidden();
    if (request.tag == kGainOrderTag)
        presentMessageAlert(kNetworkPoorText);
}
