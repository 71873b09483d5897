#pragma once
// The Bullet world of one application: steps once per fixed step, keeps bodies and volumes in step with
// their transforms, reports contact and trigger starts, answers ray and box casts.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {

class BoxVolume;
class PhysicsBody;

class PhysicsWorld : public AppSystem {
public:
    static constexpr float kDefaultGravityY = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld() override;

    // The live application's world, made on first use; nullptr without an application.
    static PhysicsWorld* Current();

    const Vec3& Gravity() const { return _gravity; }
    void SetGravity(const Vec3& gravity);

    // One Bullet step of dt seconds: sync transforms in, step, move objects, then contact and trigger
    // callbacks.
    void FixedStep(float dt) override;

    // See Physics::Raycast and Physics::BoxCast.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 const PhysicsBody* ignore);
    bool BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, RaycastHit& hit,
                 const Quat& orientation, float maxDistance, const PhysicsBody* ignore);

    // Pushes moved transforms and changed volumes into Bullet.
    void SyncTransforms();

    // Counts for tests and dumps.
    size_t BodyCount() const { return _bodies.size(); }
    size_t VolumeCount() const { return _volumeCount; }
    uint64_t StepCount() const { return _steps; }

private:
    friend class PhysicsBody;
    friend class BoxVolume;

    // Switched-on volumes without a body, with the transform version last pushed into Bullet; kept
    // together so that the per-step check touches one array.
    struct StaticEntry {
        const Transform* transform;
        uint64_t version;
        BoxVolume* volume;
    };
    struct PendingEvent {
        uint64_t key = 0;
        Ref<BoxVolume> a, b;  // a is the first object of Bullet's pair
        bool trigger = false;
        Vec3 relativeVelocity{0};  // a's minus b's
        int pointCount = 0;
        ContactPoint points[Contact::kMaxPoints];  // normals point from b toward a
    };

    void Register(PhysicsBody* body);
    void Unregister(PhysicsBody* body);
    void Register(BoxVolume* volume);
    void Unregister(BoxVolume* volume);
    // Re-attaches a switched-on volume after its trigger flag changed.
    void Reattach(BoxVolume* volume);

    void Attach(BoxVolume* volume, PhysicsBody* body);
    void Detach(BoxVolume* volume);
    void AddVolumeObject(BoxVolume* volume);
    void RemoveVolumeObject(BoxVolume* volume);
    void RebuildBody(PhysicsBody* body);
    void ReAddBody(PhysicsBody* body);
    void PlaceBody(PhysicsBody* body);
    void PlaceTriggers(PhysicsBody* body);
    void SyncVolume(StaticEntry& entry);
    // A volume's centre or size changed: re-read it at the next sync.
    void GeometryChanged(BoxVolume* volume);
    void WriteBack();
    void CollectEvents();
    void Dispatch();

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;

    Vec3 _gravity{0, kDefaultGravityY, 0};
    std::vector<PhysicsBody*> _bodies;
    std::vector<StaticEntry> _statics;
    size_t _volumeCount = 0;
    uint32_t _nextSerial = 0;
    uint64_t _steps = 0;

    std::vector<uint64_t> _touching;  // pairs of volume serials touching after the last step, sorted
    std::vector<uint64_t> _touchingNext;
    std::vector<PendingEvent> _events;
    std::vector<BoxVolume*> _scratch;
};

}  // namespace engine
