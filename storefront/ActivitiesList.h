#pragma once

// One home activity with its goods (ActivitiesList) and one of those goods (ActivitiesProducts), as the
// activity list reply gives them. Texts hold the reply's value as it is (read them with
// platform::stringOrEmpty()), numbers the floating-point reading, isCanBuy the boolean reading. One key per
// field serves the reply, the dictionary form and the archive.

#include "core/KeyedCoder.h"
#include "core/ModelFields.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ActivitiesProducts : public FieldModel<ActivitiesProducts> {
public:
    ActivitiesProducts() = default;
    // Fills every field from a dictionary, skipping null values; any other argument leaves it empty.
    explicit ActivitiesProducts(const platform::Value& dict);
    explicit ActivitiesProducts(const KeyedCoder& coder);

    double appId { 0 };
    platform::Value businessName;
    platform::Value brandName;
    double jgId { 0 };
    double cateId { 0 };
    platform::Value image688320;
    platform::Value imageUrl;               // the big picture of an activity row
    double brandId { 0 };
    double isSys { 0 };
    double integral { 0 };
    platform::Value shareImgUrl;
    double returnMoney7day { 0 };
    platform::Value addTime;
    double status { 0 };
    double activitiesProductsIdentifier { 0 };   // "Id": the commodity
    platform::Value activityShareUrl;
    platform::Value image720470;
    platform::Value cateName;
    platform::Value updateTime;
    platform::Value content;
    double eachLimit { 0 };
    platform::Value productSpec;
    platform::Value endTime;
    double eachDayLimit { 0 };
    platform::Value summary;
    platform::Value jgMobile;
    double sellPrice { 0 };
    platform::Value service;
    double isFreepost { 0 };
    platform::Value jgName;
    double isDelete { 0 };
    double rebates { 0 };
    double stock { 0 };
    double costPrice { 0 };
    double type { 0 };
    double activityType { 0 };              // 5: opened in activity mode
    double levelNo { 0 };
    platform::Value image300300;            // the tile's picture
    platform::Value linkUrl;
    double superb { 0 };
    platform::Value commentUrl;
    platform::Value startTime;
    double marketPrice { 0 };
    double virtualType { 0 };
    platform::Value appName;
    bool isCanBuy { false };
    platform::Value serverTime;
    platform::Value url;
    double activityId { 0 };
    platform::Value previewUrl;
    double sortId { 0 };
    platform::Value businessPhone;
    double postage { 0 };
    double virtualSell { 0 };
    platform::Value businessMobile;
    platform::Value jgPhone;
    double totalLimit { 0 };
    platform::Value productName;
    double sales { 0 };

    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};

extern template class FieldModel<ActivitiesProducts>;

class ActivitiesList {
public:
    using Pointer = std::shared_ptr<ActivitiesList>;

    static Pointer modelObjectWithDictionary(const platform::Value& dict);

    ActivitiesList() = default;
    explicit ActivitiesList(const platform::Value& dict);
    explicit ActivitiesList(const KeyedCoder& coder);

    static platform::Value objectOrNilForKey(std::string_view key, const platform::Value& dict);
    // As ActivitiesProducts; "ActivitiesProducts" is always there, a list of the goods' own forms.
    platform::Value dictionaryRepresentation() const;
    std::string description() const;
    void encodeWithCoder(KeyedCoder& coder) const;
    // A new model; its goods list holds the same goods.
    Pointer copy() const;

    double totalLimit { 0 };
    std::vector<ActivitiesProducts::Pointer> activitiesProducts;
    platform::Value serverTime;
    platform::Value startTime;
    double internalBaseClassIdentifier { 0 };    // "Id"
    platform::Value coverImage;
    platform::Value internalBaseClassDescription; // "Description"
    platform::Value activityImage;
    platform::Value activityUrl;
    double activityType { 0 };
    double eachDayLimit { 0 };
    double eachLimit { 0 };
    platform::Value endTime;
    platform::Value activityName;
    platform::Value thumbnails;
    platform::Value headColor;              // the home page writes its own palette colour here

    // Every field but the goods list.
    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};
