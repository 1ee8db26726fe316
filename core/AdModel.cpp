#include "core/AdModel.h"

#include "platform/foundation/readings.h"

using platform::Value;

template<typename Self, typename Visitor>
void AdModel::forEachField(Self& self, Visitor visit)
{
    visit("id", self.internalBaseClassIdentifier);
    visit("coverImage", self.coverImage);
    visit("productID", self.productID);
    visit("activityID", self.activityID);
    visit("activityUrl", self.activityUrl);
    visit("ActivityShareUrl", self.activityShareUrl);
    visit("activityImage", self.activityImage);
    visit("endTime", self.endTime);
    visit("activityName", self.activityName);
    visit("addTime", self.addTime);
    visit("thumbnails", self.thumbnails);
    visit("devType", self.devType);
    visit("startTime", self.startTime);
    visit("secondType", self.secondType);
}

AdModel::Pointer AdModel::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<AdModel>(dict);
}

AdModel::AdModel(const Value& dict)
{
    if (!dict.isObject())
        return;
    forEachField(*this, [&](const char* key, Value& field) { field = objectOrNilForKey(key, dict); });
}

AdModel::AdModel(const KeyedCoder& coder)
{
    forEachField(*this, [&](const char* key, Value& field) { field = coder.decodeObjectForKey(key); });
}

Value AdModel::objectOrNilForKey(std::string_view key, const Value& dict)
{
    const Value* value = dict.find(key);
    return value ? *value : Value();
}

Value AdModel::dictionaryRepresentation() const
{
    platform::Object dict;
    forEachField(*this, [&](const char* key, const Value& field) {
        if (!field.isNull())
            dict.set(key, field);
    });
    return Value(std::move(dict));
}

std::string AdModel::description() const
{
    return platform::describe(dictionaryRepresentation());
}

void AdModel::encodeWithCoder(KeyedCoder& coder) const
{
    forEachField(*this, [&](const char* key, const Value& field) { coder.encodeObject(key, field); });
}

AdModel::Pointer AdModel::copy() const
{
    // Values copy deeply: the copy shares no text with the source.
    return std::make_shared<AdModel>(*this);
}
