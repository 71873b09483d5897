/*
 * Writes the blur's two settings into the JSON object describing the component.
 */
#include "engine/render/BlurEffect.h"

#include <nlohmann/json.hpp>

namespace engine {

void BlurEffect::Describe(nlohmann::json& out) const {
    out["radius"] = _radius;
    out["iterations"] = _iterations;
}

}  // namespace engine
