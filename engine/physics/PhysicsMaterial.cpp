/*
 * Picks the combine mode of two touching surfaces and applies it to their values, and gives the
 * modes their names.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>

namespace engine {

// The larger enumerator wins, so the order of the enum sets the priority: 0.6 with Average against
// 0.5 with Multiply gives 0.6 × 0.5 = 0.3.
float CombinePhysicsValues(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB) {
    switch (std::max(modeA, modeB)) {
        case PhysicsMaterialCombine::Maximum:
            return std::max(a, b);
        case PhysicsMaterialCombine::Multiply:
            return a * b;
        case PhysicsMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicsMaterialCombine::Average:
            break;
    }
    return 0.5f * (a + b);
}

const char* CombineName(PhysicsMaterialCombine mode) {
    switch (mode) {
        case PhysicsMaterialCombine::Minimum:
            return "Minimum";
        case PhysicsMaterialCombine::Multiply:
            return "Multiply";
        case PhysicsMaterialCombine::Maximum:
            return "Maximum";
        case PhysicsMaterialCombine::Average:
            break;
    }
    return "Average";
}

}  // namespace engine
