#pragma once

// The payment engine: one shared object for the whole run. It keeps the Alipay merchant settings that the
// application delegate hands it at launch, builds, signs and launches Alipay payments, sends WeChat Pay
// requests, and announces results: it records the outcome in the session store's m_bSuccessfulPayment and
// posts "pay_result".
//
// An Alipay payment that cannot be made safely (no partner or seller, no order number, no notify address,
// a double quote where it would change the signed order, a key that does not sign) launches nothing and
// is announced as failed, so the paying page takes its failure road instead of waiting for ever.

#include "platform/foundation/value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Timer;
}

class VornPayEngine {
public:
    // The error handed to a payment's callback.
    struct PayError {
        std::string domain;
        int code { 0 };
    };
    // Status code, status message, result text, error, data; called only on a configuration error.
    using FinishCallback = std::function<void(int statusCode, const std::string& statusMessage,
        const std::string& resultString, const std::optional<PayError>& error, const platform::Value& data)>;

    static constexpr const char* kURLScheme = "brightstall";
    static constexpr const char* kMissingSettingsDomain = "partner或seller参数为空";
    // Shown when the hand-over lacks what a safe Alipay order needs.
    static constexpr const char* kBadPayInfoText = "支付信息有误，请稍后重试～";
    static constexpr const char* kWeChatMissingText
        = "微信支付须安装微信客户端，请安装微信客户端后再尝试微信支付或者选择其他支付方式！";
    // Seconds between Alipay's completion and the announcement of its result.
    static constexpr double kResultDelay = 1.0;

    // The engine's one instance, created on first use.
    static VornPayEngine& sharePayEngine();
    static VornPayEngine& sharedInstance() { return sharePayEngine(); }

    // Stores the app's URL scheme, the merchant partner id, the seller account, the order-signing RSA
    // private key (PKCS#8, base64 in one line) and the RSA public key (base64 in one line).
    static void connectAliPayWithSchema(std::string schema, std::string partner, std::string seller,
        std::string RSAPrivateKey, std::string RSAPublicKey);

    // Builds, signs and launches one Alipay payment from the info keys "OrderID", "TotalAmount",
    // "productDescription", "productName" and "NotifyURL" (texts).
    static void paymentWithInfo(const platform::Value& info, FinishCallback result);

    // Sends a WeChat Pay request built from the "ExtendData" object of a hand-over, or tells the user that
    // WeChat is missing.
    void doWXPay(const platform::Value& extendData);

    // Record the outcome and post "pay_result".
    void jump_successed();
    void jump_failed();

    // The order string of an info dictionary, before signing; none when a field would break it (a double
    // quote outside subject and body, from which quotes are removed).
    std::optional<std::string> orderSpec(const platform::Value& info) const;

    const std::string& schema() const { return m_schema; }
    const std::string& partner() const { return m_partner; }
    const std::string& seller() const { return m_seller; }
    const std::string& RSAPrivateKey() const { return m_RSAPrivateKey; }
    const std::string& RSAPublicKey() const { return m_RSAPublicKey; }

    // Tests: forget the settings and any pending announcement.
    void resetForTests();

private:
    VornPayEngine() = default;
    VornPayEngine(const VornPayEngine&) = delete;
    VornPayEngine& operator=(const VornPayEngine&) = delete;

    void pay(const platform::Value& info, FinishCallback result);
    void stopWithMessage();
    void announceLater(bool success);

    std::string m_schema;
    std::string m_partner;
    std::string m_seller;
    std::string m_RSAPrivateKey;
    std::string m_RSAPublicKey;
    FinishCallback m_finishCallback;
    // Keeps the delayed announcements alive; they hold no reference to a page.
    std::shared_ptr<int> m_timerOwner { std::make_shared<int>(0) };
};
