#pragma once
// Free lists of routine coroutine frames by size class, over a reserve carved as classes first need a
// frame. A frame of a size never seen before comes from the reserve without touching the heap, an ended
// frame waits in its class's list for the next of that class, and only past the reserve (or above the
// largest class) frames come from the heap. Not thread-safe: routines live on their loop's thread.

#include <cstddef>

namespace engine {

class RoutineFramePool {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB; larger ones go to the heap

    // reserveBytes of room taken from the heap at the first frame that needs it, held for the pool's life.
    explicit RoutineFramePool(std::size_t reserveBytes) : _reserveBytes(reserveBytes) {}
    RoutineFramePool(const RoutineFramePool&) = delete;
    RoutineFramePool& operator=(const RoutineFramePool&) = delete;
    // Frames still out are the caller's to have given back; the reserve and listed heap frames are freed.
    ~RoutineFramePool();

    void* Take(std::size_t size);
    // size is the one the frame was taken with.
    void Give(void* frame, std::size_t size) noexcept;

    // Whether a frame lies in the reserve.
    bool InReserve(const void* frame) const;
    // Bytes of the reserve handed out to classes so far.
    std::size_t ReserveUsed() const { return _used; }

private:
    struct FreeFrame {
        FreeFrame* next;
    };
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

    FreeFrame* _free[kClasses] = {};
    std::size_t _reserveBytes;
    std::byte* _reserve = nullptr;
    std::size_t _used = 0;
};

}  // namespace engine
