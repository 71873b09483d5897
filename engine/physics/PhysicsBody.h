#pragma once
// A rigid body on a scene object. The box volumes on the object and its children (down to the next body)
// make up its shape; the body moves the object after each physics step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class BoxVolume;
class PhysicsWorld;
struct PhysicsInternal;

// How AddForce and AddTorque read their vector.
enum class ForceMode : uint8_t {
    Force,          // mass × distance / s², spread over the next physics step
    Acceleration,   // distance / s², over the next step, whatever the mass
    Impulse,        // mass × distance / s, at once
    VelocityChange  // distance / s, at once, whatever the mass
};

// Axes a body may not move or turn along (world axes); bits that combine.
enum class BodyConstraints : uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezePosition = 7,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezeRotation = 56,
    FreezeAll = 63
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr BodyConstraints operator~(BodyConstraints a) {
    return static_cast<BodyConstraints>(~static_cast<uint8_t>(a) & 63);
}
// True when any of the bits of b is set in a.
constexpr bool HasAny(BodyConstraints a, BodyConstraints b) {
    return (a & b) != BodyConstraints::None;
}

class PhysicsBody : public Component {
public:
    PhysicsBody();
    ~PhysicsBody() override;

    // Linear velocity in world units per second. Kinematic bodies report zero and ignore sets.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Angular velocity in radians per second about the world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);

    // Whether the global gravity pulls this body (default true).
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    // A kinematic body is moved by its transform only; it pushes others but nothing pushes it.
    // Switching either way stops the body (velocities become zero).
    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    // Mass in kilograms (default 1).
    float Mass() const { return _mass; }
    void SetMass(float mass);
    // Linear and angular damping per second (defaults 0 and 0.05).
    float Drag() const { return _drag; }
    void SetDrag(float drag) { _drag = drag < 0 ? 0 : drag; }
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag) { _angularDrag = drag < 0 ? 0 : drag; }
    // Angular speed limit in radians per second (default 7).
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float limit) { _maxAngularVelocity = limit < 0 ? 0 : limit; }

    // Frozen axes. Freezing a rotation axis also stops the turn about it.
    BodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(BodyConstraints constraints);
    // Freezes (true) or releases (false) all three rotation axes; position axes stay as they are.
    void SetFreezeRotation(bool freeze);
    bool FreezeRotation() const {
        return (_constraints & BodyConstraints::FreezeRotation) == BodyConstraints::FreezeRotation;
    }

    // Pushes the body through its centre of mass. Ignored while kinematic or not simulated.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Turns the body; VelocityChange adds to the angular velocity directly.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes at a world point: the body also turns unless its rotation is frozen.
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Centre of the body's solid volumes in world space (the object's position without any).
    Vec3 WorldCenterOfMass() const;
    // Whether the body takes part in the simulation now (enabled and its object active).
    bool IsSimulated() const { return _world != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Describe(nlohmann::json& out) const override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsInternal;
    friend class BoxVolume;

    void ApplyFactors();
    void ApplyGravity();

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btRigidBody> _rigid;
    std::unique_ptr<btCompoundShape> _compound;
    // Solid volumes in shape order, and trigger volumes that ride along.
    std::vector<BoxVolume*> _solids;
    std::vector<BoxVolume*> _triggers;
    bool _shapeDirty = false;
    bool _usesCompound = false;
    Vec3 _centerOfMass{0};  // in the object's unscaled frame
    uint64_t _syncedVersion = 0;
    Quat _writtenRotation{1, 0, 0, 0};  // the rotation last exchanged with the transform
    Vec3 _preStepVelocity{0};

    Vec3 _velocity{0};
    Vec3 _angularVelocity{0};
    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    float _maxAngularVelocity = 7;
    bool _useGravity = true;
    bool _kinematic = false;
    BodyConstraints _constraints = BodyConstraints::None;
};

}  // namespace engine
