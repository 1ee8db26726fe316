/*
 * Keeps the list of secret field names, hands it once to the system log for masking and answers
 * name checks against the same list, so the log and callers agree on what is secret.
 */
#include "core/SecretFields.h"

#include "platform/foundation/system_log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>

namespace {

// Matched in any letter case.
constexpr std::array<const char*, 20> kSecretFields {
    "password", "newPassword", "repeatNewPassword", "oldPwd", "newPwd", "strLoginPass", "strPayPass",
    "strOldPass", "strNewPass", "signcode", "smscode", "RndCode", "verifyCode", "vcode", "key", "token",
    "passport", "bankaccount", "realname", "masterName",
};

// Matched only as written: the refund's "data" field is secret, but every reply carries its payload
// under "Data", which the log must keep.
constexpr std::array<const char*, 1> kExactCaseSecretFields { "data" };

// The four-iterator std::equal gives false when the lengths differ, so "keys" does not match
// "key"; the cast to unsigned char keeps std::tolower defined for bytes above 127.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}

void installSecretFieldMasking()
{
    // A function-local static is initialised only once, so later calls skip the installation.
    static const bool installed = [] {
        platform::SystemLog::shared().setSecretFields(std::set<std::string>(kSecretFields.begin(), kSecretFields.end()),
            std::set<std::string>(kExactCaseSecretFields.begin(), kExactCaseSecretFields.end()));
        return true;
    }();
    (void)installed;
}

bool isSecretField(std::string_view name)
{
    for (const char* secret : kSecretFields) {
        if (equalIgnoringCase(name, secret))
            return true;
    }
    // Runs after the case-blind list: "data" matches here, while "Data" and "DATA" do not.
    for (const char* secret : kExactCaseSecretFields) {
        if (name == secret)
            return true;
    }
    return false;
}
