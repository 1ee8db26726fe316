/*
 * Replaces the global operator new and delete family so every heap allocation goes through malloc
 * or aligned_alloc. While g_counting is set, each new block's malloc_usable_size is added to a
 * live total, the highest total is tracked and the blocks are counted. start() zeroes the totals
 * before raising the flag, and stop() lowers it before reading them, so a benchmark brackets its
 * work between the two. Frees subtract whenever counting is on, even for blocks made before
 * start(), so live can fall below zero.
 */
#include "alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Other threads (the log writer) may allocate while a benchmark counts; they are counted too.
std::atomic<bool> g_counting { false };
// Running sum of usable sizes: added on each counted allocation, subtracted on each free while
// counting.
std::atomic<std::int64_t> g_live { 0 };
std::atomic<std::int64_t> g_peak { 0 };
std::atomic<std::int64_t> g_blocks { 0 };

// fetch_add returns the old total, so the size is added again to get the new one: with live at 100
// and a 24-byte block, it returns 100 and live becomes 124. On failure compare_exchange_weak
// reloads peak, so the loop ends once peak is at least this live value.
void counted(void* block)
{
    std::int64_t live = g_live.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed)
        + static_cast<std::int64_t>(malloc_usable_size(block));
    g_blocks.fetch_add(1, std::memory_order_relaxed);
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) { }
}

void* allocate(std::size_t size)
{
    // A zero-byte new still needs a distinct non-null pointer, and malloc(0) may return null, so
    // at least one byte is requested.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    if (g_counting.load(std::memory_order_relaxed))
        counted(block);
    return block;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    std::size_t align = static_cast<std::size_t>(alignment);
    // The size is rounded up to a multiple of the alignment for aligned_alloc: with 40 bytes at 32
    // alignment, (40 + 31) / 32 * 32 gives 64.
    void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (!block)
        throw std::bad_alloc();
    if (g_counting.load(std::memory_order_relaxed))
        counted(block);
    return block;
}

void deallocate(void* block) noexcept
{
    if (!block)
        return;
    if (g_counting.load(std::memory_order_relaxed))
        g_live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

}

namespace bench_alloc {

void start()
{
    g_live = 0;
    g_peak = 0;
    g_blocks = 0;
    g_counting = true;
}

Counts stop()
{
    g_counting = false;
    return { g_live.load(), g_peak.load(), g_blocks.load() };
}

}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms turn the bad_alloc from allocate into a null return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
// Every delete form ignores its size and alignment arguments, because blocks from malloc and from
// aligned_alloc are both released with free.
void operator delete(void* block) noexcept { deallocate(block); }
void operator delete[](void* block) noexcept { deallocate(block); }
void operator delete(void* block, std::size_t) noexcept { deallocate(block); }
void operator delete[](void* block, std::size_t) noexcept { deallocate(block); }
void operator delete(void* block, std::align_val_t) noexcept { deallocate(block); }
void operator delete[](void* block, std::align_val_t) noexcept { deallocate(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { deallocate(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { deallocate(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { deallocate(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { deallocate(block); }
