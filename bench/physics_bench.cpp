// Physics: one step of a level-sized world (60 static blocks, 3 hopping bodies, 20 coin triggers), and
// the same bodies in a bare Bullet world stepped side by side, for the cost of the engine's layer.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr int kStatics = 60;
constexpr int kBodies = 3;
constexpr int kTriggers = 20;
constexpr float kStep = 0.02f;
constexpr int kHopEvery = 40;

// Blocks on a 10 × 6 grid; bodies start above the first three, coins float above every third block.
btVector3 BlockPosition(int i) { return btVector3((i % 10) * 5.0f, 0, (i / 10) * 5.0f); }
btVector3 BlockSize() { return btVector3(3, 1, 3); }

// The hop both worlds give their bodies every kHopEvery steps.
btVector3 Hop(int body, int step) { return btVector3(0.5f * (body - 1), 10, (step / kHopEvery) % 2 ? 1.0f : -1.0f); }

void BM_PhysicsStep(benchmark::State& state) {
    Time::Reset();
    App app;
    Scene& scene = app.ActiveScene();
    Physics::SetGravity(Vec3(0, -22, 0));
    for (int i = 0; i < kStatics; ++i) {
        SceneObject* o = scene.CreateObject("block");
        btVector3 p = BlockPosition(i);
        o->GetTransform().SetPosition(Vec3(p.x(), p.y(), p.z()));
        o->AddComponent<BoxVolume>(Vec3(3, 1, 3));
    }
    for (int i = 0; i < kTriggers; ++i) {
        SceneObject* o = scene.CreateObject("coin");
        btVector3 p = BlockPosition(i * 3 % kStatics);
        o->GetTransform().SetPosition(Vec3(p.x(), 2.5f, p.z()));
        o->AddComponent<BoxVolume>(Vec3(0.5f), Vec3(0), true);
    }
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        SceneObject* o = scene.CreateObject("hero");
        btVector3 p = BlockPosition(i * 3);
        o->GetTransform().SetPosition(Vec3(p.x(), 1.5f, p.z()));
        o->AddComponent<BoxVolume>(Vec3(1));
        auto* b = o->AddComponent<PhysicsBody>();
        b->SetFreezeRotation(true);
        bodies.push_back(b);
    }
    PhysicsWorld& world = *PhysicsWorld::Current();
    int step = 0;
    auto one = [&] {
        if (step % kHopEvery == 0)
            for (int i = 0; i < kBodies; ++i) {
                btVector3 v = Hop(i, step);
                bodies[i]->SetVelocity(Vec3(v.x(), v.y(), v.z()));
            }
        world.FixedStep(kStep);
        ++step;
    };
    for (int i = 0; i < 200; ++i) one();
    for (auto _ : state) one();
}
BENCHMARK(BM_PhysicsStep);

void BM_BareBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -22, 0));
    // Configured as a careful hand-written world would be: resting statics are not refreshed every step.
    world.setForceUpdateAllAabbs(false);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto addStatic = [&](const btVector3& pos, const btVector3& half, bool trigger) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        o->setActivationState(ISLAND_SLEEPING);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    };
    for (int i = 0; i < kStatics; ++i) addStatic(BlockPosition(i), BlockSize() * 0.5f, false);
    for (int i = 0; i < kTriggers; ++i) {
        btVector3 p = BlockPosition(i * 3 % kStatics);
        addStatic(btVector3(p.x(), 2.5f, p.z()), btVector3(0.25f, 0.25f, 0.25f), true);
    }
    for (int i = 0; i < kBodies; ++i) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
        btVector3 p = BlockPosition(i * 3);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x(), 1.5f, p.z()));
        auto b = std::make_unique<btRigidBody>(info);
        b->setActivationState(DISABLE_DEACTIVATION);
        b->setAngularFactor(0);
        b->setCcdMotionThreshold(0.5f);
        b->setCcdSweptSphereRadius(0.25f);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }
    int step = 0;
    auto one = [&] {
        if (step % kHopEvery == 0)
            for (int i = 0; i < kBodies; ++i) bodies[i]->setLinearVelocity(Hop(i, step));
        world.stepSimulation(kStep, 0, kStep);
        ++step;
    };
    for (int i = 0; i < 200; ++i) one();
    for (auto _ : state) one();
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_BareBulletStep);

}  // namespace
