#pragma once
// A box-shaped collision volume on a scene object. It belongs to the nearest body on its object or a
// parent; without one it is static and follows its object's transform. A trigger reports overlaps and
// stops nothing. A switched-off volume (disabled, or its object inactive) takes part in nothing.

#include <cstdint>
#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"

class btBoxShape;
class btCollisionObject;

namespace engine {

class PhysicsBody;
class PhysicsWorld;
struct PhysicsInternal;

class BoxVolume : public Component {
public:
    BoxVolume();
    // A box of the given size around centre, both in the object's local space.
    explicit BoxVolume(const Vec3& size, const Vec3& center = Vec3(0), bool trigger = false);
    ~BoxVolume() override;

    // Centre in the object's local space.
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);
    // Size in the object's local space (scaled by the object's world scale).
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size);
    bool IsTrigger() const { return _trigger; }
    void SetTrigger(bool trigger);

    // This volume's own surface; changes apply from the next physics step.
    PhysicsMaterial& Material() { return _material; }
    const PhysicsMaterial& Material() const { return _material; }
    void SetMaterial(const PhysicsMaterial& material) { _material = material; }

    // The world-space box around the volume as its object stands now.
    Bounds WorldBounds() const;
    // The body this volume belongs to, or nullptr when static or switched off.
    PhysicsBody* AttachedBody() const { return _body; }
    // Whether the volume takes part in the simulation now.
    bool IsSimulated() const { return _world != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Describe(nlohmann::json& out) const override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsInternal;
    friend class PhysicsBody;

    // Geometry changed: re-read at the next sync.
    void GeometryChanged();

    Vec3 _center{0};
    Vec3 _size{1};
    bool _trigger = false;
    PhysicsMaterial _material;

    PhysicsWorld* _world = nullptr;
    PhysicsBody* _body = nullptr;
    std::unique_ptr<btBoxShape> _shape;
    std::unique_ptr<btCollisionObject>
        _object;           // static volumes and triggers; solids of a body live in its shape
    uint32_t _serial = 0;  // new each time the volume is switched on
    uint64_t _syncedVersion = 0;
    int _childIndex = -1;     // in the body's compound shape
    Vec3 _halfExtents{0.5f};  // world-scaled
    Vec3 _relPosition{0};     // relative to the body's object (unscaled frame)
    Quat _relRotation{1, 0, 0, 0};
};

}  // namespace engine
