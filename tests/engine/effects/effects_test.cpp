// Particle effect and trail state: emission, lifetime, play/stop/pause/clear with children, trails.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/CountingNew.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Texture.h"
#include "engine/render/Trail.h"

using namespace engine;

namespace {

// Particle effects and trails are run in a headless scene with hand-chosen time steps, so that
// counts, ages and positions come out predictable. A test describes an emission, attaches it
// through the fixture's helper, calls Play and then moves time on with Advance; two tests also
// step the whole app to show that the components update themselves. The helper here gives a single
// burst at time zero with one fixed lifetime, no steady rate and no start on its own, so nothing
// is born before Play. The allocation tests read a global count of operator new calls before and
// after the simulated frames.
ParticleEmission Burst(int count, float lifetime) {
    ParticleEmission e;
    e.rate = 0;
    e.looping = false;
    e.duration = 1;
    e.bursts = {{0, count}};
    e.lifetime = {lifetime, lifetime};
    e.playOnAwake = false;
    return e;
}

class EffectsTest : public ::testing::Test {
protected:
    // The emission is taken by value and only that copy is moved into the component, so a test can
    // pass the same emission again, or change it for a second effect, without touching the first.
    ParticleEffect* Effect(const char* name, ParticleEmission e, SceneObject* parent = nullptr) {
        return app.ActiveScene().CreateObject(name, parent)->AddComponent<ParticleEffect>(std::move(e));
    }
    test::HeadlessApp app;
};

}  // namespace

TEST_F(EffectsTest, BurstLivesItsLifetimeAndAOneShotStopsByItself) {
    ParticleEffect* fx = Effect("Fx_Landing_Normal", Burst(30, 0.5f));
    EXPECT_FALSE(fx->IsPlaying());
    fx->Play();
    // A tiny first step gives birth to the burst. The particles are then about 0.3 s old after the
    // second step and 0.6 s after the third, one on each side of their 0.5 s lifetime.
    fx->Advance(0.01f);
    EXPECT_EQ(fx->ParticleCount(), 30u);
    EXPECT_TRUE(fx->IsPlaying());
    fx->Advance(0.3f);
    EXPECT_EQ(fx->ParticleCount(), 30u);
    fx->Advance(0.3f);
    EXPECT_EQ(fx->ParticleCount(), 0u);
    fx->Advance(0.5f);  // past the cycle, nothing left: stopped
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_TRUE(fx->IsStopped());
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(EffectsTest, RateAndLoopingBurstsAndTheParticleCap) {
    struct Case {
        float rate;
        int burst;
        int maxParticles;
        float seconds;
        size_t expected;
    };
    // The looping case runs for 2.5 s with one-second cycles, so cycles begin at 0, 1 and 2 s and
    // 3 × 5 = 15 particles come out. Ending in mid-cycle keeps rounding in the summed steps from
    // adding or losing a burst.
    const Case cases[] = {
        {100, 0, 1000, 0.5f, 50},  // rate over half a second
        {0, 5, 1000, 2.5f, 15},    // a burst at the start of each of three cycles
        {100, 0, 20, 0.5f, 20},    // capped
    };
    for (const Case& c : cases) {
        ParticleEmission e;
        e.rate = c.rate;
        e.looping = true;
        e.duration = 1;
        // Ten seconds outlast the longest run, so no particle dies and the count equals what was
        // emitted, up to the cap.
        e.lifetime = {10, 10};
        e.maxParticles = c.maxParticles;
        if (c.burst) e.bursts = {{0, c.burst}};
        e.playOnAwake = false;
        ParticleEffect* fx = Effect("fx", e);
        fx->Play();
        // Adding a half before the cast rounds to the nearest step count: 0.5 s gives 10 steps and
        // 2.5 s gives 50, even if the float quotient lands just below the whole number.
        for (int i = 0; i < static_cast<int>(c.seconds / 0.05f + 0.5f); ++i) fx->Advance(0.05f);
        EXPECT_EQ(fx->ParticleCount(), c.expected) << c.rate << " " << c.burst;
    }
}

TEST_F(EffectsTest, PausePlayStopAndClearReachTheChildren) {
    ParticleEmission e;
    e.rate = 100;
    e.lifetime = {5, 5};
    e.playOnAwake = false;
    ParticleEffect* parent = Effect("Fx_Tension", e);
    // The child effect sits on an object below the parent's object, and this link is what carries
    // Play, Pause, Stop and Clear down to it.
    ParticleEffect* child = Effect("Sparks", e, parent->Owner());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Advance(0.1f);
    child->Advance(0.1f);
    // This has to be an ASSERT, because the code below indexes the first particle and must not run
    // on an empty list.
    ASSERT_GT(child->ParticleCount(), 0u);

    parent->Pause();
    EXPECT_TRUE(parent->IsPaused());
    // Passing false asks about this effect alone. Without it the answer covers the children too,
    // which is why a stopped parent further down still reports playing.
    EXPECT_TRUE(child->IsPaused(false));
    EXPECT_FALSE(parent->IsPlaying());
    // The position is copied, so the comparison after the next Advance is against the old value
    // and not against the particle itself.
    Vec3 before = child->Particles()[0].position;
    child->Advance(0.5f);
    EXPECT_EQ(child->Particles()[0].position, before);

    parent->Play();  // resumes, the cycle goes on where it was
    EXPECT_TRUE(child->IsPlaying(false));
    EXPECT_FLOAT_EQ(parent->PlaybackTime(), 0.1f);

    parent->Stop(false);
    EXPECT_FALSE(parent->IsPlaying(false));
    EXPECT_TRUE(parent->IsPlaying());  // its child still plays
    parent->Stop();
    EXPECT_FALSE(parent->IsPlaying());
    EXPECT_TRUE(parent->IsAlive());  // the particles out live on
    // With a lifetime of 5 s no particle dies in the next 0.1 s, so an unchanged count can only
    // mean that emission has ended.
    size_t left = child->ParticleCount();
    child->Advance(0.1f);
    EXPECT_EQ(child->ParticleCount(), left);  // but no more come
    parent->Clear();
    EXPECT_EQ(parent->ParticleCount() + child->ParticleCount(), 0u);
    EXPECT_FALSE(parent->IsAlive());
}

TEST_F(EffectsTest, ParticlesFallAndFadeOverLife) {
    ParticleEmission e = Burst(1, 1);
    // No start speed and a point shape leave gravity as the only thing that moves the particle.
    e.speed = {0, 0};
    e.shape = ParticleShape::Point;
    e.gravity = Vec3(0, -10, 0);
    e.colorOverLife = {{0, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
    e.sizeOverLife = {{0, 1}, {1, 3}};
    e.size = {2, 2};
    e.space = ParticleSpace::World;
    ParticleEffect* fx = Effect("Fx_Water", e);
    // The object is placed before Play because a world-space particle takes its starting point
    // from the object at birth and does not follow it later.
    fx->GetTransform().SetPosition(Vec3(0, 5, 0));
    fx->Play();
    fx->Advance(0.05f);  // born at the end of this step
    // These steps bring the particle to an age of 0.45 s and a height of 3.875. Moving the
    // position before the velocity would sum 0 to 8 instead of 1 to 9 and give 4.1, so the check
    // below also pins the order of integration.
    for (int i = 0; i < 9; ++i) fx->Advance(0.05f);
    ASSERT_EQ(fx->ParticleCount(), 1u);
    const Particle& p = fx->Particles()[0];
    // Nine steps of 0.05 s from rest, velocity first: 10 × 0.05² × (1 + ... + 9).
    EXPECT_NEAR(p.position.y, 5 - 10 * 0.0025f * 45, 1e-4f);
    // At 0.45 of its life the alpha is 1 - 0.45 = 0.55. The size curve gives 1 + 2 × 0.45 = 1.9,
    // which multiplies the start size of 2.
    EXPECT_NEAR(p.color.a, 0.55f, 1e-4f);
    EXPECT_NEAR(p.size, 2 * 1.9f, 1e-4f);
}

TEST_F(EffectsTest, LocalParticlesMoveWithTheirObjectAndWorldOnesStayBehind) {
    ParticleEmission e = Burst(1, 5);
    e.speed = {0, 0};
    e.shape = ParticleShape::Point;
    ParticleEffect* local = Effect("local", e);
    // The first effect already has its own copy, so this changes only the second one; the first
    // keeps the default space, which the last check confirms to be local.
    e.space = ParticleSpace::World;
    ParticleEffect* world = Effect("world", e);
    for (ParticleEffect* fx : {local, world}) {
        fx->Play();
        fx->Advance(0.01f);
        // The object moves only after the birth. Both particles then read zero, but in different
        // spaces: the local one is now at x = 10 in the world, the other still at the origin.
        fx->GetTransform().SetPosition(Vec3(10, 0, 0));
        fx->Advance(0.01f);
    }
    EXPECT_EQ(local->Particles()[0].position, Vec3(0));  // in the object's space: it came along
    EXPECT_EQ(world->Particles()[0].position, Vec3(0));  // in world space: left at the start
    EXPECT_EQ(local->Space(), ParticleSpace::Local);
}

TEST_F(EffectsTest, TextureSlotAndGameTime) {
    ParticleEffect* fx = Effect("Fx_Text", Burst(3, 1));
    auto perfect = Texture::Solid(255, 200, 0);
    fx->SetTexture("_MainTex", perfect);
    EXPECT_EQ(fx->Material().mainTexture, perfect);
    // An unknown slot name is logged and otherwise ignored; the null texture must not end up in
    // the main slot.
    fx->SetTexture("_BumpMap", nullptr);
    EXPECT_EQ(fx->Material().mainTexture, perfect);
    EXPECT_TRUE(app.Log().ContainsFragment("no texture slot \"_BumpMap\""));

    fx->Play();
    app.Step(1, 0.1f);
    ASSERT_EQ(fx->ParticleCount(), 3u);
    float age = fx->Particles()[0].age;
    // At time scale zero the app's frames carry no game time, so five more steps must leave the
    // age exactly as it was.
    Time::SetTimeScale(0);
    app.Step(5, 0.1f);
    EXPECT_EQ(fx->Particles()[0].age, age);
}

TEST_F(EffectsTest, EffectsLeaveTheGameRandomSequenceAlone) {
    Random::Seed(5);
    float expected = Random::Value();
    // Seeding again restarts the sequence. If the effect drew even one number from the game's
    // generator while its 50 particles are born, the next value would no longer match the first.
    Random::Seed(5);
    ParticleEffect* fx = Effect("fx", Burst(50, 1));
    fx->Play();
    fx->Advance(0.1f);
    EXPECT_EQ(Random::Value(), expected);
}

TEST_F(EffectsTest, TrailLeavesPointsWhileMovingAndTimeZeroHidesIt) {
    SceneObject* hero = app.ActiveScene().CreateObject("hero");
    auto* trail = hero->AddComponent<Trail>();
    trail->SetTime(1);
    trail->SetWidths(0.5f, 0);
    double now = 0;
    for (int i = 0; i < 120; ++i) {  // two seconds at 60 frames a second, one unit a frame
        hero->GetTransform().SetPosition(Vec3(i, 0, 0));
        now += 1 / 60.0;
        trail->Sample(now);
    }
    const auto& pts = trail->Points();
    // One second of points at 60 samples a second is about 60; the range of 59 to 61 allows for
    // rounding at the moment the oldest point expires.
    ASSERT_GE(pts.size(), 59u);
    EXPECT_LE(pts.size(), 61u);
    EXPECT_EQ(pts.back().position, Vec3(119, 0, 0));
    EXPECT_FLOAT_EQ(pts.back().age, 0.0f);
    EXPECT_FLOAT_EQ(pts.back().width, 0.5f);
    EXPECT_LE(pts.front().age, 1.0f);
    // The width tapers from 0.5 at the head to 0 at the end of life, so a point about 59/60 s old
    // is close to 0.008 wide.
    EXPECT_LT(pts.front().width, 0.05f);

    // The first small move starts a head that follows the object; further moves below the minimum
    // distance drag it along instead of adding points.
    size_t count = pts.size() + 1;
    for (int i = 1; i <= 5; ++i) {
        hero->GetTransform().SetPosition(Vec3(119 + i * 0.01f, 0, 0));
        // The clock stands still during these samples, so no old point expires and the count can
        // be compared exactly.
        trail->Sample(now);
    }
    EXPECT_EQ(trail->Points().size(), count);
    EXPECT_NEAR(trail->Points().back().position.x, 119.05f, 1e-4f);
    EXPECT_EQ(trail->Points()[count - 2].position, Vec3(119, 0, 0));

    trail->SetTime(0);
    EXPECT_TRUE(trail->Points().empty());
    hero->GetTransform().SetPosition(Vec3(200, 0, 0));
    trail->Sample(now + 0.1);
    EXPECT_TRUE(trail->Points().empty());
    trail->SetTime(1);
    // The object does not move during these two frames, so the trail restarts with a single point.
    app.Step(2);  // LateUpdate samples by itself
    EXPECT_EQ(trail->Points().size(), 1u);
}

TEST_F(EffectsTest, SimulationAllocatesNothingAfterWarmUp) {
    ParticleEmission e;
    e.rate = 300;
    e.maxParticles = 200;
    e.bursts = {{0.5f, 20}};
    e.colorOverLife = {{0, Vec4(1)}, {1, Vec4(0)}};
    // There is no Play call: the effect starts by itself, and the particle count at the end proves
    // that it ran.
    ParticleEffect* fx = Effect("fx", e);
    SceneObject* hero = app.ActiveScene().CreateObject("hero");
    auto* trail = hero->AddComponent<Trail>();
    trail->SetTime(0.5f);
    auto frame = [&](int i) {
        fx->Advance(1 / 60.0f);
        hero->GetTransform().SetPosition(Vec3(i * 0.2f, 0, 0));
        trail->Sample(i / 60.0);
    };
    // Two seconds of warm-up let the buffers reach their working size: at 300 a second the cap of
    // 200 can be filled in about 0.67 s, and the trail keeps only half a second of points. The
    // measured frames then continue on the same clock.
    for (int i = 0; i < 120; ++i) frame(i);
    long before = test::gNewCalls;
    for (int i = 120; i < 360; ++i) frame(i);
    EXPECT_EQ(test::gNewCalls - before, 0);
    EXPECT_EQ(fx->ParticleCount(), 200u);
}

TEST_F(EffectsTest, ABurstFirstPlayedLongAfterItsEffectWasBuiltAllocatesNothing) {
    // Sizes no effect has played before, so no spare buffer of a gone effect could serve them.
    struct Case {
        const char* name;
        int maxParticles;
    };
    for (const Case& c : {Case{"small burst", 37}, Case{"large burst", 613}}) {
        SCOPED_TRACE(c.name);
        // The burst is as large as the cap, so the very first step needs the full capacity.
        ParticleEmission e = Burst(c.maxParticles, 0.5f);
        e.maxParticles = c.maxParticles;
        ParticleEffect* fx = Effect("fx", e);
        // The counter is read after the effect is built, so allocations made during construction
        // are allowed and only Play and the first step must make none.
        const long before = test::gNewCalls;
        fx->Play();
        fx->Advance(1 / 60.0f);
        EXPECT_EQ(fx->ParticleCount(), static_cast<size_t>(c.maxParticles));
        EXPECT_EQ(test::gNewCalls - before, 0);
    }
}
