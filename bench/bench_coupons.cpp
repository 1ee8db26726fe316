// The coupon and gift-package pages: building, laying out and drawing the coupon list with 50 cards and
// the gift packages with a full page of 100 at 2x with their replies in place, and handling the largest
// reply of these pages (a full page of 100 gift packages).

#include "wallet/CouponsViewController.h"
#include "wallet/PackageViewController.h"

#include "page_stage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

std::string couponsReply(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i)
            list += ",";
        list += R"({"couponCode":"CP20160120)";
        list += std::to_string(10 + i);
        list += R"(","couponTitle":"满100减20","amount":)";
        list += i % 2 ? R"("10.5")" : "20";
        list += R"(,"beginTime":"2016-01-01","endTime":"2016-12-31","Description":"全场通用，单笔订单满100元可用"})";
    }
    return R"({"ResultCode":1000,"Message":"","Data":[)" + list + "]}";
}

std::string packagesReply(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i)
            list += ",";
        list += R"({"typeid":)";
        list += std::to_string(i % 3 + 1);
        list += R"(,"activity":"双十一流量包","amountInfo":"全国流量500M","activitytime":"2016-11-11","arrivaltime":"已到账","detailUrl":"http://127.0.0.1/html/boon.html"})";
    }
    return R"({"ResultCode":1000,"Message":"","DetailUrl":"http://127.0.0.1/html/boon.html","Data":[)" + list + "]}";
}

template<typename Page>
void buildLayOutAndDraw(benchmark::State& state, const char* action, const std::string& reply)
{
    bench_support::PageStage stage;
    stage.answer(action, reply);
    bench_support::buildLayOutAndDraw<Page>(state, stage);
}

}

// The coupon list with 50 cards (a screenful drawn).
static void BM_CouponListBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<CouponsViewController>(state, CouponsViewController::kMyCouponsAction, couponsReply(50));
}
BENCHMARK(BM_CouponListBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The gift packages with a full page of 100 picture cards.
static void BM_GiftPackagesBuildLayoutDraw(benchmark::State& state)
{
    buildLayOutAndDraw<PackageViewController>(state, PackageViewController::kPackagesAction, packagesReply(100));
}
BENCHMARK(BM_GiftPackagesBuildLayoutDraw)->Unit(benchmark::kMillisecond);

// The largest reply: a first page of 100 gift packages read, kept and the table reloaded.
static void BM_GiftPackagesReplyHandling(benchmark::State& state)
{
    bench_support::PageStage stage;
    stage.transport->setReply(PackageViewController::kPackagesAction, ScriptedReply::stall());
    auto page = std::make_shared<PackageViewController>();
    stage.show(page);
    auto request = page->runningRequest();
    auto text = packagesReply(100);
    for (auto _ : state) {
        page->netRequestFinished(*request, text, "");
        benchmark::DoNotOptimize(page->packages().data());
    }
}
BENCHMARK(BM_GiftPackagesReplyHandling)->Unit(benchmark::kMicrosecond);

// The coupon list's reply with 50 coupons.
static void BM_CouponListReplyHandling(benchmark::State& state)
{
    bench_support::PageStage stage;
    stage.transport->setReply(CouponsViewController::kMyCouponsAction, ScriptedReply::stall());
    auto page = std::make_shared<CouponsViewController>();
    stage.show(page);
    auto request = page->runningRequest();
    auto text = couponsReply(50);
    for (auto _ : state) {
        state.PauseTiming();
        // The list appends what each reply brings; start each round from an empty page.
        auto fresh = std::make_shared<CouponsViewController>();
        stage.show(fresh);
        request = fresh->runningRequest();
        state.ResumeTiming();
        fresh->netRequestFinished(*request, text, "");
        benchmark::DoNotOptimize(fresh->coupons().data());
        page = fresh;
    }
}
BENCHMARK(BM_CouponListReplyHandling)->Unit(benchmark::kMicrosecond);
