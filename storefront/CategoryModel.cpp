/*
 * Builds the top-level category model and its sub-category model from a reply dictionary or a
 * keyed archive, and turns them back into a dictionary, a description text or an archive. The ten
 * keys both classes share go through forEachCommonField with a visitor for each direction (Filler,
 * Decoder, Encoder, Writer), so every direction handles the same keys. "Id", "Childs" and "Brands"
 * are handled per class, because CategoryModel makes its "Childs" into Childs models while Childs
 * keeps the reply's value. dictionaryOf puts the thirteen keys together in one fixed order, and
 * description prints that dictionary.
 */
#include "storefront/CategoryModel.h"

#include "core/ModelFields.h"

using platform::Value;

namespace {

// The fields both classes share, in key order, but the two that differ ("Id" and "Childs") and "Brands".
template<typename Model, typename Visitor>
void forEachCommonField(Model& self, Visitor visit)
{
    // Each visitor gets the key and a reference to the member, so one list serves reading
    // (non-const model) and writing (const model).
    visit("ImgUrl", self.imgUrl);
    visit("Name", self.name);
    visit("NamePath", self.namePath);
    visit("SortId", self.sortId);
    visit("ClassLayer", self.classLayer);
    visit("HashBrand", self.hashBrand);
    visit("Pid", self.pid);
    visit("Count", self.count);
    visit("IdPath", self.idPath);
    visit("Desc", self.desc);
}

constexpr const char* kIdKey = "Id";
constexpr const char* kChildsKey = "Childs";
constexpr const char* kBrandsKey = "Brands";

// A value kept from the reply as its dictionary-form list: absent gives an empty list.
Value listOrEmpty(const Value& value)
{
    return value.isNull() ? Value(platform::Array {}) : value;
}

// The form of the thirteen keys in key order: the common fields with the id, childs and brands put in.
template<typename Model>
Value dictionaryOf(const Model& model, double identifier, Value childs)
{
    // The Writer fills a scratch object first; take copies a key into dict only when it is found
    // there, so any key the Writer leaves out stays out of the result.
    platform::Object common;
    forEachCommonField(model, model_fields::Writer { common });
    platform::Object dict;
    auto take = [&](const char* key) {
        if (const Value* value = common.find(key))
            dict.set(key, *value);
    };
    take("ImgUrl");
    // "Id" is written straight from the identifier passed in, because each class keeps it in a
    // member with a different name.
    dict.set(kIdKey, identifier);
    for (const char* key : { "Name", "NamePath", "SortId", "ClassLayer" })
        take(key);
    dict.set(kChildsKey, std::move(childs));
    // "HashBrand" is set here and not through take, so that a null value becomes an empty list.
    dict.set("HashBrand", listOrEmpty(model.hashBrand));
    for (const char* key : { "Pid", "Count", "IdPath", "Desc" })
        take(key);
    dict.set(kBrandsKey, model_fields::dictionariesOf(model.brands));
    return Value(std::move(dict));
}

// Gives a null Value for a missing key, so modelsFrom always gets a value and never a pointer.
Value valueFor(const char* key, const Value& dict)
{
    const Value* value = dict.find(key);
    return value ? *value : Value();
}

}

// ---- Childs ----

Childs::Pointer Childs::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<Childs>(dict);
}

Childs::Childs(const Value& dict)
{
    // A dictionary that is not an object leaves every field at its default: numbers 0, Values null
    // and lists empty.
    if (!dict.isObject())
        return;
    forEachCommonField(*this, model_fields::Filler { dict });
    childsIdentifier = platform::doubleValue(objectOrNilForKey(kIdKey, dict));
    // Only this level is parsed; the sub-category's own "Childs" is stored as it came.
    childs = objectOrNilForKey(kChildsKey, dict);
    brands = model_fields::modelsFrom<Brands>(valueFor(kBrandsKey, dict));
}

Childs::Childs(const KeyedCoder& coder)
{
    // Reads back the same keys that encodeWithCoder writes; the coder is not checked first.
    forEachCommonField(*this, model_fields::Decoder { coder });
    childsIdentifier = coder.decodeDoubleForKey(kIdKey);
    childs = coder.decodeObjectForKey(kChildsKey);
    brands = model_fields::modelsFromArchives<Brands>(coder.decodeObjectForKey(kBrandsKey));
}

Value Childs::objectOrNilForKey(std::string_view key, const Value& dict)
{
    return model_fields::objectOrNilForKey(key, dict);
}

Value Childs::dictionaryRepresentation() const
{
    // A missing childs value is written as [] under "Childs".
    return dictionaryOf(*this, childsIdentifier, listOrEmpty(childs));
}

std::string Childs::description() const
{
    return platform::describe(dictionaryRepresentation());
}

void Childs::encodeWithCoder(KeyedCoder& coder) const
{
    forEachCommonField(*this, model_fields::Encoder { coder });
    coder.encodeDouble(kIdKey, childsIdentifier);
    // The raw childs Value is archived as it is, while CategoryModel archives its Childs models.
    coder.encodeObject(kChildsKey, childs);
    coder.encodeObject(kBrandsKey, model_fields::archivesOf(brands));
}

Childs::Pointer Childs::copy() const
{
    // The copy constructor copies the vector of shared pointers, so the new model refers to the
    // same Brands objects.
    return std::make_shared<Childs>(*this);
}

// ---- CategoryModel ----

CategoryModel::Pointer CategoryModel::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<CategoryModel>(dict);
}

CategoryModel::CategoryModel(const Value& dict)
{
    if (!dict.isObject())
        return;
    forEachCommonField(*this, model_fields::Filler { dict });
    internalBaseClassIdentifier = platform::doubleValue(objectOrNilForKey(kIdKey, dict));
    // Each element of "Childs" becomes a Childs model, which keeps its own "Childs" unparsed.
    childs = model_fields::modelsFrom<Childs>(valueFor(kChildsKey, dict));
    brands = model_fields::modelsFrom<Brands>(valueFor(kBrandsKey, dict));
}

CategoryModel::CategoryModel(const KeyedCoder& coder)
{
    forEachCommonField(*this, model_fields::Decoder { coder });
    internalBaseClassIdentifier = coder.decodeDoubleForKey(kIdKey);
    // Childs are rebuilt from their archives, mirroring archivesOf in encodeWithCoder.
    childs = model_fields::modelsFromArchives<Childs>(coder.decodeObjectForKey(kChildsKey));
    brands = model_fields::modelsFromArchives<Brands>(coder.decodeObjectForKey(kBrandsKey));
}

Value CategoryModel::objectOrNilForKey(std::string_view key, const Value& dict)
{
    return model_fields::objectOrNilForKey(key, dict);
}

Value CategoryModel::dictionaryRepresentation() const
{
    // Each Childs model is turned back into its dictionary to fill "Childs".
    return dictionaryOf(*this, internalBaseClassIdentifier, model_fields::dictionariesOf(childs));
}

std::string CategoryModel::description() const
{
    return platform::describe(dictionaryRepresentation());
}

void CategoryModel::encodeWithCoder(KeyedCoder& coder) const
{
    forEachCommonField(*this, model_fields::Encoder { coder });
    coder.encodeDouble(kIdKey, internalBaseClassIdentifier);
    coder.encodeObject(kChildsKey, model_fields::archivesOf(childs));
    coder.encodeObject(kBrandsKey, model_fields::archivesOf(brands));
}

CategoryModel::Pointer CategoryModel::copy() const
{
    // The child and brand pointers are shared with the original, not rebuilt.
    return std::make_shared<CategoryModel>(*this);
}
