#pragma once
// Replaces a benchmark program's global allocation functions to count allocations and the bytes that
// live allocations hold, so that per-frame paths can show they allocate nothing and scene changes that
// they leak nothing. Include it in exactly one source of a program.

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<uint64_t> gAllocations{0};
inline std::atomic<int64_t> gLiveBytes{0};
// While set, every counted allocation calls TraceHook: break on it in a debugger to see who allocates.
inline std::atomic<bool> gTraceAllocations{false};
[[gnu::noinline]] inline void TraceHook() {
    asm volatile("");
}

// GCC takes the replaced pair for a mismatch once both are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++gAllocations;
    if (gTraceAllocations.load(std::memory_order_relaxed)) TraceHook();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    gLiveBytes += static_cast<int64_t>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (p) gLiveBytes -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    if (p) gLiveBytes -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}
