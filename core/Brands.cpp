/*
 * Gives the FieldModel base the reply's capitalised key for each Brands field, so its dictionary
 * and archive readers can fill the record; the base code is instantiated here.
 */
#include "core/Brands.h"

using platform::Value;

template<typename Self, typename Visitor>
void Brands::forEachField(Self& self, Visitor visit)
{
    visit("CateId", self.cateId);
    visit("BrandName", self.brandName);
    visit("BrandId", self.brandId);
    visit("SortId", self.sortId);
    visit("Logo", self.logo);
}

Brands::Brands(const Value& dict)
{
    readFields(dict);
}

Brands::Brands(const KeyedCoder& coder)
{
    decodeFields(coder);
}

template class FieldModel<Brands>;
