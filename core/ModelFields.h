#pragma once

// The steps the app's reply models share. Each model lists its fields once, in order, through a
// static forEachField(self, visit) that calls visit(key, field) for every field; the field's type picks
// the rule:
//  - platform::Value (a text as the reply gives it): the reply's value, null when missing or null; the
//    dictionary form leaves a null field out;
//  - double (a number): the floating-point reading of the value (a text gives its leading number, anything
//    else 0); always in the dictionary form;
//  - bool: the boolean reading of the value; always in the dictionary form.
// A model whose fields are all of these builds on FieldModel below; models with nested models or lists
// use the visitors directly and handle the nested parts themselves.

#include "core/KeyedCoder.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model_fields {

// The dictionary's value for the key; null when the key is missing or its value is null.
inline platform::Value objectOrNilForKey(std::string_view key, const platform::Value& dict)
{
    const platform::Value* value = dict.find(key);
    return value ? *value : platform::Value();
}

struct Filler {
    const platform::Value& dict;
    void operator()(const char* key, platform::Value& field) const { field = objectOrNilForKey(key, dict); }
    void operator()(const char* key, double& field) const { field = platform::doubleValue(objectOrNilForKey(key, dict)); }
    void operator()(const char* key, bool& field) const { field = platform::boolValue(objectOrNilForKey(key, dict)); }
};

struct Writer {
    platform::Object& dict;
    void operator()(const char* key, const platform::Value& field) const
    {
        if (!field.isNull())
            dict.set(key, field);
    }
    void operator()(const char* key, double field) const { dict.set(key, field); }
    void operator()(const char* key, bool field) const { dict.set(key, field); }
};

struct Encoder {
    KeyedCoder& coder;
    void operator()(const char* key, const platform::Value& field) const { coder.encodeObject(key, field); }
    void operator()(const char* key, double field) const { coder.encodeDouble(key, field); }
    void operator()(const char* key, bool field) const { coder.encodeObject(key, platform::Value(field)); }
};

struct Decoder {
    const KeyedCoder& coder;
    void operator()(const char* key, platform::Value& field) const { field = coder.decodeObjectForKey(key); }
    void operator()(const char* key, double& field) const { field = coder.decodeDoubleForKey(key); }
    void operator()(const char* key, bool& field) const { field = platform::boolValue(coder.decodeObjectForKey(key)); }
};

// The elements of a list value that are dictionaries, each made into a model; one dictionary gives one
// model; anything else gives none.
template<typename Model>
std::vector<std::shared_ptr<Model>> modelsFrom(const platform::Value& value)
{
    std::vector<std::shared_ptr<Model>> models;
    if (value.isObject()) {
        models.push_back(Model::modelObjectWithDictionary(value));
    } else if (value.isArray()) {
        for (const auto& element : value.asArray()) {
            if (element.isObject())
                models.push_back(Model::modelObjectWithDictionary(element));
        }
    }
    return models;
}

// A list of models as a list of their dictionary forms.
template<typename Model>
platform::Value dictionariesOf(const std::vector<std::shared_ptr<Model>>& models)
{
    platform::Array list;
    for (const auto& model : models) {
        if (model)
            list.push_back(model->dictionaryRepresentation());
    }
    return platform::Value(std::move(list));
}

// Archived lists of models: each element's own archive.
template<typename Model>
platform::Value archivesOf(const std::vector<std::shared_ptr<Model>>& models)
{
    platform::Array list;
    for (const auto& model : models) {
        KeyedCoder coder;
        if (model)
            model->encodeWithCoder(coder);
        list.push_back(coder.archive());
    }
    return platform::Value(std::move(list));
}

template<typename Model>
std::vector<std::shared_ptr<Model>> modelsFromArchives(const platform::Value& value)
{
    std::vector<std::shared_ptr<Model>> models;
    if (!value.isArray())
        return models;
    for (const auto& element : value.asArray())
        models.push_back(std::make_shared<Model>(KeyedCoder(element)));
    return models;
}

}

// The base of a model whose fields are all flat: the model lists them in forEachField, and the base reads
// them from a reply dictionary or an archive and writes the dictionary form and the archive. The model's
// source file defines forEachField and then instantiates the base (template class FieldModel<Model>;),
// which its header announces (extern template class FieldModel<Model>;), so the field list is read in
// one place only.
template<typename Model>
class FieldModel {
public:
    using Pointer = std::shared_ptr<Model>;

    static Pointer modelObjectWithDictionary(const platform::Value& dict) { return std::make_shared<Model>(dict); }
    // The dictionary's value for the key; null when the key is missing or its value is null.
    static platform::Value objectOrNilForKey(std::string_view key, const platform::Value& dict)
    {
        return model_fields::objectOrNilForKey(key, dict);
    }

    // Each field under its key, in the listed order; text fields that hold nothing are left out.
    platform::Value dictionaryRepresentation() const;
    // The text form of dictionaryRepresentation().
    std::string description() const;
    void encodeWithCoder(KeyedCoder& coder) const;
    // A new model with the same values (values copy deeply: the copy shares no text with the source).
    Pointer copy() const;

protected:
    // Fills every field from a dictionary; any other value leaves the model empty.
    void readFields(const platform::Value& dict);
    // Decodes every field from an archive.
    void decodeFields(const KeyedCoder& coder);

private:
    Model& model() { return static_cast<Model&>(*this); }
    const Model& model() const { return static_cast<const Model&>(*this); }
};

template<typename Model>
platform::Value FieldModel<Model>::dictionaryRepresentation() const
{
    platform::Object dict;
    Model::forEachField(model(), model_fields::Writer { dict });
    return platform::Value(std::move(dict));
}

template<typename Model>
std::string FieldModel<Model>::description() const
{
    return platform::describe(dictionaryRepresentation());
}

template<typename Model>
void FieldModel<Model>::encodeWithCoder(KeyedCoder& coder) const
{
    Model::forEachField(model(), model_fields::Encoder { coder });
}

template<typename Model>
typename FieldModel<Model>::Pointer FieldModel<Model>::copy() const
{
    return std::make_shared<Model>(model());
}

template<typename Model>
void FieldModel<Model>::readFields(const platform::Value& dict)
{
    if (dict.isObject())
        Model::forEachField(model(), model_fields::Filler { dict });
}

template<typename Model>
void FieldModel<Model>::decodeFields(const KeyedCoder& coder)
{
    Model::forEachField(model(), model_fields::Decoder { coder });
}
