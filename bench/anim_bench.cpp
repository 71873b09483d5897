// Animation and effects: a frame with 500 animators moving their models and 50 playing particle
// effects of 200 particles each; a frame of 500 animators resting in a state that moves nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEffect.h"

using namespace engine;

namespace {

// Two states, one moving the model's scale and the other its position. Only the Jump trigger
// leaves Idle; the way back names no parameter, so a sprung block returns without a second
// trigger.
std::shared_ptr<const AnimatorController> BlockController() {
    AnimatorControllerDesc d;
    d.name = "Block";
    d.parameters = {{"Idle", AnimatorParameterType::Trigger},
                    {"Jump", AnimatorParameterType::Trigger},
                    {"JumpSpeed", AnimatorParameterType::Float}};
    AnimatorStateDesc idle;
    idle.name = "Idle";
    idle.length = 1.5f;
    idle.loop = true;
    AnimationTrack breathe;
    breathe.path = "Model";
    breathe.property = TrackProperty::LocalScale;
    // First and last keys are equal, so the loop restarts without a visible step.
    breathe.keys = {{0, Vec3(1)}, {0.5f, Vec3(1.03f, 0.97f, 1.03f)}, {1, Vec3(1)}};
    idle.tracks = {breathe};
    AnimatorStateDesc jump;
    jump.name = "Jump";
    jump.length = 0.4f;
    AnimationTrack spring;
    spring.path = "Model";
    spring.property = TrackProperty::LocalPosition;
    spring.keys = {{0, Vec3(0)}, {0.3f, Vec3(0, -0.3f, 0)}, {1, Vec3(0)}};
    jump.tracks = {spring};
    d.states = {idle, jump};
    d.transitions = {{"Idle", "Jump", {{"Jump", ConditionMode::If}}}, {"Jump", "Idle", {}, true, 1.0f}};
    return AnimatorController::Build(d);
}

ParticleEmission Sparkle() {
    ParticleEmission e;
    e.looping = true;
    e.duration = 1;
    // 200 particles a second, each living exactly 1 second, level off at 200 alive, which is also
    // the cap. Changing the rate, the lifetime or the cap alone changes the load being measured.
    e.rate = 200;
    e.maxParticles = 200;
    e.lifetime = {1, 1};
    e.speed = {1, 3};
    e.size = {0.1f, 0.3f};
    e.angularVelocity = {-90, 90};
    e.gravity = Vec3(0, -2, 0);
    e.colorOverLife = {{0, Vec4(1, 1, 0.6f, 1)}, {0.7f, Vec4(1, 0.6f, 0.2f, 0.8f)}, {1, Vec4(1, 0.3f, 0, 0)}};
    e.sizeOverLife = {{0, 0.5f}, {1, 1.5f}};
    e.shape = ParticleShape::Sphere;
    e.radius = 0.5f;
    return e;
}

// The scene is built and warmed up outside the timed loop, so only frames are measured. The
// library may call this several times with different iteration counts, and each call starts from a
// new App and a reset clock.
void BM_AnimatorsAndParticlesFrame(benchmark::State& state) {
    Time::Reset();
    App app;
    Scene& scene = app.ActiveScene();
    auto controller = BlockController();
    std::vector<Animator*> animators;
    for (int i = 0; i < 500; ++i) {
        SceneObject* block = scene.CreateObject("block");
        // The child's name must match the path in the controller's tracks, which is how they find
        // what to move.
        scene.CreateObject("Model", block);
        animators.push_back(block->AddComponent<Animator>(controller));
    }
    for (int i = 0; i < 50; ++i) scene.CreateObject("Fx")->AddComponent<ParticleEffect>(Sparkle());
    for (int i = 0; i < 120; ++i) app.Frame(1 / 60.f);  // every effect at its 200 particles
    // Steps through the blocks by 7, which shares no factor with 500, so all 500 are triggered (0,
    // 7, 14 and so on) before one repeats. That is 500 frames, about 8.3 s, well past a 0.4 s
    // jump.
    int frame = 0;
    for (auto _ : state) {
        // A few blocks spring each frame, as under a hopping hero.
        animators[(frame * 7) % animators.size()]->SetTrigger("Jump");
        app.Frame(1 / 60.f);
        ++frame;
    }
}
BENCHMARK(BM_AnimatorsAndParticlesFrame);

// A level's blocks as they mostly are: resting in a state that moves nothing and leaves only on a trigger
// or the charge, with a few sent springing each frame.
std::shared_ptr<const AnimatorController> RestingBlockController() {
    AnimatorControllerDesc d;
    d.name = "RestingBlock";
    d.parameters = {{"Idle", AnimatorParameterType::Trigger},
                    {"Jump", AnimatorParameterType::Trigger},
                    {"JumpSpeed", AnimatorParameterType::Float}};
    AnimatorStateDesc idle;
    idle.name = "Idle";
    idle.loop = true;
    AnimatorStateDesc ready;
    ready.name = "Ready";
    // Ready takes its time from JumpSpeed instead of the clock: at a scale of 1/25, a value of 25
    // gives 1. Nothing in this benchmark sets JumpSpeed.
    ready.timeParameter = "JumpSpeed";
    ready.timeParameterScale = 1.0f / 25;
    AnimatorStateDesc jump;
    jump.name = "Jump";
    jump.length = 0.6f;
    AnimationTrack spring;
    spring.path = "Model";
    spring.property = TrackProperty::LocalScale;
    // Idle has no track to write the scale, so the spring's own last key brings the model back to
    // 1.
    spring.keys = {{0, Vec3(1.06f, 0.8f, 1.06f)}, {0.3f, Vec3(0.97f, 1.08f, 0.97f)}, {1, Vec3(1)}};
    jump.tracks = {spring};
    d.states = {idle, ready, jump};
    const std::string any(kAnyState);
    d.transitions = {{any, "Jump", {{"Jump", ConditionMode::If}}},
                     {any, "Idle", {{"Idle", ConditionMode::If}}},
                     {"Idle", "Ready", {{"JumpSpeed", ConditionMode::Greater, 0}}},
                     {"Jump", "Idle", {}, true, 1.0f}};
    return AnimatorController::Build(d);
}

// The same 500 blocks and trigger order as the benchmark above, but with no particle effects and
// an Idle without tracks, so the cost of resting animators stands out.
void BM_RestingAnimatorsFrame(benchmark::State& state) {
    Time::Reset();
    App app;
    Scene& scene = app.ActiveScene();
    auto controller = RestingBlockController();
    std::vector<Animator*> animators;
    for (int i = 0; i < 500; ++i) {
        SceneObject* block = scene.CreateObject("block");
        scene.CreateObject("Model", block);
        animators.push_back(block->AddComponent<Animator>(controller));
    }
    for (int i = 0; i < 120; ++i) app.Frame(1 / 60.f);
    int frame = 0;
    for (auto _ : state) {
        // One block starts each frame and springs for 0.6 s, or 36 frames, so about 36 of the 500
        // move at a time once the loop is under way.
        animators[(frame * 7) % animators.size()]->SetTrigger("Jump");
        app.Frame(1 / 60.f);
        ++frame;
    }
}
BENCHMARK(BM_RestingAnimatorsFrame);

}  // namespace
