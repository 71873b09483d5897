// Coroutine frames of routines, kept in free lists by size class. A routine's frame is freed when it ends
// and the next routine of that size takes it again, so a game that starts routines all the time (coins,
// effects, screens) allocates only until it has seen its busiest moment. Routines live on the main loop,
// so the lists need no lock. Sanitised builds use the heap directly, so that a frame used after it ended
// is still caught.

#include <new>

#include "engine/routine/Routine.h"

namespace engine {

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB; larger ones go to the heap

struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* gFree[kClasses] = {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c == 0 || c > kClasses) return ::operator new(size);
    if (FreeFrame* f = gFree[c - 1]) {
        gFree[c - 1] = f->next;
        return f;
    }
    return ::operator new(c* kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c == 0 || c > kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = gFree[c - 1];
    gFree[c - 1] = f;
}

}  // namespace engine
