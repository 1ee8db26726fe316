#pragma once

// "销售统计": the owner's standing among the shops (the login reply's rank text) and three daily series as
// horizontally scrolling line graphs: orders, turnover and visitors. They load through a chain of three
// requests (daily orders, daily visits, yesterday's ranking), each sent after the previous one succeeded; a
// failure stops the chain. A series row or graph opens the series page; the head opens the top-100 ranking,
// which is withheld for the configured demonstration account.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Label;
class ScrollView;
}

class SalesManagementViewController : public xBaseViewController {
public:
    static constexpr std::int64_t kDailyOrdersTag = 1100;
    static constexpr std::int64_t kDailyVisitsTag = 1120;
    static constexpr std::int64_t kSalesOrderTag = 114;
    static constexpr const char* kDailyOrdersAction = "OrderServer/Order/DailyOrders";
    static constexpr const char* kDailyVisitsAction = "ReportServer/Report/DailyTVisits";
    static constexpr const char* kSalesOrderAction = "ReportServer/Report/GainSalesOrder";
    static constexpr int kOrdersTag = 816;
    static constexpr int kMoneyTag = 817;
    static constexpr int kGuestTag = 818;
    static constexpr int kOrdersGraphTag = 888;
    static constexpr int kMoneyGraphTag = 889;
    static constexpr int kGuestGraphTag = 890;
    static constexpr double kColumnWidth = 90;
    static constexpr const char* kNoDataText = "暂时没有数据";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::vector<platform::Value> orderKeyArr, orderData, moneyKeyArr, moneyData, guestKeyArr, guestData;
    bool isHasOrder { false }, isHasMoney { false }, isHasGuest { false };
    std::vector<platform::Value> dataKeyArr, protData;
    std::string m_title;
    std::string yesterday;
    platform::Value nameArr { platform::Value::array() };

    void sendGetDailyOrdersRequest();
    void sendGetDailyTVisitsRequest();
    void sendGetSalesOrderRequest();
    void onSellInfo(int tag);
    void onBankView();

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;

    const std::shared_ptr<platform::ScrollView>& myScroll() const { return m_myScroll; }
    const std::shared_ptr<platform::Label>& rankNmuberlabel() const { return m_rankNmuberlabel; }

private:
    void addView();
    void drawSeries(int containerTag, int seriesTag, const std::vector<platform::Value>& values,
        const std::vector<platform::Value>& keys, const char* colour);
    void addSeriesRow(double y, const char* icon, platform::Size iconSize, const char* title, const char* caption, int tag);

    std::shared_ptr<platform::ScrollView> m_myScroll;
    std::shared_ptr<platform::Label> m_rankNmuberlabel;
};
