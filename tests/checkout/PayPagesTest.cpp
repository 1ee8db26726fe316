#include "checkout_fixture.h"

#include "checkout/PayFailedViewController.h"
#include "checkout/PaySuccessedViewController.h"
#include "checkout/PurzoPayViewController.h"
#include "platform/ui/progress_hud.h"
#include "checkout/XLOrderPayView.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/message_compose_view_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/web_view.h"
#include "platform/vendors/alipay_client.h"
#include "platform/vendors/unionpay_plugin.h"
#include "platform/ui/screen.h"

using namespace checkout_test;
using platform::ScriptedReply;
using platform::Value;

namespace {

// Builds a GainOrder reply payload with the given number of identical product rows, so a test can
// check the product strip's width and view count against that number.
Value gainOrder(int products)
{
    // With zero products the list stays empty and the page gets an order with no product rows.
    Value list = Value::array();
    for (int i = 0; i < products; ++i)
        list.push_back(Value::object({ { "productImage_300_300", "" }, { "productName", "春季新款连衣裙" },
            { "productPrice", "59.90" }, { "quantity", 2 } }));
    return Value::object({
        { "customer", Value::object({ { "consignee", "王小贝" }, { "phoneNumber", "138-0013-8000" },
                          { "buyerRemark", "请尽快发货" }, { "deliveryAddress", "北京市市辖区东城区东四北大街107号" } }) },
        { "productList", list },
        { "totalPrice", "127.80" },
        { "shippingRates", "8.00" },
        { "ordersOffers", "20.00" },
        { "profit", "6.40" },
        { "Integral", "92" },
        { "orderNo", "P20151201000123" },
        { "orderedTime", "2015-12-01 10:20:30" },
        { "paymentTime", "" },
    });
}

class PayPagesTest : public CheckoutTest {
protected:
    std::shared_ptr<platform::NavigationController> stack(std::vector<std::string> names)
    {
        auto nav = show(std::make_shared<StartPage>("MyShop_1_ViewController"));
        for (const auto& name : names)
            nav->pushViewController(std::make_shared<StartPage>(name), false);
        driver.drain();
        return nav;
    }
};

}

TEST_F(PayPagesTest, SuccessPageShowsTheOrderAndGoesBackPastTheCheckout)
{
    auto& session = UserSqlList::shareUserSqlList();
    session.m_payReceiveName = "王小贝";
    session.m_payReceiveTel = "13800138000";
    session.m_payReceiveAddr = "北京市市辖区东城区东四北大街107号";
    session.m_payMoney = "92.80";
    // Set to true here so that the check inside the loop can show that building the success page
    // clears it.
    session.m_bNeedDetailAfterPaied = true;

    struct Case {
        std::vector<std::string> below;
        std::vector<std::string> after;
    };
    for (const auto& c : std::vector<Case> {
             { { "S_CommodityDetailVC", "ConfirmOrderViewController" }, { "MyShop_1_ViewController", "S_CommodityDetailVC" } },
             { { "ShoppingCartVC", "S_CommodityDetailVC", "ConfirmOrderViewController" }, { "MyShop_1_ViewController", "ShoppingCartVC" } },
             { { "OtherPage" }, { "MyShop_1_ViewController", "OtherPage" } } }) {
        auto nav = stack(c.below);
        auto success = std::make_shared<PaySuccessedViewController>();
        // Reads false even on the first pass, so the flag set above has been cleared by the time
        // the page is constructed.
        EXPECT_FALSE(session.m_bNeedDetailAfterPaied);
        success->orderID = "P1";
        nav->pushViewController(success, false);
        driver.drain();
        EXPECT_TRUE(driver.viewWithText("订单号:P1"));
        // The amount and the phone number come from the session fields set above, not from the
        // orderID, which only feeds the order-number label.
        EXPECT_TRUE(driver.viewWithText("¥92.80"));
        EXPECT_TRUE(driver.viewWithText("13800138000"));
        success->clickBackBtnDown();
        // One second of driver time lets the back animation and any multi-page pop finish before
        // the stack is compared.
        driver.advance(1);
        EXPECT_EQ(driver.navigationClassNames(), c.after);
    }
}

TEST_F(PayPagesTest, SuccessPageWithoutOrderNumberSaysSoAndOpensNothing)
{
    auto nav = stack({});
    auto success = std::make_shared<PaySuccessedViewController>();
    nav->pushViewController(success, false);
    driver.drain();
    // With orderID left empty the label shows the placeholder text in place of a number.
    EXPECT_TRUE(driver.viewWithText("订单号:订单号获取失败"));
    // Without an order number the detail action pushes nothing, so the success page is still on
    // top.
    success->DetailOrderAction();
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames().back(), "PaySuccessedViewController");

    success->orderID = "P1";
    success->DetailOrderAction();
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames().back(), "OrderDetailVC");
}

TEST_F(PayPagesTest, SuccessPageScrollsFurtherOnSmallScreens)
{
    // On a 480-point-high screen the scroll content is 480 + 120 = 600 points tall. On a 568-point
    // screen it equals the screen height, with 0 extra.
    for (auto [height, extra] : std::vector<std::pair<double, double>> { { 480, 120 }, { 568, 0 } }) {
        startScreen({ 320, height });
        auto nav = stack({});
        auto success = std::make_shared<PaySuccessedViewController>();
        nav->pushViewController(success, false);
        driver.drain();
        EXPECT_DOUBLE_EQ(success->scrollView()->contentSize().height, height + extra);
    }
}

TEST_F(PayPagesTest, PayFailedPageWarnsAtOnceThenShowsTheOrder)
{
    // The hotline comes from settings, and the warning text below embeds it.
    platform::Settings::overrideForTests("customer_service_hotline", "4008001234");
    // The reply is held back for one second of driver time, so the order has not loaded yet when
    // the alert is checked.
    transport->setReply("OrderServer/Order/GainOrder", ScriptedReply::text(reply(gainOrder(3))).after(1));
    auto nav = stack({ "S_CommodityDetailVC", "ConfirmOrderViewController" });
    // create() raises the failure alert before the page is even pushed, which is why the
    // assertions on the alert come before pushViewController.
    auto failed = PayFailedViewController::create();
    ASSERT_TRUE(driver.topAlert()) << "the warning comes before the order loads";
    EXPECT_EQ(driver.topAlert()->tag(), PayFailedViewController::kFailureAlertTag);
    EXPECT_EQ(alertMessage(), "亲，支付不太顺利，有问题请拨打4008001234！");
    failed->payStr = "待付款";
    failed->orderNO = "P20151201000123";
    nav->pushViewController(failed, false);
    // Two seconds is past the one-second reply delay, so the order fields are on screen after this
    // step.
    driver.advance(2);
    EXPECT_EQ(transport->requestsTo("OrderServer/Order/GainOrder").at(0).field("orderNo"), "P20151201000123");
    EXPECT_TRUE(driver.viewWithText("王小贝"));
    EXPECT_TRUE(driver.viewWithText("请尽快发货"));
    EXPECT_TRUE(driver.viewWithText("127.80"));
    EXPECT_TRUE(driver.viewWithText("92"));
    // Three products at one 320-point screen width each make the strip 3 × 320 = 960 points wide,
    // with one subview per product.
    EXPECT_EQ(failed->productStrip()->contentSize().width, 3 * 320);
    EXPECT_EQ(failed->productStrip()->subviews().size(), 3u);

    // "拨号" calls customer service.
    driver.tapAlertButton(0);
    // Button 0 of the failure alert dials the hotline set by the settings override, using the
    // telprompt scheme.
    EXPECT_EQ(platform::Application::shared().openedURLs().back(), "telprompt://4008001234");

    // A long press twice copies once.
    failed->openCopyInfo();
    failed->openCopyInfo();
    EXPECT_EQ(driver.alerts().size(), 1u);
    // The copied text is the orderNO assigned to the page before the push.
    EXPECT_EQ(platform::Pasteboard::general().string(), "P20151201000123");
}

TEST_F(PayPagesTest, PayFailedOrderFailuresKeepThePlaceholders)
{
    struct Case {
        const char* what;
        ScriptedReply answer;
        const char* alert;
    };
    // The first three cases are answers the server did send but the page rejects, and they raise
    // no alert. HTTP 500 and a time-out raise the network alert. In every case the placeholder
    // order number stays on screen.
    for (const auto& c : std::vector<Case> { { "refused", ScriptedReply::text(reply("", 3001, "无此订单")), "" },
             { "not JSON", ScriptedReply::text("<html>"), "" }, { "Data of the wrong kind", ScriptedReply::text(reply("x")), "" },
             { "HTTP 500", ScriptedReply::withStatus(500), "网络不太给力,请稍后重试～" },
             { "time-out", ScriptedReply::failure(platform::HttpError::timedOut()), "网络不太给力,请稍后重试～" } }) {
        SCOPED_TRACE(c.what);
        transport->setReply("OrderServer/Order/GainOrder", c.answer);
        auto nav = stack({});
        auto failed = PayFailedViewController::create();
        failed->payStr = "待付款";
        nav->pushViewController(failed, false);
        // Cleared after the push so that the failure warning from create() is not mistaken for an
        // alert caused by the reply.
        platform::AlertView::resetForTests();
        driver.advance(1);
        EXPECT_TRUE(driver.viewWithText("20140217246677263"));
        // An empty alert string marks the cases that must end with no alert at all.
        if (*c.alert) {
            EXPECT_EQ(alertMessage(), c.alert);
        } else {
            EXPECT_FALSE(driver.topAlert());
        }
    }
}

TEST_F(PayPagesTest, PayFailedPagePaysAgainAndReportsTheResult)
{
    transport->setReply("OrderServer/Order/GainOrder", ScriptedReply::text(reply(gainOrder(1))));
    auto& session = UserSqlList::shareUserSqlList();
    // With payment set to "14", payOrder goes to the Alipay client, as the payCalls check shows.
    // The keys are spelled the same way the page reads them.
    session._orderDic = Value::object({ { "payment", "14" }, { "payAmount", 9280 }, { "payOrdeNo", "P1" },
        { "payReamrk", "B" }, { "payTitle", "T" }, { "backUrl", "http://h/notify" } });
    session.m_payOrderNO = "OLD";
    session.m_payMoney = "1.00";
    auto nav = stack({ "S_CommodityDetailVC", "ConfirmOrderViewController" });
    auto failed = PayFailedViewController::create();
    nav->pushViewController(failed, false);
    driver.drain();
    // Drops the failure warning so that the next alertMessage() returns the payment result alert.
    platform::AlertView::resetForTests();

    failed->payOrder();
    ASSERT_EQ(platform::AlipayClient::shared().payCalls().size(), 1u);
    EXPECT_EQ(session.m_backUrl, "http://h/notify");
    // The re-payment writes only m_backUrl into the session, and the order number and amount keep
    // their earlier values.
    EXPECT_EQ(session.m_payOrderNO, "OLD") << "only the notify address is written";
    EXPECT_EQ(session.m_payMoney, "1.00");

    // Completing with result "9000" leads, after the 1.5 s wait, to the success alert. Tapping it
    // goes back past the confirm page.
    platform::AlipayClient::shared().completeOldest(platform::AlipayClient::resultDictionary("9000"));
    driver.advance(1.5);
    EXPECT_EQ(alertMessage(), "支付成功～");
    driver.tapAlertButton(0);
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames(), (std::vector<std::string> { "MyShop_1_ViewController", "S_CommodityDetailVC" }));
}

// A UnionPay re-payment made on the pay-failed page is announced whatever its result: paid is reported to
// the server and says so; failed or cancelled shows the failure alert again.
TEST_F(PayPagesTest, PayFailedPageAnnouncesEveryUnionPayResult)
{
    transport->setReply("OrderServer/Order/GainOrder", ScriptedReply::text(reply(gainOrder(1))));
    // The order's tn field points at this address, so the page fetches the plain-text transaction
    // number from it before starting the UnionPay plugin.
    transport->setReply("/unionpay/tn", ScriptedReply::text("TN123", "text/plain"));
    transport->setReply("PayServer/Pay/PayCallBack", ScriptedReply::text(reply("")));
    struct Case {
        const char* result;
        int alertTag;
        std::size_t callbacks;
    };
    // Only "success" reports to PayCallBack and gets the success tag. "fail" and "cancel" both
    // show the failure-again alert and send no callback.
    for (const auto& c : std::vector<Case> { { "success", PayFailedViewController::kSuccessAlertTag, 1 },
             { "fail", PayFailedViewController::kFailureAgainAlertTag, 0 },
             { "cancel", PayFailedViewController::kFailureAgainAlertTag, 0 } }) {
        SCOPED_TRACE(c.result);
        // Requests and plugin calls pile up across iterations, so both are cleared to keep each
        // case's counts at one or zero.
        transport->clearRequests();
        platform::UPPayPlugin::resetForTests();
        UserSqlList::shareUserSqlList()._orderDic = Value::object({ { "payment", "97" }, { "payAmount", 9280 },
            { "payOrdeNo", "P1" }, { "tn", "http://127.0.0.1:18080/unionpay/tn" }, { "backUrl", "http://h/notify" } });
        auto nav = stack({ "S_CommodityDetailVC", "ConfirmOrderViewController" });
        auto failed = PayFailedViewController::create();
        nav->pushViewController(failed, false);
        driver.drain();
        platform::AlertView::resetForTests();

        failed->payOrder();
        driver.drain();
        ASSERT_EQ(platform::UPPayPlugin::startCalls().size(), 1u);
        platform::UPPayPlugin::finishOldest(c.result);
        driver.drain();
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->tag(), c.alertTag);
        EXPECT_EQ(transport->requestsTo("PayServer/Pay/PayCallBack").size(), c.callbacks);
        platform::AlertView::resetForTests();
    }
}

// The pay-failed page's other alerts: the buyer's number offers a call or a message; a number of several
// parts asks which one to call; a device without a phone says so instead of calling.
TEST_F(PayPagesTest, PayFailedPageAlertsCallTextOrChooseTheNumber)
{
    // Builds a fresh pay-failed page whose order carries the given phone number, and clears the
    // alerts left by create() so the next alert checked is the one the test triggers.
    auto open = [this](const std::string& phone) {
        Value order = gainOrder(1);
        Value customer = order["customer"];
        customer.set("phoneNumber", phone);
        order.set("customer", customer);
        transport->setReply("OrderServer/Order/GainOrder", ScriptedReply::text(reply(order)));
        auto nav = stack({ "ConfirmOrderViewController" });
        auto failed = PayFailedViewController::create();
        nav->pushViewController(failed, false);
        driver.drain();
        platform::AlertView::resetForTests();
        return failed;
    };
    // A reference to the live list, so later reads of back() and size() see URLs opened after this
    // line.
    const auto& opened = platform::Application::shared().openedURLs();

    auto failed = open("138-0013-8000");
    failed->callPayer();
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->tag(), PayFailedViewController::kContactAlertTag);
    EXPECT_EQ(driver.topAlert()->title(), "138-0013-8000");
    driver.tapAlertButton(driver.topAlert()->firstOtherButtonIndex());
    // The dial URL drops the dashes shown in the alert title.
    EXPECT_EQ(opened.back(), "telprompt://13800138000");
    failed->callPayer();
    // The button after the call button opens the message composer, whose recipient keeps the
    // number exactly as written, dashes included.
    driver.tapAlertButton(driver.topAlert()->firstOtherButtonIndex() + 1);
    driver.advance(1);
    auto composer = std::dynamic_pointer_cast<platform::MessageComposeViewController>(driver.presentedPage());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->recipients, (std::vector<std::string> { "138-0013-8000" }));
    composer->finish(platform::MessageComposeResult::Cancelled);
    driver.advance(1);

    // A comma-separated pair makes the call button ask which number to dial, not dial directly.
    // The count taken here shows that cancelling opens no URL.
    failed = open("13800138000,13900139000");
    auto count = opened.size();
    failed->callPayer();
    driver.tapAlertButton(driver.topAlert()->firstOtherButtonIndex());
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->tag(), PayFailedViewController::kChooseNumberAlertTag);
    EXPECT_EQ(driver.topAlert()->title(), "请选择拨打电话");
    driver.tapAlertButton(driver.topAlert()->cancelButtonIndex());
    EXPECT_EQ(opened.size(), count) << "cancel calls nobody";

    // The device model stays set for the rest of the test, so the call attempted below is refused
    // with a message.
    platform::Device::current().setModel("iPad");
    failed = open("138-0013-8000");
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = false;
    // With m_bSuccessfulPayment false, paySuccessedAction shows the failure-again alert. Its
    // button 0 tries to call, which this device cannot do.
    failed->paySuccessedAction();
    EXPECT_EQ(driver.topAlert()->tag(), PayFailedViewController::kFailureAgainAlertTag);
    driver.tapAlertButton(0);
    EXPECT_EQ(alertMessage(), "您的设备不支持电话功能");
    EXPECT_EQ(opened.size(), count);
}

TEST_F(PayPagesTest, WalletPageTrustsOnlyTheServersPayStatus)
{
    struct Case {
        const char* what;
        const char* address;
        std::optional<ScriptedReply> status;
        bool popped;
        std::optional<bool> paid;
    };
    // None of these addresses is let through by the web view. Only the two success addresses and
    // the mixed one ask the server for the status, and only the commodity page leaves the wallet
    // page on the stack.
    std::vector<Case> cases {
        { "success address, server says paid", "http://x/paysuccees/succeed?id=1", ScriptedReply::text(reply("1")), true, true },
        { "success address, server says not paid", "http://x/payment/vexpay/return_url", ScriptedReply::text(reply("0")), true, false },
        { "success address wins over failure address", "http://x/payment/vexpay/return_url/ptw/index", ScriptedReply::text(reply("")), true, false },
        { "failure address", "http://x/payfailurer/failed", std::nullopt, true, false },
        { "commodity page", "http://x/tessaly/productdetail.html", std::nullopt, false, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        transport->clearRequests();
        // Reset before each case because the page writes this key when the server reports payment.
        platform::UserDefaults::standard().setString("purzopay", "0");
        if (c.status)
            transport->setReply(PurzoPayViewController::kPayStatusAction, *c.status);
        auto nav = stack({ "ConfirmOrderViewController" });
        auto wallet = std::make_shared<PurzoPayViewController>();
        wallet->discountUrl = "http://127.0.0.1:18080/cashier/pay.html";
        wallet->setTitleName("Purzo支付");
        wallet->payflowid = "P1";
        wallet->isFromPurzo = true;
        nav->pushViewController(wallet, false);
        driver.drain();
        EXPECT_TRUE(driver.viewWithText("Purzo支付"));
        // simulateNavigation returns false when the page cancels the load. The check passes for
        // every case, including the commodity page, which is not popped.
        EXPECT_FALSE(wallet->webView()->simulateNavigation(c.address));
        driver.advance(1);
        EXPECT_EQ(transport->requestsTo(PurzoPayViewController::kPayStatusAction).size(), c.status ? 1u : 0u);
        EXPECT_EQ(driver.navigationClassNames().back(), c.popped ? "ConfirmOrderViewController" : "PurzoPayViewController");
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("purzopay"), c.paid ? "1" : "0");
        // optional<bool> tests true whenever it holds a value, so this also runs for the cases
        // expected to be unpaid and checks that the session flag is false there.
        if (c.paid) {
            EXPECT_EQ(UserSqlList::shareUserSqlList().m_bSuccessfulPayment, *c.paid);
        }
    }
}

TEST_F(PayPagesTest, WalletCashierLoadingLeavesTheBackArrowFree)
{
    // Loads stay pending until the test ends them, so the loading indicator can be seen mid-load.
    platform::WebView::setAutoFinish(false);
    transport->setReply(PurzoPayViewController::kPayStatusAction, ScriptedReply::text(reply("0")));
    auto nav = stack({ "ConfirmOrderViewController" });
    // As in the app: the pages draw their own title bars.
    nav->setNavigationBarHidden(true, false);
    auto wallet = std::make_shared<PurzoPayViewController>();
    wallet->discountUrl = "http://127.0.0.1:18080/cashier/pay.html";
    wallet->payflowid = "P1";
    wallet->isFromPurzo = true;
    nav->pushViewController(wallet, false);
    driver.drain();

    // The cashier loads under the page's own indicator, below the title bar; both ends of a load hide it.
    auto hud = wallet->loadingHud();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShowing());
    // The indicator starts at y = 64, below the title bar, so it does not cover the back arrow.
    EXPECT_EQ(platform::TestDriver::frameInWindow(*hud).y, 64);
    // A failed load hides the indicator, and the navigation after it shows the indicator again.
    ASSERT_TRUE(wallet->webView()->failLoad(-1009, "offline"));
    EXPECT_FALSE(hud->isShowing());
    wallet->webView()->simulateNavigation("http://127.0.0.1:18080/cashier/pay.html?again=1");
    EXPECT_TRUE(hud->isShowing());
    // The back arrow answers while the page loads: it asks for the pay status and the page closes.
    driver.tapPoint({ 26, 42 });
    driver.advance(1);
    EXPECT_EQ(transport->requestsTo(PurzoPayViewController::kPayStatusAction).size(), 1u);
    EXPECT_EQ(driver.navigationClassNames().back(), "ConfirmOrderViewController");
}

TEST_F(PayPagesTest, WalletBackAsksForTheStatus)
{
    struct Case {
        const char* what;
        ScriptedReply answer;
        bool popped;
        const char* purzopay;
    };
    // Paid pops the page and stores "1". The 1009 and 5000 answers keep the page open. No
    // connection at all still pops, leaving "0". None of the cases shows an alert.
    for (const auto& c : std::vector<Case> { { "paid", ScriptedReply::text(reply("1")), true, "1" },
             { "session expired", ScriptedReply::text(reply("", 1009)), false, "0" },
             { "refused", ScriptedReply::text(reply("", 5000, "x")), false, "0" },
             { "network down", ScriptedReply::noConnection(), true, "0" } }) {
        SCOPED_TRACE(c.what);
        platform::UserDefaults::standard().setString("purzopay", "0");
        transport->setReply(PurzoPayViewController::kPayStatusAction, c.answer);
        auto nav = stack({ "ConfirmOrderViewController" });
        auto wallet = std::make_shared<PurzoPayViewController>();
        // The page is given no usable cashier address, so only the back button's status request
        // reaches the transport.
        wallet->discountUrl = "not an address";
        wallet->payflowid = "P1";
        wallet->isFromPurzo = true;
        nav->pushViewController(wallet, false);
        driver.drain();
        wallet->clickBackBtnDown();
        driver.advance(1);
        // The status request carries the payflowid given to the page.
        EXPECT_EQ(transport->requestsTo(PurzoPayViewController::kPayStatusAction).back().field("payflowid"), "P1");
        EXPECT_EQ(driver.navigationClassNames().back(), c.popped ? "ConfirmOrderViewController" : "PurzoPayViewController");
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("purzopay"), c.purzopay);
        EXPECT_FALSE(driver.topAlert());
    }
}

namespace {
// Records every type the sheet reports on confirm, in order, so a test can compare the whole
// sequence.
struct SheetListener : XLOrderPayViewDelegate {
    std::vector<std::int32_t> confirmed;
    void confirmButtonAction(std::int32_t type) override { confirmed.push_back(type); }
};
}

TEST_F(PayPagesTest, ChannelSheetReportsTheConfirmedRow)
{
    auto host = std::make_shared<xBaseViewController>();
    show(host);
    auto listener = std::make_shared<SheetListener>();
    // The second argument, 2, is the type reported before any row is picked.
    auto sheet = XLOrderPayView::initWithFrame({ 10, 568, 300, 300 }, 2);
    sheet->setDelegate(listener);
    sheet->showView(*host->view());
    driver.advance(0.1);
    // At 0.1 s the sheet is still sliding in, and the dimming layer is added only after the slide.
    EXPECT_FALSE(host->view()->viewWithTag(XLOrderPayView::kDimmingTag)) << "the layer comes after the slide";
    driver.advance(0.5);
    ASSERT_TRUE(host->view()->viewWithTag(XLOrderPayView::kDimmingTag));
    // The expected 134 matches (568 − 300) / 2 for a 300-point sheet on a 568-point screen.
    EXPECT_DOUBLE_EQ(sheet->frame().y, 134);

    sheet->clickConfirm();
    sheet->didSelectRowAtIndexPath(*sheet->payTable, platform::IndexPath::forRow(0, 0));
    sheet->clickConfirm();
    sheet->didSelectRowAtIndexPath(*sheet->payTable, platform::IndexPath::forRow(4, 0));
    sheet->clickConfirm();
    // The first confirm reports the initial 2, row 0 also reports 2, and row 4 reports 3.
    EXPECT_EQ(listener->confirmed, (std::vector<std::int32_t> { 2, 2, 3 }));
    EXPECT_TRUE(sheet->superview()) << "the sheet stays after a confirmation";

    // Cancel removes both the sheet and the dimming layer, and it reports nothing to the delegate.
    sheet->clickCancel();
    EXPECT_FALSE(sheet->superview());
    EXPECT_FALSE(host->view()->viewWithTag(XLOrderPayView::kDimmingTag));
    EXPECT_EQ(listener->confirmed.size(), 3u);
}
