#pragma once

#include "core/KeyedCoder.h"
#include "core/ModelFields.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>

// One product of the owner's shop, a row of the store's goods list.
//
// Text fields keep the reply's value as it is (read them with platform::stringOrEmpty()); null means the
// field holds nothing. Number fields hold the value's double value, 0 when the key is missing or null.
// One key per field serves the reply, the dictionary form and the archive.
class StoreProductModel : public FieldModel<StoreProductModel> {
public:
    StoreProductModel() = default;
    // Fills every field from a row; any other argument leaves the record empty.
    explicit StoreProductModel(const platform::Value& dict);
    explicit StoreProductModel(const KeyedCoder& coder);

    // The product id as it goes to the server and to other pages: no decimals.
    std::string productIdText() const;

    platform::Value productImage720470;
    platform::Value productDescription;
    platform::Value modidate;
    platform::Value productImage688320;
    platform::Value url;
    double cateId { 0 };
    platform::Value linkUrl;
    double rebates { 0 };
    platform::Value productImage300300;
    platform::Value activityShareUrl;
    double stock { 0 };
    double superb { 0 };
    double virtualType { 0 };
    double type { 0 };
    platform::Value productImage;
    double marketPrice { 0 };
    double internalBaseClassIdentifier { 0 };
    platform::Value previewUrl;
    platform::Value addTime;
    double levelNo { 0 };
    double sales { 0 };
    platform::Value tagImg;
    double productPrice { 0 };
    platform::Value wxUrl;
    platform::Value productName;
    platform::Value tagName;
    double sortId { 0 };

private:
    friend class FieldModel<StoreProductModel>;
    // Calls visit(key, field) for every field in the reply's order.
    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};

extern template class FieldModel<StoreProductModel>;
