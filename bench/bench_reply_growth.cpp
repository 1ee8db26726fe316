// How reply handling grows with the reply: the tree's weight against its text (the 113 KB product reply
// and a 10 MB one), and the grid page of a brand's goods with 10 to 100,000 rows — time and memory per
// row, from the reply arriving to the first frame drawn, and what each row keeps: its share of the reply
// text and tree while the reply is handled, its model, and the page's own records.

#include "alloc_counter.h"
#include "bench/reply_fixture.h"
#include "page_stage.h"

#include "core/ServerReply.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"
#include "storefront/S_CommodityMoreProductVC.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr const char* kListAction = "ProductServer/Product/GetProductByList";
constexpr const char* kBrandAction = "ProductServer/Product/GetJiGouInfo";

// A page of a brand's goods as the server sends it (the keys of the sample reply), written directly so
// that 100,000 rows take no time to make.
std::string gridReply(int rows)
{
    std::string out = R"({"ResultCode":1000,"Message":"","TotalCount":)" + std::to_string(rows) + R"(,"Data":[)";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0)
            out += ',';
        out += R"({"id":)" + std::to_string(1000 + i) + R"(,"categoryName":"家纺","productName":"纯棉加厚毛巾 三条装 第)" + n
            + R"(款","productImage":"http://img.example.com/pic/goods/)" + n + R"(.jpg","productPrice":"19.90","sales":)"
            + std::to_string(300 + i % 700) + R"(,"rebates":"4.00","ActivityShareUrl":"http://img.example.com/html/brand_88.html",)"
            + R"("flage":0,"superb":2,"productImage_300_300":"http://img.example.com/pic/goods/)" + n
            + R"(.jpg","previewUrl":"http://img.example.com/html/brand_88.html"})";
    }
    return out + "]}";
}

const std::string& largeReply()
{
    static const std::string text = makeProductReplyOfSize(10'000'000);
    return text;
}

// Page faults of the process so far: fresh memory the kernel had to map.
long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Heap bytes the tree read from `text` holds: what destroying it frees.
std::int64_t treeBytes(const std::string& text)
{
    std::optional<Value> tree = parseLenient(text);
    bench_alloc::start();
    tree.reset();
    return -bench_alloc::stop().live;
}

void reportTreeWeight(benchmark::State& state, const std::string& text)
{
    (void)parseLenient(text);   // the reader's own buffers exist before the first weighing
    std::int64_t bytes = 0;
    for (auto _ : state)
        bytes = treeBytes(text);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["tree_bytes"] = static_cast<double>(bytes);
    state.counters["tree_per_text"] = static_cast<double>(bytes) / static_cast<double>(text.size());
}

}

static void BM_TreeWeightProductReply(benchmark::State& state)
{
    reportTreeWeight(state, makeProductReply(200));
}
BENCHMARK(BM_TreeWeightProductReply)->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_TreeWeightLargeReply(benchmark::State& state)
{
    reportTreeWeight(state, largeReply());
}
BENCHMARK(BM_TreeWeightLargeReply)->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_TreeWeightGridReply(benchmark::State& state)
{
    reportTreeWeight(state, gridReply(10'000));
}
BENCHMARK(BM_TreeWeightGridReply)->Iterations(3)->Unit(benchmark::kMillisecond);

// The grid page shown with a reply of `rows` goods until its first frame is drawn: the list request is
// answered, the models made and the collection view laid out. Time and the bytes the page keeps are
// given per row; `peak_per_row` also counts the reply text and tree while they are handled, and
// `faults_per_row` the fresh pages the kernel had to map (costly on a loaded or virtual machine, and the
// reason handling slows down per row as replies grow).
static void BM_GridReplyHandling(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    bench_support::PageStage stage;
    stage.answer(kListAction, gridReply(rows));
    stage.answer(kBrandAction, R"({"ResultCode":1000,"Data":{"DisplayName":"森林小铺","MobilePhone":"4000000000"}})");
    bench_alloc::Counts counts;
    std::size_t shown = 0;
    long faults = 0;
    for (auto _ : state) {
        auto page = std::make_shared<S_CommodityMoreProductVC>();
        page->setDictParameters(Value::object({ { "jgid", "88" } }));
        long faultsBefore = minorFaults();
        bench_alloc::start();
        stage.show(page);
        stage.draw();
        counts = bench_alloc::stop();
        faults += minorFaults() - faultsBefore;
        shown = page->dataSource.size();
        benchmark::DoNotOptimize(stage.surface.pixels.data());
        state.PauseTiming();
        stage.window->setRootViewController(nullptr);
        page.reset();
        RunLoop::main().drainPosted();
        stage.transport->clearRequests();
        state.ResumeTiming();
    }
    if (shown != static_cast<std::size_t>(rows))
        state.SkipWithError("the page did not show every row");
    state.counters["rows"] = rows;
    state.counters["time_per_row"] = benchmark::Counter(static_cast<double>(rows),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["kept_per_row"] = static_cast<double>(counts.live) / rows;
    state.counters["peak_per_row"] = static_cast<double>(counts.peak) / rows;
    state.counters["faults_per_row"] = static_cast<double>(faults) / static_cast<double>(state.iterations()) / rows;
}
BENCHMARK(BM_GridReplyHandling)->Arg(10)->Arg(100)->Arg(1000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Where a row's bytes go: the reply text, its tree and the page's models, each weighed on its own.
static void BM_GridRowWeight(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string text = gridReply(rows);
    double tree = 0;
    double models = 0;
    for (auto _ : state) {
        tree = static_cast<double>(treeBytes(text));
        ServerReply reply = ServerReply::fromText(text);
        bench_alloc::start();
        std::vector<std::shared_ptr<S_CategoryProductModel>> records;
        for (const auto& row : reply.data().asArray()) {
            auto model = std::make_shared<S_CategoryProductModel>();
            model->initWithDic(row);
            records.push_back(std::move(model));
        }
        models = static_cast<double>(bench_alloc::stop().live);
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["text_per_row"] = static_cast<double>(text.size()) / rows;
    state.counters["tree_per_row"] = tree / rows;
    state.counters["models_per_row"] = models / rows;
}
BENCHMARK(BM_GridRowWeight)->Arg(10'000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The grid reply's handling split into its steps, each timed on its own per row, with the fresh pages each
// one makes the kernel map ("<step>_faults" per row): the text arriving (one copy, as the transport's
// receive buffer), the reply read into its tree, the page's models made from the rows, and everything let go.
// Which step stops being linear as the rows grow is the one to look at in BM_GridReplyHandling.
static void BM_GridReplySteps(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string reply = gridReply(rows);
    struct Step {
        const char* name;
        double seconds { 0 };
        long faults { 0 };
    };
    Step arrive { "arrive" }, read { "read" }, models { "models" }, release { "release" };
    auto timed = [](Step& step, auto&& work) {
        long faultsBefore = minorFaults();
        auto begin = std::chrono::steady_clock::now();
        work();
        step.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        step.faults += minorFaults() - faultsBefore;
    };
    for (auto _ : state) {
        std::string text;
        ServerReply parsed;
        std::vector<std::shared_ptr<S_CategoryProductModel>> records;
        timed(arrive, [&] { text = reply; });
        timed(read, [&] { parsed = ServerReply::fromText(text); });
        timed(models, [&] {
            for (const auto& row : parsed.data().asArray()) {
                auto model = std::make_shared<S_CategoryProductModel>();
                model->initWithDic(row);
                records.push_back(std::move(model));
            }
        });
        benchmark::DoNotOptimize(records.data());
        timed(release, [&] {
            records = {};
            parsed = {};
            text = {};
        });
    }
    const double perRow = static_cast<double>(state.iterations()) * rows;
    for (const Step* step : { &arrive, &read, &models, &release }) {
        state.counters[std::string(step->name) + "_us"] = step->seconds * 1e6 / perRow;
        state.counters[std::string(step->name) + "_faults"] = static_cast<double>(step->faults) / perRow;
    }
}
BENCHMARK(BM_GridReplySteps)->Arg(10)->Arg(100)->Arg(1000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
