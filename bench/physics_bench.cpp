// Physics: one step of a level-sized world (60 static blocks, 3 hopping bodies, 20 coin triggers), and
// the same bodies in a bare Bullet world, alone and interleaved, for the cost of the engine's layer.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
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
// Coin i hangs over block i * 3, so the last one, 19, is over block 57. More than 20 coins would
// wrap round kStatics and stack on blocks already used.
constexpr int kTriggers = 20;
constexpr float kStep = 0.02f;
constexpr int kHopEvery = 40;

// Blocks on a 10 × 6 grid; bodies start above the first three, coins float above every third block.
btVector3 BlockPosition(int i) {
    // Integer division picks the row: block 23 is in column 3, row 2, at (15, 0, 10).
    return btVector3((i % 10) * 5.0f, 0, (i / 10) * 5.0f);
}
btVector3 BlockSize() {
    // Full edge lengths; Bullet's box shape takes half of them. With its centre at height 0, a
    // block's top is at 0.5.
    return btVector3(3, 1, 3);
}

// The hop both worlds give their bodies every kHopEvery steps.
btVector3 Hop(int body, int step) {
    // Bodies 0, 1 and 2 get sideways speeds of -0.5, 0 and 0.5. Steps 0 to 39 give z = -1, steps
    // 40 to 79 give z = +1, and so on in turn.
    return btVector3(0.5f * (body - 1), 10, (step / kHopEvery) % 2 ? 1.0f : -1.0f);
}

// The level in the engine's world, stepped as the game steps it.
class EngineLevel {
public:
    EngineLevel() {
        Time::Reset();
        Scene& scene = _app.ActiveScene();
        Physics::SetGravity(Vec3(0, -22, 0));
        for (int i = 0; i < kStatics; ++i) {
            SceneObject* o = scene.CreateObject("block");
            btVector3 p = BlockPosition(i);
            o->GetTransform().SetPosition(Vec3(p.x(), p.y(), p.z()));
            // The same size as BlockSize(), written out again: change both together, or the two
            // levels no longer match.
            o->AddComponent<BoxVolume>(Vec3(3, 1, 3));
        }
        for (int i = 0; i < kTriggers; ++i) {
            SceneObject* o = scene.CreateObject("coin");
            btVector3 p = BlockPosition(i * 3 % kStatics);
            o->GetTransform().SetPosition(Vec3(p.x(), 2.5f, p.z()));
            o->AddComponent<BoxVolume>(Vec3(0.5f), Vec3(0), true);
        }
        for (int i = 0; i < kBodies; ++i) {
            SceneObject* o = scene.CreateObject("hero");
            btVector3 p = BlockPosition(i * 3);
            // A body's underside starts at 1.0, half a unit above its block; its top, at 2.0, is
            // 0.25 below the coin over the same block.
            o->GetTransform().SetPosition(Vec3(p.x(), 1.5f, p.z()));
            o->AddComponent<BoxVolume>(Vec3(1));
            auto* b = o->AddComponent<PhysicsBody>();
            b->SetFreezeRotation(true);
            _bodies.push_back(b);
        }
        // Fetched once the components exist. Step() uses the pointer without a check.
        _world = PhysicsWorld::Current();
    }

    void Step() {
        if (_step % kHopEvery == 0)
            for (int i = 0; i < kBodies; ++i) {
                btVector3 v = Hop(i, _step);
                _bodies[i]->SetVelocity(Vec3(v.x(), v.y(), v.z()));
            }
        // Steps the physics world directly instead of running an app frame, so that only physics
        // is measured.
        _world->FixedStep(kStep);
        ++_step;
    }

private:
    // Owns the scene that the raw pointers below lead into; declared first, it is destroyed last.
    App _app;
    std::vector<PhysicsBody*> _bodies;
    PhysicsWorld* _world = nullptr;
    int _step = 0;
};

// The same level in a bare Bullet world.
class BareLevel {
public:
    BareLevel() : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_solver, &_config) {
        _world.setGravity(btVector3(0, -22, 0));
        // Configured as a careful hand-written world would be: resting statics are not refreshed every step.
        _world.setForceUpdateAllAabbs(false);
        for (int i = 0; i < kStatics; ++i) AddStatic(BlockPosition(i), BlockSize() * 0.5f, false);
        for (int i = 0; i < kTriggers; ++i) {
            btVector3 p = BlockPosition(i * 3 % kStatics);
            AddStatic(btVector3(p.x(), 2.5f, p.z()), btVector3(0.25f, 0.25f, 0.25f), true);
        }
        for (int i = 0; i < kBodies; ++i) {
            _shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            btVector3 inertia;
            _shapes.back()->calculateLocalInertia(1, inertia);
            // Without a motion state the body takes its start position from the construction info,
            // which is why the transform is filled in below.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, _shapes.back().get(), inertia);
            btVector3 p = BlockPosition(i * 3);
            info.m_startWorldTransform =
                btTransform(btQuaternion::getIdentity(), btVector3(p.x(), 1.5f, p.z()));
            auto b = std::make_unique<btRigidBody>(info);
            // Setting a velocity does not wake a sleeping Bullet body, so a body that dozed off
            // would ignore the next hop.
            b->setActivationState(DISABLE_DEACTIVATION);
            // Contacts can no longer turn the body, as with SetFreezeRotation in the engine's
            // level.
            b->setAngularFactor(0);
            // The sweep starts only when a body moves more than 0.5 in one step, which at 0.02 s
            // means faster than 25 units a second.
            b->setCcdMotionThreshold(0.5f);
            b->setCcdSweptSphereRadius(0.25f);
            _world.addRigidBody(b.get());
            _bodies.push_back(std::move(b));
        }
    }
    ~BareLevel() {
        // The world holds plain pointers and outlives these vectors, as members are destroyed in
        // reverse order. Its own destructor would otherwise walk freed objects.
        for (auto& b : _bodies) _world.removeRigidBody(b.get());
        for (auto& o : _objects) _world.removeCollisionObject(o.get());
    }

    void Step() {
        if (_step % kHopEvery == 0)
            for (int i = 0; i < kBodies; ++i) _bodies[i]->setLinearVelocity(Hop(i, _step));
        // With zero substeps allowed, Bullet takes one step of exactly the time given and carries
        // no remainder over, so each call is one step, as FixedStep is on the other side.
        _world.stepSimulation(kStep, 0, kStep);
        ++_step;
    }

private:
    void AddStatic(const btVector3& pos, const btVector3& half, bool trigger) {
        // The vector may move its unique_ptrs as it grows, but the shape itself stays put, so the
        // pointer given to the object remains valid.
        _shapes.push_back(std::make_unique<btBoxShape>(half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(_shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        o->setActivationState(ISLAND_SLEEPING);
        // A trigger still produces contacts but pushes nothing back.
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // The mask is every group except the static one, so blocks and coins are never paired with
        // each other, only with the bodies.
        _world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        _objects.push_back(std::move(o));
    }

    // Keep this order: the dispatcher is built from the configuration, and the world from all four
    // members above it.
    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    int _step = 0;
};

// Five hops' worth, 4 s of simulated time. As 200 is a multiple of kHopEvery, the first timed step
// is a hop step.
constexpr int kWarmUpSteps = 200;

void BM_PhysicsStep(benchmark::State& state) {
    EngineLevel level;
    for (int i = 0; i < kWarmUpSteps; ++i) level.Step();
    for (auto _ : state) level.Step();
}
BENCHMARK(BM_PhysicsStep);

void BM_BareBulletStep(benchmark::State& state) {
    BareLevel level;
    for (int i = 0; i < kWarmUpSteps; ++i) level.Step();
    for (auto _ : state) level.Step();
}
BENCHMARK(BM_BareBulletStep);

// Both worlds in one process, a batch of steps of each in turn at the same step numbers, so that both
// meet the same clock speed and neighbours' load; "ratio" is the median over the pairs of batches.
void BM_PhysicsStepOverBareBullet(benchmark::State& state) {
    // A hop falls in one batch out of four, and in the same batch for both levels, so it does not
    // skew a pair.
    constexpr int kBatch = 10;
    using Clock = std::chrono::steady_clock;
    EngineLevel ours;
    BareLevel bare;
    for (int i = 0; i < kWarmUpSteps; ++i) {
        ours.Step();
        bare.Step();
    }
    std::vector<double> ratios, oursTimes, bareTimes;
    // Room for 65,536 pairs before a vector has to grow; the appends come after t2, outside both
    // timed stretches.
    ratios.reserve(1 << 16);
    oursTimes.reserve(1 << 16);
    bareTimes.reserve(1 << 16);
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) ours.Step();
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) bare.Step();
        auto t2 = Clock::now();
        double a = std::chrono::duration<double>(t1 - t0).count();
        double b = std::chrono::duration<double>(t2 - t1).count();
        ratios.push_back(a / b);
        oursTimes.push_back(a / kBatch);
        bareTimes.push_back(b / kBatch);
    }
    // Reorders the vector it is given. For an even count it takes the upper middle value: of four,
    // the third smallest. An empty vector gives 0.
    auto median = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    };
    // The median of the per-pair ratios, which need not equal ours_us divided by bare_us: those
    // two medians may come from different pairs.
    state.counters["ratio"] = median(ratios);
    // Seconds per step to microseconds: 0.00002 becomes 20.
    state.counters["ours_us"] = median(oursTimes) * 1e6;
    state.counters["bare_us"] = median(bareTimes) * 1e6;
}
BENCHMARK(BM_PhysicsStepOverBareBullet);

}  // namespace
