#include "core/SecretFields.h"

#include "platform/foundation/system_log.h"

#include <array>
#include <set>
#include <string>

namespace {

constexpr std::array<const char*, 21> kSecretFields {
    "password", "newPassword", "repeatNewPassword", "oldPwd", "newPwd", "strLoginPass", "strPayPass",
    "strOldPass", "strNewPass", "signcode", "smscode", "RndCode", "verifyCode", "vcode", "key", "token",
    "passport", "passPort", "bankaccount", "realname", "data",
};

}

void installSecretFieldMasking()
{
    static const bool installed = [] {
        platform::SystemLog::shared().setSecretFields(std::set<std::string>(kSecretFields.begin(), kSecretFields.end()));
        return true;
    }();
    (void)installed;
}

bool isSecretField(std::string_view name)
{
    for (const char* secret : kSecretFields) {
        if (name == secret)
            return true;
    }
    return false;
}
