#pragma once

// Recharging coins by phone bill ("小额话费充值"): an amount with its coin preview (phone-bill rate,
// one second after the last key), a phone number and the text-message code of the micro-payment
// server. "确定充值" places the order half a second later; a payment address in the reply opens the
// payment web page in recharge mode. While an order is outstanding "确定充值" does nothing.

#include "wallet/PhoneBillCodePage.h"

class SmallRechargeViewController : public PhoneBillCodePage {
public:
    static constexpr std::int64_t kRateTag = 2018;
    static constexpr std::int64_t kIndexTag = 374;

    // Preset in the phone field; set before the page loads.
    std::string m_phoneNum;
    double m_rate { 1.0 };

    void viewDidLoad() override;
    void sendGetRechargeTypeInfo();
    void judeTheNum();
    void comfirmAction();
    void comfirmDelay();
    bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range, const std::string& replacement) override;

    // The order's "key": MD5 of the enciphered "phone|amount|token", line breaks and blanks taken out.
    static std::string orderKey(const std::string& phone, const std::string& amount, const std::string& token);
    // Takes line feeds, backspaces, form feeds, carriage returns and blanks out.
    static std::string getString(std::string text);
    // "确认购买后，<short code>会下发…" with the configured short code.
    static std::string noticeText();

    std::shared_ptr<platform::TextField> m_amountField;
    std::shared_ptr<platform::Label> m_rechargeAmountLbl;
    std::shared_ptr<platform::Label> m_notice;
    // An order is about to go out or is outstanding.
    bool isOrdering() const { return m_ordering || (runningRequest() && runningRequest()->tag == kIndexTag); }

protected:
    std::string smsType() const override { return "1"; }
    bool phoneGivenForCode() override { return !m_phoneField->text().empty(); }
    const char* networkFailureText() const override { return kNetworkPoorTextAlt; }
    void pageReplyArrived(std::int64_t tag, const ServerReply& reply) override;

private:
    void createBody();
    void showPreview(const std::string& number);
    bool m_ordering { false };
};
