#pragma once

// A row of three picture buttons (a picture with its title under it), one per model given; buttons past
// the models hide. A tap reports the button's title to the row's delegate. Nothing in the app shows it yet.

#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

#include <memory>
#include <string>
#include <vector>

// One button of the row: the name of its picture resource and its title.
class SellerMySellersModel {
public:
    std::string image;
    std::string title;
};

// A picture over its title, sized from the button's content height h: the picture a square of
// s = h * 65 / 135 centred in the third of the screen it stands in, the title under it.
class SellersButton : public platform::Button {
public:
    SellersButton();
    explicit SellersButton(const platform::Rect& frame);

    platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const override;
    platform::Rect titleRectForContentRect(const platform::Rect& contentRect) const override;

private:
    void setUp();
};

class SellerMySellersCellDelegate {
public:
    virtual ~SellerMySellersCellDelegate() = default;
    virtual void mySellersCellWhitchBtnClick(const std::string& /*title*/) { }
};

class SellerMySellersCell : public platform::TableViewCell {
public:
    static constexpr const char* kIdentifier = "SellerMySellersCell";
    static constexpr double cellHeight = 135;

    // A row dequeued from the list, or a new one.
    static std::shared_ptr<SellerMySellersCell> sellerMysellersCellWithTableView(platform::TableView& tableView);

    SellerMySellersCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    const std::vector<SellerMySellersModel>& dataArr() const { return m_dataArr; }
    void setDataArr(std::vector<SellerMySellersModel> models);

    void btnClick(SellersButton& button);

    std::weak_ptr<SellerMySellersCellDelegate> delegate;
    std::vector<std::shared_ptr<SellersButton>> btnArrs;

private:
    std::vector<SellerMySellersModel> m_dataArr;
};
