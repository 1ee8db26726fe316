#pragma once

// A product of the central product library (Commodity, every field a text) and the view of one row of
// the product-library picker (commodityItem): picture, name, price, one value chosen by the picker's sort
// key, and a tick mark. A tap on the tick area toggles the tick and reports it; a tap anywhere else
// reports the row index.

#include "platform/foundation/value.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
}

struct Commodity {
    // Every field through stringOrEmpty: a missing or null key gives the empty text.
    static Commodity fromDictionary(const platform::Value& row);

    std::string addTime;           // "addedTime"
    std::string comId;             // "id"
    std::string comDescription;    // "productDescription"
    std::string imageUrl;          // "productImage"
    std::string comName;           // "productName"
    std::string comPrice;          // "productPrice"
    std::string comSales;          // "sales"
    std::string comStock;          // "stock"
    std::string comUrl;            // "previewUrl"
    std::string comBusinessName;   // "businessName"
    std::string comCategoryName;   // "categoryName"
    std::string comSortId;         // "sortId"
    std::string comRebates;        // "rebates"
};

class commodityItemDelegate {
public:
    virtual ~commodityItemDelegate() = default;
    virtual void commodityDotPress(bool /*ticked*/, const std::string& /*productId*/) { }
    virtual void commodityIsPressed(int /*index*/) { }
};

class commodityItem : public platform::View {
public:
    // The sort keys of the picker, in the order of its key row.
    enum class ValueKind { Stock, Rebate, Price, Sales };

    static constexpr double kDesignHeight = 50;

    static std::shared_ptr<commodityItem> create(const platform::Rect& frame);

    // Fills the row for a record: texts, picture, the value line of the key, and the tick.
    void fill(const Commodity& record, int index, ValueKind kind, bool ticked);

    void onSelectSmallImage();
    void selectAllSmallItems();
    void onClickImageView();

    std::shared_ptr<platform::ImageView> _imgIcon;
    std::shared_ptr<platform::Label> _lblProductName;
    std::shared_ptr<platform::Label> _lblProductPrice;
    std::shared_ptr<platform::Label> _lblProductRebates;
    std::shared_ptr<platform::ImageView> _lblSelected;
    std::shared_ptr<platform::Button> m_tickArea;
    bool _flag { false };
    std::string _strId;
    int _nIndex { 0 };
    std::weak_ptr<commodityItemDelegate> delegate;

private:
    explicit commodityItem(const platform::Rect& frame);
    void build();
    void showTick();
};
