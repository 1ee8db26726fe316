/*
 * Builds an order record from a reply dictionary. The factory wraps the constructor in a shared
 * pointer. Text-like members keep the reply's values as they are, while numbers and the flag go
 * through the platform readings.
 */
#include "core/OrderBaseModel.h"

#include "platform/foundation/readings.h"

std::shared_ptr<OrderBaseModel> OrderBaseModel::orderModelWithDic(const platform::Value& dic)
{
    return std::make_shared<OrderBaseModel>(dic);
}

// Keys map to members of the same name, except "id" to Id and "product" to productName; storeName
// has no key here and stays null.
OrderBaseModel::OrderBaseModel(const platform::Value& dic)
    : addtime(dic["addtime"])
    , consignee(dic["consignee"])
    , deliveryAddress(dic["deliveryAddress"])
    , phoneNumber(static_cast<std::uint64_t>(platform::integerValue(dic["phoneNumber"])))
    , orderNo(dic["orderNo"])
    , mainOrderNo(dic["mainOrderNo"])
    , productImage(dic["productImage"])
    , productPrice(dic["productPrice"])
    , quantity(platform::integerValue(dic["quantity"]))
    , storeId(platform::integerValue(dic["storeId"]))
    , orderStatusUrl(dic["orderStatusUrl"])
    , Id(platform::integerValue(dic["id"]))
    , productName(dic["product"])
    , paymentid(platform::integerValue(dic["paymentid"]))
    , specs(dic["specs"])
    , status(platform::integerValue(dic["status"]))
    , isCanDrawback(platform::boolValue(dic["isCanDrawback"]))
    , payurl(dic["payurl"])
    , orderStatusName(dic["orderStatusName"])
{
}
