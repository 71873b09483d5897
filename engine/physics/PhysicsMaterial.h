#pragma once
// Surface properties of a box volume: friction, bounciness and how two touching surfaces combine them.

#include <cstdint>

namespace engine {

// How the values of two touching surfaces combine. When the two sides ask for different modes the one
// listed later wins: Maximum over Multiply over Minimum over Average.
enum class PhysicsMaterialCombine : uint8_t { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// A value type: each volume holds its own copy, so changing one volume's material touches no other.
struct PhysicsMaterial {
    // Friction while sliding.
    float dynamicFriction = 0.6f;
    // Friction while at rest on the other surface.
    float staticFriction = 0.6f;
    // 0 keeps no energy in a bounce, 1 keeps all of it.
    float bounciness = 0.0f;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;
};

// Combines a value of each side by the winning mode of the two.
float CombinePhysicsValues(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB);
// "Average", "Minimum", "Multiply" or "Maximum".
const char* CombineName(PhysicsMaterialCombine mode);

}  // namespace engine
