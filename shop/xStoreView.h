#pragma once

// The owner's store tab, third page of the main container: a head with the shop's logo and name and the
// buttons "补货" (add goods from the product library), "筛选" (sort or filter) and "分享" (share the shop),
// then the shop's goods, two tiles to a row, 20 to a page with pull-down refresh and pull-up load-more.
//
// The tab is a plain view, not a page; it owns its one request, its pull controls and its take-off
// indicator, and does all navigation and sharing through the container (held weakly). The sort key and
// category chosen last are kept in the user defaults and used again when the tab is next created; the
// direction flags are not kept.
//
// Table, pull controls, tiles and the request report to a small forwarder the tab owns, so the tab can be
// made with make_shared and wired in its constructor.

#include "core/NetWebServiceRequest.h"
#include "core/RequestSlot.h"
#include "platform/foundation/value.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "shop/S_StoreCommodity.h"
#include "shop/ShopLists.h"
#include "shop/SelectCommodityViewController.h"
#include "shop/StoreProductModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CategoryModel;
struct ServerReply;
namespace platform {
class Button;
class ProgressHUD;
}

class xStoreView : public platform::View {
public:
    static constexpr std::int64_t kListTag = 2510;
    static constexpr std::int64_t kCategoryTag = 2513;
    static constexpr std::int64_t kDeleteTag = 2520;
    static constexpr int kPageSize = 20;

    // View tags.
    static constexpr int kLogoTag = 1218;
    static constexpr int kNameTag = 6008;
    static constexpr int kEmptyLabelTag = shop_lists::kEmptyLabelTag;
    static constexpr int kPanelCoverTag = 100;
    static constexpr int kSortPanelTag = 101;
    static constexpr int kFirstSortKeyTag = 102;
    static constexpr int kCategoryPanelTag = 10100;
    static constexpr int kFirstCategoryTag = 20100;

    explicit xStoreView(const platform::Rect& frame);
    ~xStoreView() override;

    void setParentController(std::weak_ptr<platform::ViewController> parent) { m_parentController = std::move(parent); }
    std::shared_ptr<platform::ViewController> parentController() const { return m_parentController.lock(); }
    // What the container does for the logo (edit the store) and the share buttons (a product, flag 0; the
    // shop, flag 1).
    std::function<void()> onEditStore;
    std::function<void(const platform::Value& product, std::int32_t flag)> onShare;

    // Loads page 1 when a load is due (once after creation); otherwise nothing.
    void requestMyStore();
    // Hides the take-off indicator, if one is shown.
    void hideHUD();
    // Shows the session store's logo and shop name in the head again.
    void updateHeadIcon();

    // ---- actions ----
    void btnAddAction();
    void onClickCategory();
    void clickShopShare();
    void btnSort(int tag);
    void btnSortContent(int tag);
    void switchPanel();
    void CommodityIsPressed(int index);
    void SharePricingPressed(int index);
    void btnStorePageDelete(int index);
    // The product-library picker added goods.
    void selectData(const std::vector<std::string>& ids);
    void refreshViewBeginRefreshing(platform::RefreshBaseView& control);

    // ---- state ----
    std::shared_ptr<platform::TableView> myTable;
    std::shared_ptr<platform::RefreshHeaderView> _header;
    std::shared_ptr<platform::RefreshFooterView> _footer;
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;
    std::vector<StoreProductModel::Pointer> m_comArr;
    std::vector<std::shared_ptr<CategoryModel>> m_arrCategorys;
    std::int32_t segIndex { 1 };
    std::int32_t _pageIndex { 1 };
    std::int32_t m_clickSort { 0 };
    std::int32_t m_clickSecond { 0 };
    std::string m_categoryId { "0" };
    std::array<bool, 6> select {};
    bool m_needRefresh { true };
    bool m_dataFinished_store { false };
    std::int32_t m_deleteIndex { 0 };
    std::shared_ptr<platform::ProgressHUD> m_HUD;

    const NetWebServiceRequest::Pointer& runningRequest() const { return m_request.runningRequest(); }
    // Number of goods-list requests sent.
    int loadsStarted() const { return m_loadsStarted; }
    // Calls of hideHUD() and updateHeadIcon() the container made.
    int hideHUDCalls() const { return m_hideHUDCalls; }
    int headIconUpdates() const { return m_headIconUpdates; }

private:
    class Forwarder;
    friend class Forwarder;

    void initData();
    std::shared_ptr<platform::View> createHead();
    void sendSearchRequest();
    void sendCategoryRequest();
    void createSortContent();
    void reloadGoods();
    void showEmptyLabel();
    void updateHeadIcon(const std::shared_ptr<platform::View>& head);
    void endLoading();
    void hideTakeOffIndicator();
    void pushPage(std::shared_ptr<platform::ViewController> page);

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text);
    void netRequestFailed(NetWebServiceRequest& request);
    void handleListReply(const ServerReply& reply);
    void handleCategoryReply(const ServerReply& reply);
    void handleDeleteReply(const ServerReply& reply, const StoreProductModel::Pointer& product);

    int numberOfRows() const;
    std::shared_ptr<platform::TableViewCell> cellForRow(int row);

    std::shared_ptr<Forwarder> m_forwarder;
    std::weak_ptr<platform::ViewController> m_parentController;
    RequestSlot m_request;
    // The product being taken off the shelf, kept with its request so a reload in between removes the
    // right one.
    StoreProductModel::Pointer m_deleting;
    int m_loadsStarted { 0 };
    int m_hideHUDCalls { 0 };
    int m_headIconUpdates { 0 };
};
