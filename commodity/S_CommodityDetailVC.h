#pragma once

// The commodity detail page, where a purchase starts. It loads one commodity, shows the head view
// (pictures, price, like button), a table of sections (gifts, the brand, the graphic detail, the brand's
// and the app's service phones) and a bottom bar: add the commodity to the owner's shop (or share it once
// it is there), add it to the cart, buy it now. Cart and buy go through the option picker; buying goes on
// to the confirm-order page, first through a web page when the commodity asks for one.
//
// Pages all over the app open it with a commodity id and, for activity goods, the activity inputs. It is
// a plain page with its own title bar (not a base page). It owns its requests: the detail and cart
// requests do not cancel the one running, like and add-to-shop cancel it unless it is the detail load
// still under way. All of them end with the page.

#include "commodity/ColorAndSizeView.h"
#include "commodity/S_CommodityDetailModel.h"
#include "commodity/S_CommodityHeadView.h"
#include "core/BackArrow.h"
#include "core/NetWebServiceRequestDelegate.h"
#include "core/RequestSlot.h"
#include "core/ServerReply.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class S_CommodityDetailVC
    : public platform::ViewController
    , public NetWebServiceRequestDelegate
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::AlertViewDelegate
    , public ColorAndSizeDelegate
    , public S_CommdityHeadViewDelegate
    , public PageBackAction {
public:
    static constexpr std::int64_t kDetailTag = 2513;
    static constexpr std::int64_t kAddToCartTag = 2514;
    static constexpr std::int64_t kLikeTag = 2561;
    static constexpr std::int64_t kAddToShopTag = 1060;
    static constexpr int kOverlayTag = 120400;
    static constexpr int kAddedAlertTag = 515;

    S_CommodityDetailVC() = default;
    ~S_CommodityDetailVC() override;

    // ---- inputs, set before the page is shown ----
    std::string m_commodityId;
    void setM_commodityId(std::string commodityId) { m_commodityId = std::move(commodityId); }
    // "bkactive", "ztactive" or "qgactive" for activity goods; empty otherwise.
    std::optional<std::string> m_productfrom;
    void setM_productfrom(std::string from) { m_productfrom = std::move(from); }
    // The activity the commodity was opened from; "0" otherwise.
    std::optional<std::string> m_fromid;
    void setM_fromid(std::string fromId) { m_fromid = std::move(fromId); }
    // Activity goods are bought only: no cart button, the shop button shares.
    bool isComeFromActivity { false };
    // The buy button is disabled from the start: "即将开抢", or "已抢完" with hasFinished.
    bool canNotBuy { false };
    bool hasFinished { false };
    // True when the page was presented in a navigation stack of its own: its back button dismisses it
    // instead of popping it.
    bool isDismiss { false };

    // Set by the storefront pages that open the detail page.
    void setIsComeFromActivity(bool on) { isComeFromActivity = on; }
    void setCanNotBuy(bool on) { canNotBuy = on; }
    void setHasFinished(bool on) { hasFinished = on; }

    // ---- state ----
    platform::Value m_dict;   // the detail reply's `Data`; null until it arrives
    std::shared_ptr<S_CommodityDetailModel> detailModel;
    std::vector<S_CommodityGroup> dataSource;
    std::shared_ptr<S_CommodityHeadView> commodityHeadView;
    int m_tuwenHeight { 44 };
    bool m_isAdd { false };
    int m_nType { 0 };        // the open picker: 0 add to cart, 1 buy now
    int m_nParamPid { 0 };
    int m_nParamNum { 0 };
    bool m_isInsurance { false };
    std::shared_ptr<platform::TableView> tableView;
    std::shared_ptr<platform::Button> addBtn, m_cartBtn, m_buynowBtn;
    std::shared_ptr<ColorAndSizeView> m_picker;

    const NetWebServiceRequest::Pointer& runningRequest() const { return m_requests.runningRequest(); }

    // ---- page ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Actions.
    void AddShoppingCartAction();
    void BuyNowAction();
    void addProductToShop();
    void shopingCartClick();
    // The back button's action (and Escape's): pops the page, or dismisses it when presented on its own.
    void backAction() override;
    void onClickShopShare();

    // Delegates.
    void goConfirmVC(int skuId, int count, ColorAndSizeView& view) override;
    void removeself(ColorAndSizeView& view) override;
    void s_CommdityHeadViewloveBtnClick() override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& finishedInfoToResult,
        const std::string& responseData) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    int numberOfSectionsInTableView(platform::TableView&) override { return static_cast<int>(dataSource.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    double heightForFooterInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    void buildUI();
    void createNavigationBar();
    void buildTableView();
    void buildBtns();
    void updateViewInfo(const platform::Value& data);
    void openPicker(int type);
    void closePicker(ColorAndSizeView& view, std::function<void()> then);
    void goCommitOrderPage();
    void pushPage(std::shared_ptr<platform::ViewController> page);
    void callPayer(const std::string& number);
    void markAdded();

    void getCommodityDetailsRequest();
    void sendAddToShopCartRequest(const std::string& skuId, int count);
    void sendClickZanRequest();
    void sendAddProductsRequest();
    // Like and add-to-shop: the running request goes, unless it is the detail load.
    void startReplacingRequest(NetWebServiceRequest::Pointer request, std::int64_t tag);

    void handleDetailReply(const ServerReply& reply);
    void handleLikeReply(const ServerReply& reply);

    std::weak_ptr<NetWebServiceRequestDelegate> delegateSelf();

    RequestSlot m_requests;
};
