/*
 * Tests the pay path from a page's hand-over to the Alipay and WeChat clients. Each test builds a
 * hand-over, lets PayDispatcher write the session fields and start a channel, then checks the
 * order string or request the client received and the pay results announced. PayEngineTest records
 * every pay_result notification as the session's success flag at that moment. An empty list means
 * nothing was announced, and {false} means the failure path ran. The fixture's SetUp connects
 * Alipay with the test key before each test, and cases that change that connection reconnect it
 * themselves.
 */
#include "checkout_fixture.h"

#include "checkout/PayDispatcher.h"
#include "core/UserSqlList.h"
#include "platform/foundation/notification_center.h"
#include "platform/vendors/alipay_client.h"
#include "platform/vendors/wechat_client.h"

using namespace checkout_test;
using platform::AlipayClient;
using platform::Value;

namespace {

class PayEngineTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // The flag is read when the notification arrives, not later, so each entry is the outcome
        // of that one announcement.
        platform::NotificationCenter::defaultCenter().addObserver(m_owner, "pay_result", [this](const platform::Notification&) {
            results.push_back(UserSqlList::shareUserSqlList().m_bSuccessfulPayment);
        });
    }

    // Pays a hand-over by Alipay the way every paying page does.
    void payByAlipay(Value handOver)
    {
        // Payment 14 selects the Alipay channel. writeSessionFields runs before startChannel and
        // fills the session fields, such as m_payMoney, that the tests then check.
        handOver.set("payment", 14);
        PayDispatcher::writeSessionFields(handOver);
        // Held in m_dispatcher so it outlives this call, because Alipay's answer is delivered
        // later by completeOldest.
        m_dispatcher = PayDispatcher::create({}, {});
        m_dispatcher->startChannel(handOver);
    }

    // A complete, valid hand-over in the keys the pay pages use. payAmount is in fen, so 11990
    // becomes total_fee 119.90.
    Value handOver(std::string orderNo = "P1") const
    {
        return Value::object({ { "payOrdeNo", orderNo }, { "payAmount", 11990 }, { "payTitle", "T" },
            { "payReamrk", "B" }, { "backUrl", "http://h/n" } });
    }

    std::vector<bool> results;
    // The token the notification center ties this fixture's observer to.
    std::shared_ptr<int> m_owner = std::make_shared<int>(0);
    std::shared_ptr<PayDispatcher> m_dispatcher;
};

}

TEST_F(PayEngineTest, AlipayOrderIsTheTwelveFieldsInOrderSignedAndEscaped)
{
    payByAlipay(handOver());

    ASSERT_EQ(AlipayClient::shared().payCalls().size(), 1u);
    const auto& call = AlipayClient::shared().payCalls()[0];
    EXPECT_EQ(call.scheme, "brightstall");
    // The twelve fields in this exact sequence. The signature is verified over exactly this text,
    // so reordering or re-quoting any field breaks the check at the end.
    std::string order = "partner=\"2088000000000000\"&seller_id=\"pay@pockabell.example\"&out_trade_no=\"P1\""
                        "&subject=\"T\"&body=\"B\"&total_fee=\"119.90\"&notify_url=\"http://h/n\""
                        "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\""
                        "&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"";
    ASSERT_EQ(call.orderString.substr(0, order.size()), order);
    std::string rest = call.orderString.substr(order.size());
    ASSERT_TRUE(rest.starts_with("&sign=\"")) << rest;
    ASSERT_TRUE(rest.ends_with("\"&sign_type=\"RSA\"")) << rest;
    // Strips the 7-character prefix &sign=" and the 17-character suffix "&sign_type="RSA", leaving
    // only the escaped signature.
    std::string sign = rest.substr(7, rest.size() - 7 - 17);
    // Base64 can contain +, / and =, so none may survive: the signature must be percent-escaped,
    // and once decoded it must verify against the unsigned order with the test public key.
    EXPECT_EQ(sign.find_first_of("+/="), std::string::npos) << sign;
    EXPECT_TRUE(verifySignature(order, percentDecode(sign)));
    EXPECT_TRUE(results.empty()) << "nothing is announced before Alipay answers";
}

TEST_F(PayEngineTest, AmountsAreWholeFen)
{
    struct Case {
        Value payAmount;
        const char* text;
    };
    // Amounts arrive in fen, as a number or a string, and print with two decimals. 1 gives 0.01,
    // and the string "11990" reads like the number. 16777217 keeps its last fen as 167772.17, and
    // a null or non-numeric amount gives 0.00 rather than failing.
    for (const auto& c : std::vector<Case> { { 1, "0.01" }, { 11990, "119.90" }, { "11990", "119.90" },
             { 16777217, "167772.17" }, { Value(), "0.00" }, { "abc", "0.00" } }) {
        SCOPED_TRACE(c.text);
        // Cleared each round so that payCalls()[0] is this case's order.
        AlipayClient::shared().resetForTests();
        Value info = handOver();
        info.set("payAmount", c.payAmount);
        payByAlipay(info);
        EXPECT_EQ(UserSqlList::shareUserSqlList().m_payMoney, c.text);
        ASSERT_EQ(AlipayClient::shared().payCalls().size(), 1u);
        EXPECT_NE(AlipayClient::shared().payCalls()[0].orderString.find(std::string("total_fee=\"") + c.text + "\""),
            std::string::npos);
    }
}

TEST_F(PayEngineTest, UnsafeOrIncompletePaymentsLaunchNothingAndFail)
{
    struct Case {
        const char* what;
        std::function<void(Value&)> change;
        const char* alert; // expected alert text, or "" for none
    };
    // The first four cases are refused with the bad-info alert; a quote here is rejected, not
    // stripped as in subject and body. The last case leaves the info intact but reconnects Alipay
    // with an empty key, and expects no alert at all.
    std::vector<Case> cases {
        { "empty order number", [](Value& v) { v.set("payOrdeNo", ""); }, VornPayEngine::kBadPayInfoText },
        { "empty notify address", [](Value& v) { v.set("backUrl", ""); }, VornPayEngine::kBadPayInfoText },
        { "quote in the notify address", [](Value& v) { v.set("backUrl", "http://h/n\"&x=\"1"); }, VornPayEngine::kBadPayInfoText },
        { "quote in the order number", [](Value& v) { v.set("payOrdeNo", "P\"1"); }, VornPayEngine::kBadPayInfoText },
        { "no signing key", [](Value&) { VornPayEngine::connectAliPayWithSchema("brightstall", "2088000000000000", "s@x", "", ""); }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AlipayClient::shared().resetForTests();
        platform::AlertView::resetForTests();
        results.clear();
        // Reconnects with the good key every round, before change runs, because the last case's
        // change replaces the key and later rounds must not inherit it.
        VornPayEngine::connectAliPayWithSchema("brightstall", "2088000000000000", "pay@pockabell.example",
            testKeys().privateKeyPkcs8Base64, "");
        Value info = handOver();
        c.change(info);
        payByAlipay(info);
        EXPECT_TRUE(AlipayClient::shared().payCalls().empty());
        EXPECT_EQ(results, std::vector<bool> { false }) << "the failure road follows";
        // An empty alert text means no alert is expected, and its first character tells the two
        // apart.
        if (*c.alert) {
            EXPECT_EQ(alertMessage(), c.alert);
        } else {
            EXPECT_FALSE(driver.topAlert());
        }
    }
}

TEST_F(PayEngineTest, MissingPartnerCallsBackWithItsErrorAndFails)
{
    // An empty partner. The engine is called directly with its own key names, and the callback
    // receives status -1 and the error domain text.
    VornPayEngine::connectAliPayWithSchema("brightstall", "", "pay@pockabell.example", testKeys().privateKeyPkcs8Base64, "");
    int status = 0;
    std::string domain;
    VornPayEngine::paymentWithInfo(Value::object({ { "OrderID", "P1" }, { "NotifyURL", "http://h/n" } }),
        [&](int code, const std::string&, const std::string&, const std::optional<VornPayEngine::PayError>& error, const Value&) {
            status = code;
            domain = error ? error->domain : "";
        });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(domain, "partner或seller参数为空");
    EXPECT_TRUE(AlipayClient::shared().payCalls().empty());
    // Even this failure posts exactly one pay_result, with the success flag false.
    EXPECT_EQ(results, std::vector<bool> { false });
}

TEST_F(PayEngineTest, QuotesLeaveSubjectAndBody)
{
    Value info = handOver();
    info.set("payTitle", "A\"B");
    info.set("payReamrk", "\"C\"");
    // Quotes in title and remark are dropped rather than refused, so A"B becomes AB and "C"
    // becomes C, and the quoted fields of the order stay well formed.
    payByAlipay(info);
    ASSERT_EQ(AlipayClient::shared().payCalls().size(), 1u);
    const std::string& order = AlipayClient::shared().payCalls()[0].orderString;
    EXPECT_NE(order.find("&subject=\"AB\"&body=\"C\"&"), std::string::npos) << order;
}

TEST_F(PayEngineTest, AlipayResultIsAnnouncedOneSecondLater)
{
    // 9000 is the only status this test treats as paid; an empty status fails like 6001.
    for (auto [status, paid] : std::vector<std::pair<std::string, bool>> { { "9000", true }, { "6001", false }, { "", false } }) {
        SCOPED_TRACE(status);
        results.clear();
        payByAlipay(handOver());
        AlipayClient::shared().completeOldest(AlipayClient::resultDictionary(status));
        // At 0.99 s nothing is announced yet; 0.02 s more crosses one second and the single result
        // appears.
        driver.advance(0.99);
        EXPECT_TRUE(results.empty());
        driver.advance(0.02);
        EXPECT_EQ(results, std::vector<bool> { paid });
    }
}

TEST_F(PayEngineTest, WeChatMissingShowsTheNoticeAndNeverAnswers)
{
    platform::WeChatApi::shared().setInstalled(false);
    VornPayEngine::sharePayEngine().doWXPay(Value::object({ { "appid", "wx1" } }));
    EXPECT_EQ(alertMessage(), VornPayEngine::kWeChatMissingText);
    EXPECT_TRUE(platform::WeChatApi::shared().payRequests().empty());
    // Advancing 5 s checks that no result arrives later either: without WeChat, nothing ever
    // answers.
    driver.advance(5);
    EXPECT_TRUE(results.empty());
}

TEST_F(PayEngineTest, WeChatRequestCarriesTheSevenFieldsAndOpensTheGate)
{
    platform::WeChatApi::shared().setInstalled(true);
    // Set beforehand so the test can see doWXPay clear it when it sends the request.
    UserSqlList::shareUserSqlList().m_isWeixinPayResultCalled = true;
    VornPayEngine::sharePayEngine().doWXPay(Value::object({ { "appid", "wx0123456789abcdef" }, { "partnerid", "1900000109" },
        { "prepayid", "wx20151201123456" }, { "noncestr", "5K8264ILTKCH16CQ" }, { "timestamp", "1448960000" },
        { "package", "prepay_package" }, { "sign", "C380BEC2BFD727A4B6845133519F3AD6" } }));
    ASSERT_EQ(platform::WeChatApi::shared().payRequests().size(), 1u);
    const auto& request = platform::WeChatApi::shared().payRequests()[0];
    // The appid travels in openID, and the timestamp is parsed from text into an unsigned number.
    EXPECT_EQ(request.openID, "wx0123456789abcdef");
    EXPECT_EQ(request.partnerId, "1900000109");
    EXPECT_EQ(request.prepayId, "wx20151201123456");
    EXPECT_EQ(request.nonceStr, "5K8264ILTKCH16CQ");
    EXPECT_EQ(request.timeStamp, 1448960000u);
    EXPECT_EQ(request.package, "prepay_package");
    EXPECT_EQ(request.sign, "C380BEC2BFD727A4B6845133519F3AD6");
    EXPECT_FALSE(UserSqlList::shareUserSqlList().m_isWeixinPayResultCalled);
}

TEST_F(PayEngineTest, UnknownPaymentWritesTheFieldsAndStartsNothing)
{
    Value info = handOver();
    // 15 selects no channel here. The session fields are still written, but neither Alipay nor
    // UPPayPlugin is started.
    info.set("payment", 15);
    PayDispatcher::writeSessionFields(info);
    auto dispatcher = PayDispatcher::create({}, {});
    dispatcher->startChannel(info);
    auto& session = UserSqlList::shareUserSqlList();
    EXPECT_EQ(session.m_payOrderNO, "P1");
    EXPECT_EQ(session.m_payMoney, "119.90");
    EXPECT_EQ(session.m_backUrl, "http://h/n");
    EXPECT_TRUE(session.m_bNeedDetailAfterPaied);
    EXPECT_TRUE(AlipayClient::shared().payCalls().empty());
    EXPECT_TRUE(platform::UPPayPlugin::startCalls().empty());
}
