/*
 * Gives objects their collision boxes and small animations, with the animations written in code as
 * keyed tracks instead of loaded from files. Small helpers make tracks, transitions and one-state
 * loops, and the controller functions put these together. A controller is built on first use, kept
 * in a function-local static and shared as const, while an object receives an Animator of its own
 * that plays it. State, parameter and trigger names are plain strings, so the ones in a controller
 * must match those the game code sets.
 */
#include "content/LevelParts.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"

namespace brisvane::content {

using engine::AnimationTrack;
using engine::AnimatorConditionDesc;
using engine::AnimatorControllerDesc;
using engine::AnimatorParameterType;
using engine::AnimatorStateDesc;
using engine::AnimatorTransitionDesc;
using engine::ConditionMode;
using engine::CurveInterpolation;
using engine::TrackProperty;
using engine::Vec3;

namespace {

AnimationTrack Track(std::string path, TrackProperty property, std::vector<engine::TrackKey> keys,
                     CurveInterpolation interpolation = CurveInterpolation::Smooth) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.interpolation = interpolation;
    t.keys = std::move(keys);
    return t;
}

// The condition finds its trigger by name, so the string has to be among the controller's declared
// parameters. The exit-time fields keep their defaults, which leaves the trigger as the sole
// condition set here.
AnimatorTransitionDesc OnTrigger(std::string from, std::string to, std::string trigger) {
    AnimatorTransitionDesc t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = {{std::move(trigger), ConditionMode::If, 0}};
    return t;
}

// There is no condition here, just an exit time of 1, the full length of the state. From "Jump",
// for example, it leads on after 0.6 seconds.
AnimatorTransitionDesc AtEnd(std::string from, std::string to) {
    AnimatorTransitionDesc t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.hasExitTime = true;
    t.exitTime = 1;
    return t;
}

// The block's spring, shared by every block and platform.
std::shared_ptr<const engine::AnimatorController> BlockSpring() {
    // The lambda runs once, on the first call, and the language guards that first run against a
    // second thread.
    static const auto controller = [] {
        AnimatorControllerDesc d;
        d.name = "BlockSpring";
        d.parameters = {{"Idle", AnimatorParameterType::Trigger},
                        {"Jump", AnimatorParameterType::Trigger},
                        {"JumpSpeed", AnimatorParameterType::Float}};
        AnimatorStateDesc idle;
        idle.name = "Idle";
        idle.loop = true;
        // The charge squashes the visual down and a little outward; full power (25) at the end.
        AnimatorStateDesc ready;
        ready.name = "Ready";
        ready.timeParameter = "JumpSpeed";
        // Turns the charge into a position on the track: a JumpSpeed of 12.5 gives 0.5, so the
        // mesh stands at 1.03 wide and 0.9 high. The state is driven by the charge and not by the
        // clock.
        ready.timeParameterScale = 1.0f / 25.0f;
        // Linear, so the squash grows in step with the charge; an eased curve would lag at both
        // ends.
        ready.tracks = {Track("Mesh", TrackProperty::LocalScale, {{0, Vec3(1)}, {1, {1.06f, 0.8f, 1.06f}}},
                              CurveInterpolation::Linear)};
        // Release: springs up past its height and settles. Longer than the hero's half-second before it
        // clears the charge, so the block does not squash again on the way out.
        AnimatorStateDesc jump;
        jump.name = "Jump";
        jump.length = 0.6f;
        // The first key equals the full-charge pose of "Ready", so a release at full power starts
        // without a step. The height peaks at 1.08 after 0.18 seconds, dips to 0.98 at 0.36 and
        // ends at exactly 1, the size "Idle" rests at.
        jump.tracks = {Track("Mesh", TrackProperty::LocalScale,
                             {{0, {1.06f, 0.8f, 1.06f}},
                              {0.3f, {0.97f, 1.08f, 0.97f}},
                              {0.6f, {1.01f, 0.98f, 1.01f}},
                              {1, Vec3(1)}})};
        d.states = {idle, ready, jump};
        // Any charge above zero enters "Ready". No transition leads back when the charge falls to
        // zero: the way out is the "Jump" or "Idle" trigger.
        AnimatorTransitionDesc charge;
        charge.from = "Idle";
        charge.to = "Ready";
        charge.conditions = {{"JumpSpeed", ConditionMode::Greater, 0}};
        // Starting from any state lets "Idle" reset a block in the middle of its spring and lets
        // "Jump" fire without passing through "Ready".
        d.transitions = {OnTrigger(std::string(engine::kAnyState), "Jump", "Jump"),
                         OnTrigger(std::string(engine::kAnyState), "Idle", "Idle"), charge,
                         AtEnd("Jump", "Idle")};
        return engine::AnimatorController::Build(std::move(d));
    }();
    return controller;
}

// The one state shares the controller's name and repeats without parameters. The first and last
// keys must show the same pose, or the motion jumps at each repeat.
std::shared_ptr<const engine::AnimatorController> Loop(const char* name, float length,
                                                       std::vector<AnimationTrack> tracks) {
    AnimatorControllerDesc d;
    d.name = name;
    AnimatorStateDesc s;
    s.name = name;
    s.length = length;
    s.loop = true;
    s.tracks = std::move(tracks);
    d.states = {std::move(s)};
    return engine::AnimatorController::Build(std::move(d));
}

// A full turn takes 1.6 seconds. Since 0 and 360 degrees look alike the repeat is seamless, and
// the linear curve keeps the coin from slowing once a turn. The bob peaks at 0.12 halfway, after
// 0.8 seconds.
std::shared_ptr<const engine::AnimatorController> CoinSpin() {
    static const auto controller =
        Loop("Spin", 1.6f,
             {Track("", TrackProperty::LocalEulerAngles, {{0, Vec3(0)}, {1, {0, 360, 0}}},
                    CurveInterpolation::Linear),
              Track("", TrackProperty::LocalPosition, {{0, Vec3(0)}, {0.5f, {0, 0.12f, 0}}, {1, Vec3(0)}})});
    return controller;
}

std::shared_ptr<const engine::AnimatorController> HeartBeat() {
    static const auto controller = Loop("Beat", 0.9f,
                                        {Track("", TrackProperty::LocalScale,
                                               {{0, Vec3(1)},
                                                {0.15f, Vec3(1.18f)},
                                                {0.3f, Vec3(1)},
                                                {0.45f, Vec3(1.1f)},
                                                {0.6f, Vec3(1)},
                                                {1, Vec3(1)}})});
    return controller;
}

std::shared_ptr<const engine::AnimatorController> MonsterMotion() {
    static const auto controller = [] {
        AnimatorControllerDesc d;
        d.name = "Monster";
        d.parameters = {{"Idle", AnimatorParameterType::Trigger},
                        {"Attack", AnimatorParameterType::Trigger},
                        {"Attacked", AnimatorParameterType::Trigger},
                        {"Death", AnimatorParameterType::Trigger}};
        AnimatorStateDesc idle;
        idle.name = "Idle";
        idle.length = 0.8f;
        idle.loop = true;
        idle.tracks = {
            Track("", TrackProperty::LocalScale, {{0, Vec3(1)}, {0.5f, {1.06f, 0.9f, 1.06f}}, {1, Vec3(1)}})};
        // A lunge toward its face (-Z).
        AnimatorStateDesc attack;
        attack.name = "Attack";
        attack.length = 0.6f;
        // Furthest forward after 0.18 seconds, then a slower return that ends at zero, in line
        // with "Idle".
        attack.tracks = {Track("", TrackProperty::LocalPosition,
                               {{0, Vec3(0)}, {0.3f, {0, 0.12f, -0.35f}}, {1, Vec3(0)}})};
        AnimatorStateDesc attacked;
        attacked.name = "Attacked";
        attacked.length = 0.4f;
        attacked.tracks = {
            Track("", TrackProperty::LocalScale, {{0, Vec3(1)}, {0.4f, {1.2f, 0.7f, 1.2f}}, {1, Vec3(1)}})};
        AnimatorStateDesc death;
        death.name = "Death";
        death.length = 0.8f;
        // Flattens to 0.08 of the height and has no key that brings it back.
        death.tracks = {Track("", TrackProperty::LocalScale, {{0, Vec3(1)}, {1, {1.35f, 0.08f, 1.35f}}})};
        d.states = {idle, attack, attacked, death};
        const std::string any(engine::kAnyState);
        // "Attack" and "Attacked" return to "Idle" by themselves after 0.6 and 0.4 seconds.
        // "Death" has no such exit, so a fallen monster needs a trigger, such as "Idle", before it
        // moves again.
        d.transitions = {OnTrigger(any, "Attack", "Attack"),
                         OnTrigger(any, "Attacked", "Attacked"),
                         OnTrigger(any, "Death", "Death"),
                         OnTrigger(any, "Idle", "Idle"),
                         AtEnd("Attack", "Idle"),
                         AtEnd("Attacked", "Idle")};
        return engine::AnimatorController::Build(std::move(d));
    }();
    return controller;
}

}  // namespace

void AddBoxVolume(engine::SceneObject* object, const Vec3& centre, const Vec3& size, VolumeKind kind,
                  VolumeState state) {
    // The component takes the size before the centre, the reverse of this function's own order;
    // both are Vec3, so a swap would still compile.
    auto* volume = object->AddComponent<engine::BoxVolume>(size, centre, kind == VolumeKind::Trigger);
    if (state == VolumeState::Off) volume->SetEnabled(false);
}

// The spring scales the child and not the block itself, so a volume placed on the block keeps its
// size while the visual squashes.
void AddBlockSpring(engine::SceneObject* block) {
    block->AddComponent<engine::Animator>(BlockSpring());
}

void AddSpinAndBob(engine::SceneObject* object) {
    object->AddComponent<engine::Animator>(CoinSpin());
}

void AddPulse(engine::SceneObject* object) {
    object->AddComponent<engine::Animator>(HeartBeat());
}

void AddRippleDrift(engine::SceneObject* object) {
    // One drift lasts 6 seconds, with the far point (-2.5, 0, 3) reached after 3.
    static const auto controller = Loop(
        "Drift", 6.0f,
        {Track("", TrackProperty::LocalPosition, {{0, Vec3(0)}, {0.5f, {-2.5f, 0.0f, 3.0f}}, {1, Vec3(0)}})});
    // The glints move nothing anyone touches or reads: where nothing is drawn they stay still.
    object->AddComponent<engine::Animator>(controller)
        ->SetCullingMode(engine::AnimatorCullingMode::CullCompletely);
}

void AddMonsterMotion(engine::SceneObject* object) {
    object->AddComponent<engine::Animator>(MonsterMotion());
}

}  // namespace brisvane::content
