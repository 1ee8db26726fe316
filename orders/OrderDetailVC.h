#pragma once

// "订单详情": one order as the server describes it. A status block (status, order number, order and deal
// time), the consignee block (receiver, address, buyer's message), one row per product with a "评价"
// button where the product can be reviewed, and under the table the amounts paid by coupon, coins, beans
// and in total, plus, for an order with a refund, the refunded amount in a dashed frame and the refund
// note. The order is asked for once, when the page loads.

#include "core/OrderBaseModel.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"

#include <cstdint>
#include <memory>
#include <string>

class OrderDetailVC
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr std::int64_t kOrderTag = 3000;
    static constexpr const char* kOrderAction = "OrderServer/Order/GainOrder";
    static constexpr const char* kNetworkText = "网络不太给力,请稍后重试～";

    // The order shown; the page reads only its orderNo.
    std::shared_ptr<OrderBaseModel> orderModel;

    // True when the page was presented in a navigation stack of its own: its back arrow dismisses it
    // instead of popping it.
    bool isDismiss { false };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void clickBackBtnDown() override;

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 0; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int) override;
    double heightForFooterInSection(platform::TableView&, int) override { return 10; }
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView&, int) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;

    // Opens the review page for product `index`.
    void reviewProduct(size_t index);

    // The order shown (null until it has arrived) and its products.
    const platform::Value& orderDic() const { return m_orderDic; }
    const platform::Value& products() const { return m_products; }
    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }

    // Heights of the consignee row, of a product row and of the amounts footer for an order.
    static double consigneeRowHeight(const platform::Value& order);
    static double productRowHeight(const platform::Value& product);
    static double footerHeight(const platform::Value& order);

private:
    void updateOrderDetail(const platform::Value& order);
    std::shared_ptr<platform::View> makeFooter() const;
    void fillStatusRow(platform::View& content) const;
    void fillConsigneeRow(platform::View& content) const;
    void fillProductRow(platform::View& content, size_t index);

    platform::Value m_orderDic;
    platform::Value m_products;
    std::shared_ptr<platform::TableView> m_tableView;
};
