#pragma once

// The pay-failed page: opened when a payment did not succeed. It tells the user at once, loads the order
// and shows it (status, receiver, goods, amounts, order data), pays again on the same channel with the
// stored pay hand-over, and offers to call customer service or the receiver. Results of a new payment
// arrive as alerts on the page; "支付成功～" leads back past the checkout.

#include "checkout/CheckoutPage.h"
#include "platform/ui/alert_view.h"

#include <memory>
#include <string>

namespace platform {
class Label;
class ScrollView;
class View;
}
class PayDispatcher;

class PayFailedViewController : public CheckoutPage {
public:
    static constexpr std::int64_t kGainOrderTag = 3000;
    static constexpr const char* kGainOrderAction = "OrderServer/Order/GainOrder";
    static constexpr int kFailureAlertTag = 222;
    static constexpr int kSuccessAlertTag = 333;
    static constexpr int kFailureAgainAlertTag = 444;
    static constexpr int kCopiedAlertTag = 526;
    static constexpr int kContactAlertTag = 555;
    static constexpr int kChooseNumberAlertTag = 556;

    PayFailedViewController();
    ~PayFailedViewController() override;

    // Inputs.
    std::string payStr;
    std::string orderNO;

    // Shows the failure alert and starts observing "pay_result"; called by the page's maker.
    static std::shared_ptr<PayFailedViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void clickBackBtnDown() override;

    void payOrder();
    void callPayer();
    void openCopyInfo();
    void paySuccessedAction();

    void netRequestFinished(NetWebServiceRequest& request, const std::string& info, const std::string& text) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // Tests.
    std::shared_ptr<platform::ScrollView> productStrip() const { return m_strip; }
    std::shared_ptr<platform::ScrollView> scrollView() const { return m_scroll; }
    const std::string& copyText() const { return m_copyText; }

private:
    class AlertHandler;
    void showFailureAlert(int tag);
    void alertButton(platform::AlertView& alert, int index);
    void callSomeBody(const std::string& number);
    void fillOrder(const platform::Value& order);

    std::shared_ptr<AlertHandler> m_alertHandler;
    std::shared_ptr<PayDispatcher> m_dispatcher;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::ScrollView> m_strip;
    std::shared_ptr<platform::Label> m_name, m_phone, m_remark, m_address;
    std::shared_ptr<platform::Label> m_total, m_postage, m_offers;
    std::shared_ptr<platform::Label> m_orderNo, m_profit, m_points, m_orderedTime, m_paymentTime;
    std::string m_copyText;
    bool m_copying { false };
};
