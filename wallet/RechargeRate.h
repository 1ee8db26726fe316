#pragma once

// The recharge rates (coins per yuan) of the "GaintRechargeTypeInfo" reply and the coin previews both
// recharge pages show. The reply lists exactly two recharge types: entry 0 the phone bill, entry 1 the
// e-voucher; a list of any other length is not trusted.

#include "platform/foundation/value.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kRechargeTypesAction = "PayServer/ZorbPay/GaintRechargeTypeInfo";
inline constexpr std::size_t kPhoneBillRateEntry = 0;
inline constexpr std::size_t kVoucherRateEntry = 1;

// The "Rate" of that entry (its leading number, 0 when none), or nothing when `data` is not a list of
// exactly two entries.
std::optional<double> rechargeRate(const platform::Value& data, std::size_t entry);

// The coins an amount typed as `amountText` buys at `rate`: the amount's leading number in whole fen
// times the rate, shown with two decimals ("100" at 0.95 gives "95.00").
std::string coinPreview(std::string_view amountText, double rate);
