#pragma once

// The category product list: the catalogue's products of one top-level category, two tiles to a row, 20
// to a page. A header bar narrows the list by child category and by brand and orders it by one of six
// sort keys in either direction; a tile adds its product to the owner's shop, shares it once it is in the
// shop, or opens it. The category tab opens the page with setM_categoryodel, which loads the page's view
// and the first page at once.
//
// While the page is on screen the pull-up footer takes its slim form (the session store's
// m_hiddenMJ_footer). Each add remembers its product, so the reply marks that product however the list
// changed meanwhile.

#include "core/Brands.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "shop/ShopLists.h"
#include "shop/recommendItem.h"
#include "storefront/CategoryModel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ScrollView;
}

class RecommendCommodityViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate
    , public recommendItemDelegate {
public:
    static constexpr std::int64_t kListTag = 2510;
    static constexpr std::int64_t kBrandTag = 1070;
    static constexpr std::int64_t kAddTag = 1060;
    static constexpr int kPageSize = 20;
    static constexpr int kEmptyLabelTag = shop_lists::kEmptyLabelTag;
    static constexpr int kCoverTag = 100;
    static constexpr int kPanelTag = 10100;
    static constexpr int kFirstRowTag = 20100;

    RecommendCommodityViewController();
    ~RecommendCommodityViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void setM_categoryodel(const CategoryModel::Pointer& category);

    // ---- actions ----
    void onClickCategory(int item);
    void btnSortContent(int tag);
    void switchPanel();
    void btnRecommendPageClick(int position) override;
    void btnRecommendAdd(int position) override;
    void btnRecommendShare(int position) override;

    // ---- table and pulls ----
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView& tableView, int section) override;
    double heightForFooterInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // ---- state ----
    std::shared_ptr<platform::View> contentView;
    std::shared_ptr<platform::TableView> myTable;
    std::vector<platform::Value> comArr;
    std::int32_t m_sortCategory { 0 };
    std::int32_t segIndex { 1 };
    std::int32_t m_brandId { 0 };
    std::int32_t _pageIndex { 1 };
    std::vector<Childs::Pointer> m_sortArr;
    std::vector<Brands::Pointer> m_brandArr;
    std::vector<Brands::Pointer> _arr_brands_directories;
    bool m_bSendGetBrandRequest { false };
    bool m_dataFinished_store { false };
    std::shared_ptr<platform::RefreshHeaderView> _header;
    std::shared_ptr<platform::RefreshFooterView> _footer;
    std::string m_categoryName;
    std::string m_brandName;
    std::string m_bothName;
    std::array<bool, 6> select {};
    std::int32_t m_index { 0 };
    std::int32_t m_categoryId { 0 };
    CategoryModel::Pointer m_categoryodel;
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;

    // The share dictionary of a row, as it goes to the share sheet.
    static platform::Value shareDictionary(const platform::Value& row);

private:
    void sendGetProuctByListRequest();
    void sendGetBrandRequest();
    void sendAddProductsRequest(const std::string& productId);
    void handleListReply(const ServerReply& reply);
    void handleBrandReply(const ServerReply& reply);
    void handleAddReply(const ServerReply& reply, const std::string& productId);
    void endPull();
    void updateBrandByCategoryIndex();
    void showEmptyLabel();

    // Where a list reply puts its rows (a page asked for again replaces its rows and what follows).
    std::size_t m_replaceFrom { 0 };
    std::string m_addingProductId;
};
