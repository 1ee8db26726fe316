#include "core/SecretFields.h"

#include "platform/system_log.h"

void installSecretFieldMasking()
{
    static const bool installed = [] {
        platform::SystemLog::shared().setSecretFields({
            "password", "newPassword", "repeatNewPassword", "oldPwd", "newPwd", "strLoginPass", "strPayPass",
            "strOldPass", "strNewPass", "signcode", "smscode", "RndCode", "verifyCode", "vcode", "key", "token",
            "passport", "passPort", "bankaccount", "realname", "data",
        });
        return true;
    }();
    (void)installed;
}
