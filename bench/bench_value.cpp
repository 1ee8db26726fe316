// Reading and writing of server replies with platform::Value.

#include "bench/reply_fixture.h"
#include "platform/foundation/value.h"

#include <benchmark/benchmark.h>

namespace {

const std::string& productReply()
{
    static const std::string reply = makeProductReply(200);
    return reply;
}

void BM_ParseLenientProductReply(benchmark::State& state)
{
    const std::string& reply = productReply();
    for (auto _ : state) {
        auto value = platform::parseLenient(reply);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_ParseLenientProductReply);

// The same reply written out as strict JSON (raw control characters escaped, nulls as "").
void BM_ParseStrictProductReply(benchmark::State& state)
{
    const std::string text = platform::parseLenient(productReply())->dump();
    for (auto _ : state) {
        auto value = platform::Value::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseStrictProductReply);

// Building the same tree by copying it (every text and container allocated, nothing read): the part of
// reading that the tree itself costs.
void BM_CopyProductReply(benchmark::State& state)
{
    const platform::Value value = *platform::parseLenient(productReply());
    for (auto _ : state) {
        platform::Value copy = value;
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(productReply().size()));
}
BENCHMARK(BM_CopyProductReply);

void BM_DumpProductReply(benchmark::State& state)
{
    const platform::Value value = *platform::parseLenient(productReply());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = value.dump();
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DumpProductReply);

void BM_DumpPrettyProductReply(benchmark::State& state)
{
    const platform::Value value = *platform::parseLenient(productReply());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = value.dump(2);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DumpPrettyProductReply);

}
