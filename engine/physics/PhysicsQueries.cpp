/*
 * Answers ray and box casts against the solid volumes of the Bullet world. A cast first brings
 * Bullet's poses up to date, then lets Bullet report candidates to a callback that keeps the
 * nearest accepted one, and finally fills the caller's hit from it. Triggers and the volumes of an
 * ignored body are filtered out before their shapes are tested. A volume that holds the ray's
 * origin or overlaps the box at its start is passed over, and hit stays untouched when a cast
 * returns false.
 */
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BoxGeometry.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

bool QueryAccepts(const btCollisionObject* o, const PhysicsBody* ignore) {
    if (PhysicsInternal::IsTrigger(o)) return false;
    return !ignore || PhysicsInternal::BodyOf(o) != ignore;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    Vec3 origin{0}, dir{0};
    float maxDistance = 0;
    const PhysicsBody* ignore = nullptr;
    BoxVolume* best = nullptr;
    float bestDistance = 0;
    Vec3 bestNormal{0};

    // Replaces Bullet's group and mask test, so QueryAccepts alone decides what is tested.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        // For a compound shape Bullet passes the child's index as the triangle index; a body with
        // a single box needs no index.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        BoxVolume* v = PhysicsInternal::VolumeOf(r.m_collisionObject, index);
        if (!v) return m_closestHitFraction;
        float t = 0;
        Vec3 n;
        // Exact box test: Bullet finds the candidates, the slab test gives the precise point and skips a
        // volume the ray starts inside.
        if (!RayBox(origin, dir, PhysicsInternal::VolumeTransform(v), PhysicsInternal::HalfExtents(v), t, n))
            return m_closestHitFraction;
        // t is a distance along the unit direction. Candidates come in no set order, so a farther
        // one must not replace the best.
        if (t > maxDistance || (best && t >= bestDistance)) return m_closestHitFraction;
        best = v;
        bestDistance = t;
        bestNormal = n;
        m_collisionObject = r.m_collisionObject;
        // Bullet skips what lies beyond the returned fraction: a hit at 5 of 20 units gives 0.25.
        // Raycast has ruled out a maxDistance of zero.
        m_closestHitFraction = std::clamp(t / maxDistance, 0.0f, 1.0f);
        return m_closestHitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    btTransform start;
    btVector3 half;
    const PhysicsBody* ignore = nullptr;
    BoxVolume* best = nullptr;
    Vec3 point{0}, normal{0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        BoxVolume* v = PhysicsInternal::VolumeOf(r.m_hitCollisionObject, index);
        if (!v || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // This test comes before the fraction is lowered; otherwise a volume overlapped at the
        // start would hide the real hit behind it.
        if (BoxesOverlap(start, half, PhysicsInternal::VolumeTransform(v), PhysicsInternal::HalfExtents(v)))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = v;
        point = FromBt(r.m_hitPointLocal);
        // A normal given in the object's frame needs the object's rotation only, not its position.
        normal = FromBt(normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        return m_closestHitFraction;
    }
};

void FillHit(BoxVolume* v, const Vec3& point, const Vec3& normal, float distance, RaycastHit& hit) {
    hit.volume = v;
    hit.body = v->AttachedBody();
    hit.object = hit.body ? hit.body->Owner() : v->Owner();
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           const PhysicsBody* ignore) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused as well.
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    SyncTransforms();
    maxDistance = std::min(maxDistance, Physics::kMaxCastDistance);
    RayCallback cb;
    cb.origin = origin;
    cb.dir = direction / len;
    cb.maxDistance = maxDistance;
    cb.ignore = ignore;
    _world->rayTest(ToBt(origin), ToBt(origin + cb.dir * maxDistance), cb);
    if (!cb.best) return false;
    FillHit(cb.best, origin + cb.dir * cb.bestDistance, cb.bestNormal, cb.bestDistance, hit);
    return true;
}

bool PhysicsWorld::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                           RaycastHit& hit, const Quat& orientation, float maxDistance,
                           const PhysicsBody* ignore) {
    float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    SyncTransforms();
    maxDistance = std::min(maxDistance, Physics::kMaxCastDistance);
    Vec3 dir = direction / len;
    // Negative extents are mirrored and flat ones get the minimum thickness, so that Bullet gets a
    // box with volume.
    Vec3 half = glm::max(glm::abs(halfExtents), Vec3(PhysicsInternal::kMinHalfExtent));
    btBoxShape box(ToBt(half));
    box.setMargin(PhysicsInternal::BoxMargin(half));
    Quat q = glm::normalize(orientation);
    SweepCallback cb;
    cb.start = ToBt(q, center);
    cb.half = ToBt(half);
    cb.ignore = ignore;
    _world->convexSweepTest(&box, cb.start, ToBt(q, center + dir * maxDistance), cb, 0.0f);
    if (!cb.best) return false;
    Vec3 normal = cb.normal;
    // Makes the normal face against the sweep, whichever way Bullet reported it.
    if (glm::dot(normal, dir) > 0) normal = -normal;
    // The fraction scales the capped distance: 0.25 of 40 units is 10.
    FillHit(cb.best, cb.point, glm::normalize(normal), cb.m_closestHitFraction * maxDistance, hit);
    return true;
}

}  // namespace engine
