#pragma once

// The catalogue's category tree as the category reply gives it: CategoryModel is a top-level category,
// Childs one of its sub-categories. Both have the same thirteen fields under the same keys; only one
// level is made into models (a sub-category's own "Childs" keeps the reply's value). Texts and
// "HashBrand" hold the reply's value as it is, numbers the floating-point reading. Models are not changed
// after they are built.

#include "core/Brands.h"
#include "core/KeyedCoder.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Childs {
public:
    using Pointer = std::shared_ptr<Childs>;

    static Pointer modelObjectWithDictionary(const platform::Value& dict);

    Childs() = default;
    explicit Childs(const platform::Value& dict);
    explicit Childs(const KeyedCoder& coder);

    static platform::Value objectOrNilForKey(std::string_view key, const platform::Value& dict);
    // The thirteen keys: numbers always, texts when they hold something, the three lists always (a value
    // kept from the reply that is not a list goes in unchanged).
    platform::Value dictionaryRepresentation() const;
    std::string description() const;
    void encodeWithCoder(KeyedCoder& coder) const;
    // A new model; its lists hold the same elements.
    Pointer copy() const;

    platform::Value imgUrl;
    double childsIdentifier { 0 };  // "Id"
    platform::Value name;
    platform::Value namePath;
    double sortId { 0 };
    double classLayer { 0 };
    platform::Value childs;         // the reply's value, unchanged
    platform::Value hashBrand;
    double pid { 0 };
    double count { 0 };
    platform::Value idPath;
    platform::Value desc;
    std::vector<Brands::Pointer> brands;
};

class CategoryModel {
public:
    using Pointer = std::shared_ptr<CategoryModel>;

    static Pointer modelObjectWithDictionary(const platform::Value& dict);

    CategoryModel() = default;
    explicit CategoryModel(const platform::Value& dict);
    explicit CategoryModel(const KeyedCoder& coder);

    static platform::Value objectOrNilForKey(std::string_view key, const platform::Value& dict);
    platform::Value dictionaryRepresentation() const;
    std::string description() const;
    void encodeWithCoder(KeyedCoder& coder) const;
    Pointer copy() const;

    platform::Value imgUrl;                    // the tile's picture
    double internalBaseClassIdentifier { 0 };  // "Id"
    platform::Value name;                      // the tile's caption
    platform::Value namePath;
    double sortId { 0 };
    double classLayer { 0 };
    std::vector<Childs::Pointer> childs;
    platform::Value hashBrand;
    double pid { 0 };
    double count { 0 };
    platform::Value idPath;
    platform::Value desc;
    std::vector<Brands::Pointer> brands;
};
