#pragma once

#include "core/KeyedCoder.h"
#include "core/ModelFields.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>

// One advertisement (banner) of the home tab and of the category tab.
//
// Every field holds the reply's value as it is (a number stays a number; read texts with
// platform::stringOrEmpty() and `secondType` with platform::integerValue()); null means the field holds
// nothing. One key per field serves the reply, the dictionary form and the archive.
class AdModel : public FieldModel<AdModel> {
public:
    AdModel() = default;
    // Fills every field from a dictionary, skipping null values; any other argument leaves the record empty.
    explicit AdModel(const platform::Value& dict);
    // Decodes every field from an archive.
    explicit AdModel(const KeyedCoder& coder);

    platform::Value internalBaseClassIdentifier;   // "id"
    platform::Value coverImage;                    // header picture of the opened activity list
    platform::Value productID;                     // commodity id (kind 3) or activity id (kind 1)
    platform::Value activityID;
    platform::Value activityUrl;                   // web page address (kind 0)
    platform::Value activityShareUrl;              // "ActivityShareUrl": the shared address
    platform::Value activityImage;                 // banner picture address
    platform::Value endTime;
    platform::Value activityName;                  // title of the opened page
    platform::Value addTime;
    platform::Value thumbnails;
    platform::Value devType;
    platform::Value startTime;
    platform::Value secondType;                    // link kind: 0 web page, 1 activity list, 3 commodity

private:
    friend class FieldModel<AdModel>;
    // Calls visit(key, field) for every field in declaration order (Self: AdModel or const AdModel).
    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};

extern template class FieldModel<AdModel>;
