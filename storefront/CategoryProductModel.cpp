#include "storefront/CategoryProductModel.h"

#include "storefront/ModelFields.h"

using platform::Value;

template<typename Self, typename Visitor>
void CategoryProductModel::forEachField(Self& self, Visitor visit)
{
    visit("productImage_720_470", self.productImage720470);
    visit("productDescription", self.productDescription);
    visit("businessName", self.businessName);
    visit("productImage_688_320", self.productImage688320);
    visit("storeid", self.storeid);
    visit("url", self.url);
    visit("rebates", self.rebates);
    visit("LinkUrl", self.linkUrl);
    visit("categoryName", self.categoryName);
    visit("flage", self.flage);
    visit("productImage_300_300", self.productImage300300);
    visit("stock", self.stock);
    visit("ActivityShareUrl", self.activityShareUrl);
    visit("sortId", self.sortId);
    visit("productImage", self.productImage);
    visit("superb", self.superb);
    visit("id", self.internalBaseClassIdentifier);
    visit("virtual_sell", self.virtualSell);
    visit("previewUrl", self.previewUrl);
    visit("addedTime", self.addedTime);
    visit("Note", self.note);
    visit("LikeNumGoal", self.likeNumGoal);
    visit("sales", self.sales);
    visit("productPrice", self.productPrice);
    visit("typeId", self.typeId);
    visit("productName", self.productName);
    visit("Market_price", self.marketPrice);
}

CategoryProductModel::Pointer CategoryProductModel::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<CategoryProductModel>(dict);
}

CategoryProductModel::CategoryProductModel(const KeyedCoder& coder)
{
    forEachField(*this, model_fields::Decoder { coder });
}

Value CategoryProductModel::objectOrNilForKey(std::string_view key, const Value& dict)
{
    return model_fields::objectOrNilForKey(key, dict);
}

std::string CategoryProductModel::description() const
{
    return platform::describe(dictionaryRepresentation());
}

CategoryProductModel::Pointer CategoryProductModel::copy() const
{
    return std::make_shared<CategoryProductModel>(*this);
}

CategoryProductModel::CategoryProductModel(const Value& dict)
{
    if (dict.isObject())
        forEachField(*this, model_fields::Filler { dict });
}

Value CategoryProductModel::dictionaryRepresentation() const
{
    platform::Object dict;
    forEachField(*this, model_fields::Writer { dict });
    return Value(std::move(dict));
}

void CategoryProductModel::encodeWithCoder(KeyedCoder& coder) const
{
    forEachField(*this, model_fields::Encoder { coder });
}
