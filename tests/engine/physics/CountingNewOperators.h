#pragma once
// The global operator new and delete that feed engine::test::gNewCalls. Include from exactly one source
// file per test program, one that uses no new itself (so that nothing is inlined across the pair).

#include <cstdlib>
#include <new>

#include "engine/physics/CountingNew.h"

long engine::test::gNewCalls = 0;

void* operator new(std::size_t size) {
    ++engine::test::gNewCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
