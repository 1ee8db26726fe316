#pragma once

// The shopping cart: a base page titled "购物车" that fetches the owner's cart once, when its view loads,
// and lists its rows (gift rows folded into the goods row they belong to). The owner chooses rows one by
// one or all at once and sees their goods total without postage; in edit mode changes quantities with
// "-", "+" or a typed number, deletes rows or clears the cart; a tap on a row opens its commodity; "确定"
// hands the chosen rows and their total to the confirm-order page.
//
// The total is summed in whole fen. A chosen row stays chosen across every new list as long as it is in
// it; rows that go (deleted, cleared, or missing from a new list) leave the selection.

#include "commodity/ShoppingCartCell.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ShoppingCartVC
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::AlertViewDelegate
    , public platform::KeyboardManagerDelegate
    , public ShoppingCartDelegate {
public:
    static constexpr std::int64_t kGainCartListTag = 2513;
    static constexpr std::int64_t kDeleteRowTag = 2514;
    static constexpr std::int64_t kModifyNumTag = 2515;
    static constexpr std::int64_t kClearCartTag = 2516;
    static constexpr std::int64_t kSetNumTag = 2517;

    ShoppingCartVC() = default;
    ~ShoppingCartVC() override;

    // ---- state ----
    platform::Array m_carArr;             // rows in reply order, each with "Gifts"
    std::vector<std::string> selectArr;   // chosen rows' id texts
    std::vector<std::string> skuIdArr;    // their skuid texts, at the same positions
    bool isSelectAll { false };
    std::int64_t m_ftotalPrice { 0 };     // fen
    int m_isEditState { 0 };
    int m_nClearCarIndex { 0 };
    int m_changeIndex { 0 };
    std::string m_purchaseNum;
    std::optional<platform::IndexPath> selectIndexPath;

    std::shared_ptr<platform::View> contentView, oneView;
    std::shared_ptr<platform::TableView> myTable;
    std::shared_ptr<platform::Label> m_sumPirceL;
    std::shared_ptr<platform::ImageView> _imgSelected;
    std::shared_ptr<platform::Button> m_editBtn, m_sureBtn, m_clearBtn;

    // ---- page ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void selectAllCommodityInCar();
    void btnEditAction();
    void btnclearAction();
    void IAmSure();
    void clickDoneAction() override;

    bool hasSelected(const std::string& rowId, const std::string& skuId) const;
    void CalculateTotalPrice();

    // Rows.
    void commodityDotPress(bool selected, const std::string& rowId, const std::string& skuId) override;
    void editShoppingCartNum(const std::string& productId, const std::string& type, int index, const std::string& skuId) override;
    void deleteShoppingCartByIndex(int index) override;
    void setShoppingCartNum(int index, const std::string& count) override;
    void ClickShoppingCartByIndex(int index) override;
    void selectedIndexPath(const platform::IndexPath& indexPath) override;

    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(m_carArr.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    double heightForFooterInSection(platform::TableView&, int) override { return 0.01; }
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { }

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

private:
    static constexpr int kClearAlertTag = 1;

    void buildContent();
    void buildBottomBar();
    void reloadCartListData();
    void takeRows(const platform::Value& data);
    void dropGoneSelections();
    void showSelectAllMark();

    void sendGainCartListRequest();
    void sendClearShopCartByProductId(const std::string& rowId);
    void sendModifyPrpductNum(const std::string& productId, const std::string& type, const std::string& skuId);
    void sendClearShopCartRequest();
    void sendSetPrpductNumRequest(int index, const std::string& count);
    void send(const char* action, platform::Value params, std::int64_t tag);

    void keyboardDidShow(const platform::Notification& notification);
    void keyboardDidHide(const platform::Notification& notification);

    platform::Rect m_keyboardRect;
    platform::EdgeInsets m_priorInset;
    bool m_priorInsetSaved { false };
};
