#pragma once

// The goods of one brand, opened from the brand row of the commodity detail page: under the title bar a
// bar with the brand's name and service phone, the sort bar with four keys (sales, rebate, price,
// stock), and a two-column grid of the brand's products loaded twenty at a time, with pull-down refresh
// and pull-up loading. The share button shares the brand's activity link once a product page has
// brought one; a tap on the phone text calls the brand; a tap on a product opens its detail page.
//
// Paging: every sort choice and pull-down starts again at page 1, a pull-up asks for the next page; a
// pull-up that fails or is refused takes the page number back, so the next pull-up asks for the same
// page again. After every product page the brand's information is fetched again.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "storefront/S_CommodityPickBar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One product of a brand page: each value as the reply item gives it.
class S_CategoryProductModel {
public:
    void initWithDic(const platform::Value& dict);

    platform::Value ID;            // "id"
    platform::Value categoryName;  // "categoryName"
    platform::Value productName;   // "productName"
    platform::Value productImage;  // "productImage"
    platform::Value productPrice;  // "productPrice"
    platform::Value sales;         // "sales"
    platform::Value rebates;       // "rebates"
};

// A grid item: the square picture, the name, and the price and rebate on one line.
class S_CollectionViewCell : public platform::CollectionViewCell {
public:
    S_CollectionViewCell();

    void setProductModel(std::shared_ptr<S_CategoryProductModel> model);
    const std::shared_ptr<S_CategoryProductModel>& productModel() const { return m_productModel; }
    void layoutSubviews() override;

    std::shared_ptr<platform::ImageView> imgView;
    std::shared_ptr<platform::Label> nameLabel, priceLabel, rebateLabel;

private:
    std::shared_ptr<S_CategoryProductModel> m_productModel;
};

class S_CommodityMoreProductVC
    : public xBaseViewController
    , public platform::CollectionViewDataSource
    , public platform::CollectionViewDelegate
    , public platform::RefreshBaseViewDelegate
    , public S_CommodityPickBarDelegate {
public:
    static constexpr std::int64_t kProductsTag = 1000;
    static constexpr std::int64_t kBrandInfoTag = 1001;
    static constexpr int kPageSize = 20;

    ~S_CommodityMoreProductVC() override;

    // The base parameters of every product request, given by the opener.
    platform::Value dictParameters;
    void setDictParameters(platform::Value parameters) { dictParameters = std::move(parameters); }

    std::shared_ptr<S_CommodityPickBar> pickBar;
    int orderStyle { 0 };
    int sortType { 0 };
    int page { 0 };
    std::vector<std::shared_ptr<S_CategoryProductModel>> dataSource;
    std::shared_ptr<platform::CollectionView> collectionView;
    std::shared_ptr<platform::RefreshHeaderView> header;
    std::shared_ptr<platform::RefreshFooterView> footer;
    std::shared_ptr<platform::Label> m_brandName, m_brandTel;
    std::string m_shareUrl;

    void viewDidLoad() override;

    void btnShareAction();
    void callAction();

    void s_CommodityPickBar(S_CommodityPickBar& bar, int from, int to) override;
    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;

    int numberOfItemsInSection(platform::CollectionView&, int) override { return static_cast<int>(dataSource.size()); }
    std::shared_ptr<platform::CollectionViewCell> cellForItemAtIndexPath(platform::CollectionView& view,
        const platform::IndexPath& indexPath) override;
    platform::Size sizeForItemAtIndexPath(platform::CollectionView&, platform::CollectionViewFlowLayout&,
        const platform::IndexPath&) override;
    platform::EdgeInsets insetForSectionAtIndex(platform::CollectionView&, platform::CollectionViewFlowLayout&, int) override;
    void didSelectItemAtIndexPath(platform::CollectionView&, const platform::IndexPath& indexPath) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

private:
    void createBrandInfo();
    void creatPickBar();
    void buildCollectionView();
    void loadPage(const platform::RefreshBaseView* control);
    void startRequestWithParms(const platform::Value& parameters);
    void sendGetBrandInfoRequest();
    void updateViewInfo(const platform::Value& list);
    void endRefreshing();
    // A pull-up that brought nothing takes its page number back.
    void takeBackPullUp(const NetWebServiceRequest& request);

    // The product request of the pull-up in progress, if any (compared, never used).
    const NetWebServiceRequest* m_pullUpRequest { nullptr };
};
