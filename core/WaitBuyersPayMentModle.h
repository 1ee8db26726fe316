#pragma once

#include "core/OrderBaseModel.h"

// A row of the seller's order list, tab "orders awaiting the buyer's payment". Same fields and keys as the base.
class WaitBuyersPayMentModle : public OrderBaseModel {
public:
    static std::shared_ptr<WaitBuyersPayMentModle> orderModelWithDic(const platform::Value& dic)
    {
        return std::make_shared<WaitBuyersPayMentModle>(dic);
    }

    using OrderBaseModel::OrderBaseModel;
};
