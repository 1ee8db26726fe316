#pragma once

// The Mine page, last of the main container's tab pages: a header picture with the store's round logo and
// name and the two order buttons ("我买的东西", "我卖的东西"), then two rows of three function tiles. A
// tile either pushes its page on the container's stack or calls the container, which does the rest; a tap
// on the logo opens the shop editor. Laid out in the 320-point design, lengths scaled for the screen.

#include "core/xFunctionCell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <string>
#include <vector>

class MyShop_1_ViewController;

class xMineView
    : public platform::View
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public xFunctionCellDelegate {
public:
    static constexpr int kBoughtButtonTag = 1001;
    static constexpr int kSoldButtonTag = 1002;
    static constexpr int kTilesPerRow = 3;

    // Made through create(), which builds the page for the frame.
    static std::shared_ptr<xMineView> create(const platform::Rect& frame);

    void setParentController(std::weak_ptr<MyShop_1_ViewController> parent) { m_parentController = std::move(parent); }

    std::shared_ptr<platform::TableView> myTable;
    std::vector<std::string> mArrFunName;
    std::vector<std::string> mArrFunIcons;
    std::shared_ptr<platform::ImageView> _bgView;
    std::shared_ptr<platform::ImageView> bgImageView;
    std::shared_ptr<platform::ImageView> _userIcon;
    std::shared_ptr<platform::Label> _userName;

    void initData();
    std::shared_ptr<platform::ImageView> createTableViewHeader();
    // Reads the logo and the name from the session store again.
    void mineViewWillAppear();
    void btnPurchaseOrSellAction(int tag);
    void goFunctionByIndex(int index) override;
    void tapShopAvaterAction();

    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView& tableView, int section) override;
    double heightForFooterInSection(platform::TableView& tableView, int section) override;

private:
    explicit xMineView(const platform::Rect& frame);
    void build();
    void createVewOnCell(platform::TableViewCell& cell, const platform::IndexPath& indexPath, int itemNums);
    void push(std::shared_ptr<platform::ViewController> page);

    std::weak_ptr<MyShop_1_ViewController> m_parentController;
};
