#include "storefront/ZixunModel.h"

#include "storefront/ModelFields.h"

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

ZixunModel::Pointer ZixunModel::modelObjectWithDictionary(const Value& dict)
{
    return std::make_shared<ZixunModel>(dict);
}

ZixunModel::ZixunModel(const KeyedCoder& coder)
{
    forEachField(*this, model_fields::Decoder { coder });
}

Value ZixunModel::objectOrNilForKey(std::string_view key, const Value& dict)
{
    return model_fields::objectOrNilForKey(key, dict);
}

std::string ZixunModel::description() const
{
    return platform::describe(dictionaryRepresentation());
}

ZixunModel::Pointer ZixunModel::copy() const
{
    return std::make_shared<ZixunModel>(*this);
}

ZixunModel::ZixunModel(const Value& dict)
{
    if (dict.isObject())
        forEachField(*this, model_fields::Filler { dict });
}

Value ZixunModel::dictionaryRepresentation() const
{
    platform::Object dict;
    forEachField(*this, model_fields::Writer { dict });
    return Value(std::move(dict));
}

void ZixunModel::encodeWithCoder(KeyedCoder& coder) const
{
    forEachField(*this, model_fields::Encoder { coder });
}
