#pragma once
// The one random generator of the process, seeded from --seed when given.

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform float in [0, 1).
    static float Value();
    // Uniform int in [min, max); min when the range is empty.
    static int Range(int min, int max);
    // Uniform float in [min, max].
    static float Range(float min, float max);
};

}  // namespace engine
