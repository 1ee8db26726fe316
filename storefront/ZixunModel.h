#pragma once

// One line of the home page's news ticker, as the news list reply gives it. Every field holds the reply's
// value as it is (read it with platform::stringOrEmpty()); null means nothing.

#include "core/KeyedCoder.h"
#include "core/ModelFields.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>
#include <string_view>

class ZixunModel : public FieldModel<ZixunModel> {
public:
    ZixunModel() = default;
    explicit ZixunModel(const platform::Value& dict);
    explicit ZixunModel(const KeyedCoder& coder);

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

extern template class FieldModel<ZixunModel>;
