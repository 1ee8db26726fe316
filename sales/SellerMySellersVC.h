#pragma once

// "我卖的东西": the orders buyers placed in the owner's shop, by status (awaiting payment, awaiting the
// brand's shipment, completed, returns), ten at a time with a pull-down refresh and a pull-up next page.
// Rows urge the buyer to pay, urge the brand to ship or open the logistics page; a row tap opens the order
// detail. One request at a time: every list, tab or urge request cancels the one before. Each status's
// TotalCount is kept in the user defaults for the bar.

#include "core/OrderBaseModel.h"
#include "core/xBaseViewController.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "sales/MySellersBar.h"
#include "sales/OrderBaseCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SellerMySellersVC
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate
    , public MySellersBarDelegete
    , public WaitBuyersPayMentCellDelegate
    , public WaitBrandsSendGoodsCellDelegate
    , public WaitBuyerGetGoodsCellDelegate {
public:
    static constexpr int kPageSize = 10;
    static constexpr int kBarTag = 199;
    static constexpr std::int64_t kListTagBase = 1000;
    static constexpr std::int64_t kExpediteTag = 1100;
    static constexpr std::int64_t kExpeditePayTag = 1101;
    static constexpr const char* kListAction = "OrderServer/Order/GainBuyerOrder";
    static constexpr const char* kExpeditePayAction = "OrderServer/OrderFlow/ExpeditePay";
    static constexpr const char* kExpediteAction = "OrderServer/OrderFlow/Expedite";
    static constexpr const char* kEmptyText = "小店还木有单～";

    // The user-defaults key holding the last TotalCount of a status (1, 2, 4 or 5); empty for others.
    static std::string countKeyForStatus(std::int32_t status);

    ~SellerMySellersVC() override;

    void viewDidLoad() override;

    std::int32_t statusType { 1 };
    std::int64_t pageIndex { 1 };
    std::vector<std::shared_ptr<OrderBaseModel>> dataSource;
    platform::Value parameters;

    void sellersBar(MySellersBar&, std::uint64_t from, std::uint64_t to) override;
    void refreshViewBeginRefreshing(platform::RefreshBaseView& refreshView) override;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void waitBuyersPaymentCellClickPleasePay(const std::shared_ptr<WaitBuyersPayMentModle>& model) override;
    void waitBrandsSendGoodsCellClickPleaseSendGoods(const std::shared_ptr<WaitBrandsSendGoodsModel>& model) override;
    void waitBuyerGetGoodsCellLookWuliuClick(const std::shared_ptr<WaitBuyerGetGoodsModel>& model) override;

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;

    // Views, for tests and pictures.
    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<platform::RefreshHeaderView>& header() const { return m_header; }
    const std::shared_ptr<platform::RefreshFooterView>& fooder() const { return m_fooder; }
    const std::shared_ptr<MySellersBar>& bar() const { return m_bar; }
    const std::shared_ptr<platform::View>& oneView() const { return m_oneView; }

private:
    void startListRequest();
    void sendUrge(const char* action, std::int64_t tag, const char* field, const OrderBaseModel& model);
    // Ends the pulls of the request being replaced or ended (all but `keep`) and takes back its next page.
    void abandonRunning(platform::RefreshBaseView* keep);
    void updateViewInfo(const platform::Value& list, std::int32_t status, std::int64_t totalCount);

    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::RefreshHeaderView> m_header;
    std::shared_ptr<platform::RefreshFooterView> m_fooder;
    std::shared_ptr<MySellersBar> m_bar;
    std::shared_ptr<platform::View> m_oneView;
    // The footer pull that asked for the next page: a failed or replaced request takes the index back.
    bool m_nextPageOutstanding { false };
};
