#pragma once

// "添加商品": the owner picks goods for the shop from the central product library. The library is listed
// 20 rows at a time; two drop-down panels of two levels narrow it by brand or by category, four sort keys
// order it (each with a direction), a keyword overlay searches it, and rows are ticked one by one or all
// loaded rows at once. "确 定" adds the ticked ids in one request; after the owner confirms the server's
// success the page hands the ids to its delegate and closes.
//
// Ticks survive new lists, filters, sorts and searches. The panel lists are fetched once, in a chain after
// the first library page; a panel request that another request cancelled is sent again after the next
// library reply. The page never shows a progress indicator itself.

#include "core/xBaseViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "shop/commodityItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
class View;
}

class FinishDelegate {
public:
    virtual ~FinishDelegate() = default;
    virtual void selectData(const std::vector<std::string>& /*ids*/) { }
};

class SelectCommodityViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate
    , public platform::AlertViewDelegate
    , public platform::TextFieldDelegate
    , public commodityItemDelegate {
public:
    static constexpr std::int64_t kLibraryTag = 1050;
    static constexpr std::int64_t kAddTag = 1060;
    static constexpr std::int64_t kBrandTag = 1070;
    static constexpr std::int64_t kCategoryTag = 1080;
    static constexpr int kPageSize = 20;

    // View tags.
    static constexpr int kBottomBarTag = 8120;
    static constexpr int kCategoryFilterTag = 140508;
    static constexpr int kBrandFilterTag = 140509;
    static constexpr int kFirstSortKeyTag = 810;
    static constexpr int kArrowTag = 111;
    static constexpr int kBrandListTag = 62;
    static constexpr int kBrandCategoryListTag = 63;
    static constexpr int kCategoryListTag = 64;
    static constexpr int kSubCategoryListTag = 65;
    static constexpr int kSearchOverlayTag = 301;
    static constexpr int kSearchIconTag = 151;
    static constexpr int kSearchButtonTag = 152;

    SelectCommodityViewController() = default;
    ~SelectCommodityViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::weak_ptr<FinishDelegate> delegate;

    // ---- actions ----
    void selectAllCommodity();
    void onChange2();
    void sortActionTouchDown(int tag);
    void sortAction(int tag);
    void onClickCategory(int tag);
    void remove_category_down();
    void btnSearchActionShow();
    void btnSearchResultAction();
    void btnBackAction();
    void textFieldChanged();
    void clickBackBtnDown() override;

    // ---- row delegate ----
    void commodityDotPress(bool ticked, const std::string& productId) override;
    void commodityIsPressed(int index) override;

    // ---- table, pull controls, alert ----
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // ---- state ----
    std::int32_t shopId { 0 };
    std::int32_t _pageIndex { 1 };
    std::int32_t _sort { 1 };
    std::int32_t m_index { 0 };
    std::array<bool, 4> b { true, false, false, false };
    std::string _strJgid { "0" };
    std::string _strCatalogueid { "0" };
    std::string _strKeywrods;
    std::vector<platform::Value> dataArr;
    std::vector<Commodity> comArr;
    std::vector<std::string> selectArr;
    bool isSelectAll { false };
    std::string selectProId;
    std::vector<platform::Value> _arr_brands_directories;
    std::vector<platform::Value> _arr_brands_subdirectories;
    std::vector<platform::Value> _arr_categories_directories;
    std::vector<platform::Value> _arr_categories_subdirectories;
    std::optional<int> _indexPath;
    bool _bOnlybussiness { false };
    bool _bOnlycatagary { false };
    std::shared_ptr<platform::TableView> myTable;
    std::shared_ptr<platform::RefreshHeaderView> _header;
    std::shared_ptr<platform::RefreshFooterView> _footer;
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;
    std::shared_ptr<platform::Label> m_countLabel;
    std::shared_ptr<platform::TextField> m_searchField;

    bool hasSelected(const std::string& productId) const;

private:
    void sendGetProductsRequest();
    void sendAddProductsRequest();
    void sendGetBusiness();
    void sendGetCategory();
    void SortAllCommodities();
    void changeB();
    void RecoverBtn();
    void backView();
    void createBody();
    void createBar();
    void createPanels();
    void updateCountLabel();
    void resetList();
    void pickInPanel(int listTag, int row);
    void reloadPanelList(int listTag);
    void endPull();
    void sendPendingPanelRequest();
    std::shared_ptr<platform::TableView> panelList(int listTag);
    const std::vector<platform::Value>& panelEntries(int listTag) const;

    void handleLibraryReply(const ServerReply& reply);
    void handleAddReply(const ServerReply& reply);
    void handleBrandReply(const ServerReply& reply);
    void handleCategoryReply(const ServerReply& reply);

    std::shared_ptr<platform::Button> m_dimmer;
    std::shared_ptr<platform::View> m_brandPanel;
    std::shared_ptr<platform::View> m_categoryPanel;
    std::vector<std::shared_ptr<platform::Button>> m_sortKeys;
    std::shared_ptr<platform::View> m_searchOverlay;
    // Where a library reply puts its rows: from this position of dataArr on (a page asked for again
    // replaces its rows instead of appending them a second time).
    std::size_t m_replaceFrom { 0 };
    bool m_brandsReceived { false };
    bool m_categoriesReceived { false };
    bool m_addOutstanding { false };
    std::vector<std::shared_ptr<void>> m_panelSources;
};
