#pragma once
// Counts operator new calls in the test program, to check that per-frame paths allocate nothing.
// Include from exactly one source file of a test program: it replaces the global operator new.

#include <cstdlib>
#include <new>

namespace engine::test {
inline long gNewCalls = 0;
}  // namespace engine::test

void* operator new(std::size_t size) {
    ++engine::test::gNewCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
