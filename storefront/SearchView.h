#pragma once

// The product search overlay the main container lays over itself (tag 998). For now a stand-in: a white
// sheet with a back arrow that takes it away. The storefront fills the search box and the results; a
// picked result goes to the delegate's FromSearchPageToDetail() with the result's dictionary.

#include "core/UIHelpers.h"
#include "platform/foundation/value.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

#include <memory>

class SearchviewDelegate {
public:
    virtual ~SearchviewDelegate() = default;
    virtual void FromSearchPageToDetail(const platform::Value& /*result*/) { }
};

class SearchView : public platform::View {
public:
    explicit SearchView(const platform::Rect& frame)
        : View(frame)
    {
        setBackgroundColor(colorFromHexString("f4f4f4"));
        auto back = std::make_shared<platform::Button>(platform::Rect { 0, 20, 60, 44 });
        back->setImage(platform::Image::named("ws_back.png"));
        back->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Control&) { removeFromSuperview(); });
        addSubview(back);
    }

    std::string className() const override { return "SearchView"; }

    // 1 searches all products, 0 the owner's own shop.
    void setSearchType(int type) { m_searchType = type; }
    int searchType() const { return m_searchType; }

    void setDelegate(std::weak_ptr<SearchviewDelegate> delegate) { m_delegate = std::move(delegate); }

    // A picked result: handed to the delegate; the overlay stays where it is.
    void pickResult(const platform::Value& result)
    {
        if (auto delegate = m_delegate.lock())
            delegate->FromSearchPageToDetail(result);
    }

private:
    int m_searchType { 1 };
    std::weak_ptr<SearchviewDelegate> m_delegate;
};
