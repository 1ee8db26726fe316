#pragma once

// The phone-bill balance query ("查询话费余额"): a phone number (the login number at first) and the
// text-message code of the micro-payment server; "查询" asks half a second later and opens the result.
// Each appearance hides any indicator left over.

#include "wallet/PhoneBillCodePage.h"

namespace platform {
class ScrollView;
}

class QueryCostAvailableVC : public PhoneBillCodePage {
public:
    static constexpr std::int64_t kQueryTag = 374;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void goQueryCostAvailableAction();
    void sendQueryRequest();

protected:
    std::string smsType() const override { return "2"; }
    bool phoneGivenForCode() override;
    const char* networkFailureText() const override { return kNetworkPoorText; }
    void willSendCode(const std::string& serverTime) override;
    void pageReplyArrived(std::int64_t tag, const ServerReply& reply) override;

private:
    void createBody();
    std::shared_ptr<platform::View> contentView;
    std::shared_ptr<platform::ScrollView> my_scroll;
    bool m_querying { false };
};
