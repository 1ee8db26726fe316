/*
 * Runs Alipay and WeChat Pay for the app through one shared engine. connectAliPayWithSchema stores
 * the merchant settings that pay needs later. paymentWithInfo goes through pay, which checks those
 * settings and the order info, builds the order with orderSpec, signs it and hands it to the
 * Alipay client. The client's completion schedules announceLater, and every Alipay ending goes
 * through jump_successed or jump_failed, which set m_bSuccessfulPayment and post "pay_result".
 */
#include "checkout/VornPayEngine.h"

#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/crypto.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/vendors/alipay_client.h"
#include "platform/vendors/wechat_client.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

using platform::Value;

namespace {

const char* const kDefaultShowURL = "m.alipay.com";

std::string text(const Value& info, std::string_view key)
{
    return platform::stringOrEmpty(info[key]);
}

// Removes every double quote, so 5" Pan becomes 5 Pan. It is used on subject and body so that a
// product name alone cannot make orderSpec refuse the order.
std::string withoutQuotes(std::string value)
{
    std::erase(value, '"');
    return value;
}

void log(std::string_view line)
{
    platform::SystemLog::shared().write(line);
}

}

VornPayEngine& VornPayEngine::sharePayEngine()
{
    static VornPayEngine engine;
    return engine;
}

void VornPayEngine::connectAliPayWithSchema(std::string schema, std::string partner, std::string seller,
    std::string RSAPrivateKey, std::string RSAPublicKey)
{
    auto& engine = sharePayEngine();
    engine.m_schema = std::move(schema);
    engine.m_partner = std::move(partner);
    engine.m_seller = std::move(seller);
    engine.m_RSAPrivateKey = std::move(RSAPrivateKey);
    engine.m_RSAPublicKey = std::move(RSAPublicKey);
}

void VornPayEngine::resetForTests()
{
    m_schema.clear();
    m_partner.clear();
    m_seller.clear();
    m_RSAPrivateKey.clear();
    m_RSAPublicKey.clear();
    m_finishCallback = nullptr;
    m_timerOwner = std::make_shared<int>(0);
}

void VornPayEngine::paymentWithInfo(const Value& info, FinishCallback result)
{
    sharePayEngine().pay(info, std::move(result));
}

std::optional<std::string> VornPayEngine::orderSpec(const Value& info) const
{
    std::string showURL = platform::Settings::current().text("alipay_show_url");
    if (showURL.empty())
        showURL = kDefaultShowURL;
    // Fields go out in this order and empty values are left out. For example, partner P, seller S
    // and order 42 give a text starting partner="P"&seller_id="S"&out_trade_no="42".
    const std::array<std::pair<const char*, std::string>, 12> fields { {
        { "partner", m_partner },
        { "seller_id", m_seller },
        { "out_trade_no", text(info, "OrderID") },
        { "subject", withoutQuotes(text(info, "productName")) },
        { "body", withoutQuotes(text(info, "productDescription")) },
        { "total_fee", text(info, "TotalAmount") },
        { "notify_url", text(info, "NotifyURL") },
        { "service", "mobile.securitypay.pay" },
        { "payment_type", "1" },
        { "_input_charset", "utf-8" },
        { "it_b_pay", "30m" },
        { "show_url", showURL },
    } };
    std::string order;
    for (const auto& [name, value] : fields) {
        // A quote would end the value early and let the rest pose as fields of the signed order.
        if (value.find('"') != std::string::npos)
            return std::nullopt;
        if (value.empty())
            continue;
        if (!order.empty())
            order += '&';
        order += name;
        order += "=\"";
        order += value;
        order += '"';
    }
    return order;
}

void VornPayEngine::pay(const Value& info, FinishCallback result)
{
    m_finishCallback = std::move(result);

    // Only this case calls the callback; every later failure is announced through jump_failed
    // without it.
    if (m_partner.empty() || m_seller.empty()) {
        if (m_finishCallback)
            m_finishCallback(-1, {}, {}, PayError { kMissingSettingsDomain, -1 }, Value());
        jump_failed();
        return;
    }
    // The server knows the order only by its own number, and learns of the payment only at the notify
    // address: without either the payment could not be matched to the order.
    if (text(info, "OrderID").empty() || text(info, "NotifyURL").empty()) {
        stopWithMessage();
        return;
    }
    auto order = orderSpec(info);
    if (!order) {
        stopWithMessage();
        return;
    }
    log(platform::format("orderSpec = %@", *order));

    auto signature = platform::rsaSha1SignBase64(m_RSAPrivateKey, *order);
    if (!signature) {
        log("支付宝订单签名失败");
        jump_failed();
        return;
    }
    // The base64 signature is percent-escaped, so its +, / and = characters travel escaped inside
    // the order text.
    std::string signedOrder = platform::format("%@&sign=\"%@\"&sign_type=\"%@\"", *order,
        platform::percentEscapeUnreserved(*signature), "RSA");

    // The completion keeps only a weak pointer. After resetForTests replaces m_timerOwner, a late
    // result from an earlier payment is logged and then dropped.
    std::weak_ptr<int> owner = m_timerOwner;
    platform::AlipayClient::shared().payOrder(signedOrder, kURLScheme, [owner](const Value& resultDic) {
        log(platform::format("reslut = %@", resultDic));
        if (owner.expired())
            return;
        // Only the status text "9000" counts as paid. Any other value, or none, is announced as
        // failed after kResultDelay seconds.
        bool paid = platform::stringOrEmpty(resultDic["resultStatus"]) == "9000";
        sharePayEngine().announceLater(paid);
    });
}

void VornPayEngine::stopWithMessage()
{
    presentMessageAlert(kBadPayInfoText);
    jump_failed();
}

void VornPayEngine::announceLater(bool success)
{
    platform::RunLoop::main().callAfter(m_timerOwner, kResultDelay, [success] {
        if (success)
            sharePayEngine().jump_successed();
        else
            sharePayEngine().jump_failed();
    });
}

void VornPayEngine::doWXPay(const Value& extendData)
{
    auto& wechat = platform::WeChatApi::shared();
    // Without WeChat the user is told and nothing else changes, not even
    // m_isWeixinPayResultCalled.
    if (!wechat.isInstalled()) {
        presentMessageAlert(kWeChatMissingText);
        return;
    }
    // The flag is reset before the data check, so a hand-over that is not an object also clears it
    // and sends nothing.
    UserSqlList::shareUserSqlList().m_isWeixinPayResultCalled = false;
    if (!extendData.isObject())
        return;

    platform::WeChatPayRequest request;
    request.openID = text(extendData, "appid");
    request.partnerId = text(extendData, "partnerid");
    request.prepayId = text(extendData, "prepayid");
    request.nonceStr = text(extendData, "noncestr");
    std::int64_t stamp = platform::integerValue(extendData["timestamp"]);
    // The stamp is clamped into the unsigned 32-bit range; for example, -5 becomes 0 and
    // 5000000000 becomes 4294967295.
    request.timeStamp = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(stamp, 0, std::numeric_limits<std::uint32_t>::max()));
    request.package = text(extendData, "package");
    request.sign = text(extendData, "sign");
    if (wechat.sendPayRequest(request))
        log("－－－－－发送微信支付请求成功－－－－－");
    else
        log("－－－－－发送微信支付请求失败－－－－－");
}

void VornPayEngine::jump_successed()
{
    // The flag is set before the post, so observers of "pay_result" read the new outcome.
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = true;
    platform::NotificationCenter::defaultCenter().post("pay_result");
}

void VornPayEngine::jump_failed()
{
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = false;
    platform::NotificationCenter::defaultCenter().post("pay_result");
}
