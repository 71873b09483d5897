/*
 * Enabled lights register themselves in one shared list in the order they were enabled, and the
 * front entry serves as the sun. When that light is disabled, the next longest-enabled one takes
 * over.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"

namespace engine {
namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

Light::~Light() {
    // A light destroyed while still registered would leave a dangling pointer for Sun to return.
    if (_registered) OnDisable();
}

Vec3 Light::Direction() const {
    return GetTransform().Forward();
}

Light* Light::Sun() {
    return Registry().empty() ? nullptr : Registry().front();
}

void Light::OnEnable() {
    if (_registered) return;
    _registered = true;
    Registry().push_back(this);
}

void Light::OnDisable() {
    if (!_registered) return;
    _registered = false;
    std::erase(Registry(), this);
}

void Light::Describe(nlohmann::json& out) const {
    out["color"] = {_color.r, _color.g, _color.b, _color.a};
    out["intensity"] = _intensity;
}

}  // namespace engine
