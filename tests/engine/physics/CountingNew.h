#pragma once
// Counts operator new calls in a test program, to check that per-frame paths allocate nothing. The
// counting operators come from CountingNewOperators.h, compiled once per program (CountingNew.cpp).

namespace engine::test {
extern long gNewCalls;
}  // namespace engine::test
