// The main of every benchmark program: Google Benchmark's own, with the app's log sent nowhere first, so
// that a benchmark's output is the figures alone (a page benchmark would otherwise print every request
// and reply it makes, hundreds of megabytes for a large one). A benchmark that measures the log itself
// sets an output of its own for its run (bench_round_trip.cpp).

#include "platform/foundation/system_log.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    platform::SystemLog::shared().setOutput(nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
