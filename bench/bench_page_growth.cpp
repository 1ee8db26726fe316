// Pages as their lists grow: the brand's product grid and the buyer's order list with 10 to 100,000 rows in
// one reply, each shown afresh, its reply handled, laid out and drawn at 2x. The time per row ("per_row")
// should stay flat as the rows grow.

#include "page_stage.h"

#include "orders/S_CenterThingsIBuyVC.h"
#include "storefront/S_CommodityMoreProductVC.h"

#include <string>

namespace {

std::string replyWith(const platform::Value& list)
{
    // The envelope is the same for both pages: ResultCode 1000, an empty Message, and the rows
    // under Data.
    return platform::Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", list } }).dump();
}

std::string brandProducts(int rows)
{
    platform::Value list = platform::Value::array();
    // Product ids run from 1000, and names are numbered from 1.
    for (int i = 0; i < rows; ++i)
        list.push_back(platform::Value::object({ { "id", 1000 + i }, { "productName", "纯棉加厚毛巾 三条装 第" + std::to_string(i + 1) + "款" },
            { "productImage", "" }, { "productImage_300_300", "" }, { "productPrice", "19.90" }, { "sales", 300 },
            { "rebates", "4.00" }, { "ActivityShareUrl", "http://m.example.com/brand/88" } }));
    return replyWith(list);
}

std::string buyerOrders(int rows)
{
    platform::Value list = platform::Value::array();
    // The rows have the same shape as the order list reply used for the order benchmarks.
    for (int i = 0; i < rows; ++i)
        list.push_back(platform::Value::object({ { "orderNo", "P2015120100" + std::to_string(100 + i) }, { "product", "春季新款连衣裙" },
            { "productImage_300_300", "" }, { "productImage", "" }, { "productId", std::to_string(2000 + i) }, { "specs", "玫红 M" },
            { "productPrice", "59.90" }, { "quantity", "2" }, { "paymentid", "14" }, { "isCanDrawback", "1" }, { "isCanShow", "1" },
            { "orderStatusName", "" }, { "orderStatusUrl", "" }, { "consignee", "王小贝" }, { "phoneNumber", "13800138000" },
            { "deliveryAddress", "北京市市辖区东城区东四北大街107号" } }));
    return replyWith(list);
}

// Seconds per row (shown as 12.3u for 12.3 µs).
void perRow(benchmark::State& state)
{
    // With kIsIterationInvariantRate | kInvert the counter shows seconds per row. For example,
    // 1,000 rows taking 12 ms an iteration show 12 µs per row.
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BrandGridPageGrowth(benchmark::State& state)
{
    bench_support::PageStage stage;
    // The same reply text answers the list request in every round, with range(0) rows in it.
    stage.answer("ProductServer/Product/GetProductByList", brandProducts(static_cast<int>(state.range(0))));
    stage.answer("ProductServer/Product/GetJiGouInfo", R"({"ResultCode":1000,"Data":{"DisplayName":"暖居家纺旗舰店","MobilePhone":"400-820-1234"}})");
    // The same setup is passed to both the timing run and the memory run, so both measure a page
    // given the same parameters.
    const std::function<void(S_CommodityMoreProductVC&)> setUp = [](S_CommodityMoreProductVC& page) {
        page.setDictParameters(platform::Value::object({ { "token", "T0K" }, { "categoryId", "0" }, { "jgid", "88" },
            { "pagesize", 20 }, { "sequence", "0" }, { "pageIndex", 1 }, { "sortid", "1" } }));
    };
    bench_support::buildLayOutAndDraw<S_CommodityMoreProductVC>(state, stage, setUp);
    // Set after buildLayOutAndDraw has run, so the counter goes with the timing that run produced.
    perRow(state);
    // Memory is divided by the row count passed in, giving bytes per row.
    bench_support::memoryPerRow<S_CommodityMoreProductVC>(state, stage, static_cast<double>(state.range(0)), setUp);
}
// Runs with 10, 100, 1,000, 10,000 and 100,000 rows.
BENCHMARK(BM_BrandGridPageGrowth)->RangeMultiplier(10)->Range(10, 100'000)->Unit(benchmark::kMillisecond);

void BM_OrderListPageGrowth(benchmark::State& state)
{
    bench_support::PageStage stage;
    stage.answer(S_CenterThingsIBuyVC::kListAction, buyerOrders(static_cast<int>(state.range(0))));
    // No setup is passed for the order list, so it is shown just as it is constructed.
    bench_support::buildLayOutAndDraw<S_CenterThingsIBuyVC>(state, stage);
    perRow(state);
    bench_support::memoryPerRow<S_CenterThingsIBuyVC>(state, stage, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_OrderListPageGrowth)->RangeMultiplier(10)->Range(10, 100'000)->Unit(benchmark::kMillisecond);

}
