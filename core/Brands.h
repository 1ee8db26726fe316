#pragma once

#include "core/KeyedCoder.h"
#include "core/ModelFields.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>

// One brand of the product library's brand filter and of the brand lists inside category records.
//
// The numbers take the floating-point reading of the reply's value (a text gives its leading number;
// missing or null gives 0). The texts hold the reply's value as it is (read them with
// platform::stringOrEmpty()); null means nothing.
class Brands : public FieldModel<Brands> {
public:
    Brands() = default;
    // Fills every field from a dictionary, skipping null values; any other argument leaves the record empty.
    explicit Brands(const platform::Value& dict);
    // Decodes every field from an archive.
    explicit Brands(const KeyedCoder& coder);

    double cateId { 0 };            // "CateId"
    platform::Value brandName;      // "BrandName"
    double brandId { 0 };           // "BrandId"
    double sortId { 0 };            // "SortId"
    platform::Value logo;           // "Logo": picture address

private:
    friend class FieldModel<Brands>;
    // Calls visit(key, field) for every field in declaration order.
    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};

extern template class FieldModel<Brands>;
