/*
 * Turns a commodity dictionary into the fields of S_CommodityDetailModel.
 * commodityDetailItemWithDic creates the model and calls initWithDic. initWithDic converts numeric
 * and flag entries through the readings helpers and takes the other entries without conversion.
 * Each "Relateds" item goes through the same factory, so related commodities nest as models of
 * their own.
 */
#include "commodity/S_CommodityDetailModel.h"

#include "platform/foundation/readings.h"

using namespace platform;

std::shared_ptr<S_CommodityDetailModel> S_CommodityDetailModel::commodityDetailItemWithDic(const Value& dict)
{
    auto model = std::make_shared<S_CommodityDetailModel>();
    model->initWithDic(dict);
    return model;
}

void S_CommodityDetailModel::initWithDic(const Value& dict)
{
    // relateds is cleared first, so a second initWithDic replaces the related list instead of
    // extending it. A "Relateds" entry that is not an array leaves the list empty.
    relateds.clear();
    const Value& related = dict["Relateds"];
    if (related.isArray()) {
        for (const auto& item : related.asArray())
            relateds.push_back(commodityDetailItemWithDic(item));
    }
    albums = dict["Albums"];
    activityShareUrl = dict["ActivityShareUrl"];
    appId = integerValue(dict["AppId"]);
    brandID = integerValue(dict["BrandID"]);
    cateName = dict["CateName"];
    cateId = integerValue(dict["CateId"]);
    content = dict["Content"];
    // The result of floatValue is widened to double.
    costPrice = static_cast<double>(floatValue(dict["CostPrice"]));
    previewUrl = dict["PreviewUrl"];
    productName = dict["ProductName"];
    Rebates = dict["Rebates"];
    Id = integerValue(dict["Id"]);
    imageUrl = dict["ImageUrl"];
    // shareURL and previewUrl both read "PreviewUrl".
    shareURL = dict["PreviewUrl"];
    isAdded = boolValue(dict["IsAdded"]);
    jgName = dict["JgName"];
    marketPrice = dict["MarketPrice"];
    gifts = dict["Gifts"];
    jgID = integerValue(dict["JgId"]);
    levelNo = integerValue(dict["LevelNo"]);
    // returnMoneydays is a flag read from "ReturnMoney7day".
    returnMoneydays = boolValue(dict["ReturnMoney7day"]);
    sales = integerValue(dict["Sales"]);
    sellPrice = dict["SellPrice"];
    service = dict["Service"];
    sortId = integerValue(dict["SortId"]);
    stock = integerValue(dict["Stock"]);
    summary = dict["Summary"];
    type = integerValue(dict["Type"]);
    updateTime = dict["UpdateTime"];
    jgPhone = dict["JgPhone"];
    superb = integerValue(dict["Superb"]);
    url = dict["Url"];
    viruswsell = integerValue(dict["Viruswsell"]);
    is_delete = boolValue(dict["is_delete"]);
    BusinessPhone = dict["BusinessPhone"];
    BusinessName = dict["BusinessName"];
    babyUrl = dict["CommentUrl"];
    isFreepost = boolValue(dict["Is_freepost"]);
    postage = dict["Postage"];
    // integral is the one plain string field read through stringOrEmpty.
    integral = stringOrEmpty(dict["integral"]);
    totalLimit = integerValue(dict["TotalLimit"]);
}

// Creates the model with make_shared and fills it through its own initWithDic.
std::shared_ptr<S_CommodityMsgModel> S_CommodityMsgModel::modelWithDic(const Value& dict)
{
    auto model = std::make_shared<S_CommodityMsgModel>();
    model->initWithDic(dict);
    return model;
}
