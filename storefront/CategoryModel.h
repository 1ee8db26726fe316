#pragma once

// A top-level category of the catalogue with its child categories and brands, built from one entry of the
// category list reply ("Id", "Name", "Childs", "Brands"); null values are skipped. The seller-shop pages
// read only these fields; the storefront completes the record.

#include "core/Brands.h"
#include "platform/foundation/value.h"

#include <memory>
#include <vector>

class Childs {
public:
    using Pointer = std::shared_ptr<Childs>;
    static Pointer modelObjectWithDictionary(const platform::Value& dict);
    Childs() = default;
    explicit Childs(const platform::Value& dict);

    double childsIdentifier { 0 };   // "Id"
    platform::Value name;            // "Name"
    std::vector<Brands::Pointer> brands;
};

class CategoryModel {
public:
    using Pointer = std::shared_ptr<CategoryModel>;
    static Pointer modelObjectWithDictionary(const platform::Value& dict);
    CategoryModel() = default;
    explicit CategoryModel(const platform::Value& dict);

    double internalBaseClassIdentifier { 0 };   // "Id"
    platform::Value name;                       // "Name"
    std::vector<Childs::Pointer> childs;
    std::vector<Brands::Pointer> brands;
};
