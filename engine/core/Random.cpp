/*
 * Draws numbers from one shared Mersenne Twister, seeded from random_device until Seed is called,
 * and scales its 32-bit output to the wanted range.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Generator().seed(static_cast<std::mt19937::result_type>(seed));
}

float Random::Value() {
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215/16777216 and
    // cannot round up to 1.
    return static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // With span 10, a draw of 2^31 gives min + 5.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(Generator()()) * span) >> 32));
}

float Random::Range(float min, float max) {
    float t = static_cast<float>(Generator()()) * (1.0f / 4294967295.0f);
    return min + (max - min) * t;
}

}  // namespace engine
