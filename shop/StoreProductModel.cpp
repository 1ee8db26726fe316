#include "shop/StoreProductModel.h"

#include "platform/foundation/readings.h"

using platform::Value;

template<typename Self, typename Text, typename Number>
void StoreProductModel::forEachField(Self& self, Text text, Number number)
{
    text("productImage_720_470", self.productImage720470);
    text("productDescription", self.productDescription);
    text("Modidate", self.modidate);
    text("productImage_688_320", self.productImage688320);
    text("url", self.url);
    number("CateId", self.cateId);
    text("LinkUrl", self.linkUrl);
    number("rebates", self.rebates);
    text("productImage_300_300", self.productImage300300);
    text("ActivityShareUrl", self.activityShareUrl);
    number("stock", self.stock);
    number("Superb", self.superb);
    number("virtual_type", self.virtualType);
    number("Type", self.type);
    text("productImage", self.productImage);
    number("marketPrice", self.marketPrice);
    number("id", self.internalBaseClassIdentifier);
    text("previewUrl", self.previewUrl);
    text("add_time", self.addTime);
    number("levelNo", self.levelNo);
    number("sales", self.sales);
    text("tag_img", self.tagImg);
    number("productPrice", self.productPrice);
    text("wxUrl", self.wxUrl);
    text("productName", self.productName);
    text("tag_name", self.tagName);
    number("sort_id", self.sortId);
}

StoreProductModel::Pointer StoreProductModel::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<StoreProductModel>(dict);
}

StoreProductModel::StoreProductModel(const Value& dict)
{
    if (!dict.isObject())
        return;
    forEachField(
        *this, [&](const char* key, Value& field) { field = objectOrNilForKey(key, dict); },
        [&](const char* key, double& field) { field = platform::doubleValue(objectOrNilForKey(key, dict)); });
}

StoreProductModel::StoreProductModel(const KeyedCoder& coder)
{
    forEachField(
        *this, [&](const char* key, Value& field) { field = coder.decodeObjectForKey(key); },
        [&](const char* key, double& field) { field = coder.decodeDoubleForKey(key); });
}

Value StoreProductModel::objectOrNilForKey(std::string_view key, const Value& dict)
{
    const Value* value = dict.find(key);
    return value ? *value : Value();
}

Value StoreProductModel::dictionaryRepresentation() const
{
    platform::Object dict;
    forEachField(
        *this,
        [&](const char* key, const Value& field) {
            if (!field.isNull())
                dict.set(key, field);
        },
        [&](const char* key, double field) { dict.set(key, Value(field)); });
    return Value(std::move(dict));
}

std::string StoreProductModel::description() const
{
    return platform::describe(dictionaryRepresentation());
}

void StoreProductModel::encodeWithCoder(KeyedCoder& coder) const
{
    forEachField(
        *this, [&](const char* key, const Value& field) { coder.encodeObject(key, field); },
        [&](const char* key, double field) { coder.encodeDouble(key, field); });
}

StoreProductModel::Pointer StoreProductModel::copy() const
{
    return std::make_shared<StoreProductModel>(*this);
}

std::string StoreProductModel::productIdText() const
{
    return platform::format("%.f", internalBaseClassIdentifier);
}
