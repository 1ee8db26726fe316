#pragma once

// One push message as the push service delivers it: PushQVR with its system part PushAps ("alert",
// "badge", "sound"). Fields hold the payload's values as they are (a number stays a number; read texts with
// platform::stringOrEmpty() and the message type with platform::integerValue()); null means the payload
// did not carry the key. One key per field serves the payload, the dictionary form and the archive.

#include "core/KeyedCoder.h"
#include "core/ModelFields.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>

class PushAps : public FieldModel<PushAps> {
public:
    PushAps() = default;
    // Fills the fields from a dictionary, skipping null values; any other argument leaves them empty.
    explicit PushAps(const platform::Value& dict);
    explicit PushAps(const KeyedCoder& coder);

    platform::Value alert;
    platform::Value badge;
    platform::Value sound;

private:
    friend class FieldModel<PushAps>;
    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};

extern template class FieldModel<PushAps>;

class PushQVR {
public:
    using Pointer = std::shared_ptr<PushQVR>;

    static Pointer modelObjectWithDictionary(const platform::Value& dict);

    PushQVR() = default;
    // Fills the fields from a dictionary, skipping null values; "aps" always becomes a PushAps (empty when
    // the payload's "aps" is missing or no dictionary). Any other argument leaves the record empty.
    explicit PushQVR(const platform::Value& dict);
    explicit PushQVR(const KeyedCoder& coder);

    // "status", "aps", "_j_msgid", "objectid", "msgtype", "url", "msg", "activitytype" in this order; empty
    // fields are left out; "aps" is always there, as the PushAps's own dictionary form.
    platform::Value dictionaryRepresentation() const;
    std::string description() const;
    void encodeWithCoder(KeyedCoder& coder) const;
    // A copy whose aps is a copy too.
    Pointer copy() const;

    platform::Value status;
    PushAps::Pointer aps { std::make_shared<PushAps>() };
    platform::Value jMsgid;
    platform::Value objectid;
    platform::Value msgtype;
    platform::Value url;
    platform::Value msg;
    platform::Value activitytype;

private:
    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};
