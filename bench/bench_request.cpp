// The reply handling every page does (clean-up and parse of the reply text, reading the envelope)
// and the signing of one request.

#include "bench/reply_fixture.h"
#include "core/NetWebServiceRequest.h"
#include "core/ServerReply.h"
#include "platform/foundation/settings.h"

#include <benchmark/benchmark.h>

static void BM_ParseReplyTextProductReply(benchmark::State& state)
{
    const std::string text = makeProductReply(200);
    for (auto _ : state) {
        auto reply = ServerReply::fromText(text);
        benchmark::DoNotOptimize(reply.code);
        benchmark::DoNotOptimize(reply.data().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseReplyTextProductReply);

static void BM_SignRequest(benchmark::State& state)
{
    platform::Settings::current();
    for (auto _ : state) {
        auto fields = NetWebServiceRequest::signedCommonFields();
        benchmark::DoNotOptimize(fields.data());
    }
}
BENCHMARK(BM_SignRequest);
