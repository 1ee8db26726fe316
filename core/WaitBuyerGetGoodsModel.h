#pragma once

#include "core/OrderBaseModel.h"

// A row of the seller's order list, tab "finished orders (the buyer has received the goods)". Same fields and keys as the base.
class WaitBuyerGetGoodsModel : public OrderBaseModel {
public:
    static std::shared_ptr<WaitBuyerGetGoodsModel> orderModelWithDic(const platform::Value& dic)
    {
        return std::make_shared<WaitBuyerGetGoodsModel>(dic);
    }

    using OrderBaseModel::OrderBaseModel;
};
