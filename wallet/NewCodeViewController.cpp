/*
 * Builds the new pay-password form from two secret entries and a confirm button, placed with
 * PayPasswordPage's helpers. The confirm step checks both entries locally before it sends the
 * reset request, which carries the session token and the new password under the reset tag.
 */
#include "wallet/NewCodeViewController.h"

#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"

using namespace platform;

namespace {

constexpr const char* kResetAction = "PayServer/ZorbPay/ResetZorbPayPassword";
constexpr std::size_t kPasswordLength = 6;

}

void NewCodeViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("修改密码");
    createBody();
}

void NewCodeViewController::createBody()
{
    addCaption(*view(), { 22, 77, 100, 15 }, "新消费密码");
    firstTextField = addEntry(*view(), { 22, 95, 275, 43 }, 275, true);
    addCaption(*view(), { 22, 151, 130, 15 }, "再次输入新消费密码");
    secondTextField = addEntry(*view(), { 22, 169, 275, 43 }, 275, true);
    addActionButton(*view(), 232, "确认", &PayPasswordPage::comfirmAction);
}

void NewCodeViewController::comfirmAction()
{
    if (isSending())
        return;
    const auto& pass = firstTextField->text();
    // Length is counted in UTF-16 units and must be exactly 6: "123456" passes, while "12345" and
    // "1234567" show the alert.
    if (utf16Length(pass) != kPasswordLength) {
        presentMessageAlert("请输入正确的支付密码");
        return;
    }
    // The second entry must match the first exactly, character for character.
    if (pass != secondTextField->text()) {
        presentMessageAlert("2次支付密码不一致");
        return;
    }
    sendResetPayPassword(storedUser(), {}, pass);
}

void NewCodeViewController::sendResetPayPassword(const std::string&, const std::string&, const std::string& newPass)
{
    // Of the three arguments, only the new password goes into the request, wrapped with the
    // session token.
    send(kResetAction,
        withSessionToken(Value::object({
            { "strNewPass", newPass },
        })),
        kResetTag);
}
