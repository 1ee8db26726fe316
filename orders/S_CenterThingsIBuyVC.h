#pragma once

// "我买的东西": the owner's own purchases in five state tabs (unpaid, to be shipped, shipped, completed,
// returns), each a table fed ten rows at a time with pull-down refresh and pull-up paging. Each row
// carries the buttons of its state: pay again and close, urge delivery and ask for a refund, confirm
// receipt and view logistics, refund and show-off, the return's status. A row tap opens the order detail.
//
// Every row action keeps the order it was started for (its row dictionary, found again by order number
// when the reply comes), so a refresh in between acts on that order or on nothing, never on the row that
// took its place. Re-payment goes through the shared pay dispatcher, the channel sheet and the pay result
// pages, with this page's differences: a failure only shows "亲，支付失败哦～".

#include "checkout/XLOrderPayView.h"
#include "core/xBaseViewController.h"
#include "orders/S_CenterBuyCell.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
class ScrollView;
}
class PayDispatcher;

class S_CenterThingsIBuyVC
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate
    , public platform::AlertViewDelegate
    , public XLOrderPayViewDelegate
    , public S_CenterBuyCellDelegate
    , public S_CenterBuyCellDelegate2 {
public:
    static constexpr int kTabCount = 5;
    static constexpr int kTabButtonTag = 709;
    static constexpr int kCloseAlertTag = 467;
    static constexpr int kPageSize = 10;

    static constexpr std::int64_t kListTag = 3000;
    static constexpr std::int64_t kCloseTag = 3020;
    static constexpr std::int64_t kUrgeTag = 12306;
    static constexpr std::int64_t kConfirmReceiptTag = 12307;
    static constexpr std::int64_t kPayInfoTag = 3030;

    static constexpr const char* kListAction = "OrderServer/Order/GainMyOrder";
    static constexpr const char* kCloseAction = "OrderServer/Order/CloseOrder";
    static constexpr const char* kUrgeAction = "OrderServer/OrderFlow/Expedite";
    static constexpr const char* kConfirmReceiptAction = "OrderServer/OrderFlow/ConfirmReceipt";
    static constexpr const char* kPayInfoAction = "PayServer/Pay/GainPayInfo";

    static constexpr const char* kEmptyText = "小店还木有单～";
    static constexpr const char* kNetworkText = "网络不太给力,请稍后重试～";
    static constexpr const char* kPayFailedText = "亲，支付失败哦～";

    S_CenterThingsIBuyVC();
    ~S_CenterThingsIBuyVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Current tab 0 to 4.
    int m_indexSegment { 0 };
    // Selects a tab as a tap on its button does.
    void selectTab(int tab);

    // Tables.
    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 0.1; }
    double heightForFooterInSection(platform::TableView& tableView, int) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;

    void refreshViewBeginRefreshing(platform::RefreshBaseView&) override;

    // Row actions.
    void deleteOrderClick(int row) override;
    void payOrderClick(int row) override;
    void urgeOrderClick(int row, const platform::Value& orderDic) override;
    void logisticsOrderClick(int row) override;
    void confirmOrderClick(int row, const platform::Value& orderDic) override;
    void refundOrderClick(int row) override;
    void showOrderClick(int) override { }
    void successOrderClick(int row) override;

    // Re-payment.
    void confirmButtonAction(std::int32_t selectedType) override;
    void payResultAction();
    void jump_successed();
    void jump_failed();

    void clickedButtonAtIndex(platform::AlertView&, int) override;

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;

    // The sheet row preselected for a "paymentid".
    static std::int32_t sheetRowForPaymentId(const platform::Value& paymentId);
    // The payment id sent for a sheet row; empty for none.
    static std::string paymentIdForSheetRow(std::int32_t row);

    // Tests and pictures.
    const platform::Value& orderArr() const { return m_orderArr; }
    int pageIndex() const { return m_pageIndex; }
    const std::shared_ptr<platform::TableView>& table(int tab) const { return m_tables.at(tab); }
    const std::shared_ptr<platform::RefreshHeaderView>& header(int tab) const { return m_headers.at(tab); }
    const std::shared_ptr<platform::RefreshFooterView>& footer(int tab) const { return m_footers.at(tab); }
    const std::shared_ptr<platform::View>& emptyView() const { return m_emptyView; }
    const std::shared_ptr<platform::ScrollView>& pager() const { return m_pager; }
    const std::shared_ptr<XLOrderPayView>& payView() const { return m_payView; }
    const std::shared_ptr<platform::Label>& tabLabel(int tab) const { return m_labels.at(tab); }

private:
    void updateGroup();
    void sendOrderListRequest(int menuIndex, int pageIndex);
    void send(const char* action, std::int64_t tag, platform::Value fields);
    void stopRefreshing();
    void handleListReply(const ServerReply& reply);
    void handleCloseReply(const ServerReply& reply);
    void handleConfirmReceiptReply(const ServerReply& reply);
    void handlePayInfoReply(const ServerReply& reply);
    void showTableOrEmpty();
    void reloadCurrent();
    // The row of an order number in the current list; -1 when it is no longer there.
    int rowOfOrder(const std::string& orderNo) const;
    bool removeOrder(const std::string& orderNo);
    const platform::Value* rowAt(int row) const;
    void updateRefundOrder(const std::string& orderNo);
    void sendGainPayInfoRequest(const std::string& orderNo, const std::string& payment);
    std::shared_ptr<platform::NavigationController> navForPush();

    int m_menuIndex { 1 };
    int m_pageIndex { 1 };
    platform::Value m_orderArr;

    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_pager;
    std::shared_ptr<platform::View> m_emptyView;
    std::array<std::shared_ptr<platform::TableView>, kTabCount> m_tables;
    std::array<std::shared_ptr<platform::RefreshHeaderView>, kTabCount> m_headers;
    std::array<std::shared_ptr<platform::RefreshFooterView>, kTabCount> m_footers;
    std::array<std::shared_ptr<platform::Label>, kTabCount> m_labels;
    // The refresh view that started the running list request.
    std::weak_ptr<platform::RefreshBaseView> m_refreshBaseView;

    // The order a close confirmation or a close, confirm-receipt or pay-info request is about.
    platform::Value m_actionOrder;
    std::shared_ptr<platform::AlertView> m_closeAlert;

    // Re-payment.
    std::string m_strOrderNO;
    platform::Value m_payOrder;
    std::shared_ptr<XLOrderPayView> m_payView;
    std::shared_ptr<PayDispatcher> m_dispatcher;
    bool m_payInfoOutstanding { false };
};
