#pragma once

// One row of the buyer's order list as the logistics action reads it. Texts keep the row's value as it
// is; numbers are the integer value of their entry (0 when missing or unreadable).

#include "platform/foundation/value.h"

#include <cstdint>
#include <memory>
#include <string>

class LookLogisticsModel {
public:
    static std::shared_ptr<LookLogisticsModel> LookLogisticsModelWithDic(const platform::Value& dic);
    explicit LookLogisticsModel(const platform::Value& dic);

    std::string storeName;
    std::int64_t storeId { 0 };
    std::int64_t status { 0 };
    std::int64_t quantity { 0 };
    std::string productPrice;
    std::string productImage;
    std::string product;
    std::string phoneNumber;
    std::string orderStatusUrl;
    std::string orderStatusName;
    platform::Value orderNo;
    std::int64_t Id { 0 };
    std::string deliveryAddress;
    std::string consignee;
    std::string addtime;
    // Read from "_mainOrderNo", with the underscore.
    std::string mainOrderNo;
};
