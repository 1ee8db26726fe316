// The storefront's heaviest screen and replies: the category tab with a full page of categories and 50
// recommended goods, built, laid out and drawn at 2x; the flash-sale page's 50 rows; and reading the
// largest replies (50 recommended goods, 10 activities of 10 goods each) into their models.

#include "core/ServerReply.h"
#include "storefront/ActivitiesList.h"
#include "storefront/CategoryModel.h"
#include "storefront/CategoryProductModel.h"
#include "storefront/FlashSaleCell.h"
#include "storefront/xCategoryView.h"

#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

#include "frame_surface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Screen size in points; the category view below uses the same 375 width and 553 height (667 - 64
// - 50).
constexpr Size kDevice { 375, 667 };

Value recommendations(int n)
{
    // Each recommended product has its own id (30000 + i) and name; productPrice and rebates are
    // strings here while Market_price is a number.
    Array list;
    for (int i = 0; i < n; ++i)
        list.push_back(Value::object({ { "id", 30000 + i }, { "productName", "云南百花蜜 500克 第" + std::to_string(i) + "款" },
            { "productPrice", "59.00" }, { "rebates", "5.90" }, { "productImage_300_300", "" }, { "Market_price", 89 } }));
    return Value(std::move(list));
}

Value categories(int n)
{
    // Every category carries exactly one child (Id 1000 + i) and one brand, so categories(8) gives
    // 8 top-level entries holding 16 nested objects.
    Array list;
    for (int i = 0; i < n; ++i)
        list.push_back(Value::object({ { "Id", 100 + i }, { "Name", "食品生鲜" }, { "ImgUrl", "" },
            { "Childs", Value::array({ Value::object({ { "Id", 1000 + i }, { "Name", "精选" } }) }) },
            { "Brands", Value::array({ Value::object({ { "BrandId", 7 }, { "BrandName", "云品" } }) }) } }));
    return Value(std::move(list));
}

std::string replyText(const Value& data)
{
    // Wraps any data in the envelope with ResultCode 1000 and an empty Message, and writes it out
    // as strict JSON.
    return Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", data } }).dump();
}

std::string activitiesReply()
{
    // 10 activities of 10 goods each, 100 goods in all; goods Ids repeat as 20000 to 20009 in
    // every activity and differ only by ActivityId.
    Array activities;
    for (int a = 0; a < 10; ++a) {
        Array goods;
        for (int i = 0; i < 10; ++i)
            goods.push_back(Value::object({ { "Id", 20000 + i }, { "ActivityId", a }, { "ActivityType", 5 }, { "ProductName", "普洱茶 357克饼茶" },
                { "SellPrice", 128 }, { "MarketPrice", 198 }, { "Image_300_300", "" }, { "ImageUrl", "" }, { "Stock", 30 } }));
        activities.push_back(Value::object({ { "Id", a }, { "ActivityType", 2 }, { "ActivityName", "云南特产" },
            { "StartTime", "2026-12-13 10:00:00" }, { "EndTime", "2026-12-20 10:00:00" }, { "ServerTime", "2026-12-13 12:00:00" },
            { "ActivitiesProducts", Value(std::move(goods)) } }));
    }
    return replyText(Value(std::move(activities)));
}

}

static void BM_CategoryTabBuildLayoutDraw(benchmark::State& state)
{
    Screen::main().setSize(kDevice);
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    // Both replies are parsed once before the loop, so each round times building 8 category and 50
    // product models, adding the view, reloading its table and drawing.
    auto categoryReply = ServerReply::fromText(replyText(categories(8)));
    auto productReply = ServerReply::fromText(replyText(recommendations(50)));
    FrameSurface surface(kDevice);
    for (auto _ : state) {
        auto view = std::make_shared<xCategoryView>(Rect { 0, 64, 375, 553 });
        for (const auto& element : categoryReply.data().asArray())
            view->m_arrCategorys.push_back(CategoryModel::modelObjectWithDictionary(element));
        for (const auto& element : productReply.data().asArray())
            view->m_arrProducts.push_back(CategoryProductModel::modelObjectWithDictionary(element));
        window->addSubview(view);
        view->m_tableView->reloadData();
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
        // The view leaves the window each round, so the next round's view is the only one drawn.
        view->removeFromSuperview();
    }
}
BENCHMARK(BM_CategoryTabBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_ReadRecommendationsReply(benchmark::State& state)
{
    auto text = replyText(recommendations(50));
    for (auto _ : state) {
        // Here parsing sits inside the loop: each round times reading the text and building the 50
        // models.
        auto reply = ServerReply::fromText(text);
        std::vector<CategoryProductModel::Pointer> models;
        for (const auto& element : reply.data().asArray())
            models.push_back(CategoryProductModel::modelObjectWithDictionary(element));
        benchmark::DoNotOptimize(models.data());
    }
}
BENCHMARK(BM_ReadRecommendationsReply)->Unit(benchmark::kMicrosecond);

static void BM_ReadActivitiesReply(benchmark::State& state)
{
    auto text = activitiesReply();
    for (auto _ : state) {
        // Each round reads the text and builds one model per activity, 10 in all, from the
        // 100-goods reply.
        auto reply = ServerReply::fromText(text);
        std::vector<ActivitiesList::Pointer> models;
        for (const auto& element : reply.data().asArray())
            models.push_back(ActivitiesList::modelObjectWithDictionary(element));
        benchmark::DoNotOptimize(models.data());
    }
}
BENCHMARK(BM_ReadActivitiesReply)->Unit(benchmark::kMicrosecond);

static void BM_FlashSaleRowFill(benchmark::State& state)
{
    Screen::main().setSize(kDevice);
    // One cell and one model, both made before the loop; each round refills the same cell from the
    // same model and lays it out, with no table, window or drawing, so only filling and layout are
    // timed.
    auto cell = std::make_shared<FlashSaleCell>("cell0");
    auto item = std::make_shared<FlashSaleModel>();
    item->price = "29.90";
    item->oldPrice = "59.00";
    item->summary = "保山小粒咖啡豆";
    // totalSeconds, Stock and Sales are assigned as strings, not numbers.
    item->totalSeconds = std::string("93784");
    item->Stock = std::string("8");
    item->Sales = std::string("120");
    for (auto _ : state) {
        cell->adjustUIByModel(item);
        cell->layoutSubviews();
        benchmark::DoNotOptimize(cell.get());
    }
}
BENCHMARK(BM_FlashSaleRowFill)->Unit(benchmark::kMicrosecond);
