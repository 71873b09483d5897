/*
 * Keeps a Bullet world in step with the scene's bodies and box volumes. A volume joins its nearest
 * simulated body or else the static list; solids form their body's shape, while triggers and
 * static volumes get Bullet objects of their own. Most changes wait, marked by dirty flags and
 * transform versions, until SyncTransforms applies them before a step or a query. FixedStep then
 * moves the bodies, writes their poses back and raises events. Bullet holds plain pointers to
 * objects and shapes, so these must leave its world before they are freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

// Bullet's pools of contact manifolds and collision algorithms, made whole with every world. Its default
// of 4096 each touches about 4.5 MB, page by page, at every start; a game scene holds at most 7 of either
// (measured over long bot runs, the bonus stage included), so 256 leaves a wide margin. Beyond it Bullet
// takes the rest from the heap, correct but no longer free of allocations.
constexpr int kPoolManifolds = 256;
constexpr int kPoolAlgorithms = 256;

// Below this sliding speed a contact uses the static friction of the two materials.
constexpr float kStaticFrictionSpeed = 0.05f;

// q and -q are the same rotation, hence the absolute value. Both arguments must be unit
// quaternions.
bool SameRotation(const Quat& a, const Quat& b) {
    return std::fabs(glm::dot(a, b)) > 1.0f - 1e-7f;
}

bool SameVector(const Vec3& a, const Vec3& b) {
    Vec3 d = glm::abs(a - b);
    return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}

// Includes the part of the velocity that comes from spin. Objects that are not rigid bodies, such
// as static volumes, count as still.
btVector3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    return rb ? rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// Bullet asks this when two bounding boxes begin to overlap and then keeps the pair, so a change
// in the answer needs the objects taken out and added again, as ReAddBody does.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return PhysicsInternal::ShouldCollide(static_cast<btCollisionObject*>(p0->m_clientObject),
                                              static_cast<btCollisionObject*>(p1->m_clientObject));
    }
};

}  // namespace

// ---- Bullet's view of the components ----

bool PhysicsInternal::ShouldCollide(const btCollisionObject* o0, const btCollisionObject* o1) {
    PhysicsBody* b0 = BodyOf(o0);
    PhysicsBody* b1 = BodyOf(o1);
    if (b0 && b0 == b1) return false;
    bool dynamic0 = b0 && !b0->_kinematic, dynamic1 = b1 && !b1->_kinematic;
    if (dynamic0 || dynamic1) return true;
    // Static and kinematic sides meet only through a trigger that rides on a body.
    return (IsTrigger(o0) || IsTrigger(o1)) && (b0 || b1);
}

// Called by Bullet for a new contact point if one of the objects carries the custom material flag.
// The velocity along the normal is removed first, so that sliding alone picks the friction: a
// relative velocity of (3, -2, 0) on a normal of (0, 1, 0) leaves (3, 0, 0), which is above the
// threshold and takes the dynamic values.
bool PhysicsInternal::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                   const btCollisionObjectWrapper* w1, int, int index1) {
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    const BoxVolume* v0 = VolumeOf(o0, index0);
    const BoxVolume* v1 = VolumeOf(o1, index1);
    if (!v0 || !v1) return false;
    btVector3 rel = PointVelocity(o0, cp.getPositionWorldOnA()) - PointVelocity(o1, cp.getPositionWorldOnB());
    rel -= cp.m_normalWorldOnB * rel.dot(cp.m_normalWorldOnB);
    bool resting = rel.length2() < kStaticFrictionSpeed * kStaticFrictionSpeed;
    const PhysicsMaterial& m0 = v0->_material;
    const PhysicsMaterial& m1 = v1->_material;
    cp.m_combinedFriction =
        CombinePhysicsValues(resting ? m0.staticFriction : m0.dynamicFriction, m0.frictionCombine,
                             resting ? m1.staticFriction : m1.dynamicFriction, m1.frictionCombine);
    cp.m_combinedRestitution =
        CombinePhysicsValues(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
    return true;
}

PhysicsBody* PhysicsInternal::NearestBody(const BoxVolume* v) {
    for (SceneObject* o = v->Owner(); o; o = o->Parent())
        if (PhysicsBody* b = o->GetComponent<PhysicsBody>(); b && b->_world) return b;
    return nullptr;
}

// The centre goes through the whole matrix, the size through the scale alone. abs lets a mirrored
// scale work: size 2 at scale -3 gives a half extent of 3, and a size of 0 gives the minimum.
void PhysicsInternal::Geometry(const BoxVolume* v, Vec3& center, Quat& rotation, Vec3& half) {
    const Transform& t = v->Owner()->GetTransform();
    center = Vec3(t.LocalToWorld() * Vec4(v->_center, 1));
    rotation = t.Rotation();
    half = glm::max(glm::abs(v->_size * t.LossyScale()) * 0.5f, Vec3(kMinHalfExtent));
}

void PhysicsInternal::EnsureShape(BoxVolume* v, const Vec3& half) {
    if (v->_shape && SameVector(half, v->_halfExtents)) return;
    v->_halfExtents = half;
    // The base box has half extents of 1, so the scaling equals the wanted half extents.
    if (!v->_shape) v->_shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    v->_shape->setLocalScaling(ToBt(half));
    v->_shape->setMargin(BoxMargin(half));
}

// ---- World ----

PhysicsWorld::PhysicsWorld() {
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPoolManifolds;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPoolAlgorithms;
    _config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get());
    // Gravity is set on each body (use-gravity and kinematic flags), not on the world.
    _world->setGravity(btVector3(0, 0, 0));
    // Static volumes are refreshed by hand when their objects move.
    _world->setForceUpdateAllAabbs(false);
    // Set before the first object is added, so that no pair gets past the filter. The world keeps
    // just the pointer, so the member must live as long.
    _filter = std::make_unique<PairFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    gContactAddedCallback = &PhysicsInternal::ContactAdded;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (objects freed after the application) let go of it.
    for (PhysicsBody* b : _bodies) {
        for (BoxVolume* v : b->_triggers) RemoveVolumeObject(v);
        for (BoxVolume* v : b->_solids) {
            v->_world = nullptr;
            v->_body = nullptr;
        }
        for (BoxVolume* v : b->_triggers) {
            v->_world = nullptr;
            v->_body = nullptr;
        }
        b->_solids.clear();
        b->_triggers.clear();
        _world->removeRigidBody(b->_rigid.get());
        b->_rigid.reset();
        b->_compound.reset();
        b->_world = nullptr;
    }
    for (StaticEntry& e : _statics) {
        RemoveVolumeObject(e.volume);
        e.volume->_world = nullptr;
    }
    // Freed before the members it points to: dispatcher, broadphase, solver and configuration.
    _world.reset();
}

PhysicsWorld* PhysicsWorld::Current() {
    App* app = App::Instance();
    return app ? &app->EnsureSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    _gravity = gravity;
    for (PhysicsBody* b : _bodies) b->ApplyGravity();
}

// ---- Registration ----

void PhysicsWorld::Register(PhysicsBody* b) {
    if (b->_world) return;
    b->_world = this;
    // Starts the body with an empty compound shape; the real shape, inertia and centre of mass
    // come when the dirty flag set at the end leads to RebuildBody.
    b->_compound = std::make_unique<btCompoundShape>(true, 0);
    // Mass 0 tells Bullet that forces do not move the body. Without a shape the inertia is that of
    // a unit cube, m × (1 + 1) / 12 = m / 6.
    btRigidBody::btRigidBodyConstructionInfo info(b->_kinematic ? 0.0f : b->_mass, nullptr,
                                                  b->_compound.get(), btVector3(1, 1, 1) * (b->_mass / 6.0f));
    b->_rigid = std::make_unique<btRigidBody>(info);
    b->_usesCompound = true;
    btRigidBody* rb = b->_rigid.get();
    rb->setUserIndex(PhysicsInternal::kBodyTag);
    rb->setUserPointer(b);
    int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b->_kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    // Otherwise addRigidBody would overwrite the body's gravity with the world's zero.
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Keeps Bullet from putting the body to sleep, so that a velocity set from outside or a
    // vanished support takes effect at the next step.
    rb->setActivationState(DISABLE_DEACTIVATION);
    rb->setDamping(0, 0);  // drag is applied before each step, by the per-second rule
    rb->setFriction(0.6f);
    b->ApplyFactors();
    b->ApplyGravity();
    if (!b->_kinematic) {
        // Restores the velocities kept while the body was off. The multiplication lets a factor of
        // 0 cancel its axis, so ApplyFactors must come first.
        rb->setLinearVelocity(ToBt(b->_velocity) * rb->getLinearFactor());
        rb->setAngularVelocity(ToBt(b->_angularVelocity) * rb->getAngularFactor());
    }
    PlaceBody(b);
    _world->addRigidBody(rb);
    _bodies.push_back(b);
    // Volumes below that are nearer to this body than to any other now belong to it.
    _scratch.clear();
    b->Owner()->GetComponentsInChildren<BoxVolume>(_scratch, false);
    std::vector<BoxVolume*> mine(_scratch);
    for (BoxVolume* v : mine) {
        // NearestBody accepts b because its _world is set above. Volumes not registered yet are
        // left out; they find their body in their own Register.
        if (!v->_world || v->_body == b || PhysicsInternal::NearestBody(v) != b) continue;
        Detach(v);
        Attach(v, b);
    }
    b->_shapeDirty = true;
}

void PhysicsWorld::Unregister(PhysicsBody* b) {
    if (!b->_world) return;
    btRigidBody* rb = b->_rigid.get();
    // Saved so that Register can restore them when the body is switched on again.
    if (!b->_kinematic) {
        b->_velocity = FromBt(rb->getLinearVelocity());
        b->_angularVelocity = FromBt(rb->getAngularVelocity());
    }
    _world->removeRigidBody(rb);
    std::erase(_bodies, b);
    // Cleared before the volumes look for a new home; otherwise NearestBody would hand them back
    // to this body.
    b->_world = nullptr;
    std::vector<BoxVolume*> moving(b->_solids);
    for (BoxVolume* v : b->_triggers) {
        RemoveVolumeObject(v);
        moving.push_back(v);
    }
    b->_solids.clear();
    b->_triggers.clear();
    for (BoxVolume* v : moving) {
        v->_body = nullptr;
        v->_childIndex = -1;
        // Volumes going away with the body (destroyed or deactivated together) need no new home.
        if (v->IsDestroying() || !v->Enabled() || !v->Owner()->ActiveInHierarchy()) {
            // Clearing _world here makes the volume's own Unregister return early, so the count
            // drops once.
            v->_world = nullptr;
            --_volumeCount;
            continue;
        }
        Attach(v, PhysicsInternal::NearestBody(v));
    }
    b->_rigid.reset();
    b->_compound.reset();
}

void PhysicsWorld::Register(BoxVolume* v) {
    if (v->_world) return;
    v->_world = this;
    // A new serial on every registration means that a volume switched off and on again starts its
    // contacts anew.
    v->_serial = ++_nextSerial;
    ++_volumeCount;
    Attach(v, PhysicsInternal::NearestBody(v));
}

void PhysicsWorld::Unregister(BoxVolume* v) {
    if (!v->_world) return;
    Detach(v);
    v->_world = nullptr;
    --_volumeCount;
}

void PhysicsWorld::Reattach(BoxVolume* v) {
    // Picks the body and the kind of Bullet object again but keeps the serial, so pairs that
    // already touched keep their key.
    if (!v->_world) return;
    Detach(v);
    Attach(v, PhysicsInternal::NearestBody(v));
}

void PhysicsWorld::Attach(BoxVolume* v, PhysicsBody* body) {
    v->_body = body;
    Vec3 center, half;
    Quat rotation;
    PhysicsInternal::Geometry(v, center, rotation, half);
    PhysicsInternal::EnsureShape(v, half);
    v->_syncedVersion = v->Owner()->GetTransform().Version();
    if (!body) {
        v->_relPosition = center;
        v->_relRotation = rotation;
        AddVolumeObject(v);
        _statics.push_back({&v->Owner()->GetTransform(), v->Owner()->GetTransform().Version(), v});
        return;
    }
    const Transform& bt = body->Owner()->GetTransform();
    Quat inv = glm::inverse(bt.Rotation());
    // Pose in the body's unscaled frame: for a body at (10, 0, 0) turned 90° about Y, a box
    // centred at (10, 0, -2) gets (2, 0, 0).
    v->_relPosition = inv * (center - bt.Position());
    v->_relRotation = glm::normalize(inv * rotation);
    if (v->_trigger) {
        AddVolumeObject(v);
        body->_triggers.push_back(v);
    } else {
        body->_solids.push_back(v);
        body->_shapeDirty = true;
    }
}

void PhysicsWorld::Detach(BoxVolume* v) {
    PhysicsBody* b = v->_body;
    if (!b) {
        if (v->_object) {
            RemoveVolumeObject(v);
            std::erase_if(_statics, [v](const StaticEntry& e) { return e.volume == v; });
        }
        return;
    }
    v->_body = nullptr;
    // Among volumes on a body just the triggers own a Bullet object. Testing that rather than the
    // trigger flag finds the right list even if the flag has changed since Attach.
    if (v->_object) {
        RemoveVolumeObject(v);
        std::erase(b->_triggers, v);
        return;
    }
    std::erase(b->_solids, v);
    v->_childIndex = -1;
    // At once: the body's shape must not keep pointing at this volume's box.
    RebuildBody(b);
}

void PhysicsWorld::AddVolumeObject(BoxVolume* v) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(v->_shape.get());
    o->setUserIndex(PhysicsInternal::kVolumeTag);
    o->setUserPointer(v);
    int flags = v->_trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE
                            : btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (v->_body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setActivationState(DISABLE_DEACTIVATION);
        const Transform& bt = v->_body->Owner()->GetTransform();
        Quat q = bt.Rotation();
        o->setWorldTransform(ToBt(q * v->_relRotation, bt.Position() + q * v->_relPosition));
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->setActivationState(ISLAND_SLEEPING);
        o->setWorldTransform(ToBt(v->_relRotation, v->_relPosition));
    }
    o->setCollisionFlags(flags);
    _world->addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    v->_object = std::move(o);
}

void PhysicsWorld::RemoveVolumeObject(BoxVolume* v) {
    if (!v->_object) return;
    _world->removeCollisionObject(v->_object.get());
    v->_object.reset();
}

// ---- Shapes and poses ----

void PhysicsWorld::RebuildBody(PhysicsBody* b) {
    btRigidBody* rb = b->_rigid.get();
    if (!rb) return;
    const Transform& t = b->Owner()->GetTransform();
    Vec3 p = t.Position();
    Quat inv = glm::inverse(t.Rotation());
    Vec3 com(0);
    float total = 0;
    float minHalf = 1e30f;
    for (BoxVolume* v : b->_solids) {
        Vec3 center, half;
        Quat rotation;
        PhysicsInternal::Geometry(v, center, rotation, half);
        v->_relPosition = inv * (center - p);
        v->_relRotation = glm::normalize(inv * rotation);
        v->_syncedVersion = v->Owner()->GetTransform().Version();
        PhysicsInternal::EnsureShape(v, half);
        // Uniform density: the weight is proportional to the volume, and the constant factor
        // cancels. Half extents (1, 1, 1) at x = 0 and (1, 1, 3) at x = 4 put the centre at 12 / 4
        // = 3.
        float w = half.x * half.y * half.z;
        com += v->_relPosition * w;
        total += w;
        minHalf = std::min(minHalf, std::min(half.x, std::min(half.y, half.z)));
    }
    b->_centerOfMass = total > 0 ? com / total : Vec3(0);

    // Taken out before its shape, mass and flags change, since Bullet sorts the body into groups
    // and pairs when it is added.
    _world->removeRigidBody(rb);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->_solids.size()));
    // A lone box without relative rotation needs no compound: an offset does not matter, as the
    // body's origin is the centre of mass, which is the box's centre.
    bool single = b->_solids.size() == 1 && SameRotation(b->_solids[0]->_relRotation, IdentityQuat());
    if (single) {
        b->_solids[0]->_childIndex = 0;
        rb->setCollisionShape(b->_solids[0]->_shape.get());
    } else {
        for (size_t i = 0; i < b->_solids.size(); ++i) {
            BoxVolume* v = b->_solids[i];
            v->_childIndex = static_cast<int>(i);
            // Child poses are relative to the centre of mass, which Bullet takes as the body's
            // origin. The child index must equal the place in _solids, because VolumeOf looks
            // volumes up by it.
            compound->addChildShape(ToBt(v->_relRotation, v->_relPosition - b->_centerOfMass),
                                    v->_shape.get());
        }
        rb->setCollisionShape(compound.get());
    }
    b->_compound = std::move(compound);
    b->_usesCompound = !single;

    int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b->_kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    if (b->_kinematic) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (!b->_solids.empty()) rb->getCollisionShape()->calculateLocalInertia(b->_mass, inertia);
        // Covers a body without solids and, through the negation, NaN: the unit-cube value stands
        // in for an inertia Bullet could not use.
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
            inertia = btVector3(1, 1, 1) * (b->_mass / 6.0f);
        rb->setMassProps(b->_mass, inertia);
    }
    rb->updateInertiaTensor();
    if (!b->_solids.empty()) {
        // Fast bodies are swept so that they do not pass through thin blocks between two steps.
        rb->setCcdMotionThreshold(minHalf);
        // With a thinnest half extent of 0.5, a body that moves more than 0.5 in a step is swept
        // with a sphere of radius 0.25.
        rb->setCcdSweptSphereRadius(minHalf * 0.5f);
    } else {
        rb->setCcdMotionThreshold(0);
    }
    b->ApplyFactors();
    b->ApplyGravity();
    // After the new centre of mass is set, since Bullet's pose depends on it, and before the body
    // is added, so that its bounding box starts in the right place.
    PlaceBody(b);
    _world->addRigidBody(rb);
    PlaceTriggers(b);
    b->_shapeDirty = false;
}

void PhysicsWorld::ReAddBody(PhysicsBody* b) {
    RebuildBody(b);
    // Trigger pairs were filtered by the old kinematic flag.
    for (BoxVolume* v : b->_triggers) {
        _world->removeCollisionObject(v->_object.get());
        _world->addCollisionObject(v->_object.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorld::PlaceBody(PhysicsBody* b) {
    const Transform& t = b->Owner()->GetTransform();
    Quat q = t.Rotation();
    // Bullet's pose is that of the centre of mass, not of the object's position.
    btTransform x = ToBt(q, t.Position() + q * b->_centerOfMass);
    b->_rigid->setCenterOfMassTransform(x);
    // Setting this pose too keeps Bullet from reading a velocity out of the jump.
    b->_rigid->setInterpolationWorldTransform(x);
    b->_writtenRotation = q;
    // Lets a query before the next step find the body at its new place. Only an added body has a
    // bounding box to update.
    if (b->_rigid->isInWorld()) _world->updateSingleAabb(b->_rigid.get());
    b->_syncedVersion = t.Version();
}

void PhysicsWorld::PlaceTriggers(PhysicsBody* b) {
    if (b->_triggers.empty()) return;
    const Transform& t = b->Owner()->GetTransform();
    Vec3 p = t.Position();
    Quat q = t.Rotation();
    for (BoxVolume* v : b->_triggers) {
        v->_object->setWorldTransform(ToBt(q * v->_relRotation, p + q * v->_relPosition));
        _world->updateSingleAabb(v->_object.get());
    }
}

void PhysicsWorld::SyncVolume(StaticEntry& entry) {
    BoxVolume* v = entry.volume;
    Vec3 center, half;
    Quat rotation;
    PhysicsInternal::Geometry(v, center, rotation, half);
    entry.version = entry.transform->Version();
    v->_syncedVersion = entry.version;
    v->_relPosition = center;
    v->_relRotation = rotation;
    PhysicsInternal::EnsureShape(v, half);
    btCollisionObject* o = v->_object.get();
    o->setWorldTransform(ToBt(rotation, center));
    _world->updateSingleAabb(o);
}

void PhysicsWorld::GeometryChanged(BoxVolume* v) {
    // A version no transform has: the next sync re-reads the volume.
    v->_syncedVersion = 0;
    if (v->_body) return;
    // SyncTransforms compares a static volume through its list entry and one on a body through the
    // volume's own version, so the entry has to be cleared as well.
    for (StaticEntry& e : _statics)
        if (e.volume == v) e.version = 0;
}

void PhysicsWorld::SyncTransforms() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        PhysicsBody* b = _bodies[i];
        const Transform& bt = b->Owner()->GetTransform();
        bool moved = bt.Version() != b->_syncedVersion;
        bool triggersMoved = false;
        bool readPose = false;
        Vec3 p(0);
        Quat inv(1, 0, 0, 0);
        auto pose = [&] {
            if (readPose) return;
            p = bt.Position();
            inv = glm::inverse(bt.Rotation());
            readPose = true;
        };
        for (BoxVolume* v : b->_solids) {
            if (v->Owner()->GetTransform().Version() == v->_syncedVersion) continue;
            pose();
            Vec3 center, half;
            Quat rotation;
            PhysicsInternal::Geometry(v, center, rotation, half);
            v->_syncedVersion = v->Owner()->GetTransform().Version();
            Vec3 rel = inv * (center - p);
            Quat relRot = glm::normalize(inv * rotation);
            // A volume that just rode along with its body has the same relative pose and causes no
            // rebuild. The stored pose is not updated here, so slow drift adds up against the last
            // built shape: moves of 4e-6 along one axis trigger a rebuild at the third, 1.2e-5.
            if (!SameVector(rel, v->_relPosition) || !SameRotation(relRot, v->_relRotation) ||
                !SameVector(half, v->_halfExtents))
                b->_shapeDirty = true;
        }
        for (BoxVolume* v : b->_triggers) {
            if (v->Owner()->GetTransform().Version() == v->_syncedVersion) continue;
            pose();
            Vec3 center, half;
            Quat rotation;
            PhysicsInternal::Geometry(v, center, rotation, half);
            v->_syncedVersion = v->Owner()->GetTransform().Version();
            v->_relPosition = inv * (center - p);
            v->_relRotation = glm::normalize(inv * rotation);
            PhysicsInternal::EnsureShape(v, half);
            triggersMoved = true;
        }
        if (b->_shapeDirty) {
            RebuildBody(b);
        } else if (moved) {
            PlaceBody(b);
            PlaceTriggers(b);
        } else if (triggersMoved) {
            PlaceTriggers(b);
        }
    }
    for (StaticEntry& e : _statics)
        if (e.transform->Version() != e.version) SyncVolume(e);
}

// ---- Stepping ----

void PhysicsWorld::FixedStep(float dt) {
    // The order matters: transforms go in before the step, poses come out before the events, and
    // Dispatch runs last because its callbacks may change bodies and volumes.
    if (dt <= 0) return;
    SyncTransforms();
    for (PhysicsBody* b : _bodies) {
        if (b->_kinematic) continue;
        btRigidBody* rb = b->_rigid.get();
        // The factor is clamped at 0 so that strong drag stops the body instead of reversing it:
        // drag 2 at dt 0.02 gives 0.96, drag 100 would give -1 and becomes 0.
        if (b->_drag > 0)
            rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.0f, 1.0f - b->_drag * dt));
        if (b->_angularDrag > 0)
            rb->setAngularVelocity(rb->getAngularVelocity() * std::max(0.0f, 1.0f - b->_angularDrag * dt));
        // Taken after drag and before the solver; CollectEvents uses it for the impact velocity.
        b->_preStepVelocity = FromBt(rb->getLinearVelocity());
    }
    // No sub-stepping: exactly one Bullet step per fixed step.
    _world->stepSimulation(dt, 0, dt);
    ++_steps;
    WriteBack();
    CollectEvents();
    Dispatch();
}

void PhysicsWorld::WriteBack() {
    for (PhysicsBody* b : _bodies) {
        if (b->_kinematic) continue;
        btRigidBody* rb = b->_rigid.get();
        btVector3 w = rb->getAngularVelocity();
        float limit = b->_maxAngularVelocity;
        // Shortens the vector and keeps its axis: length 14 with a limit of 7 is halved.
        if (w.length2() > limit * limit) rb->setAngularVelocity(w * (limit / w.length()));
        const btTransform& x = rb->getCenterOfMassTransform();
        // A body frozen in rotation keeps the rotation it was given; one that did not turn leaves it alone.
        bool frozen = (b->_constraints & BodyConstraints::FreezeRotation) == BodyConstraints::FreezeRotation;
        Quat q = frozen ? b->_writtenRotation : glm::normalize(FromBt(x.getRotation()));
        // Undoes PlaceBody's offset from the object's position to the centre of mass.
        Vec3 p = FromBt(x.getOrigin()) - q * b->_centerOfMass;
        Transform& t = b->Owner()->GetTransform();
        t.SetPosition(p);
        if (!(q == b->_writtenRotation)) {
            t.SetRotation(q);
            b->_writtenRotation = q;
        }
        // Read after the writes, so that SyncTransforms does not mistake them for a move from
        // outside.
        b->_syncedVersion = t.Version();
        // Volumes further down keep their versions current, so that the next change anywhere above them
        // bumps their version again (their poses are computed when someone reads them).
        for (BoxVolume* v : b->_solids) {
            const Transform& vt = v->Owner()->GetTransform();
            if (&vt != &t) vt.KeepVersionCurrent();
            v->_syncedVersion = vt.Version();
        }
        for (BoxVolume* v : b->_triggers) {
            const Transform& vt = v->Owner()->GetTransform();
            if (&vt != &t) vt.KeepVersionCurrent();
            v->_syncedVersion = vt.Version();
        }
        // Triggers are separate objects, so the step did not carry them along.
        PlaceTriggers(b);
    }
}

}  // namespace engine
