/*
 * Ties every field of a shop product record to its reply key through one visitor. The FieldModel
 * base walks this visitor to read rows, write the dictionary form and archive. The two
 * constructors only pass their source on to readFields or decodeFields.
 */
#include "shop/StoreProductModel.h"

#include "platform/foundation/readings.h"

using platform::Value;

template<typename Self, typename Visitor>
void StoreProductModel::forEachField(Self& self, Visitor visit)
{
    visit("productImage_720_470", self.productImage720470);
    visit("productDescription", self.productDescription);
    visit("Modidate", self.modidate);
    visit("productImage_688_320", self.productImage688320);
    visit("url", self.url);
    visit("CateId", self.cateId);
    visit("LinkUrl", self.linkUrl);
    visit("rebates", self.rebates);
    visit("productImage_300_300", self.productImage300300);
    visit("ActivityShareUrl", self.activityShareUrl);
    visit("stock", self.stock);
    visit("Superb", self.superb);
    visit("virtual_type", self.virtualType);
    visit("Type", self.type);
    visit("productImage", self.productImage);
    visit("marketPrice", self.marketPrice);
    // The reply's "id" is stored in internalBaseClassIdentifier, which productIdText formats.
    visit("id", self.internalBaseClassIdentifier);
    visit("previewUrl", self.previewUrl);
    visit("add_time", self.addTime);
    visit("levelNo", self.levelNo);
    visit("sales", self.sales);
    visit("tag_img", self.tagImg);
    visit("productPrice", self.productPrice);
    visit("wxUrl", self.wxUrl);
    visit("productName", self.productName);
    visit("tag_name", self.tagName);
    visit("sort_id", self.sortId);
}

StoreProductModel::StoreProductModel(const Value& dict)
{
    readFields(dict);
}

StoreProductModel::StoreProductModel(const KeyedCoder& coder)
{
    decodeFields(coder);
}

// This explicit instantiation matches the extern declaration in the header, so the base template
// for this model is built only here.
template class FieldModel<StoreProductModel>;

std::string StoreProductModel::productIdText() const
{
    // "%.f" prints no decimals, so an id of 1234.0 becomes "1234".
    return platform::format("%.f", internalBaseClassIdentifier);
}
