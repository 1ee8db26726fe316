#pragma once

// The two row cells of the buyer's order list. S_CenterBuyCell shows an unpaid, to-be-shipped or shipped
// order (picture, name, specs, price, quantity and the state's two buttons); S_CenterBuyCell2 shows a
// completed or returned order (picture, name and its buttons). A cell only reports taps to its page, with
// its row (cellTag) and, where the page needs the order itself, the row dictionary it shows.

#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

#include <memory>
#include <string>

class S_CenterBuyCellDelegate {
public:
    virtual ~S_CenterBuyCellDelegate() = default;
    virtual void refundOrderClick(int row) = 0;
    virtual void deleteOrderClick(int row) = 0;
    virtual void payOrderClick(int row) = 0;
    virtual void urgeOrderClick(int row, const platform::Value& orderDic) = 0;
    virtual void logisticsOrderClick(int row) = 0;
    virtual void confirmOrderClick(int row, const platform::Value& orderDic) = 0;
};

class S_CenterBuyCellDelegate2 {
public:
    virtual ~S_CenterBuyCellDelegate2() = default;
    virtual void showOrderClick(int row) = 0;
    virtual void refundOrderClick(int row) = 0;
    virtual void successOrderClick(int row) = 0;
};

class S_CenterBuyCell
    : public platform::TableViewCell
    , public platform::AlertViewDelegate {
public:
    static constexpr int kConfirmAlertTag = 345;

    S_CenterBuyCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    static double cellHeight() { return 177.5; }

    // Keeps the row and adds the buttons of the tab (0 unpaid, 1 to be shipped, 2 shipped).
    void cellSetInfo(int tab, const platform::Value& orderDic);

    std::weak_ptr<S_CenterBuyCellDelegate> delegate;
    std::shared_ptr<platform::ImageView> orderImage;
    std::shared_ptr<platform::Label> clientName;
    std::shared_ptr<platform::Label> specsLabel;
    std::shared_ptr<platform::Label> priceLabel;
    std::shared_ptr<platform::Label> numberLabel;
    std::shared_ptr<platform::View> sepLine;
    int cellTag { 0 };
    platform::Value orderDic;

    // The state buttons, right then left; null before cellSetInfo.
    std::shared_ptr<platform::Button> rightButton;
    std::shared_ptr<platform::Button> leftButton;

    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

private:
    void askConfirmReceipt();
    std::shared_ptr<platform::AlertView> m_confirmAlert;
    // The row the open confirmation was asked for.
    int m_alertRow { 0 };
    platform::Value m_alertOrder;
};

class S_CenterBuyCell2 : public platform::TableViewCell {
public:
    S_CenterBuyCell2(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // The completed tab's row height, and the returns tab's.
    static double cellHeight() { return 109; }
    static double cellHeight1() { return 88; }

    // Keeps the row and adds the buttons of the tab (3 completed, 4 returns).
    void cellSetInfo(int tab, const platform::Value& orderDic);

    std::weak_ptr<S_CenterBuyCellDelegate2> delegate;
    std::shared_ptr<platform::ImageView> orderImage;
    std::shared_ptr<platform::Label> clientName;
    int cellTag { 0 };
    platform::Value orderDic;

    // Completed tab: "退款" (right) and "晒单" (left, or right without refund); returns tab: the status
    // button (right). Null when the cell has no such button.
    std::shared_ptr<platform::Button> rightButton;
    std::shared_ptr<platform::Button> leftButton;
};
