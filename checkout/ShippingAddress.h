#pragma once

// The shipping address record as the server sends it (a dictionary of texts: "consignee_id",
// "receiveUserName", "receiveUserTel", "provice", "provicecode", "city", "citycode", "deliveryArea",
// "deliveryAreacode", "deliveryAddress", "deliveryZip", "isdefult", "pay_username", "pay_usertel"), the
// cached copy of the owner's default address in the user default "default_addr", and the delegate
// messages the address pages send.
//
// The cache holds the whole record as received. Deleting the cached address removes the cache and saving
// it replaces the cache, so an order never goes to an address that no longer exists in that form.

#include "platform/foundation/value.h"

#include <optional>
#include <string>

namespace shipping_address {

inline constexpr const char* kDefaultAddressKey = "default_addr";

std::optional<platform::Value> cachedDefault();
// Stores the record and writes the user defaults at once.
void storeDefault(const platform::Value& record);
void removeDefault();

// The record's id as text.
std::string idOf(const platform::Value& record);
// Province, city and district joined without separators.
std::string regionOf(const platform::Value& record);
// The region followed by the street address.
std::string lineOf(const platform::Value& record);

// The cache after a delete or a save of one address.
void addressDeleted(const std::string& consigneeId);
void addressSaved(const platform::Value& record);

}

// Messages the address pages send to the page that opened them; each is optional.
class ShippingAddrDelegate {
public:
    virtual ~ShippingAddrDelegate() = default;
    // An address was chosen or created for the order (its "consignee_id").
    virtual void choseReceiveAddr(const std::string&) { }
    // The edited address as saved.
    virtual void ModityReceiveAddr(const platform::Value&) { }
};
