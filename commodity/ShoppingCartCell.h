#pragma once

// One row of the shopping cart: the chosen mark, picture, name, price, quantity and options; in edit mode
// a quantity editor ("-", a count field, "+" and a delete control); for a goods row with gifts a gift
// line. The row keeps nothing of the cart beyond what the cart page sets on it, sends nothing to the
// server and reports every action to the page through ShoppingCartDelegate.
//
// A typed count is handed over when the keyboard's Done button is pressed (the page posts "EDITNUM"):
// only the row whose field was edited last is armed, and only a count of 1 or more is handed over, as a
// plain number ("05" goes as "5").

#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/index_path.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

#include <memory>
#include <string>

class ShoppingCartDelegate {
public:
    virtual ~ShoppingCartDelegate() = default;
    virtual void commodityDotPress(bool /*selected*/, const std::string& /*rowId*/, const std::string& /*skuId*/) { }
    // "add" for one more, "plus" for one less.
    virtual void editShoppingCartNum(const std::string& /*productId*/, const std::string& /*type*/, int /*index*/,
        const std::string& /*skuId*/) { }
    virtual void deleteShoppingCartByIndex(int /*index*/) { }
    virtual void setShoppingCartNum(int /*index*/, const std::string& /*count*/) { }
    virtual void ClickShoppingCartByIndex(int /*index*/) { }
    virtual void selectedIndexPath(const platform::IndexPath& /*indexPath*/) { }
};

class ShoppingCartCell
    : public platform::TableViewCell
    , public platform::TextFieldDelegate {
public:
    static constexpr const char* kEditNumNotification = "EDITNUM";

    // Use create(): the row observes "EDITNUM" and is its count field's delegate from the start.
    static std::shared_ptr<ShoppingCartCell> create();
    ShoppingCartCell();
    ~ShoppingCartCell() override;

    // Flips `flag` and shows the matching mark; reports nothing.
    void selectAllSmallItems();
    // The count field shows m_count.
    void UpdateShoppingCartCell();

    // Actions.
    void onSelectSmallImage();
    void btnDecreaseAction();
    void btnIncreaseAction();
    void btnDeleteAction();
    void tapSelf();
    void doneEidtNum();

    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    void textFieldDidEndEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

    std::weak_ptr<ShoppingCartDelegate> delegate;
    int nIndex { 0 };
    platform::IndexPath m_indexPath;
    std::string strId;
    std::string m_productId;
    std::string m_skuId;
    bool flag { false };
    int m_count { 1 };
    int m_click { -1 };

    std::shared_ptr<platform::ImageView> comImageVIew;
    std::shared_ptr<platform::Label> comName, comPrice, comNum, comColor, comSize;
    std::shared_ptr<platform::View> m_bgEdit;
    std::shared_ptr<platform::Label> m_giftDesL, m_giftL;
    std::shared_ptr<platform::View> m_lineL;
    std::shared_ptr<platform::ImageView> _lblSelected;
    std::shared_ptr<platform::TextField> m_buy_numL;
    std::shared_ptr<platform::Button> m_decreaseBtn, m_increaseBtn;

private:
    void build();
    void showMark();

    platform::NotificationCenter::Token m_editToken {};
    bool m_observing { false };
};
