#pragma once

// The paying operations that every page starting a payment shares (the confirm-order page, the buyer's
// order list and the pay-failed page): reading the pay hand-over dictionary of the server, writing the
// session store's payment fields, starting one of the four channels by the payment method id
// (14 Alipay, 97 UnionPay, 16 WeChat Pay, 105 the operator wallet's cashier page), fetching the UnionPay
// transaction number, the page's one wait or message alert, and the pay callback.
//
// Each paying page owns one dispatcher. It sends its requests through the page (so they take the place of
// the page's running request and end with the page) and hands the UnionPay plug-in's result text back to
// the page, which decides what follows.

#include "core/NetWebServiceRequest.h"
#include "platform/foundation/value.h"
#include "platform/vendors/unionpay_plugin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class AlertView;
class HttpTransfer;
class ViewController;
}

class PayDispatcher : public platform::UPPayPluginDelegate, public std::enable_shared_from_this<PayDispatcher> {
public:
    static constexpr std::int64_t kPayCallBackTag = 2525;
    static constexpr const char* kPayCallBackAction = "PayServer/Pay/PayCallBack";
    static constexpr const char* kWaitTitle = "正在跳转,请稍后...";
    static constexpr const char* kNetworkErrorText = "网络错误";
    static constexpr const char* kWalletTitle = "Purzo支付";

    // Payment method ids.
    static constexpr int kAlipay = 14;
    static constexpr int kWeChat = 16;
    static constexpr int kUnionPay = 97;
    static constexpr int kWallet = 105;

    struct Hooks {
        // Sends a request as the page's running request, with the page as its delegate.
        std::function<void(NetWebServiceRequest::Pointer, std::int64_t tag)> sendRequest;
        // The UnionPay plug-in's result text ("success" when paid).
        std::function<void(const std::string& result)> unionPayResult;
    };

    static std::shared_ptr<PayDispatcher> create(std::weak_ptr<platform::ViewController> page, Hooks hooks);
    ~PayDispatcher() override;

    // "payAmount" (fen, text or number) as yuan with two decimals; "0.00" when missing.
    static std::string amountText(const platform::Value& payInfo);

    // "isBeforeJump" is "1": nothing is paid; with a usable "beforeJumpUrl" the message is shown and the
    // in-app web page opens on it. True when the payment stops here.
    bool handleBeforeJump(const platform::Value& payInfo, const std::string& message);

    // The session store's fields of a started payment: _orderDic, m_payMoney, m_payOrderNO, m_backUrl and
    // m_bNeedDetailAfterPaied.
    static void writeSessionFields(const platform::Value& payInfo);

    // Starts the channel that "payment" names; any other id starts nothing.
    void startChannel(const platform::Value& payInfo);

    void toAliPay(const std::string& orderNo, const std::string& payAmount, const std::string& description,
        const std::string& productName);
    // Fetches the UnionPay transaction number from the address (a plain GET) and starts the plug-in.
    void startNetWithURL(const std::string& url);
    // Reports a paid order to the server: "trade_status" = "1" goes into the session's _orderDic, whose
    // keys and values are the request's fields.
    void sendResultOrder();

    void showAlertWait();
    void showAlertMessage(const std::string& message);
    void hideAlert();

    // The operator wallet's result left in the user default "purzopay": taken (set back to "0") when there.
    static bool takeWalletResult();

    // Tests: the open wait or message alert.
    const std::shared_ptr<platform::AlertView>& alert() const { return m_alert; }

    void UPPayPluginResult(const std::string& result) override;

private:
    PayDispatcher(std::weak_ptr<platform::ViewController> page, Hooks hooks);
    void openWalletPage(const platform::Value& payInfo);
    void cancelTransfer();

    std::weak_ptr<platform::ViewController> m_page;
    Hooks m_hooks;
    std::shared_ptr<platform::AlertView> m_alert;
    std::shared_ptr<platform::HttpTransfer> m_transfer;
};
