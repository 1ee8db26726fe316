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
//
// A page that starts payments from a server reply of its own (the confirm-order page and the order list)
// also leaves the end of the payment to the dispatcher (takeResults): the pay hand-over dictionary it keeps,
// the success page or web page that follows, and the page's own answer to a payment that failed.

#include "core/NetWebServiceRequest.h"
#include "platform/foundation/value.h"
#include "platform/vendors/unionpay_plugin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class AlertView;
class HttpTransfer;
class NavigationController;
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
        std::function<void(NetWebServiceRequest::Pointer, std::int64_t tag)> sendRequest = {};
        // The UnionPay plug-in's result text ("success" when paid).
        std::function<void(const std::string& result)> unionPayResult = {};
    };

    // What differs between the pages that take their payments to the end through the dispatcher.
    struct ResultRoad {
        // The page's answer to a payment that ended unpaid; the page is the top page of `nav`.
        std::function<void(platform::NavigationController& nav)> failed = {};
        // Runs just before the pay success page is pushed.
        std::function<void()> willPushSuccess = {};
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

    // ---- the result road (pages that called takeResults) ----

    // From now on "pay_result" runs payResultAction, and the UnionPay plug-in's "success" reports the
    // payment (sendResultOrder) and ends it as paid, any other result as unpaid.
    void takeResults(ResultRoad road);
    // The hand-over dictionary of the payment the page started last (none before), and the message of the
    // page's last reply that could start one; payResultAction reads both. Keeping pay info makes this page
    // the one whose payment the next result ends.
    void keepPayInfo(const platform::Value& payInfo);
    void keepMessage(const std::string& message) { m_message = message; }
    // Sets the session store's m_bSuccessfulPayment and runs payResultAction.
    void payEnded(bool paid);
    // Once per started payment (the session store's m_bNeedDetailAfterPaied, cleared here), by the page that
    // started it: when paid, the web page of a "isPaySuccessJump" payment or the pay success page of the
    // kept pay info; when unpaid, the page's own answer. A page that is not the top page takes its result
    // when it is on top again; a result for a page that has gone ends the payment with nothing shown.
    void payResultAction();
    // When the page comes on screen: a result that arrived while it was covered is taken; a wallet result
    // left for it runs payResultAction, one second later on a screen 480 points high.
    void takeWalletResultLater();
    // Shows the message in a one-button alert and opens the in-app web page on the address, while the page
    // is the top page and the address is an absolute web address.
    void openWebPage(const std::string& url, const std::string& message);

    // Tests: the open wait or message alert.
    const std::shared_ptr<platform::AlertView>& alert() const { return m_alert; }

    void UPPayPluginResult(const std::string& result) override;

private:
    PayDispatcher(std::weak_ptr<platform::ViewController> page, Hooks hooks);
    void openWalletPage(const platform::Value& payInfo);
    void cancelTransfer();
    std::shared_ptr<platform::NavigationController> navigationIfOnTop() const;
    // Shows the result waiting for the page, once the page is the top page.
    void showWaitingResult();

    std::weak_ptr<platform::ViewController> m_page;
    Hooks m_hooks;
    std::shared_ptr<platform::AlertView> m_alert;
    std::shared_ptr<platform::HttpTransfer> m_transfer;
    ResultRoad m_road;
    platform::Value m_dictPayInfo;
    std::string m_message;
    // The result of this page's payment, not yet shown: paid or not.
    std::optional<bool> m_waitingResult;
};
