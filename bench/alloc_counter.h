#pragma once

// Counts the heap bytes that operator new hands out while counting is on, by the allocator's usable size
// of each block (so rounding is counted too). The reply benchmarks use it to weigh trees and pages.

#include <cstddef>
#include <cstdint>

namespace bench_alloc {

struct Counts {
    std::int64_t live { 0 };   // bytes allocated minus bytes freed while counting
    std::int64_t peak { 0 };   // the highest `live` reached
    std::int64_t blocks { 0 }; // allocations made while counting
};

// Starts counting from zero; stop() gives what happened in between. Not reentrant, one thread at a time.
void start();
Counts stop();

}
