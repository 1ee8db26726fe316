#pragma once

// One recommended product of the category tab, as the recommendations reply gives it. Texts hold the
// reply's value as it is (the price and the rebate are shown as given: read them with
// platform::stringOrEmpty()); numbers the floating-point reading. Note the id's key is "id" in lower case.

#include "core/KeyedCoder.h"
#include "core/ModelFields.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>

class CategoryProductModel : public FieldModel<CategoryProductModel> {
public:
    CategoryProductModel() = default;
    explicit CategoryProductModel(const platform::Value& dict);
    explicit CategoryProductModel(const KeyedCoder& coder);

    platform::Value productImage720470;
    platform::Value productDescription;
    platform::Value businessName;
    platform::Value productImage688320;
    double storeid { 0 };
    platform::Value url;
    platform::Value rebates;                // shown as "返¥%@"
    platform::Value linkUrl;
    platform::Value categoryName;
    double flage { 0 };
    platform::Value productImage300300;     // the tile's picture
    double stock { 0 };
    platform::Value activityShareUrl;
    double sortId { 0 };
    platform::Value productImage;
    double superb { 0 };
    double internalBaseClassIdentifier { 0 };   // "id": the commodity
    double virtualSell { 0 };
    platform::Value previewUrl;
    platform::Value addedTime;
    platform::Value note;
    double likeNumGoal { 0 };
    double sales { 0 };
    platform::Value productPrice;           // shown as "¥%@"
    double typeId { 0 };
    platform::Value productName;
    double marketPrice { 0 };

    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};

extern template class FieldModel<CategoryProductModel>;
