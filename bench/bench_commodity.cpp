// The commodity pages: building, laying out and drawing the cart with fifty rows and the detail page with
// the sample commodity at 2x, and handling the cart's largest reply (fifty rows with gifts).

#include "page_stage.h"

#include "commodity/S_CommodityDetailVC.h"
#include "commodity/ShoppingCartVC.h"
#include "platform/foundation/value.h"
#include "storefront/S_CommodityMoreProductVC.h"

#include <benchmark/benchmark.h>

using namespace platform;
using bench_support::PageStage;

namespace {

// Fifty cart rows: every fifth a goods row with a gift after it.
std::string fiftyRowCart()
{
    Value rows = Value::array();
    for (int i = 0; i < 50; ++i) {
        bool gift = i % 5 == 4;
        rows.push_back(Value::object({ { "id", 7000 + i }, { "type", gift ? 2 : 1 }, { "parentid", gift ? 7000 + i - 1 : 0 },
            { "goodsid", 1001 + i }, { "skuid", 50000 + i }, { "title", "暖居 新疆长绒棉四件套 简约条纹床上用品" },
            { "img_url", "" }, { "currentPrice", "92.00" }, { "goodsnum", 1 + i % 3 }, { "color_id", 1 },
            { "color_basetitle", "颜色" }, { "color_title", "红色" }, { "unit_id", 12 }, { "unit_basetitle", "规格" },
            { "unit_title", "1.8米床" }, { "fromid", "" }, { "fromtype", "" }, { "warehouse_id", "1" }, { "postage", 8 } }));
    }
    return Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", Value::object({ { "CartList", rows } }) } }).dump();
}

template<typename Page>
void buildLayOutAndDraw(benchmark::State& state, const char* action, const std::string& reply)
{
    PageStage stage;
    stage.answer(action, reply);
    std::function<void(Page&)> setUp;
    if constexpr (std::is_same_v<Page, S_CommodityDetailVC>)
        setUp = [](Page& page) { page.setM_commodityId("1001"); };
    bench_support::buildLayOutAndDraw<Page>(state, stage, setUp);
}

}

static void BM_CartFiftyRowsBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<ShoppingCartVC>(state, "ProductServer/ShopCart/GainCartList", fiftyRowCart());
}
BENCHMARK(BM_CartFiftyRowsBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_CommodityDetailBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<S_CommodityDetailVC>(state, "ProductServer/Product/GetProductById",
        bench_support::sampleReply("ProductServer/Product/GetProductById"));
}
BENCHMARK(BM_CommodityDetailBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The cart's largest reply: fifty rows read, gifts folded and the list reloaded.
static void BM_CartFiftyRowsReplyHandling(benchmark::State& state)
{
    PageStage stage;
    auto text = fiftyRowCart();
    stage.answer("ProductServer/ShopCart/GainCartList", text);
    auto page = std::make_shared<ShoppingCartVC>();
    stage.show(page);
    stage.transport->setReply("ProductServer/ShopCart/ModifyPrpductNum", ScriptedReply::stall());
    page->editShoppingCartNum("1001", "add", 0, "50000");
    auto request = page->runningRequest();
    for (auto _ : state) {
        page->netRequestFinished(*request, text, "");
        benchmark::DoNotOptimize(page->m_carArr.data());
        // Each reply comes in a loop turn of its own; the turn's clean-up is not part of the handling.
        state.PauseTiming();
        RunLoop::main().drainPosted();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CartFiftyRowsReplyHandling)->Unit(benchmark::kMicrosecond);
