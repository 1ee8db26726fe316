/*
 * Lists the nine news fields with their reply keys in one visitor. FieldModel uses that visitor
 * both to decode from a keyed coder and to read from a reply dictionary.
 */
#include "storefront/ZixunModel.h"

#include "core/ModelFields.h"

using platform::Value;

template<typename Self, typename Visitor>
void ZixunModel::forEachField(Self& self, Visitor visit)
{
    visit("newsid", self.newsid);
    visit("seo_description", self.seoDescription);
    visit("title", self.title);
    visit("image", self.image);
    visit("seo_keywords", self.seoKeywords);
    visit("shortDescription", self.shortDescription);
    visit("createtime", self.createtime);
    visit("seo_title", self.seoTitle);
    visit("url", self.url);
}

ZixunModel::ZixunModel(const KeyedCoder& coder)
{
    decodeFields(coder);
}

ZixunModel::ZixunModel(const Value& dict)
{
    readFields(dict);
}

// Explicit instantiation that matches the extern template declared in the header.
template class FieldModel<ZixunModel>;
