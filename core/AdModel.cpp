/*
 * Maps each AdModel field to its reply key for the FieldModel base, whose readFields and
 * decodeFields walk forEachField to fill the record from a dictionary or an archive. The explicit
 * instantiation at the end builds that base code here, to match the header's extern declaration.
 */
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

AdModel::AdModel(const Value& dict)
{
    readFields(dict);
}

AdModel::AdModel(const KeyedCoder& coder)
{
    decodeFields(coder);
}

template class FieldModel<AdModel>;
