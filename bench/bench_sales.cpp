// The seller pages: building, laying out and drawing the seller's orders with 50 rows, the sales
// statistics with 90 days per series and the bank card of a bound owner at 2x, and handling the largest
// reply they read (90 days of orders).

#include "core/UserSqlList.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/scripted_transport.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "sales/BingCardViewController.h"
#include "sales/SalesManagementViewController.h"
#include "sales/SellerMySellersVC.h"

#include "page_stage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

// Builds a seller-orders reply of `rows` rows of the same product, each order number ending in
// 1000 plus its index (row 3 ends in 1003); TotalCount is set to `rows`, so the envelope's count
// matches the list length.
std::string ordersOfSeller(int rows)
{
    std::string list;
    for (int i = 0; i < rows; ++i)
        list += std::string(i ? "," : "") + R"({"orderNo":"XS20261213)" + std::to_string(1000 + i)
            + R"(","productImage":"","product":"手绘陶瓷马克杯","specs":"白色 350ml","productPrice":39.9,"quantity":2,"orderStatusUrl":"https://wuliu.example.cn/1","orderStatusName":"待付款"})";
    return R"({"ResultCode":1000,"Message":"","TotalCount":)" + std::to_string(rows) + R"(,"Data":[)" + list + "]}";
}

std::string dailyOrders(int days)
{
    std::string list;
    // The day of month cycles through 10 to 29 (entry 25 gives 10 + 5 = 15), the order count
    // through 3 to 19, and the amount grows by 13.25 a day; std::to_string writes six decimals, so
    // entry 2 gives 147.000000.
    for (int i = 0; i < days; ++i)
        list += std::string(i ? "," : "") + R"({"day":"2026-09-)" + std::to_string(10 + i % 20) + R"(","orders":)"
            + std::to_string(3 + i % 17) + R"(,"amount":)" + std::to_string(120.5 + i * 13.25) + "}";
    return R"({"ResultCode":1000,"Message":"","Data":{"orderList":[)" + list + "]}}";
}

std::string dailyVisits(int days)
{
    std::string list;
    // Same day cycle as dailyOrders, with clicks from 40 to 70 (40 + i % 31).
    for (int i = 0; i < days; ++i)
        list += std::string(i ? "," : "") + R"({"clickdate":"2026-09-)" + std::to_string(10 + i % 20) + R"(","clicks":)"
            + std::to_string(40 + i % 31) + "}";
    return R"({"ResultCode":1000,"Message":"","Data":{"dayvisits":[)" + list + "]}}";
}

// Scripts every action the three seller pages read: 50 orders and 90 days per series;
// GainSalesOrder is given ScriptedReply::stall() instead of a reply text.
struct Stage : bench_support::PageStage {
    Stage()
    {
        answer("OrderServer/Order/GainBuyerOrder", ordersOfSeller(50));
        answer("OrderServer/Order/DailyOrders", dailyOrders(90));
        answer("ReportServer/Report/DailyTVisits", dailyVisits(90));
        transport->setReply("ReportServer/Report/GainSalesOrder", ScriptedReply::stall());
        answer("StoreServer/StoreMasterInfo/GainMyProfile",
            R"({"ResultCode":1000,"Message":"","Data":{"masterName":"李小贝","bankname":"中国建设银行 北京分行东城支行","bankaccount":"6217000010012345678","bank_province":"北京市","bank_city":"市辖区","bank_area":"东城区"}})");
        settleSeconds = 0.01;
    }
};

template<typename Page>
void buildLayOutAndDraw(benchmark::State& state)
{
    // A fresh Stage per benchmark run, so the scripted replies start from this constructor each
    // time.
    Stage stage;
    bench_support::buildLayOutAndDraw<Page>(state, stage);
}

}

static void BM_SellerOrdersBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<SellerMySellersVC>(state);
}
BENCHMARK(BM_SellerOrdersBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_SalesStatisticsBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<SalesManagementViewController>(state);
}
BENCHMARK(BM_SalesStatisticsBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The bank card of a bound owner: the form with the stored card shown masked.
static void BM_BankCardBuildLayoutDraw(benchmark::State& state)
{
    // The page reads the binding flag from the shared UserSqlList, so it is set before building
    // and cleared afterwards; left set, it would carry over to every later benchmark in the
    // process.
    UserSqlList::shareUserSqlList().m_bankBinded = true;
    buildLayOutAndDraw<BingCardViewController>(state);
    UserSqlList::shareUserSqlList().m_bankBinded = false;
}
BENCHMARK(BM_BankCardBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The largest reply: 90 days of orders and turnover, read and drawn into two graphs.
static void BM_DailyOrdersReplyHandling(benchmark::State& state)
{
    Stage stage;
    auto page = std::make_shared<SalesManagementViewController>();
    stage.show(page);
    auto text = dailyOrders(90);
    // The reply is swapped after the page is shown and before it sends its request, so that
    // request gets the stalled reply and is fed by hand below; each round then times only
    // netRequestFinished on the same 90-day text, with no transport in between.
    stage.transport->setReply("OrderServer/Order/DailyOrders", ScriptedReply::stall());
    page->sendGetDailyOrdersRequest();
    // Taken once: every round hands the same request object back to the page.
    auto request = page->runningRequest();
    for (auto _ : state) {
        page->netRequestFinished(*request, text, "");
        benchmark::DoNotOptimize(page->orderData.data());
    }
}
BENCHMARK(BM_DailyOrdersReplyHandling)->Unit(benchmark::kMicrosecond);
