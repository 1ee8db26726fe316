#pragma once

// Makes the system log print "***" for the values of secret fields (passwords, pay passwords, the
// session token, the login key, verification codes, card and identity numbers) in request fields,
// replies and addresses. Safe to call more than once.
void installSecretFieldMasking();
