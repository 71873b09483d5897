// Coroutine frames of routines, kept in free lists by size class over a reserve. A routine's frame is freed
// when it ends and the next routine of that size takes it again; the first routine of a size takes its frame
// from the reserve, so a routine first started long into a run (a coin flying to the counter, a creature's
// death) allocates nothing either. Routines live on the main loop, so the lists need no lock. Sanitised
// builds use the heap directly, so that a frame used after it ended is still caught.

#include <new>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineFramePool.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Measured over the game's busiest runs (a thousand landings, a three-chapter pass with its bosses, the
// bonus stage's coin runs), the frames of every class at their most at once take 2 to 4 KiB; four times
// that leaves room for what grows.
constexpr std::size_t kReserveBytes = 16 * 1024;

// Never destroyed: frames may end during the destruction of other statics.
RoutineFramePool& Pool() {
    alignas(RoutineFramePool) static unsigned char storage[sizeof(RoutineFramePool)];
    static RoutineFramePool* pool = new (storage) RoutineFramePool(kReserveBytes);
    return *pool;
}

}  // namespace

RoutineFramePool::~RoutineFramePool() {
    for (FreeFrame*& head : _free)
        while (FreeFrame* f = head) {
            head = f->next;
            if (!InReserve(f)) ::operator delete(f);
        }
    ::operator delete(_reserve);
}

void* RoutineFramePool::Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) return ::operator new(size);
    if (FreeFrame* f = _free[c - 1]) {
        _free[c - 1] = f->next;
        return f;
    }
    const std::size_t bytes = c * kGrain;
    if (!_reserve && _reserveBytes) _reserve = static_cast<std::byte*>(::operator new(_reserveBytes));
    if (_reserve && _used + bytes <= _reserveBytes) {
        void* frame = _reserve + _used;
        _used += bytes;
        return frame;
    }
    return ::operator new(bytes);
}

void RoutineFramePool::Give(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = _free[c - 1];
    _free[c - 1] = f;
}

bool RoutineFramePool::InReserve(const void* frame) const {
    const auto* p = static_cast<const std::byte*>(frame);
    return _reserve && p >= _reserve && p < _reserve + _reserveBytes;
}

void* Routine::promise_type::operator new(std::size_t size) {
    if (!kPooled) return ::operator new(size);
    return Pool().Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!kPooled) {
        ::operator delete(frame);
        return;
    }
    Pool().Give(frame, size);
}

}  // namespace engine
