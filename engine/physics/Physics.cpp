/*
 * Forwards each call to the current PhysicsWorld, looked up anew every time so that no pointer to
 * an old world is kept.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Vec3 Physics::Gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->Gravity() : Vec3(0, PhysicsWorld::kDefaultGravityY, 0);
}

// Without a current world the value is not stored, and Gravity() goes on giving the default.
void Physics::SetGravity(const Vec3& gravity) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(gravity);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      const PhysicsBody* ignore) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // With no world this is false before the cast runs, so hit stays untouched.
    return w && w->Raycast(origin, direction, hit, maxDistance, ignore);
}

bool Physics::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, RaycastHit& hit,
                      const Quat& orientation, float maxDistance, const PhysicsBody* ignore) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->BoxCast(center, halfExtents, direction, hit, orientation, maxDistance, ignore);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace engine
