#pragma once

// The product search overlay the main container lays over its tab pages (tag 998): its own title bar
// (back arrow, keyword field, "搜索") over the results, two a row, twenty a page, with pull-down and
// pull-up. It searches the whole catalogue (searchType 1) or the owner's own shop (0). A tapped result goes
// to the delegate's FromSearchPageToDetail() with the result's dictionary; the overlay stays beneath the
// page that opens. A pull-up continues the search on screen (its keyword), whatever the field holds now.
//
// Made with std::make_shared; its request ends when it goes away.

#include "storefront/StorefrontListView.h"

#include "platform/foundation/value.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
}

class SearchviewDelegate {
public:
    virtual ~SearchviewDelegate() = default;
    virtual void FromSearchPageToDetail(const platform::Value& /*result*/) { }
};

class SearchCellDelegate {
public:
    virtual ~SearchCellDelegate() = default;
    virtual void gotoProductDetail(std::int64_t) { }
};

// One row of two results; the right card hidden when the row has one.
class SearchCell final : public platform::TableViewCell {
public:
    explicit SearchCell(std::string reuseIdentifier);

    struct Card {
        std::shared_ptr<platform::View> view;
        std::shared_ptr<platform::ImageView> image;
        std::shared_ptr<platform::Label> desc;
        std::shared_ptr<platform::Label> price;
        std::shared_ptr<platform::Label> earn;
    };
    // Shows the result on the card.
    static void fill(const Card& card, const platform::Value& result);

    Card left;
    Card right;
    std::shared_ptr<platform::View> twoImageView;   // the right card
    std::int64_t tag_left { 0 };
    std::int64_t tag_right { 0 };
    std::weak_ptr<SearchCellDelegate> delegate;
};

class SearchView
    : public StorefrontListView
    , public platform::TextFieldDelegate
    , public SearchCellDelegate {
public:
    static constexpr std::int64_t kAllProductsTag = 2511;
    static constexpr std::int64_t kOwnShopTag = 2510;
    static constexpr int kNoResultTag = 985;
    static constexpr int kPageSize = 20;

    explicit SearchView(const platform::Rect& frame);

    // 1 searches all products, 0 the owner's own shop.
    void setSearchType(int type) { m_searchType = type; }
    int searchType() const { return m_searchType; }
    void setDelegate(std::weak_ptr<SearchviewDelegate> delegate) { m_delegate = std::move(delegate); }

    // A picked result: handed to the delegate; the overlay stays where it is.
    void pickResult(const platform::Value& result);

    void btnBack();
    void btnSearchResultAction();
    void goSearchAction();
    void gotoProductDetail(std::int64_t index) override;

    std::shared_ptr<platform::TextField> search;
    std::shared_ptr<platform::TableView> myTable;
    std::shared_ptr<platform::RefreshHeaderView> _header;
    std::shared_ptr<platform::RefreshFooterView> _footer;
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;
    std::vector<platform::Value> comArr;
    int _pageIndex { 0 };
    bool m_dataFinished_store { false };
    int segIndex { 1 };
    // The keyword of the results on screen (what a pull-up continues); none until a search has succeeded.
    std::optional<std::string> m_keyword;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 0; }
    double heightForFooterInSection(platform::TableView&, int) override { return 0; }
    void scrollViewDidScroll(platform::ScrollView&) override;

    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void netRequestFinished(NetWebServiceRequest& request, const std::string& reply, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;
    void didMoveToWindow() override;

private:
    void createTitle();
    void wire() override;
    void beforeRemoveSelf();
    void startNewSearch();
    void searchWithAllProductsRequest(int page, const std::string& keyword);
    void sendSearchRequest(int sort, int page, const std::string& keyword);
    void endRefreshing();
    void showNoResultLabel();

    int m_searchType { 1 };
    std::weak_ptr<SearchviewDelegate> m_delegate;
    bool m_tookKeyboard { false };
    // The keyword a search in flight was sent with.
    std::string m_pendingKeyword;
};
