#pragma once

#include "core/KeyedCoder.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>

// One brand of the product library's brand filter and of the brand lists inside category records.
//
// The numbers take the floating-point reading of the reply's value (a text gives its leading number;
// missing or null gives 0). The texts hold the reply's value as it is (read them with
// platform::stringOrEmpty()); null means nothing.
class Brands {
public:
    using Pointer = std::shared_ptr<Brands>;

    static Pointer modelObjectWithDictionary(const platform::Value& dict);

    Brands() = default;
    // Fills every field from a dictionary, skipping null values; any other argument leaves the record empty.
    explicit Brands(const platform::Value& dict);
    // Decodes every field from an archive.
    explicit Brands(const KeyedCoder& coder);

    // The dictionary's value for the key; null when the key is missing or its value is null.
    static platform::Value objectOrNilForKey(std::string_view key, const platform::Value& dict);

    // Each field under its key, in declaration order: the numbers always, the texts when they hold something.
    platform::Value dictionaryRepresentation() const;
    // The text form of dictionaryRepresentation().
    std::string description() const;
    void encodeWithCoder(KeyedCoder& coder) const;
    // A new Brands with the same values.
    Pointer copy() const;

    double cateId { 0 };            // "CateId"
    platform::Value brandName;      // "BrandName"
    double brandId { 0 };           // "BrandId"
    double sortId { 0 };            // "SortId"
    platform::Value logo;           // "Logo": picture address
};
