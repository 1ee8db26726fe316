#include "checkout/PaySuccessedViewController.h"

#include "checkout/CheckoutViews.h"
#include "core/Money.h"
#include "core/OrderBaseModel.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "orders/OrderDetailVC.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tap.h"

using namespace platform;
using checkout::makeLabel;
using checkout::makeLine;

namespace {

const char* const kNoOrderNumber = "订单号获取失败";
const char* const kServiceCodePicture = "wechat_service_code.png";
const char* const kFollowText = "订单物流、咨询反馈，优惠活动，更多惊喜请关注Pockabell微信服务号！";

}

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
    content->setBackgroundColor(colorFromHexString("f4f4f4"));
    view()->addSubview(content);

    m_scroll = std::make_shared<ScrollView>(content->bounds());
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    double extra = screen.height < 568 ? 120 : 0;
    m_scroll->setContentSize(Size { screen.width, view()->bounds().height + extra });
    content->addSubview(m_scroll);

    auto card = std::make_shared<View>(Rect { 0, 0, 320, 299 });
    card->setBackgroundColor(Color::white());
    m_scroll->addSubview(card);

    auto love = std::make_shared<ImageView>(Rect { 134, 28, 52, 35 });
    love->setImage(Image::named("pay_successed_love.png"));
    m_scroll->addSubview(love);

    Color grey = Color::lightGray();
    m_scroll->addSubview(makeLabel({ 0, 88, 320, 19 }, "支付成功!您的包裹整装待发！", 18, Color::black(), TextAlignment::Center));
    m_scroll->addSubview(makeLabel({ 0, 112, 320, 20 }, format("订单号:%@", orderID.value_or(kNoOrderNumber)), 18,
        Color::black(), TextAlignment::Center));
    m_scroll->addSubview(makeLine({ 0, 143, 320, 0.5 }, grey));
    m_scroll->addSubview(makeLabel({ 25, 155.5, 192, 15 }, session.m_payReceiveName, 14, Color::black()));
    m_scroll->addSubview(makeLabel({ 217, 156.5, 90, 13 }, session.m_payReceiveTel, 12, Color::black()));
    m_scroll->addSubview(makeLabel({ 25, 177.5, 285, 15 }, session.m_payReceiveAddr, 14, Color::gray()));
    m_scroll->addSubview(makeLine({ 25, 204.5, 320, 0.5 }, grey));
    m_scroll->addSubview(makeLabel({ 180, 217, 50, 15 }, "实付款:", 14, Color::black()));
    auto paid = makeLabel({ 230, 218, 70, 13 }, "¥" + money::yuanText(money::fenFromText(session.m_payMoney)), 12,
        colorFromHexString(checkout::kPink));
    // A large amount shrinks (down to 10 points) before it is cut.
    paid->setAdjustsFontSizeToFitWidth(true);
    m_scroll->addSubview(paid);
    m_scroll->addSubview(makeLine({ 25, 244, 320, 0.5 }, grey));

    auto detail = std::make_shared<Button>(Rect { 210, 256.5, 80, 30 });
    detail->setBackgroundColor(colorFromHexString(checkout::kPink));
    detail->setCornerRadius(2);
    detail->setTitle("订单详情");
    detail->setTitleColor(colorFromHexString("ffffff"));
    detail->setFont(Font::systemFont(13));
    onTap(*detail, this, &PaySuccessedViewController::DetailOrderAction);
    m_scroll->addSubview(detail);

    auto code = std::make_shared<ImageView>(Rect { 80, 306.5, 160, 160 });
    code->setImage(Image::named(kServiceCodePicture));
    m_scroll->addSubview(code);
    m_scroll->addSubview(makeLabel({ 10, 476.5, 300, 15 }, kFollowText, 9, Color::black(), TextAlignment::Center));

    scaleSubviewsForScreen(*m_scroll);
}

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

void PaySuccessedViewController::clickBackBtnDown()
{
    if (navigationControllerIfOnTop())
        checkout::popPastCheckout(*this);
}
