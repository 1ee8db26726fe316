#pragma once

#include "platform/foundation/value.h"

#include <cstdint>
#include <memory>

// One order as the order pages know it: the input of the order detail page and, through its four
// subclasses, a row of the seller's order list.
//
// Texts keep the reply's value as it is (a number stays a number, a missing key leaves null); read them
// with platform::stringOrEmpty(). Numbers and the flag are taken with the platform's readings, so any
// value reads without failing: a text gives its leading number, anything unreadable 0 / false.
class OrderBaseModel {
public:
    // A record of the class it is called on, filled from an order dictionary (possibly one that holds
    // only "orderNo"). Never fails: a null or non-dictionary argument gives an empty record.
    static std::shared_ptr<OrderBaseModel> orderModelWithDic(const platform::Value& dic);

    OrderBaseModel() = default;
    explicit OrderBaseModel(const platform::Value& dic);
    virtual ~OrderBaseModel() = default;
    OrderBaseModel(const OrderBaseModel&) = delete;
    OrderBaseModel& operator=(const OrderBaseModel&) = delete;

    platform::Value addtime;
    platform::Value consignee;
    platform::Value deliveryAddress;
    std::uint64_t phoneNumber { 0 };
    platform::Value orderNo;             // text or number, as the reply holds it
    platform::Value mainOrderNo;
    platform::Value productImage;        // picture address
    platform::Value productPrice;        // unit price in yuan
    std::int64_t quantity { 0 };
    std::int64_t storeId { 0 };
    platform::Value orderStatusUrl;      // address of the logistics page
    std::int64_t Id { 0 };               // "id"
    platform::Value productName;         // "product"
    std::int64_t paymentid { 0 };        // payment method id
    platform::Value specs;               // the commodity's option text
    std::int64_t status { 0 };
    platform::Value storeName;           // not filled from the dictionary
    bool isCanDrawback { false };
    platform::Value payurl;
    platform::Value orderStatusName;     // state shown to the user
};
