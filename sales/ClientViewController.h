#pragma once

// "客户详情": one customer's name, phone number (call and text-message buttons), remark, delivery address,
// and the number and total of their orders. The opener sets clientId before the push.

#include "core/xBaseViewController.h"
#include "platform/ui/message_compose_view_controller.h"

#include <cstdint>
#include <memory>
#include <string>

class ClientViewController
    : public xBaseViewController
    , public platform::MessageComposeViewControllerDelegate {
public:
    static constexpr std::int64_t kDetailTag = 1129;
    static constexpr const char* kDetailAction = "StoreServer/Store/GainCustomer";
    static constexpr const char* kNoPhoneText = "您的设备不支持电话功能";

    std::int64_t clientId { 0 };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void sendGetClientRequest();
    void callPayer();
    void openMessageView();
    void didFinishWithResult(platform::MessageComposeViewController&, platform::MessageComposeResult) override;

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;

    std::shared_ptr<platform::Label> payerName, payerPhoneNumber, remark, address, orderCount, orderPrice;

private:
    std::shared_ptr<platform::View> m_oneView, m_twoView;
};
