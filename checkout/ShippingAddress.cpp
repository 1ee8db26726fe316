/*
 * Reads and writes the cached default address in the user defaults, derives text from a record,
 * and keeps the cache in step with deletes and saves; each write synchronizes at once.
 */
#include "checkout/ShippingAddress.h"

#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"

using platform::Value;

namespace shipping_address {

std::optional<Value> cachedDefault()
{
    auto& defaults = platform::UserDefaults::standard();
    // A missing key and a stored value that is not a dictionary both read as no cache.
    if (!defaults.hasKey(kDefaultAddressKey))
        return std::nullopt;
    Value record = defaults.objectForKey(kDefaultAddressKey);
    if (!record.isObject())
        return std::nullopt;
    return record;
}

void storeDefault(const Value& record)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setValue(kDefaultAddressKey, record);
    defaults.synchronize();
}

void removeDefault()
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(kDefaultAddressKey);
    defaults.synchronize();
}

std::string idOf(const Value& record)
{
    return platform::stringOrEmpty(record["consignee_id"]);
}

std::string regionOf(const Value& record)
{
    return platform::stringOrEmpty(record["provice"]) + platform::stringOrEmpty(record["city"])
        + platform::stringOrEmpty(record["deliveryArea"]);
}

std::string lineOf(const Value& record)
{
    return regionOf(record) + platform::stringOrEmpty(record["deliveryAddress"]);
}

void addressDeleted(const std::string& consigneeId)
{
    auto cached = cachedDefault();
    // An empty id never matches, so a record without an id cannot remove the cache. addressSaved
    // likewise replaces the cache only when the saved record has the cached record's id.
    if (cached && !consigneeId.empty() && idOf(*cached) == consigneeId)
        removeDefault();
}

void addressSaved(const Value& record)
{
    auto cached = cachedDefault();
    if (cached && !idOf(record).empty() && idOf(*cached) == idOf(record))
        storeDefault(record);
}

}
