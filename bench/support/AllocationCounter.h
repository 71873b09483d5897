#pragma once
// Replaces a benchmark program's global allocation functions to count allocations and the bytes that
// live allocations hold, so that per-frame paths can show they allocate nothing and scene changes that
// they leak nothing. Include it in exactly one source of a program.
//
// gAllocations and gLiveBytes count every thread. gFrameAllocations and gFrameLiveBytes count only the
// frame thread (the one that starts the program and runs the frames): a helper thread's work, such as the
// PNG writer encoding a snapshot, runs beside the frames and never inside one, so its scratch memory is
// neither a frame's allocation nor what the frames keep, and counting it makes a frame's figure depend
// on how far the helper got. Each block carries whether the frame thread made it, so a frame's block freed
// on another thread (a snapshot's pixels handed to the writer) still leaves the frame's live bytes, and a
// helper's block freed on the frame thread never does.

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<uint64_t> gAllocations{0};
inline std::atomic<int64_t> gLiveBytes{0};
inline std::atomic<uint64_t> gFrameAllocations{0};
inline std::atomic<int64_t> gFrameLiveBytes{0};
// While set, every counted allocation calls TraceHook: break on it in a debugger to see who allocates.
inline std::atomic<bool> gTraceAllocations{false};
[[gnu::noinline]] inline void TraceHook() {
    asm volatile("");
}

namespace allocation_counter {
inline constinit thread_local bool tFrameThread = false;
// Static initialisation runs on the thread that starts the program.
inline const bool gFrameThreadMarked = (tFrameThread = true);
// Room before each block for its mark, keeping the block aligned as operator new must.
constexpr std::size_t kHeader = alignof(std::max_align_t);
}  // namespace allocation_counter

// GCC takes the replaced pair for a mismatch once both are inlined, and the mark before a block for a
// read outside the object it sees deleted; neither is inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
[[gnu::noinline]] void* operator new(std::size_t n) {
    using namespace allocation_counter;
    auto* raw = static_cast<unsigned char*>(std::malloc(n + kHeader));
    if (!raw) throw std::bad_alloc();
    const bool frame = tFrameThread;
    *raw = frame;
    const auto bytes = static_cast<int64_t>(malloc_usable_size(raw) - kHeader);
    ++gAllocations;
    gLiveBytes += bytes;
    if (frame) {
        ++gFrameAllocations;
        gFrameLiveBytes += bytes;
    }
    if (gTraceAllocations.load(std::memory_order_relaxed)) TraceHook();
    return raw + kHeader;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    using namespace allocation_counter;
    if (!p) return;
    unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
    const auto bytes = static_cast<int64_t>(malloc_usable_size(raw) - kHeader);
    gLiveBytes -= bytes;
    if (*raw) gFrameLiveBytes -= bytes;
    std::free(raw);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
