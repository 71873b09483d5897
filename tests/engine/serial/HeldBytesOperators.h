/*
 * Replaces the program's allocation with malloc and free that keep count. A new checks the limit,
 * notes the requested size in front of the block, adds it to the held bytes and raises the peak; a
 * delete reads that size back and subtracts it. The array and sized forms end in the two plain
 * ones. The counters are atomics shared by all threads, and relaxed order is enough because no
 * other data is published through them.
 */
#pragma once
// The global operator new and delete behind HeldBytes.h. Each block carries its size in a header in front of
// it. Include from exactly one source file per test program.

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/serial/HeldBytes.h"

namespace {

// A whole alignment unit, though only a size is stored, so that the pointer handed out keeps
// malloc's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> gHeld{0};
std::atomic<std::size_t> gPeak{0};
std::atomic<std::size_t> gLimit{0};

}  // namespace

std::size_t engine::serial::test::HeldBytes() {
    return gHeld.load(std::memory_order_relaxed);
}
std::size_t engine::serial::test::PeakBytes() {
    return gPeak.load(std::memory_order_relaxed);
}
void engine::serial::test::ResetPeak() {
    gPeak.store(gHeld.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
void engine::serial::test::SetHeldLimit(std::size_t limit) {
    gLimit.store(limit, std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    const std::size_t limit = gLimit.load(std::memory_order_relaxed);
    if (limit != 0 && gHeld.load(std::memory_order_relaxed) + size > limit) throw std::bad_alloc();
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t held = gHeld.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = gPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this or a higher value is stored.
    while (held > peak && !gPeak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
    return block + kHeader;
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    gHeld.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}
void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ::operator delete(p);
}
