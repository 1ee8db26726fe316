#pragma once

#include "core/OrderBaseModel.h"

// A row of the seller's order list, tab "returns". Same fields and keys as the base.
class ReturnGoodsModel : public OrderBaseModel {
public:
    static std::shared_ptr<ReturnGoodsModel> orderModelWithDic(const platform::Value& dic)
    {
        return std::make_shared<ReturnGoodsModel>(dic);
    }

    using OrderBaseModel::OrderBaseModel;
};
