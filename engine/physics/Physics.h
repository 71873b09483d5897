#pragma once
// Global physics settings and scene queries of the live application's physics world.

#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class BoxVolume;
class PhysicsBody;

// What a ray or box cast hit.
struct RaycastHit {
    // The object carrying the hit volume's body, or the volume's own object when it is static.
    SceneObject* object = nullptr;
    BoxVolume* volume = nullptr;
    // nullptr for a static volume.
    PhysicsBody* body = nullptr;
    // World point where the cast first touches the volume.
    Vec3 point{0};
    // Surface normal there, pointing out of the hit volume.
    Vec3 normal{0, 1, 0};
    // Distance travelled along the cast direction.
    float distance = 0;
};

class Physics {
public:
    // Casts longer than this are cut to it.
    static constexpr float kMaxCastDistance = 100000.0f;

    // Global gravity in units per second squared (default (0, -9.81, 0)); settable at any time.
    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);

    // First solid volume along the ray within maxDistance. Triggers, the ignored body's volumes and any
    // volume the ray starts inside are skipped. False when nothing is hit (hit is then untouched).
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kMaxCastDistance, const PhysicsBody* ignore = nullptr);
    // Sweeps a box of halfExtents, turned by orientation, from center along direction. Skips triggers, the
    // ignored body and volumes the box overlaps where it starts.
    static bool BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, RaycastHit& hit,
                        const Quat& orientation = Quat(1, 0, 0, 0), float maxDistance = kMaxCastDistance,
                        const PhysicsBody* ignore = nullptr);
    // Brings the simulation up to date with moved objects (done before every step and query anyway).
    static void SyncTransforms();
};

}  // namespace engine
