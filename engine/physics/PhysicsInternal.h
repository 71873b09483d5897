#pragma once
// Access to the physics components' simulation state for the world's parts and Bullet's callbacks.
// Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"

struct btCollisionObjectWrapper;

namespace engine {

struct PhysicsInternal {
    // What a Bullet object's user pointer is.
    static constexpr int kBodyTag = 1;
    static constexpr int kVolumeTag = 2;
    // Degenerate boxes are kept this thick so that Bullet stays well behaved.
    static constexpr float kMinHalfExtent = 0.0005f;
    static constexpr float kDefaultMargin = 0.04f;

    // The body behind a Bullet object, or nullptr for a static volume.
    static PhysicsBody* BodyOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kBodyTag) return static_cast<PhysicsBody*>(o->getUserPointer());
        if (o->getUserIndex() == kVolumeTag) return static_cast<BoxVolume*>(o->getUserPointer())->_body;
        return nullptr;
    }
    // The volume behind a Bullet object; childIndex picks it out of a body's compound shape.
    static BoxVolume* VolumeOf(const btCollisionObject* o, int childIndex) {
        if (o->getUserIndex() == kVolumeTag) return static_cast<BoxVolume*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyTag) return nullptr;
        auto* b = static_cast<PhysicsBody*>(o->getUserPointer());
        if (b->_solids.empty()) return nullptr;
        if (!b->_usesCompound) return b->_solids[0];
        if (childIndex < 0 || childIndex >= static_cast<int>(b->_solids.size())) return nullptr;
        return b->_solids[childIndex];
    }
    static btVector3 HalfExtents(const BoxVolume* v) { return ToBt(v->_halfExtents); }
    static bool IsTrigger(const btCollisionObject* o) {
        return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    }
    // Where Bullet holds the volume's box now.
    static btTransform VolumeTransform(const BoxVolume* v) {
        if (v->_object) return v->_object->getWorldTransform();
        const PhysicsBody* b = v->_body;
        const btTransform& x = b->_rigid->getWorldTransform();
        if (!b->_usesCompound) return x;
        return x * b->_compound->getChildTransform(v->_childIndex);
    }
    // Collision margin of a box with these half extents: thin boxes get a thinner one.
    static float BoxMargin(const Vec3& half) {
        float minHalf = std::min(half.x, std::min(half.y, half.z));
        return std::min(kDefaultMargin, minHalf * 0.5f);
    }

    // Broadphase filter: which pairs of Bullet objects may meet at all.
    static bool ShouldCollide(const btCollisionObject* o0, const btCollisionObject* o1);
    // Bullet's contact-added callback: combines the two volumes' materials into the new contact point.
    static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1);
    // The switched-on body on the volume's object or its nearest parent with one.
    static PhysicsBody* NearestBody(const BoxVolume* v);
    // The volume's box in world space as its transform stands.
    static void Geometry(const BoxVolume* v, Vec3& center, Quat& rotation, Vec3& half);
    // Gives the volume's Bullet box these half extents. A box made once is rescaled in place afterwards,
    // so that animated volumes allocate nothing.
    static void EnsureShape(BoxVolume* v, const Vec3& half);
};

}  // namespace engine
