#pragma once
// Follows the bytes a test program holds through operator new, so that a test can bound what one call
// allocates at its peak, or make allocation fail past a limit. The operators come from
// HeldBytesOperators.h, compiled into exactly one source file of the program.

#include <cstddef>

namespace engine::serial::test {

// Bytes allocated through operator new and not yet freed.
std::size_t HeldBytes();
// The most bytes held since the last ResetPeak.
std::size_t PeakBytes();
void ResetPeak();
// Makes operator new throw std::bad_alloc while more than limit bytes would be held (0: no limit).
void SetHeldLimit(std::size_t limit);

// The most bytes held while fn ran, beyond those held when it started.
template <class F>
std::size_t PeakDuring(F&& fn) {
    const std::size_t before = HeldBytes();
    ResetPeak();
    fn();
    return PeakBytes() - before;
}

// Runs fn with at most limit bytes more than are held now.
template <class F>
void WithHeldLimit(std::size_t limit, F&& fn) {
    struct Lift {
        ~Lift() { SetHeldLimit(0); }
    } lift;
    SetHeldLimit(HeldBytes() + limit);
    fn();
}

}  // namespace engine::serial::test
