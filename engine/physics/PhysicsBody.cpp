/*
 * Keeps a body's settings and passes them to its Bullet rigid body while it has one. Velocities
 * are read from Bullet when _rigid exists and from the stored fields otherwise, so both can be set
 * before the body is simulated. Constraints become Bullet's linear and angular factors, 0 for a
 * frozen axis and 1 for a free one, and code that writes velocities directly multiplies by them.
 * Changes of mass or kinematic state are left to the world to carry out.
 */
#include "engine/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
nlohmann::json ToJson(const Vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}
}  // namespace

PhysicsBody::PhysicsBody() = default;

PhysicsBody::~PhysicsBody() {
    if (_world) _world->Unregister(this);
}

void PhysicsBody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(this);
}

void PhysicsBody::OnDisable() {
    if (_world) _world->Unregister(this);
}

// A kinematic body reports zero even if its object is being moved.
Vec3 PhysicsBody::Velocity() const {
    if (_kinematic) return Vec3(0);
    return _rigid ? FromBt(_rigid->getLinearVelocity()) : _velocity;
}

void PhysicsBody::SetVelocity(const Vec3& velocity) {
    if (_kinematic) return;
    _velocity = velocity;
    // The factor drops the frozen axes: with Y frozen, (3, 4, 0) reaches Bullet as (3, 0, 0).
    if (_rigid) _rigid->setLinearVelocity(ToBt(velocity) * _rigid->getLinearFactor());
}

Vec3 PhysicsBody::AngularVelocity() const {
    if (_kinematic) return Vec3(0);
    return _rigid ? FromBt(_rigid->getAngularVelocity()) : _angularVelocity;
}

void PhysicsBody::SetAngularVelocity(const Vec3& velocity) {
    if (_kinematic) return;
    _angularVelocity = velocity;
    if (_rigid) _rigid->setAngularVelocity(ToBt(velocity) * _rigid->getAngularFactor());
}

void PhysicsBody::SetUseGravity(bool use) {
    _useGravity = use;
    ApplyGravity();
}

// Velocities are cleared in both directions, so a body made dynamic again does not resume its old
// motion. The world then adds the body anew.
void PhysicsBody::SetKinematic(bool kinematic) {
    if (kinematic == _kinematic) return;
    _kinematic = kinematic;
    _velocity = _angularVelocity = Vec3(0);
    if (_world) _world->ReAddBody(this);
}

void PhysicsBody::SetMass(float mass) {
    // The floor keeps the mass above zero, which Bullet would take to mean a static body. The
    // comparison also turns NaN into the floor.
    _mass = mass > 1e-6f ? mass : 1e-6f;
    // The new mass does not go to Bullet here; the body is only marked for the world to pick up.
    if (_world) _shapeDirty = true;
}

// Freezing an axis also stops motion already under way on it. Without a rigid body that is done on
// the stored velocities.
void PhysicsBody::SetConstraints(BodyConstraints constraints) {
    _constraints = constraints;
    if (!_rigid) {
        _velocity = Vec3(HasAny(constraints, BodyConstraints::FreezePositionX) ? 0 : _velocity.x,
                         HasAny(constraints, BodyConstraints::FreezePositionY) ? 0 : _velocity.y,
                         HasAny(constraints, BodyConstraints::FreezePositionZ) ? 0 : _velocity.z);
        _angularVelocity =
            Vec3(HasAny(constraints, BodyConstraints::FreezeRotationX) ? 0 : _angularVelocity.x,
                 HasAny(constraints, BodyConstraints::FreezeRotationY) ? 0 : _angularVelocity.y,
                 HasAny(constraints, BodyConstraints::FreezeRotationZ) ? 0 : _angularVelocity.z);
        return;
    }
    // The factors must be renewed first, since the next two lines use them to cut the current
    // velocities.
    ApplyFactors();
    _rigid->setLinearVelocity(_rigid->getLinearVelocity() * _rigid->getLinearFactor());
    _rigid->setAngularVelocity(_rigid->getAngularVelocity() * _rigid->getAngularFactor());
}

// Position freezes are kept. Passing false clears every bit of the FreezeRotation mask, including
// an axis that was frozen on its own.
void PhysicsBody::SetFreezeRotation(bool freeze) {
    BodyConstraints c = _constraints & ~BodyConstraints::FreezeRotation;
    SetConstraints(freeze ? c | BodyConstraints::FreezeRotation : c);
}

void PhysicsBody::ApplyFactors() {
    if (!_rigid) return;
    auto free = [&](BodyConstraints bit) { return HasAny(_constraints, bit) ? 0.0f : 1.0f; };
    _rigid->setLinearFactor(btVector3(free(BodyConstraints::FreezePositionX),
                                      free(BodyConstraints::FreezePositionY),
                                      free(BodyConstraints::FreezePositionZ)));
    _rigid->setAngularFactor(btVector3(free(BodyConstraints::FreezeRotationX),
                                       free(BodyConstraints::FreezeRotationY),
                                       free(BodyConstraints::FreezeRotationZ)));
    // A body that cannot turn keeps a zero angular velocity, for which the gyroscopic term is zero: the
    // solver need not work it out every step.
    int flags = _rigid->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    // The flag was cleared above and is set again only for a body that can turn, so unfreezing
    // brings it back; other flags are kept.
    if (!FreezeRotation()) flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    _rigid->setFlags(flags);
}

// Has to run again whenever the gravity switch, the kinematic state or the world's gravity
// changes, because Bullet keeps its own copy for each body.
void PhysicsBody::ApplyGravity() {
    if (!_rigid) return;
    bool pulled = _useGravity && !_kinematic && _world;
    _rigid->setGravity(pulled ? ToBt(_world->Gravity()) : btVector3(0, 0, 0));
}

// Does nothing without a rigid body or on a kinematic one; the push is not saved for later. Forces
// build up until the step, while impulses change the velocity at once.
void PhysicsBody::AddForce(const Vec3& force, ForceMode mode) {
    if (!_rigid || _kinematic) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            _rigid->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a
            // mass of 2 is a force of 6.
            _rigid->applyCentralForce(f * _mass);
            break;
        case ForceMode::Impulse:
            _rigid->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            _rigid->applyCentralImpulse(f * _mass);
            break;
    }
}

void PhysicsBody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!_rigid || _kinematic) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            _rigid->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            const btMatrix3x3& invI = _rigid->getInvInertiaTensorWorld();
            btScalar det = invI.determinant();
            // Torque is inertia times angular acceleration, and Bullet holds the inverse inertia,
            // so it is inverted back. With a zero determinant there is no inverse and nothing is
            // applied.
            if (det != 0) _rigid->applyTorque(invI.inverse() * t);
            break;
        }
        case ForceMode::Impulse:
            _rigid->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // Added straight to the velocity, so inertia plays no part; the factor keeps frozen
            // axes still.
            _rigid->setAngularVelocity(_rigid->getAngularVelocity() + t * _rigid->getAngularFactor());
            break;
    }
}

void PhysicsBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!_rigid || _kinematic) return;
    btVector3 f = ToBt(force);
    // The lever arm runs from the centre of mass, not the object's origin. A force of (0, 5, 0) at
    // an arm of (1, 0, 0) also gives a torque of (0, 0, 5).
    btVector3 rel = ToBt(worldPoint) - _rigid->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            _rigid->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            // Only the mass is cancelled out here; the resulting turn still depends on the body's
            // inertia.
            _rigid->applyForce(f * _mass, rel);
            break;
        case ForceMode::Impulse:
            _rigid->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            _rigid->applyImpulse(f * _mass, rel);
            break;
    }
}

// Taken from the object's transform rather than from Bullet, so it works without a rigid body. The
// offset is rotated but not scaled.
Vec3 PhysicsBody::WorldCenterOfMass() const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * _centerOfMass;
}

void PhysicsBody::Describe(nlohmann::json& out) const {
    out["mass"] = _mass;
    out["kinematic"] = _kinematic;
    out["useGravity"] = _useGravity;
    out["simulated"] = IsSimulated();
    out["velocity"] = ToJson(Velocity());
    out["angularVelocity"] = ToJson(AngularVelocity());
    // Written as the raw bit mask, so several frozen axes show up as one combined number.
    out["constraints"] = static_cast<int>(_constraints);
    out["solidVolumes"] = _solids.size();
    out["triggerVolumes"] = _triggers.size();
}

}  // namespace engine
