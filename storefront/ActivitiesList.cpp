/*
 * Reads and writes the activity models through one key-to-field table per class. forEachField
 * pairs each reply key with its member and calls a visitor on every pair, so decoding an archive,
 * filling from a dictionary, writing a dictionary and encoding all walk the same list in the same
 * order. ActivitiesProducts gets those operations from FieldModel, instantiated here.
 * ActivitiesList applies the model_fields visitors itself and handles its nested goods under the
 * "ActivitiesProducts" key by hand, because that list holds models rather than plain values.
 */
#include "storefront/ActivitiesList.h"

#include "core/ModelFields.h"

using platform::Value;

namespace {
// Kept out of ActivitiesList::forEachField, so each visitor pass covers only plain fields and the
// goods are converted model by model in the four places below.
constexpr const char* kProductsKey = "ActivitiesProducts";
}

// Self is a template parameter so one table serves a const object when writing or encoding and a
// mutable one when reading; to add a field, add one line here with the reply's exact key spelling,
// since the same string is used both ways.
template<typename Self, typename Visitor>
void ActivitiesProducts::forEachField(Self& self, Visitor visit)
{
    visit("AppId", self.appId);
    visit("BusinessName", self.businessName);
    visit("BrandName", self.brandName);
    visit("JgId", self.jgId);
    visit("CateId", self.cateId);
    visit("Image_688_320", self.image688320);
    visit("ImageUrl", self.imageUrl);
    visit("BrandId", self.brandId);
    visit("Is_sys", self.isSys);
    visit("integral", self.integral);
    visit("ShareImgUrl", self.shareImgUrl);
    visit("ReturnMoney7day", self.returnMoney7day);
    visit("AddTime", self.addTime);
    visit("status", self.status);
    visit("Id", self.activitiesProductsIdentifier);
    visit("ActivityShareUrl", self.activityShareUrl);
    visit("Image_720_470", self.image720470);
    visit("CateName", self.cateName);
    visit("UpdateTime", self.updateTime);
    visit("Content", self.content);
    visit("EachLimit", self.eachLimit);
    visit("Specification", self.productSpec);
    visit("EndTime", self.endTime);
    visit("EachDayLimit", self.eachDayLimit);
    visit("Summary", self.summary);
    visit("JgMobile", self.jgMobile);
    visit("SellPrice", self.sellPrice);
    visit("Service", self.service);
    visit("Is_freepost", self.isFreepost);
    visit("JgName", self.jgName);
    visit("is_delete", self.isDelete);
    visit("Rebates", self.rebates);
    visit("Stock", self.stock);
    visit("CostPrice", self.costPrice);
    visit("Type", self.type);
    visit("ActivityType", self.activityType);
    visit("LevelNo", self.levelNo);
    visit("Image_300_300", self.image300300);
    visit("LinkUrl", self.linkUrl);
    visit("Superb", self.superb);
    visit("CommentUrl", self.commentUrl);
    visit("StartTime", self.startTime);
    visit("MarketPrice", self.marketPrice);
    visit("virtual_type", self.virtualType);
    visit("AppName", self.appName);
    visit("IsCanBuy", self.isCanBuy);
    visit("ServerTime", self.serverTime);
    visit("Url", self.url);
    visit("ActivityId", self.activityId);
    visit("PreviewUrl", self.previewUrl);
    visit("SortId", self.sortId);
    visit("BusinessPhone", self.businessPhone);
    visit("Postage", self.postage);
    visit("VirtualSell", self.virtualSell);
    visit("BusinessMobile", self.businessMobile);
    visit("JgPhone", self.jgPhone);
    visit("TotalLimit", self.totalLimit);
    visit("ProductName", self.productName);
    visit("Sales", self.sales);
}

ActivitiesProducts::ActivitiesProducts(const KeyedCoder& coder)
{
    decodeFields(coder);
}

ActivitiesProducts::ActivitiesProducts(const Value& dict)
{
    readFields(dict);
}

// Instantiated in this file, where forEachField's body is visible, to match the extern template in
// the header, so other files link to this copy instead of building their own.
template class FieldModel<ActivitiesProducts>;

template<typename Self, typename Visitor>
void ActivitiesList::forEachField(Self& self, Visitor visit)
{
    visit("TotalLimit", self.totalLimit);
    visit("ServerTime", self.serverTime);
    visit("StartTime", self.startTime);
    visit("Id", self.internalBaseClassIdentifier);
    visit("CoverImage", self.coverImage);
    visit("Description", self.internalBaseClassDescription);
    visit("ActivityImage", self.activityImage);
    visit("ActivityUrl", self.activityUrl);
    visit("ActivityType", self.activityType);
    visit("EachDayLimit", self.eachDayLimit);
    visit("EachLimit", self.eachLimit);
    visit("EndTime", self.endTime);
    visit("ActivityName", self.activityName);
    visit("Thumbnails", self.thumbnails);
    visit("HeadColor", self.headColor);
}

// A non-dictionary argument still gives a model, with every field at its default and no goods, as
// the constructor below shows.
ActivitiesList::Pointer ActivitiesList::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<ActivitiesList>(dict);
}

ActivitiesList::ActivitiesList(const KeyedCoder& coder)
{
    // Plain fields are decoded first, then the goods from their own archived list under the
    // products key, the same key encodeWithCoder writes.
    forEachField(*this, model_fields::Decoder { coder });
    activitiesProducts = model_fields::modelsFromArchives<ActivitiesProducts>(coder.decodeObjectForKey(kProductsKey));
}

Value ActivitiesList::objectOrNilForKey(std::string_view key, const Value& dict)
{
    return model_fields::objectOrNilForKey(key, dict);
}

std::string ActivitiesList::description() const
{
    return platform::describe(dictionaryRepresentation());
}

ActivitiesList::Pointer ActivitiesList::copy() const
{
    return std::make_shared<ActivitiesList>(*this);
}

ActivitiesList::ActivitiesList(const Value& dict)
{
    // Null, a list or a number leaves every field at its default and the goods list empty.
    if (!dict.isObject())
        return;
    forEachField(*this, model_fields::Filler { dict });
    // Taken directly: a single dictionary is one product, anything but a list or a dictionary none.
    const Value* products = dict.find(kProductsKey);
    // An absent key is passed on as an empty Value, which by the rule above gives no goods.
    activitiesProducts = model_fields::modelsFrom<ActivitiesProducts>(products ? *products : Value());
}

Value ActivitiesList::dictionaryRepresentation() const
{
    platform::Object dict;
    // Writer walks the same table the Filler reads with, so each plain field lands under the key
    // it was read from.
    forEachField(*this, model_fields::Writer { dict });
    dict.set(kProductsKey, model_fields::dictionariesOf(activitiesProducts));
    return Value(std::move(dict));
}

void ActivitiesList::encodeWithCoder(KeyedCoder& coder) const
{
    forEachField(*this, model_fields::Encoder { coder });
    coder.encodeObject(kProductsKey, model_fields::archivesOf(activitiesProducts));
}
