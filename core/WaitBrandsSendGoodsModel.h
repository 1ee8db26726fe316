#pragma once

#include "core/OrderBaseModel.h"

// A row of the seller's order list, tab "orders awaiting the brand's shipment". Same fields and keys as the base.
class WaitBrandsSendGoodsModel : public OrderBaseModel {
public:
    static std::shared_ptr<WaitBrandsSendGoodsModel> orderModelWithDic(const platform::Value& dic)
    {
        return std::make_shared<WaitBrandsSendGoodsModel>(dic);
    }

    using OrderBaseModel::OrderBaseModel;
};
