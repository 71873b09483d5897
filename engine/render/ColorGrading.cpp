/*
 * Grades a colour in a fixed order, saturation first, and clamps only the end result.
 */
#include "engine/render/ColorGrading.h"

#include <nlohmann/json.hpp>

namespace engine {

Vec3 ColorGrading::Apply(const Vec3& rgb) const {
    float luma = glm::dot(rgb, Vec3(0.299f, 0.587f, 0.114f));
    Vec3 c = glm::mix(Vec3(luma), rgb, _saturation);
    // With contrast 0.9 a channel of 1 becomes 0.95 and 0 becomes 0.05, while 0.5 stays.
    c = (c - 0.5f) * _contrast + 0.5f;
    c *= Vec3(_tint) * _brightness;
    return glm::clamp(c, Vec3(0), Vec3(1));
}

void ColorGrading::Describe(nlohmann::json& out) const {
    out["saturation"] = _saturation;
    out["contrast"] = _contrast;
    out["brightness"] = _brightness;
    out["tint"] = {_tint.r, _tint.g, _tint.b, _tint.a};
}

}  // namespace engine
