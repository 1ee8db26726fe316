#pragma once

#include <string_view>

// Makes the system log print "***" for the values of secret fields (passwords, pay passwords, the
// session token, the login key, verification codes, card and identity numbers, the card holder's name) in
// request fields, replies and addresses. Safe to call more than once.
void installSecretFieldMasking();

// Whether a field of that name (in any letter case; "data" only as written) holds a secret. The log masks such values line by line, so a
// writer whose value may span several lines (base64 broken into lines) masks it whole itself.
bool isSecretField(std::string_view name);
