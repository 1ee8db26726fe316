// Reading and writing of server replies with platform::Value.

#include "bench/reply_fixture.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/value.h"

#include <benchmark/benchmark.h>

#if __has_include(<nlohmann/json.hpp>)
#    include <nlohmann/json.hpp>
#    define PB_BENCH_NLOHMANN 1
#endif
#if __has_include(<rapidjson/document.h>)
#    include <rapidjson/document.h>
#    define PB_BENCH_RAPIDJSON 1
#endif
#include <simdjson.h>

#include <sys/resource.h>

namespace {

const std::string& productReply()
{
    static const std::string reply = makeProductReply(200);
    return reply;
}

// The same reply written out as strict JSON (raw control characters escaped, nulls as "").
const std::string& strictProductReply()
{
    static const std::string text = platform::parseLenient(productReply())->dump();
    return text;
}

// About 10 MB of the same kind of reply, and its strict form.
const std::string& largeReply()
{
    static const std::string reply = makeProductReplyOfSize(10'000'000);
    return reply;
}

const std::string& strictLargeReply()
{
    static const std::string text = platform::parseLenient(largeReply())->dump();
    return text;
}

// Fresh pages the kernel has mapped for the process so far.
long pagesMappedSoFar()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Reads `text` with `parse` over and over; the result (a tree) is dropped each time. The first read is not
// timed: it warms what a reader keeps between reads (a parser's buffers, the allocator's free pages),
// which a cold 10 MB read costs many times over, and every run of a benchmark starts cold.
// `faults_per_read` counts the fresh pages a read takes, once the first read is done.
template<typename Parse>
void parseRepeatedly(benchmark::State& state, const std::string& text, Parse parse)
{
    benchmark::DoNotOptimize(parse(text));
    long faults = pagesMappedSoFar();
    for (auto _ : state) {
        auto value = parse(text);
        benchmark::DoNotOptimize(value);
    }
    faults = pagesMappedSoFar() - faults;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["faults_per_read"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

void BM_ParseLenientProductReply(benchmark::State& state)
{
    parseRepeatedly(state, productReply(), [](const std::string& text) { return platform::parseLenient(text); });
}
BENCHMARK(BM_ParseLenientProductReply);

void BM_ParseStrictProductReply(benchmark::State& state)
{
    parseRepeatedly(state, strictProductReply(), [](const std::string& text) { return platform::Value::parse(text); });
}
BENCHMARK(BM_ParseStrictProductReply);

void BM_ParseLenientLargeReply(benchmark::State& state)
{
    parseRepeatedly(state, largeReply(), [](const std::string& text) { return platform::parseLenient(text); });
}
BENCHMARK(BM_ParseLenientLargeReply)->Unit(benchmark::kMillisecond);

void BM_ParseStrictLargeReply(benchmark::State& state)
{
    parseRepeatedly(state, strictLargeReply(), [](const std::string& text) { return platform::Value::parse(text); });
}
BENCHMARK(BM_ParseStrictLargeReply)->Unit(benchmark::kMillisecond);

// simdjson's DOM reader on the same strict text, used as it is meant to be: one parser kept across
// replies (its tree lives in the parser's buffers until the next reply) and the text padded once.
void parseWithSimdjson(benchmark::State& state, const std::string& text)
{
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    if (parser.parse(padded).error() != simdjson::SUCCESS) {
        state.SkipWithError("parse error");
        return;
    }
    parseRepeatedly(state, text, [&](const std::string&) { return parser.parse(padded); });
}

void BM_ParseStrictProductReplySimdjson(benchmark::State& state)
{
    parseWithSimdjson(state, strictProductReply());
}
BENCHMARK(BM_ParseStrictProductReplySimdjson);

void BM_ParseStrictLargeReplySimdjson(benchmark::State& state)
{
    parseWithSimdjson(state, strictLargeReply());
}
BENCHMARK(BM_ParseStrictLargeReplySimdjson)->Unit(benchmark::kMillisecond);

// Other tree-building readers on the same strict text, for comparison (installed by scripts/setup.sh).
#if defined(PB_BENCH_NLOHMANN)
void BM_ParseStrictProductReplyNlohmann(benchmark::State& state)
{
    parseRepeatedly(state, strictProductReply(), [](const std::string& text) { return nlohmann::json::parse(text); });
}
BENCHMARK(BM_ParseStrictProductReplyNlohmann);

// nlohmann's ordered variant keeps the members in order, as platform::Value does.
void BM_ParseStrictProductReplyNlohmannOrdered(benchmark::State& state)
{
    parseRepeatedly(state, strictProductReply(), [](const std::string& text) { return nlohmann::ordered_json::parse(text); });
}
BENCHMARK(BM_ParseStrictProductReplyNlohmannOrdered);
#endif

#if defined(PB_BENCH_RAPIDJSON)
// RapidJSON's document with its default pool allocator; strings are copied out of the text (not in situ),
// as the text of a reply does not outlive its parsing.
void parseWithRapidJson(benchmark::State& state, const std::string& text)
{
    auto parse = [](const std::string& input) {
        rapidjson::Document document;
        document.Parse(input.data(), input.size());
        return document;
    };
    if (parse(text).HasParseError()) {
        state.SkipWithError("parse error");
        return;
    }
    parseRepeatedly(state, text, parse);
}

void BM_ParseStrictProductReplyRapidJson(benchmark::State& state)
{
    parseWithRapidJson(state, strictProductReply());
}
BENCHMARK(BM_ParseStrictProductReplyRapidJson);

void BM_ParseStrictLargeReplyRapidJson(benchmark::State& state)
{
    parseWithRapidJson(state, strictLargeReply());
}
BENCHMARK(BM_ParseStrictLargeReplyRapidJson)->Unit(benchmark::kMillisecond);
#endif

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

// The UTF-8 check every text reply passes before it reaches its page.
void BM_CheckReplyUtf8(benchmark::State& state)
{
    const std::string& reply = productReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::isValidUtf8(reply));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_CheckReplyUtf8);

}
