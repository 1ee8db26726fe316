#include "storefront/CategoryModel.h"

#include "platform/foundation/readings.h"

using platform::Value;

namespace {

std::vector<Brands::Pointer> brandsOf(const Value& dict)
{
    std::vector<Brands::Pointer> brands;
    if (const Value* list = dict.find("Brands"); list && list->isArray()) {
        for (const auto& entry : list->asArray())
            brands.push_back(Brands::modelObjectWithDictionary(entry));
    }
    return brands;
}

Value nonNull(const Value& dict, const char* key)
{
    const Value* value = dict.find(key);
    return value ? *value : Value();
}

}

Childs::Pointer Childs::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<Childs>(dict);
}

Childs::Childs(const Value& dict)
{
    if (!dict.isObject())
        return;
    childsIdentifier = platform::doubleValue(nonNull(dict, "Id"));
    name = nonNull(dict, "Name");
    brands = brandsOf(dict);
}

CategoryModel::Pointer CategoryModel::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<CategoryModel>(dict);
}

CategoryModel::CategoryModel(const Value& dict)
{
    if (!dict.isObject())
        return;
    internalBaseClassIdentifier = platform::doubleValue(nonNull(dict, "Id"));
    name = nonNull(dict, "Name");
    if (const Value* list = dict.find("Childs"); list && list->isArray()) {
        for (const auto& entry : list->asArray())
            childs.push_back(Childs::modelObjectWithDictionary(entry));
    }
    brands = brandsOf(dict);
}
