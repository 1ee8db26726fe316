/*
 * Builds a LookLogisticsModel from one order-list row by reading each field under its key. The
 * static factory only wraps the constructor in a shared pointer.
 */
#include "orders/LookLogisticsModel.h"

#include "platform/foundation/readings.h"

using platform::Value;

std::shared_ptr<LookLogisticsModel> LookLogisticsModel::LookLogisticsModelWithDic(const Value& dic)
{
    return std::make_shared<LookLogisticsModel>(dic);
}

LookLogisticsModel::LookLogisticsModel(const Value& dic)
{
    // text gives a key's entry as a string, or empty. number gives the entry's integer value.
    auto text = [&dic](const char* key) { return platform::stringOrEmpty(dic[key]); };
    auto number = [&dic](const char* key) { return platform::integerValue(dic[key]); };
    storeName = text("storeName");
    storeId = number("storeId");
    status = number("status");
    quantity = number("quantity");
    productPrice = text("productPrice");
    productImage = text("productImage");
    product = text("product");
    phoneNumber = text("phoneNumber");
    orderStatusUrl = text("orderStatusUrl");
    orderStatusName = text("orderStatusName");
    // orderNo keeps the row's raw value, whatever its type. Every other field is converted.
    orderNo = dic["orderNo"];
    Id = number("id");
    deliveryAddress = text("deliveryAddress");
    consignee = text("consignee");
    addtime = text("addtime");
    mainOrderNo = text("_mainOrderNo");
}
