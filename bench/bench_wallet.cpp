// The profit and wallet pages: building, laying out and drawing the heaviest of them (a month's rebate
// entries, 50 cards) at 2x with its reply in place, and handling the largest reply they read (a monthly
// rebate timeline of 50 months, laid out afresh).

#include "core/UserSqlList.h"
#include "sales/DetailProfitViewController.h"
#include "sales/SummaryProfitViewController.h"
#include "wallet/DetailZorbViewController.h"

#include "page_stage.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr int kRows = 50;

std::string entriesReply()
{
    std::string list;
    for (int i = 0; i < kRows; ++i)
        list += (i ? "," : "") + std::string(R"({"profit":"12.50","order_no":"P2026110)") + std::to_string(1000 + i)
            + R"(","description":"顾客购买 雪纺碎花连衣裙","addTime":"2026-11-02 10:07:13","status":)" + std::to_string(i % 3 + 1) + "}";
    return R"({"ResultCode":1000,"Message":"","Data":[)" + list + "]}";
}

std::string recordsReply()
{
    std::string list;
    for (int i = 0; i < kRows; ++i)
        list += (i ? "," : "") + std::string(R"({"Title":"购买 纯棉条纹T恤","Create_time":"2026-11-27 11:11:08","Trans_Money":"245.78"})");
    return R"({"ResultCode":1000,"Message":"","Data":[)" + list + "]}";
}

std::string monthsReply()
{
    std::string list;
    for (int i = 0; i < kRows; ++i)
        list += (i ? "," : "") + std::string(R"({"month":"2026-)") + std::to_string(10 + i % 3) + R"(","monthProfit":"132.10"})";
    return R"({"ResultCode":1000,"Message":"","Data":{"monthSummary":[)" + list + "]}}";
}

// The stage with the three list actions answered by their 50-row replies.
struct Stage : bench_support::PageStage {
    Stage()
    {
        answer("StoreServer/Store/MyProfitDetails", entriesReply());
        answer("PayServer/ZorbPay/GainRechargeOrConsumptionRecords", recordsReply());
        answer("StoreServer/Store/MyProfit", monthsReply());
        UserSqlList::shareUserSqlList().m_bankBinded = true;
    }
};

template<typename Page>
void buildLayOutAndDraw(benchmark::State& state, const std::function<void(Page&)>& setUp = {})
{
    Stage stage;
    bench_support::buildLayOutAndDraw<Page>(state, stage, setUp);
}

}

// A month's rebate entries: 50 cards of five labels and two pictures each.
static void BM_MonthEntriesBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<DetailProfitViewController>(state);
}
BENCHMARK(BM_MonthEntriesBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The transaction records with 50 rows.
static void BM_AccountRecordsBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<DetailZorbViewController>(state, [](DetailZorbViewController& page) { page.setTypeDetail(1); });
}
BENCHMARK(BM_AccountRecordsBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The largest reply: 50 months read and laid out as 60 timeline rows.
static void BM_MonthlyRebateReplyHandling(benchmark::State& state)
{
    Stage stage;
    auto page = std::make_shared<SummaryProfitViewController>();
    stage.show(page);
    auto text = monthsReply();
    stage.transport->setReply("StoreServer/Store/MyProfit", ScriptedReply::stall());
    page->sendGetMyProfitRequest();
    auto request = page->runningRequest();
    for (auto _ : state) {
        page->netRequestFinished(*request, text, "");
        benchmark::DoNotOptimize(page->rows().data());
    }
}
BENCHMARK(BM_MonthlyRebateReplyHandling)->Unit(benchmark::kMicrosecond);
