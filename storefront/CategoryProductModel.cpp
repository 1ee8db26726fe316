/*
 * Maps the product's twenty-seven reply keys to their members in one static table, forEachField.
 * The constructors hand off to readFields and decodeFields of the FieldModel base, which takes
 * this class as its template argument.
 */
#include "storefront/CategoryProductModel.h"

#include "core/ModelFields.h"

using platform::Value;

template<typename Self, typename Visitor>
void CategoryProductModel::forEachField(Self& self, Visitor visit)
{
    // Keys are matched exactly as written, with their mixed case and underscores ("LinkUrl",
    // "Market_price", "virtual_sell").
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

CategoryProductModel::CategoryProductModel(const KeyedCoder& coder)
{
    decodeFields(coder);
}

CategoryProductModel::CategoryProductModel(const Value& dict)
{
    readFields(dict);
}

// Goes with the extern template declaration in the header, so FieldModel's members for this class
// are compiled in this file only.
template class FieldModel<CategoryProductModel>;
