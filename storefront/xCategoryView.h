#pragma once

// The categories page, second tab page of the main container: in one grouped table the advertisement
// banner, the grid of catalogue categories (four a row) and today's recommended goods (two a row, twenty a
// page, with pull-down and pull-up). Three requests fill it in a chain: advertisements, categories,
// recommendations. requestAds() starts the chain when a load is due (after creation and after every
// pull-down); otherwise nothing. A category opens the seller shop's category list, a product its detail
// page, a banner what it names; pages open on the container's navigation stack.
//
// Made with std::make_shared; the view is the delegate of its table, pull controls and request, and ends
// them when it goes away.

#include "core/AdModel.h"
#include "storefront/CategoryModel.h"
#include "storefront/CategoryProductModel.h"
#include "storefront/StorefrontListView.h"

#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ImageView;
class ViewController;
class Label;
}
class CycleScrollView;

// One category of the grid: a round picture over the name; a tap reports the category.
class CategoryItem final : public platform::View {
public:
    explicit CategoryItem(const platform::Rect& frame);
    void setModel(CategoryModel::Pointer model);

    CategoryModel::Pointer model;
    std::function<void(const CategoryModel::Pointer&)> modelBlock;
    std::shared_ptr<platform::ImageView> m_storeIcon;
    std::shared_ptr<platform::Label> m_storeName;
    std::shared_ptr<platform::View> m_colLine;
};

// One recommended product: picture, name, and price and rebate centred as a pair; a tap reports it.
class CategoryProduct final : public platform::View {
public:
    explicit CategoryProduct(const platform::Rect& frame);
    void setModel(CategoryProductModel::Pointer model);

    CategoryProductModel::Pointer model;
    std::function<void(const CategoryProductModel::Pointer&)> modelBlock;
    std::shared_ptr<platform::ImageView> m_storeIcon;
    std::shared_ptr<platform::Label> m_storeName;
    std::shared_ptr<platform::Label> m_storePrice;
    std::shared_ptr<platform::Label> m_storeRebate;
};

class xCategoryView : public StorefrontListView {
public:
    static constexpr std::int64_t kAdsTag = 2659;
    static constexpr std::int64_t kCategoriesTag = 2513;
    static constexpr std::int64_t kRecommendTag = 2559;
    static constexpr int kPageSize = 20;

    explicit xCategoryView(const platform::Rect& frame);

    // The container the page pushes its screens on; held weakly.
    void setParentController(std::weak_ptr<platform::ViewController> parent) { m_parentController = std::move(parent); }
    std::shared_ptr<platform::ViewController> parentController() const { return m_parentController.lock(); }

    // Starts the chain when a load is due; otherwise nothing.
    void requestAds();
    int loadsStarted() const { return m_loadsStarted; }

    void tapAdsAction(std::int64_t index);
    void didSelectedCategoryItem(const CategoryModel::Pointer& category);
    void didSelectedProduct(const CategoryProductModel::Pointer& product);

    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::RefreshHeaderView> _header;
    std::shared_ptr<platform::RefreshFooterView> _footer;
    // The pull-to-refresh view of the current load, or none.
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;
    std::shared_ptr<CycleScrollView> mainScorllView;

    std::vector<AdModel::Pointer> m_arrADs;
    std::vector<CategoryModel::Pointer> m_arrCategorys;
    std::vector<CategoryProductModel::Pointer> m_arrProducts;
    int _pageIndex { 1 };
    bool isFirstRecommend { true };
    bool m_dataFinished_store { false };

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    double heightForFooterInSection(platform::TableView&, int) override { return 0.01; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;

    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;
    void netRequestFinished(NetWebServiceRequest& request, const std::string& reply, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

private:
    void sendAdsRequest();
    void sendGetCategoryRequest();
    void sendTodayRecommedRequest();
    void updateAdBanner();
    void endLoad();
    void push(std::shared_ptr<platform::ViewController> page) const;

    std::weak_ptr<platform::ViewController> m_parentController;
    std::shared_ptr<platform::View> m_bannerHeader;
    int m_loadsStarted { 0 };
};
