/*
 * Reads one recharge rate out of the two-entry rate reply, and turns typed text into a coin
 * preview at a given rate.
 */
#include "wallet/RechargeRate.h"

#include "core/WholeFen.h"
#include "platform/foundation/readings.h"

#include <cmath>

std::optional<double> rechargeRate(const platform::Value& data, std::size_t entry)
{
    if (!data.isArray() || data.asArray().size() != 2 || entry >= 2)
        return std::nullopt;
    return platform::doubleValue(platform::stringOrEmpty(data.asArray()[entry]["Rate"]));
}

std::string coinPreview(std::string_view amountText, double rate)
{
    const double coins = static_cast<double>(fenOfText(amountText)) * rate;
    // A non-finite product, or one beyond 9e17 fen, shows "0.00" and never reaches llround.
    if (!std::isfinite(coins) || std::fabs(coins) > 9e17)
        return yuanText(0);
    return yuanText(std::llround(coins));
}
