#pragma once

// One commodity as the detail reply describes it under `Data`. The detail page keeps the dictionary
// itself as well: the options ("Skus"), the small picture ("Image_300_300") and the before-order page
// ("isBeforeJump", "beforeJumpUrl") are read from it, not from this model.
//
// Values that the pages show as they come (texts, numbers, lists) are kept as the reply's values; whole
// numbers and flags are read once with the platform's readings. A missing key gives a null value, 0 or
// false. The model lives as long as the page that built it: no dictionary form, archive or copy.

#include "platform/foundation/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class S_CommodityDetailModel {
public:
    S_CommodityDetailModel() = default;
    virtual ~S_CommodityDetailModel() = default;

    static std::shared_ptr<S_CommodityDetailModel> commodityDetailItemWithDic(const platform::Value& dict);
    // Fills every property from the dictionary.
    void initWithDic(const platform::Value& dict);

    std::vector<std::shared_ptr<S_CommodityDetailModel>> relateds; // "Relateds", each a whole model
    platform::Value albums;            // "Albums": dictionaries with "original_path"
    platform::Value activityShareUrl;  // "ActivityShareUrl"
    std::int64_t appId { 0 };          // "AppId"
    std::int64_t brandID { 0 };        // "BrandID"
    platform::Value cateName;          // "CateName"
    std::int64_t cateId { 0 };         // "CateId"
    platform::Value content;           // "Content"
    double costPrice { 0 };            // "CostPrice", read in single precision
    platform::Value previewUrl;        // "PreviewUrl"
    platform::Value productName;       // "ProductName"
    platform::Value Rebates;           // "Rebates"
    std::int64_t Id { 0 };             // "Id"
    platform::Value imageUrl;          // "ImageUrl": the share picture
    platform::Value shareURL;          // "PreviewUrl" again: the share address
    bool isAdded { false };            // "IsAdded": already in the owner's shop
    platform::Value jgName;            // "JgName"
    platform::Value marketPrice;       // "MarketPrice"
    platform::Value gifts;             // "Gifts": dictionaries with "ProductName"
    std::int64_t jgID { 0 };           // "JgId": the brand, for the brand products page
    std::int64_t levelNo { 0 };        // "LevelNo"
    platform::Value skus;              // never filled: the options are read from the dictionary
    bool returnMoneydays { false };    // "ReturnMoney7day"
    std::int64_t sales { 0 };          // "Sales"
    platform::Value sellPrice;         // "SellPrice"
    platform::Value service;           // "Service"
    std::int64_t sortId { 0 };         // "SortId"
    std::int64_t stock { 0 };          // "Stock"
    platform::Value summary;           // "Summary"
    std::int64_t type { 0 };           // "Type"
    platform::Value updateTime;        // "UpdateTime"
    platform::Value jgPhone;           // "JgPhone": the app's customer-service number
    std::int64_t superb { 0 };         // "Superb": likes
    platform::Value url;               // "Url": the graphic-detail page
    std::int64_t viruswsell { 0 };     // "Viruswsell"
    bool is_delete { false };          // "is_delete"
    platform::Value BusinessPhone;     // "BusinessPhone": the brand's service number
    platform::Value BusinessName;      // "BusinessName": title of the brand row
    platform::Value babyUrl;           // "CommentUrl"
    bool isFreepost { false };         // "Is_freepost"
    platform::Value postage;           // "Postage"
    std::string integral;              // "integral" through stringOrEmpty: partner beans, "0" for none
    std::int64_t totalLimit { 0 };     // "TotalLimit"

    // Number of gifts (0 without a "Gifts" list).
    std::size_t giftCount() const { return gifts.isArray() ? gifts.size() : 0; }
};

// One row of the detail page: the model of the whole commodity (or of one gift) with what the row shows.
class S_CommodityMsgModel : public S_CommodityDetailModel {
public:
    static std::shared_ptr<S_CommodityMsgModel> modelWithDic(const platform::Value& dict);

    std::string titleName;
    std::string iconName;
    bool hasArrow { false };
};

// One section of the detail page's table.
struct S_CommodityGroup {
    std::vector<std::shared_ptr<S_CommodityMsgModel>> contents;
};
