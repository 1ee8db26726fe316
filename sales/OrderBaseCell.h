#pragma once

// The rows of the seller's order list. OrderBaseCell draws one order as a white card of three bands
// stacked from the top (head, goods, foot) on a grey row ground; the goods views sit in the middle band
// under fixed tags. Each of the four row classes fills the head and the foot for one tab of the list and
// carries that tab's action, reported to a weak delegate with the row's model. Rows never send requests.
//
// Row heights are constants of the class (cellHeight), so the table never measures a row; the grey
// ground left under the card sets the cards apart.

#include "core/ReturnGoodsModel.h"
#include "core/WaitBrandsSendGoodsModel.h"
#include "core/WaitBuyerGetGoodsModel.h"
#include "core/WaitBuyersPayMentModle.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view_cell.h"

#include <memory>
#include <string>

namespace platform {
class TableView;
}

class OrderBaseCell : public platform::TableViewCell {
public:
    // Tags of the goods views in the middle band.
    static constexpr int kLineTag = 102;
    static constexpr int kImageTag = 103;
    static constexpr int kNameTag = 104;
    static constexpr int kSpecsTag = 105;
    static constexpr int kPriceTag = 107;
    static constexpr int kCountTag = 108;

    OrderBaseCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    static double cellHeight() { return 100; }

    std::shared_ptr<platform::View> sellersHeadView;
    std::shared_ptr<platform::View> sellersMiddleView;
    std::shared_ptr<platform::View> sellersFootView;

    // Picture address, name, size and colour, price and count text into the goods band.
    void giveSubViewValueWithMidViewImageStr(const std::string& imageStr, const std::string& goodsName,
        const std::string& goodsSpecs, const std::string& price, const std::string& countStr);

    void layoutSubviews() override;

    // The largest bottom edge among a view's direct subviews (hidden ones included); 0 without subviews.
    static double getMaxHeightWithView(const platform::View& view);

protected:
    // Stacks the three bands by their contents and puts the separator at the goods band's bottom.
    void relayoutCellHeight();
    // Fills the goods band from an order model.
    void showGoodsOf(const OrderBaseModel& model);
    // A label with a clear background in the row's look.
    static std::shared_ptr<platform::Label> makeLabel(double fontSize, const platform::Color& color);
    static std::shared_ptr<platform::View> makeLine();
    // One of the rows' round buttons in the foot band.
    std::shared_ptr<platform::Button> addFootButton(const std::string& title, const platform::Color& background,
        const platform::Color& titleColor, const platform::Color& highlightedColor, double fontSize, double y);

private:
    void placeGoodsViews();
};

class WaitBuyerspaymentCell;
class WaitBuyersPayMentCellDelegate {
public:
    virtual ~WaitBuyersPayMentCellDelegate() = default;
    virtual void waitBuyersPaymentCellClickPleasePay(const std::shared_ptr<WaitBuyersPayMentModle>& model) = 0;
};

// Awaiting the buyer's payment: no head views, "催付款" in the foot.
class WaitBuyerspaymentCell : public OrderBaseCell {
public:
    static constexpr const char* kIdentifier = "WaitBuyerspaymentCell";
    static std::shared_ptr<WaitBuyerspaymentCell> waitBuyerspaymentCellWithTableView(platform::TableView& table);
    WaitBuyerspaymentCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    static double cellHeight() { return 175; }

    void setPaymentModel(std::shared_ptr<WaitBuyersPayMentModle> model);
    std::shared_ptr<WaitBuyersPayMentModle> paymentModel;
    std::weak_ptr<WaitBuyersPayMentCellDelegate> delegate;
    std::shared_ptr<platform::Button> lookWuliu;

    void pleasePayActon();
    void layoutSubviews() override;
};

class WaitBrandsSendGoodsCellDelegate {
public:
    virtual ~WaitBrandsSendGoodsCellDelegate() = default;
    virtual void waitBrandsSendGoodsCellClickPleaseSendGoods(const std::shared_ptr<WaitBrandsSendGoodsModel>& model) = 0;
};

// Awaiting the brand's shipment: no head views, "催发货" in the foot.
class WaitBrandsSendGoodsCell : public OrderBaseCell {
public:
    static constexpr const char* kIdentifier = "WaitBrandsSendGoodsCell";
    static std::shared_ptr<WaitBrandsSendGoodsCell> waitBrandsSendGoodsCellWithTableView(platform::TableView& table);
    WaitBrandsSendGoodsCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    static double cellHeight() { return 175; }

    void setBrandSendGoodsModel(std::shared_ptr<WaitBrandsSendGoodsModel> model);
    std::shared_ptr<WaitBrandsSendGoodsModel> brandSendGoodsModel;
    std::weak_ptr<WaitBrandsSendGoodsCellDelegate> delegate;
    std::shared_ptr<platform::Button> alertSendGoodsBtn;

    void pleaseSendGoodsActon();
    void layoutSubviews() override;
};

class WaitBuyerGetGoodsCellDelegate {
public:
    virtual ~WaitBuyerGetGoodsCellDelegate() = default;
    virtual void waitBuyerGetGoodsCellLookWuliuClick(const std::shared_ptr<WaitBuyerGetGoodsModel>& model) = 0;
};

// Completed: the order number in the head, "查看物流" in the foot.
class WaitBuyerGetGoodsCell : public OrderBaseCell {
public:
    static constexpr const char* kIdentifier = "WaitBuyerGetGoodsCell";
    static std::shared_ptr<WaitBuyerGetGoodsCell> waitBuyerGetGoodsCellWithTableView(platform::TableView& table);
    WaitBuyerGetGoodsCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    static double cellHeight() { return 163; }

    void setBuyerGetGoodsModel(std::shared_ptr<WaitBuyerGetGoodsModel> model);
    std::shared_ptr<WaitBuyerGetGoodsModel> buyerGetGoodsModel;
    std::weak_ptr<WaitBuyerGetGoodsCellDelegate> delegate;
    std::shared_ptr<platform::Label> orderLabel;
    std::shared_ptr<platform::View> topMidLine;
    std::shared_ptr<platform::Label> alertLabel;
    std::shared_ptr<platform::Button> lookWuliu;

    void lookWuliuActon();
    void layoutSubviews() override;
};

// Returns: the state and the order number in the head, an empty foot, no action.
class ReturnGoodsInfoCell : public OrderBaseCell {
public:
    static constexpr const char* kIdentifier = "ReturnGoodsInfoCell";
    static std::shared_ptr<ReturnGoodsInfoCell> returnGoodsInfoCellWithTableView(platform::TableView& table);
    ReturnGoodsInfoCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    static double cellHeight() { return 164; }

    void setReturnGoodsModel(std::shared_ptr<ReturnGoodsModel> model);
    std::shared_ptr<ReturnGoodsModel> returnGoodsModel;
    std::shared_ptr<platform::Label> returnGoodsStateLabel;
    std::shared_ptr<platform::Label> orderNumberLabel;
    std::shared_ptr<platform::View> topMidline;
    std::shared_ptr<platform::Label> alertMessageLabel;

    void layoutSubviews() override;
};
