#include "core/Brands.h"

#include "platform/foundation/readings.h"

using platform::Value;

namespace {

constexpr const char* kCateId = "CateId";
constexpr const char* kBrandName = "BrandName";
constexpr const char* kBrandId = "BrandId";
constexpr const char* kSortId = "SortId";
constexpr const char* kLogo = "Logo";

}

Brands::Pointer Brands::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<Brands>(dict);
}

Brands::Brands(const Value& dict)
{
    if (!dict.isObject())
        return;
    cateId = platform::doubleValue(objectOrNilForKey(kCateId, dict));
    brandName = objectOrNilForKey(kBrandName, dict);
    brandId = platform::doubleValue(objectOrNilForKey(kBrandId, dict));
    sortId = platform::doubleValue(objectOrNilForKey(kSortId, dict));
    logo = objectOrNilForKey(kLogo, dict);
}

Brands::Brands(const KeyedCoder& coder)
    : cateId(coder.decodeDoubleForKey(kCateId))
    , brandName(coder.decodeObjectForKey(kBrandName))
    , brandId(coder.decodeDoubleForKey(kBrandId))
    , sortId(coder.decodeDoubleForKey(kSortId))
    , logo(coder.decodeObjectForKey(kLogo))
{
}

Value Brands::objectOrNilForKey(std::string_view key, const Value& dict)
{
    const Value* value = dict.find(key);
    return value ? *value : Value();
}

Value Brands::dictionaryRepresentation() const
{
    platform::Object dict;
    dict.set(kCateId, cateId);
    if (!brandName.isNull())
        dict.set(kBrandName, brandName);
    dict.set(kBrandId, brandId);
    dict.set(kSortId, sortId);
    if (!logo.isNull())
        dict.set(kLogo, logo);
    return Value(std::move(dict));
}

std::string Brands::description() const
{
    return platform::describe(dictionaryRepresentation());
}

void Brands::encodeWithCoder(KeyedCoder& coder) const
{
    coder.encodeDouble(kCateId, cateId);
    coder.encodeObject(kBrandName, brandName);
    coder.encodeDouble(kBrandId, brandId);
    coder.encodeDouble(kSortId, sortId);
    coder.encodeObject(kLogo, logo);
}

Brands::Pointer Brands::copy() const
{
    return std::make_shared<Brands>(*this);
}
