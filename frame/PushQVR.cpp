/*
 * Gives the push message records three forms from one list of keyed fields: reading from a payload
 * dictionary, archiving through a KeyedCoder, and a dictionary form. PushAps gets these operations
 * from FieldModel, driven by its forEachField. PushQVR runs its own forEachField with filler,
 * decoder and encoder visitors and treats its nested aps record separately in each form.
 */
#include "frame/PushQVR.h"

#include "platform/foundation/readings.h"

using platform::Value;

// ---- PushAps ----

template<typename Self, typename Visitor>
void PushAps::forEachField(Self& self, Visitor visit)
{
    visit("alert", self.alert);
    visit("badge", self.badge);
    visit("sound", self.sound);
}

PushAps::PushAps(const Value& dict)
{
    readFields(dict);
}

PushAps::PushAps(const KeyedCoder& coder)
{
    decodeFields(coder);
}

// Explicit instantiation matching the extern declaration in the header, so FieldModel<PushAps> is
// compiled in this file.
template class FieldModel<PushAps>;

// ---- PushQVR ----

// Every field but "aps", which sits second in the dictionary form.
template<typename Self, typename Visitor>
void PushQVR::forEachField(Self& self, Visitor visit)
{
    visit("status", self.status);
    visit("_j_msgid", self.jMsgid);
    visit("objectid", self.objectid);
    visit("msgtype", self.msgtype);
    visit("url", self.url);
    visit("msg", self.msg);
    visit("activitytype", self.activitytype);
}

PushQVR::Pointer PushQVR::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<PushQVR>(dict);
}

PushQVR::PushQVR(const Value& dict)
{
    // A non-dictionary leaves every field null and aps as the default empty PushAps.
    if (!dict.isObject())
        return;
    forEachField(*this, model_fields::Filler { dict });
    aps = PushAps::modelObjectWithDictionary(dict["aps"]);
}

PushQVR::PushQVR(const KeyedCoder& coder)
{
    forEachField(*this, model_fields::Decoder { coder });
    aps = std::make_shared<PushAps>(KeyedCoder(coder.decodeObjectForKey("aps")));
}

Value PushQVR::dictionaryRepresentation() const
{
    platform::Object dict;
    // Null fields are skipped, while aps is written even when empty, placed right after "status"
    // so it comes second.
    forEachField(*this, [&](const char* key, const Value& field) {
        if (!field.isNull())
            dict.set(key, field);
        if (std::string_view(key) == "status")
            dict.set("aps", aps->dictionaryRepresentation());
    });
    return Value(std::move(dict));
}

std::string PushQVR::description() const
{
    return platform::describe(dictionaryRepresentation());
}

void PushQVR::encodeWithCoder(KeyedCoder& coder) const
{
    forEachField(*this, model_fields::Encoder { coder });
    KeyedCoder apsCoder;
    aps->encodeWithCoder(apsCoder);
    coder.encodeObject("aps", apsCoder.archive());
}

PushQVR::Pointer PushQVR::copy() const
{
    auto copied = std::make_shared<PushQVR>(*this);
    // The copy constructor shares the aps pointer, so it is replaced here with a copy of its own.
    copied->aps = aps->copy();
    return copied;
}
