/*
 * Shows the page for a successful payment: heading, order number, receiver and paid amount, a
 * button to the order's details, and a service-code picture. The receiver name, phone, address and
 * amount come from the shared `UserSqlList` session; the order number comes from the optional
 * `orderID`. All views are laid out in 320-point design units inside one scroll view and scaled
 * together at the end.
 */
#include "checkout/PaySuccessedViewController.h"

#include "checkout/CheckoutViews.h"
#include "core/Money.h"
#include "core/OrderBaseModel.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "orders/OrderDetailVC.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

using namespace platform;
using checkout::makeLabel;
using checkout::makeLine;

namespace {

const char* const kNoOrderNumber = "订单号获取失败";
const char* const kServiceCodePicture = "wechat_service_code.png";
const char* const kFollowText = "订单物流、咨询反馈，优惠活动，更多惊喜请关注Pockabell微信服务号！";

// The page is drawn for a 320-point-wide screen and scaled to the screen as a whole.
const Rect kCardFrame { 0, 0, 320, 299 };
const Rect kHeartFrame { 134, 28, 52, 35 };
const Rect kSuccessTitleFrame { 0, 88, 320, 19 };
const Rect kOrderNumberFrame { 0, 112, 320, 20 };
const Rect kHeadingRuleFrame { 0, 143, 320, 0.5 };
const Rect kReceiverNameFrame { 25, 155.5, 192, 15 };
const Rect kReceiverPhoneFrame { 217, 156.5, 90, 13 };
const Rect kReceiverAddressFrame { 25, 177.5, 285, 15 };
const Rect kAddressRuleFrame { 25, 204.5, 320, 0.5 };
const Rect kPaidCaptionFrame { 180, 217, 50, 15 };
const Rect kPaidAmountFrame { 230, 218, 70, 13 };
const Rect kAmountRuleFrame { 25, 244, 320, 0.5 };
const Rect kDetailButtonFrame { 210, 256.5, 80, 30 };
const Rect kServiceCodeFrame { 80, 306.5, 160, 160 };
const Rect kFollowTextFrame { 10, 476.5, 300, 15 };

}

// Clears the session's `m_bNeedDetailAfterPaied` flag as soon as the page is made.
PaySuccessedViewController::PaySuccessedViewController()
{
    UserSqlList::shareUserSqlList().m_bNeedDetailAfterPaied = false;
}

void PaySuccessedViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("支付成功");

    auto& session = UserSqlList::shareUserSqlList();
    Rect screen = Screen::main().bounds();
    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    content->setBackgroundColor(theme::pageBackground);
    view()->addSubview(content);

    m_scroll = std::make_shared<ScrollView>(content->bounds());
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    // Screens under 568 points high get 120 extra points of scroll so the service code and text
    // below the card can be reached.
    double extra = screen.height < 568 ? 120 : 0;
    m_scroll->setContentSize(Size { screen.width, view()->bounds().height + extra });
    content->addSubview(m_scroll);

    auto card = std::make_shared<View>(kCardFrame);
    card->setBackgroundColor(Color::white());
    m_scroll->addSubview(card);

    auto love = std::make_shared<ImageView>(kHeartFrame);
    love->setImage(Image::named("pay_successed_love.png"));
    m_scroll->addSubview(love);

    Color grey = Color::lightGray();
    m_scroll->addSubview(makeLabel(kSuccessTitleFrame, "支付成功!您的包裹整装待发！", 18, Color::black(), TextAlignment::Center));
    // Without an order ID, the failure text is shown in place of the number, and the details
    // button then does nothing.
    m_scroll->addSubview(makeLabel(kOrderNumberFrame, format("订单号:%@", orderID.value_or(kNoOrderNumber)), 18,
        Color::black(), TextAlignment::Center));
    m_scroll->addSubview(makeLine(kHeadingRuleFrame, grey));
    m_scroll->addSubview(makeLabel(kReceiverNameFrame, session.m_payReceiveName, 14, Color::black()));
    m_scroll->addSubview(makeLabel(kReceiverPhoneFrame, session.m_payReceiveTel, 12, Color::black()));
    m_scroll->addSubview(makeLabel(kReceiverAddressFrame, session.m_payReceiveAddr, 14, Color::gray()));
    m_scroll->addSubview(makeLine(kAddressRuleFrame, grey));
    m_scroll->addSubview(makeLabel(kPaidCaptionFrame, "实付款:", 14, Color::black()));
    // The session amount text is parsed to fen and formatted back as yuan, so the label shows the
    // amount in the money module's format rather than the raw text.
    auto paid = makeLabel(kPaidAmountFrame, "¥" + money::yuanText(money::fenFromText(session.m_payMoney)), 12,
        theme::accent);
    // A large amount shrinks (down to 10 points) before it is cut.
    paid->setAdjustsFontSizeToFitWidth(true);
    m_scroll->addSubview(paid);
    m_scroll->addSubview(makeLine(kAmountRuleFrame, grey));

    auto detail = std::make_shared<Button>(kDetailButtonFrame);
    detail->setBackgroundColor(theme::accent);
    detail->setCornerRadius(2);
    detail->setTitle("订单详情");
    detail->setTitleColor(theme::textOnAccent);
    detail->setFont(Font::systemFont(13));
    detail->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<PaySuccessedViewController>()](Control&) {
        if (auto page = weak.lock())
            page->DetailOrderAction();
    });
    m_scroll->addSubview(detail);

    auto code = std::make_shared<ImageView>(kServiceCodeFrame);
    code->setImage(Image::named(kServiceCodePicture));
    m_scroll->addSubview(code);
    m_scroll->addSubview(makeLabel(kFollowTextFrame, kFollowText, 9, Color::black(), TextAlignment::Center));

    // Scaling is done once for the whole scroll view, after every subview has been added; views
    // added later would stay unscaled.
    scaleSubviewsForScreen(*m_scroll);
}

// Pushes the order detail page with a model built from the order number alone. It does nothing
// without an order ID or when this page is not on top of the navigation stack.
void PaySuccessedViewController::DetailOrderAction()
{
    if (!orderID)
        return;
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto detail = std::make_shared<OrderDetailVC>();
    detail->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", *orderID } }));
    nav->pushViewController(detail, true);
}

// Like the pay-failed page, this returns past the checkout pages, and does so only when this page
// is on top.
void PaySuccessedViewController::clickBackBtnDown()
{
    if (navigationControllerIfOnTop())
        checkout::popPastCheckout(*this);
}
