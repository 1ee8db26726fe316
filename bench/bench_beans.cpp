// The partner-bean records: building, laying out and drawing the list with 50 movements at 2x, and handling
// that 50-movement reply (the largest the bean pages read).

#include "wallet/TuneoDouRecordVC.h"

#include "page_stage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

// Number of entries movementsReply builds. It is shared by the drawing and reply-handling
// benchmarks, so both see the same list.
constexpr int kMovements = 50;
constexpr const char* kDetailAction = "TuneoDouServer/TuneoDou/GetDetail";

// Even entries carry one type with "+1000" and odd entries the other with "-300". Order numbers
// end in 10000 + i, so entry 3 ends in "10003", and only entries after the first get a leading
// comma.
std::string movementsReply()
{
    std::string list;
    for (int i = 0; i < kMovements; ++i) {
        list += (i ? "," : "") + std::string(R"({"CreatedDateTime":"2016-03-12 20:15","Type":")") + (i % 2 ? "抵扣" : "获赠")
            + R"(","OrderNo":"T201603120)" + std::to_string(10000 + i) + R"(","TuneoDouQuantity":")" + (i % 2 ? "-300" : "+1000")
            + R"("})";
    }
    return R"({"ResultCode":1000,"Message":"","Data":[)" + list + "]}";
}

}

static void BM_BeanRecordsBuildLayoutDraw(benchmark::State& state)
{
    bench_support::PageStage stage;
    // The answer is registered before the page is built, so the detail request it sends gets the
    // 50 movements.
    stage.answer(kDetailAction, movementsReply());
    bench_support::buildLayOutAndDraw<TuneoDouRecordVC>(state, stage);
}
BENCHMARK(BM_BeanRecordsBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_BeanRecordsReplyHandling(benchmark::State& state)
{
    bench_support::PageStage stage;
    // The stall is set before show(), so the request the page sends on showing stays running and
    // runningRequest() has a live request. The same reply text is then fed to it on every
    // iteration.
    stage.transport->setReply(kDetailAction, ScriptedReply::stall());
    auto page = std::make_shared<TuneoDouRecordVC>();
    stage.show(page);
    auto request = page->runningRequest();
    auto text = movementsReply();
    for (auto _ : state) {
        page->netRequestFinished(*request, text, "");
        benchmark::DoNotOptimize(page->records().data());
    }
}
BENCHMARK(BM_BeanRecordsReplyHandling)->Unit(benchmark::kMicrosecond);
