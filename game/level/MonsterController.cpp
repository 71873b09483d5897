/*
 * Turns calls from outside into a creature's animation triggers, effects, sounds and timed
 * removal. Awake and Start collect the animator, the effects and the strike count, and the later
 * calls rely on those references, passing over any that are empty. A strike reaches the hero
 * through EncounterTarget::_current, while the chapter and the current block come from
 * GameController::_sharedInstance; either may be null and is tested first. What must happen later
 * runs as a routine or a delayed Destroy, so a dying creature's object outlives its death call.
 * Physics steps matter only while _isChecked is set.
 */
#include "game/level/MonsterController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/ParticleEffect.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/level/Block.h"
#include "game/level/CameraShake.h"
#include "game/level/EncounterTarget.h"
#include "game/level/GameController.h"
#include "game/progress/GameData.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;
using MONSTER_TYPE = Enums::MONSTER_TYPE;

MonsterController* MonsterController::_sharedInstance = nullptr;
EncounterTarget* EncounterTarget::_current = nullptr;

namespace {
void PlaySound(const char* path) {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, 1, false);
}

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
}  // namespace

MonsterController::MonsterController(Setup setup)
    : _monsterType(setup.monsterType),
      _maxDistance(setup.maxDistance),
      _jumpHeight(setup.jumpHeight),
      _gravity(setup.gravity),
      _mIdle(engine::AnimatorHash("Idle")),
      _mAttack(engine::AnimatorHash("Attack")),
      _mAttacked(engine::AnimatorHash("Attacked")),
      _mDeath(engine::AnimatorHash("Death")),
      _mHop(engine::AnimatorHash("Hop")) {
    // The newest creature takes the slot over, whatever its kind.
    _sharedInstance = this;
}

MonsterController::~MonsterController() {
    // Any creature's end clears the field, as the boss logic expects.
    _sharedInstance = nullptr;
}

void MonsterController::Awake() {
    _mAnimator = GetComponent<engine::Animator>();
}

// Null when the child or its effect is absent, so each caller tests the result before playing or
// stopping it.
engine::ParticleEffect* MonsterController::EffectOn(SceneObject* owner, const char* child) {
    SceneObject* o = owner->Find(child);
    return o ? o->GetComponent<engine::ParticleEffect>() : nullptr;
}

int MonsterController::BossHealthFor(Enums::CHAPTER chapter, int difficultyLevel) {
    // From the second pass on, the chapter no longer counts: level 1 in Chapter1 already gives
    // entry 3.
    if (difficultyLevel > 0) return Constants::_bossHealth[3];
    const int c = static_cast<int>(chapter);
    // Outside the three chapters (the fourth is a marker) the strongest count holds.
    return c >= 0 && c < 3 ? Constants::_bossHealth[static_cast<size_t>(c)] : Constants::_bossHealth[3];
}

// Until this has run, the effect references are empty and the strike count is 0. A count set
// earlier with SetBossHealth is overwritten here.
void MonsterController::Start() {
    _deathEffect = EffectOn(Owner(), "Fx_Death");
    if (_deathEffect) _deathEffect->Stop(true);
    if (_monsterType == MONSTER_TYPE::BossMonster) {
        _bossLandingEffect = EffectOn(Owner(), "Fx_Landing");
        _bossAttackedEffect = EffectOn(Owner(), "Fx_Attacked");
    } else {
        _disappearEffect = EffectOn(Owner(), "Fx_Disappear");
        if (_disappearEffect) _disappearEffect->Stop(true);
    }
    const GameController* level = GameController::_sharedInstance;
    // Without a level the count is that of Chapter1, still subject to the difficulty level.
    // Nothing in this class lowers it; the caller does so through SetBossHealth.
    _bossHealth =
        BossHealthFor(level ? level->GetChapter() : Enums::CHAPTER::Chapter1, GameData::GetDifficultyLevel());
}

void MonsterController::Fire(int trigger) {
    if (engine::Animator* a = _mAnimator.Get()) a->SetTrigger(trigger);
}

// ---- The hop of temporary figures ----

HopData MonsterController::CalculateLaunchData(const Vec3& p, const Vec3& t, float h, float g) {
    // The flight is a rise to height h above the start and a fall from there to the target. With h
    // = 9, g = -18 and a target 4 units away at the same height, both parts take 1 s, so the hop
    // lasts 2 s and starts at 18 upward and 2 sideways.
    HopData d;
    // These values would put a negative number under the root or divide by zero; the caller gets a
    // zero velocity and zero time instead.
    if (g >= 0 || h <= 0) {
        engine::Log::Warning("MonsterController: a hop needs a positive height and a downward gravity");
        return d;
    }
    const float up = std::sqrt(-2 * h / g);
    // A target above the peak makes this negative. The fall then counts as 0 s, and the hop is
    // timed by its rise alone.
    const float downSquared = 2 * (t.y - p.y - h) / g;
    const float down = downSquared > 0 ? std::sqrt(downSquared) : 0;
    d.timeToTarget = up + down;
    // The sideways speed is constant, so distance over total time brings the figure over the
    // target just as the fall ends. g is negative here, so -Sign(g) is 1 and the vertical part
    // points up.
    d.initialVelocity =
        Vec3(t.x - p.x, 0, t.z - p.z) / d.timeToTarget + Vec3(0, std::sqrt(-2 * g * h), 0) * -Sign(g);
    return d;
}

HopData MonsterController::CalculateLaunchData(const SceneObject* nextBlock) const {
    if (!nextBlock) return {};
    const engine::PhysicsBody* body = GetComponent<engine::PhysicsBody>();
    const Vec3 from = body ? body->Owner()->GetTransform().Position() : GetTransform().Position();
    return CalculateLaunchData(from, nextBlock->GetTransform().Position(), _jumpHeight, _gravity);
}

void MonsterController::Launch(SceneObject* nextBlock) {
    if (_monsterType != MONSTER_TYPE::None || !nextBlock) return;
    // The launch speed is worked out for _gravity, so the physics must pull with the same value or
    // the figure misses the block. This sets the gravity of the physics as a whole, and it is not
    // put back here.
    engine::Physics::SetGravity({0, _gravity, 0});
    engine::PhysicsBody* body = GetComponent<engine::PhysicsBody>();
    if (!body) {
        engine::Log::Warning("MonsterController: a temporary figure without a body cannot hop");
        return;
    }
    body->SetVelocity(CalculateLaunchData(nextBlock).initialVelocity);
    Fire(_mHop);
}

// ---- Turning ----

void MonsterController::SetRotation(bool direction) {
    // Adds to the present rotation, so two calls with true turn the creature by 540 degrees, which
    // is a half turn. SetBossRotation sets an absolute yaw instead and leaves _mDirection alone.
    GetTransform().Rotate(Vec3(0, direction ? 270.0f : 0.0f, 0));
    _mDirection = direction;
}

void MonsterController::SetBossRotation(bool direction) {
    GetTransform().SetEulerAngles(Vec3(0, direction ? -90.0f : 0.0f, 0));
}

// Casts a box along the creature's negative forward axis, up to _maxDistance. Meeting the hero
// ends the check, and meeting nothing turns the creature and ends it. Anything else in the way
// leaves _isChecked set, so the cast repeats on the next physics step.
void MonsterController::FixedUpdate() {
    if (!_isChecked) return;
    engine::Transform& t = GetTransform();
    const Vec3 centre = t.Position() + Vec3(0, 0.7f, 0);
    // Half extents must be positive, and a mirrored scale has negative parts.
    const Vec3 half = glm::abs(t.LossyScale()) * 0.5f;
    engine::RaycastHit result;
    const bool any = engine::Physics::BoxCast(centre, half, -t.Forward(), result, t.Rotation(), _maxDistance);
    // Cleared on a miss, so GetHit does not return the object of an earlier cast.
    hit = any ? result : engine::RaycastHit{};
    if (!any) {
        // Nothing in front: the hero is behind, so turn around once.
        if (_mDirection)
            t.SetLocalRotation(glm::inverse(t.LocalRotation()));
        else
            t.Rotate(Vec3(0, -180.0f, 0));
        // Left set, the flag would let the next step cast again and perhaps turn the creature
        // back. _mDirection keeps its value through the turn. For a yaw of 270 degrees the inverse
        // is 90, also a half turn.
        _isChecked = false;
    } else if (result.object && result.object->CompareTag("Player")) {
        _isChecked = false;
    }
}

// ---- Block monsters ----

void MonsterController::React() {
    Fire(_mHop);
}

void MonsterController::Attack() {
    Fire(_mAttack);
    if (EncounterTarget* hero = EncounterTarget::_current) {
        hero->PlayAttackedEffect(0.2f);
        hero->PlayLostHeartEffect(0.2f);
        hero->PlayerAttacked(0.5f, _mDirection);
    }
    // Goes off at once, while the creature itself stays until Disappear has finished.
    if (auto* volume = GetComponent<engine::BoxVolume>()) volume->SetEnabled(false);
    StartRoutine(Disappear());
}

engine::Routine MonsterController::Disappear() {
    co_await engine::Wait(2);
    if (engine::ParticleEffect* e = _disappearEffect.Get()) e->Play(true);
    if (SceneObject* model = Owner()->Find("Model")) model->SetActive(false);
    // Only the model is hidden at 2 s; the object stays one second more so that the effect below
    // it can play.
    engine::Destroy(Owner(), 1);
}

// The animation gets one second before the block is told, so until then the block still counts its
// monster as alive. The object goes 6 s after the burst, 7 s after the call.
engine::Routine MonsterController::Death() {
    Fire(_mDeath);
    co_await engine::Wait(1);
    // The block is looked up from the parent; a creature without one skips this and still dies.
    if (SceneObject* holder = Owner()->Parent())
        if (Block* block = holder->GetComponentInParent<Block>()) {
            block->SetMonsterDeadOrNot(true);
            block->SetBlockItem(Enums::BLOCK_ITEM::None);
        }
    if (SceneObject* model = Owner()->Find("Model"); model && model->ActiveSelf()) model->SetActive(false);
    if (auto* volume = GetComponent<engine::BoxVolume>()) volume->SetEnabled(false);
    if (engine::ParticleEffect* e = _deathEffect.Get()) e->Play(true);
    PlaySound("Sounds/SFX/sfx_monster_kill");
    engine::Destroy(Owner(), 6);
}

// ---- Bosses ----

void MonsterController::BossIdle() {
    Fire(_mIdle);
}

void MonsterController::BossAttack() {
    Fire(_mAttack);
    // The trigger takes effect on the animator's next update: this is the length of the state playing.
    const engine::Animator* a = _mAnimator.Get();
    // 0 without an animator, so the hero's effects then get no delay.
    const float d = a ? a->GetCurrentAnimatorStateInfo(0).length : 0;
    if (EncounterTarget* hero = EncounterTarget::_current) {
        hero->PlayAttackedEffect(d);
        hero->PlayerAttacked(1, _mDirection);
        hero->PlayLostHeartEffect(d);
    }
}

void MonsterController::BossAttacked() {
    Fire(_mAttacked);
    if (engine::ParticleEffect* e = _bossAttackedEffect.Get()) e->Play(true);
    ShakeCamera(0.35f, 0.3f);
    // A bright blink: the strike landed.
    ScreenFlash::Flash(engine::Vec4(1, 0.98f, 0.9f, 0.55f), 0.18f);
}

// Unlike Death, this tells the block at once and takes it from the level's current block instead
// of the creature's parent. The block's item is left as it is.
void MonsterController::BossDeath() {
    if (auto* volume = GetComponent<engine::BoxVolume>()) volume->SetEnabled(false);
    if (GameController* level = GameController::_sharedInstance)
        if (SceneObject* curr = level->GetCurrentBlock())
            if (Block* block = curr->GetComponent<Block>()) block->SetMonsterDeadOrNot(true);
    Fire(_mDeath);
    PlaySound("Sounds/SFX/sfx_boss_kill");
    if (engine::ParticleEffect* e = _deathEffect.Get()) e->Play(true);
    ShakeCamera(0.6f, 0.6f);
    engine::Destroy(Owner(), 5);
}

// The effect and the camera shake share the delay, so the caller passes the time until the boss
// touches down.
engine::Routine MonsterController::PlayLandingEffect(float delay) {
    co_await engine::Wait(delay);
    if (engine::ParticleEffect* e = _bossLandingEffect.Get()) e->Play(true);
    ShakeCamera(0.4f, 0.4f);
}

engine::Routine MonsterController::DestroyMonster(float delay) {
    co_await engine::Wait(delay);
    engine::Destroy(Owner());
}

void MonsterController::ShakeCamera(float strength, float seconds) const {
    CameraShake::Shake(strength, seconds);
}

void MonsterController::Describe(nlohmann::json& out) const {
    out["monsterType"] = static_cast<int>(_monsterType);
    out["direction"] = _mDirection;
    out["bossHealth"] = _bossHealth;
    out["isChecked"] = _isChecked;
}

}  // namespace brisvane
