#pragma once

// One product tile of the category product list: a white card with the picture, the name in two lines,
// price and rebate, the like count, and one spot that adds the product to the shop or, once it is in the
// shop, shares it. A tap elsewhere on the tile opens the product. Taps go to the delegate with cellTag.

#include "platform/ui/view.h"

#include <memory>

namespace platform {
class Button;
class ImageView;
class Label;
}

class recommendItemDelegate {
public:
    virtual ~recommendItemDelegate() = default;
    virtual void btnRecommendPageClick(int /*position*/) { }
    virtual void btnRecommendAdd(int /*position*/) { }
    virtual void btnRecommendShare(int /*position*/) { }
};

class recommendItem : public platform::View {
public:
    static std::shared_ptr<recommendItem> create(const platform::Rect& frame);

    // Shows the add spot (not in the shop) or the share spot (in the shop).
    void showInShop(bool inShop);

    std::weak_ptr<recommendItemDelegate> delegate;
    int cellTag { 0 };
    std::shared_ptr<platform::ImageView> comImageVIew;
    std::shared_ptr<platform::Label> comName;
    std::shared_ptr<platform::Label> comPrice;
    std::shared_ptr<platform::Label> comRebates;
    std::shared_ptr<platform::Button> m_share;
    std::shared_ptr<platform::Button> m_add;
    std::shared_ptr<platform::Button> m_share_big;
    std::shared_ptr<platform::Button> m_add_big;
    std::shared_ptr<platform::Label> m_lbl_addOrShare;
    std::shared_ptr<platform::Label> m_lbl_favorites;

private:
    explicit recommendItem(const platform::Rect& frame);
    void build();
};
