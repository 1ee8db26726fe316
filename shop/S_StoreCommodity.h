#pragma once

// One product tile of the store tab: the picture with a white strip carrying price and rebate, the name,
// and a share and a take-off button under it. A tap on a button or anywhere else on the tile goes to the
// delegate with the tile's m_index; the tile keeps no reference to the product it shows.

#include "platform/ui/view.h"

#include <memory>

namespace platform {
class Button;
class ImageView;
class Label;
}
class StoreProductModel;

class S_StoreCommodityDelegate {
public:
    virtual ~S_StoreCommodityDelegate() = default;
    virtual void CommodityIsPressed(int /*index*/) { }
    virtual void SharePricingPressed(int /*index*/) { }
    virtual void btnStorePageDelete(int /*index*/) { }
};

class S_StoreCommodity : public platform::View {
public:
    static constexpr int kShareButtonTag = 555;
    static constexpr int kTakeOffButtonTag = 556;

    static std::shared_ptr<S_StoreCommodity> create(const platform::Rect& frame);

    // Fills the picture and the labels from the product.
    void setM_model(const StoreProductModel& model);

    std::shared_ptr<platform::ImageView> m_storeIcon;
    std::shared_ptr<platform::Label> m_storePrice;
    std::shared_ptr<platform::Label> m_storeRebate;
    std::shared_ptr<platform::Label> m_storeName;
    int m_index { 0 };
    std::weak_ptr<S_StoreCommodityDelegate> delegate;

private:
    explicit S_StoreCommodity(const platform::Rect& frame);
    void build();
};
