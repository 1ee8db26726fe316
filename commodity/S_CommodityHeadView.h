#pragma once

// The head of the commodity detail page: a square picture carousel over a white information panel with
// the name, the price row (price, rebate, former price, purchase limit), the postage, stock and sold
// line, the like button with its count and a row of badges (genuine goods, seven-day return and, when
// the commodity gives partner beans, the beans). The page makes one head view per detail reply, gives it
// the model once and hears about like taps through S_CommdityHeadViewDelegate.
//
// The panel is laid out in the units of a 375-point-wide design and brought to the screen at the end by
// scaleSubviewsFor375; the carousel is not scaled.

#include "commodity/S_CommodityDetailModel.h"
#include "core/CycleScrollView.h"
#include "core/LPLabel.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>

class S_CommdityHeadViewDelegate {
public:
    virtual ~S_CommdityHeadViewDelegate() = default;
    virtual void s_CommdityHeadViewloveBtnClick() { }
};

class S_CommodityHeadView : public platform::View {
public:
    // Builds the carousel and the empty panel; `hasTuneodou` adds the partner-beans badge.
    S_CommodityHeadView(const platform::Rect& frame, bool hasTuneodou);

    // The header's height: screen width + 10 + the panel (128 on a 320-point-wide screen, 165.6 on a
    // 736-point-high one, else 150). The flag does not change it.
    static double headViewHeight(bool hasTuneodou);
    static double panelHeight();

    // Fills the carousel and every text, then lays the panel out. Called once per view.
    void setModel(std::shared_ptr<S_CommodityDetailModel> model);
    const std::shared_ptr<S_CommodityDetailModel>& model() const { return m_model; }

    void setDelegate(std::weak_ptr<S_CommdityHeadViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The like action: the heart turns selected at once, then the delegate hears of it.
    void btnClickFavAction();
    // The server did not count the like: the heart turns back.
    void likeNotCounted() { loveBtn->setSelected(false); }

    bool m_hasTuneodou;
    std::shared_ptr<CycleScrollView> mainScorllView;
    std::shared_ptr<platform::View> detailInfoView;
    std::shared_ptr<platform::Label> productNameLabel, priceLabel, rebateLabel, totalLimitLabel, postageLabel,
        reserveLabel, saledLabel, likeLabel, authenticLabel, waitLabel, tuneodouLable;
    std::shared_ptr<LPLabel> originalPrice;
    std::shared_ptr<platform::Label> verLine, verLine1, seperateLine;
    std::shared_ptr<platform::Button> authenticImageView, tureImageView, loveBtn;
    std::shared_ptr<platform::ImageView> tuneodouIcon;

private:
    void updateAdBanner();
    void layoutPanel();

    std::shared_ptr<S_CommodityDetailModel> m_model;
    std::weak_ptr<S_CommdityHeadViewDelegate> m_delegate;
};
