// The seller shop's heaviest screens: the store tab built, laid out and drawn at 2x with 50 goods, and the
// handling of the largest goods reply (a page of rows into store product records).

#include "core/ServerReply.h"
#include "platform/foundation/value.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shop/StoreProductModel.h"
#include "shop/commodityItem.h"
#include "shop/xStoreView.h"

#include "frame_surface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Screen size in points, shared by the screen, the drawing surface and the store view's frame.
constexpr Size kDevice { 375, 667 };

// A goods-list reply with every key of a store product row.
std::string goodsReply(int rows)
{
    // Each row varies id (2001 + i), stock, sales, price and image URLs with its index, so no two
    // rows are alike; row 4 has id 2005 and price 163.
    Array list;
    for (int i = 0; i < rows; ++i) {
        const auto n = std::to_string(i);
        list.push_back(Value::object({
            { "productImage_720_470", "http://img.example/720/" + n + ".jpg" },
            { "productDescription", "产地直供，手工炒制。汤色嫩绿明亮，香气清高持久。" },
            { "Modidate", "2015-12-01 10:00:00" },
            { "productImage_688_320", "http://img.example/688/" + n + ".jpg" },
            { "url", "" },
            { "CateId", 11 },
            { "LinkUrl", "" },
            { "rebates", 12.5 },
            { "productImage_300_300", "http://img.example/300/" + n + ".jpg" },
            { "ActivityShareUrl", "" },
            { "stock", 100 + i },
            { "Superb", 12 },
            { "virtual_type", 0 },
            { "Type", 1 },
            { "productImage", "http://img.example/" + n + ".jpg" },
            { "marketPrice", 199.0 },
            { "id", 2001 + i },
            { "previewUrl", "http://shop.example/p/" + n },
            { "add_time", "2015-12-01 10:00:00" },
            { "levelNo", 1 },
            { "sales", 30 + i },
            { "tag_img", "" },
            { "productPrice", 159.0 + i },
            { "wxUrl", "" },
            { "productName", "春季新款碎花连衣裙 " + n + "号款" },
            { "tag_name", "" },
            { "sort_id", i },
        }));
    }
    // Written out with dump(), so the text is strict JSON produced by Value rather than typed by
    // hand.
    return Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", Value(list) } }).dump();
}

}

static void BM_StoreTabWith50Goods(benchmark::State& state)
{
    Screen::main().setSize(kDevice);
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    // Parsed once outside the loop, so each round times building 50 product models, adding the
    // view, reloading the table and drawing, but not reading the text.
    auto reply = ServerReply::fromText(goodsReply(50));
    FrameSurface surface(kDevice);
    for (auto _ : state) {
        // The view starts 64 points down and stops 50 points short of the bottom: 667 - 64 - 50
        // leaves 553 points of height.
        auto store = std::make_shared<xStoreView>(Rect { 0, 64, kDevice.width, kDevice.height - 64 - 50 });
        for (const auto& row : reply.data().asArray())
            store->m_comArr.push_back(StoreProductModel::modelObjectWithDictionary(row));
        window->addSubview(store);
        store->myTable->reloadData();
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
        // Removing the view each round keeps a single store view in the window, so later rounds do
        // not lay out or draw earlier ones.
        store->removeFromSuperview();
    }
}
BENCHMARK(BM_StoreTabWith50Goods)->Unit(benchmark::kMillisecond);

static void BM_StoreGoodsReply(benchmark::State& state)
{
    // The row count comes from the benchmark argument (20 or 50); the label records the text's
    // size in bytes so both runs can be compared per byte.
    const auto text = goodsReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto reply = ServerReply::fromText(text);
        std::vector<StoreProductModel::Pointer> goods;
        for (const auto& row : reply.data().asArray())
            goods.push_back(StoreProductModel::modelObjectWithDictionary(row));
        benchmark::DoNotOptimize(goods.data());
    }
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_StoreGoodsReply)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

static void BM_LibraryRowsFromReply(benchmark::State& state)
{
    // The same 20-row text as the smaller BM_StoreGoodsReply run, parsed once, so only turning
    // rows into Commodity values is timed.
    const auto reply = ServerReply::fromText(goodsReply(20));
    for (auto _ : state) {
        std::vector<Commodity> rows;
        for (const auto& row : reply.data().asArray())
            rows.push_back(Commodity::fromDictionary(row));
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_LibraryRowsFromReply)->Unit(benchmark::kMicrosecond);
