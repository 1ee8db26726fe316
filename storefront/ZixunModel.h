#pragma once

// One line of the home page's news ticker, as the news list reply gives it. Every field holds the reply's
// value as it is (read it with platform::stringOrEmpty()); null means nothing.

#include "core/KeyedCoder.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>

class ZixunModel {
public:
    using Pointer = std::shared_ptr<ZixunModel>;

    static Pointer modelObjectWithDictionary(const platform::Value& dict);

    ZixunModel() = default;
    explicit ZixunModel(const platform::Value& dict);
    explicit ZixunModel(const KeyedCoder& coder);

    static platform::Value objectOrNilForKey(std::string_view key, const platform::Value& dict);
    platform::Value dictionaryRepresentation() const;
    std::string description() const;
    void encodeWithCoder(KeyedCoder& coder) const;
    Pointer copy() const;

    platform::Value newsid;
    platform::Value seoDescription;
    platform::Value title;          // the ticker line
    platform::Value image;
    platform::Value seoKeywords;
    platform::Value shortDescription;
    platform::Value createtime;
    platform::Value seoTitle;
    platform::Value url;            // the page a tap opens

    template<typename Self, typename Visitor>
    static void forEachField(Self& self, Visitor visit);
};
