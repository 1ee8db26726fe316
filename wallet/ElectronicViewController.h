#pragma once

// The e-voucher recharge ("Purzo电子券"): an amount, a preview of the coins it buys (one second after the
// last key, at the e-voucher rate, 1.0 until the server's rate arrives), and "确认", which opens the
// cashier page in recharge mode. Pending previews end with the page.

#include "core/xBaseViewController.h"
#include "account/AccountForm.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

class ElectronicViewController
    : public xBaseViewController
    , public platform::TextFieldDelegate {
public:
    static constexpr std::int64_t kRateTag = 2018;

    void viewDidLoad() override;
    void sendGetRechargeTypeInfo();
    void judeTheNum();
    void comfirmAction();
    void clearRequest() { cancelRequest(); }
    bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range, const std::string& replacement) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // The cashier address for an amount as typed.
    static std::string cashierAddress(const std::string& amountText);

    double rate { 1.0 };
    std::shared_ptr<platform::TextField> firstTextField;
    std::shared_ptr<platform::Label> zorbshu;

private:
    void createBody();
    RequestHud m_hud;
};
