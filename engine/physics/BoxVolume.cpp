/*
 * Holds a box's local geometry and tells the physics world when it changes. Enabling registers the
 * volume with the current world; disabling or destroying it goes through _world, the world it is
 * in. Setters store their value first, so they also work while the volume is in no world.
 */
#include "engine/physics/BoxVolume.h"

#include <btBulletDynamicsCommon.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
nlohmann::json ToJson(const Vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}
}  // namespace

BoxVolume::BoxVolume() = default;

BoxVolume::BoxVolume(const Vec3& size, const Vec3& center, bool trigger)
    : _center(center), _size(size), _trigger(trigger) {}

BoxVolume::~BoxVolume() {
    if (_world) _world->Unregister(this);
}

void BoxVolume::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void BoxVolume::OnDisable() {
    if (_world) _world->Unregister(this);
}

void BoxVolume::SetCenter(const Vec3& center) {
    _center = center;
    GeometryChanged();
}

void BoxVolume::SetSize(const Vec3& size) {
    _size = size;
    GeometryChanged();
}

// An unchanged value returns early, which spares the world a needless reattach.
void BoxVolume::SetTrigger(bool trigger) {
    if (trigger == _trigger) return;
    _trigger = trigger;
    if (_world) _world->Reattach(this);
}

void BoxVolume::GeometryChanged() {
    if (_world) _world->GeometryChanged(this);
}

// Computed from the transform on each call, so it does not wait for a physics sync. A size of (2,
// 4, 2) turned 90 degrees about z gives bounds of (4, 2, 2).
Bounds BoxVolume::WorldBounds() const {
    const Transform& t = GetTransform();
    const Mat4& m = t.LocalToWorld();
    Bounds b;
    b.center = Vec3(m * Vec4(_center, 1));
    // Each world axis gathers the absolute projections of the three scaled local half axes.
    Vec3 half = _size * 0.5f;
    Vec3 ext(0);
    // Absolute values keep mirrored scales or negative sizes from shrinking the box.
    for (int i = 0; i < 3; ++i) ext += glm::abs(Vec3(m[i])) * std::abs(half[i]);
    b.size = ext * 2.0f;
    return b;
}

void BoxVolume::Describe(nlohmann::json& out) const {
    out["center"] = ToJson(_center);
    out["size"] = ToJson(_size);
    out["trigger"] = _trigger;
    out["enabled"] = Enabled();
    out["simulated"] = IsSimulated();
    Bounds b = WorldBounds();
    out["bounds"] = {{"center", ToJson(b.center)}, {"size", ToJson(b.size)}};
    out["material"] = {{"dynamicFriction", _material.dynamicFriction},
                       {"staticFriction", _material.staticFriction},
                       {"bounciness", _material.bounciness},
                       {"frictionCombine", CombineName(_material.frictionCombine)},
                       {"bounceCombine", CombineName(_material.bounceCombine)}};
}

}  // namespace engine
