#pragma once
// The creature component on block monsters, bosses and temporary boss figures: plays the creature's
// animations and effects, counts a boss's strikes, turns a block monster to face the hero, throws the
// hero off when it attacks and removes the creature after its death. When a creature attacks or dies
// is the hero's decision.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Routine.h"
#include "game/common/Enums.h"

namespace engine {
class Animator;
class BoxVolume;
class MeshRenderer;
class ParticleEffect;
class PhysicsBody;
class SceneObject;
}  // namespace engine

namespace brisvane {

// A hop's start velocity and flight time.
struct HopData {
    engine::Vec3 initialVelocity{0};
    float timeToTarget = 0;
};

class MonsterController : public engine::Component {
public:
    // What a creature template sets.
    struct Setup {
        Enums::MONSTER_TYPE monsterType = Enums::MONSTER_TYPE::NormalMonster;
        float maxDistance = 10.0f;
        float jumpHeight = 10.0f;
        float gravity = -18.0f;
    };

    // The creature created last, or nullptr once any creature was destroyed. Block monsters overwrite
    // it all the time; code that must reach one particular creature keeps its own reference.
    static MonsterController* _sharedInstance;

    MonsterController() : MonsterController(Setup{}) {}
    explicit MonsterController(Setup setup);
    ~MonsterController() override;

    // Looks up the state machine on the creature.
    void Awake() override;
    // First frame of the creature: finds and stops its effects and takes its strike count.
    void Start() override;
    // The facing check while it is asked for.
    void FixedUpdate() override;
    // Kind, direction, strikes and the check flag for the scene dump.
    void Describe(nlohmann::json& out) const override;

    // ---- Temporary figures ----
    // Hops onto the block (temporary figures only; others ignore it).
    void Launch(engine::SceneObject* nextBlock);
    // The hop from the creature's body onto the block: up by the jump height, down onto its top.
    HopData CalculateLaunchData(const engine::SceneObject* nextBlock) const;
    // The same from any start point (the body's position, or the creature's when it has none).
    static HopData CalculateLaunchData(const engine::Vec3& from, const engine::Vec3& to, float jumpHeight,
                                       float gravity);

    // ---- Turning ----
    // Turns the creature by a further yaw of 270 degrees when direction is true (0 otherwise).
    void SetRotation(bool direction);
    // Sets the boss's yaw to -90 degrees when direction is true, 0 otherwise.
    void SetBossRotation(bool direction);

    // ---- Block monsters ----
    // Startles: a quick hop in place, the moment before it strikes.
    void React();
    // Lunges: the hero's hit effects and knock-back, the creature's volume off, and it vanishes 3 s later.
    void Attack();
    // Dies of the hero's strike; its block carries nothing a second later.
    engine::Routine Death();

    // ---- Bosses ----
    void BossIdle();
    // Strikes back: the hero's effects after the attack state's length and the knock-back after 1 s.
    void BossAttack();
    // Recoils from a strike with its hit effect.
    void BossAttacked();
    // Dies: its volume off, the current block's monster marked dead, its burst, gone 5 s later.
    void BossDeath();
    engine::Routine PlayLandingEffect(float delay);
    engine::Routine DestroyMonster(float delay);

    Enums::MONSTER_TYPE GetMonsterType() const { return _monsterType; }
    // The direction flag the creature was last turned to.
    bool GetDirection() const { return _mDirection; }
    float GetMaxDistance() const { return _maxDistance; }
    float GetJumpHeight() const { return _jumpHeight; }
    float GetGravity() const { return _gravity; }
    int GetBossHealth() const { return _bossHealth; }
    void SetBossHealth(int health) { _bossHealth = health; }
    bool GetIsChecked() const { return _isChecked; }
    void SetIsChecked(bool on) { _isChecked = on; }
    // The last result of the facing check.
    const engine::RaycastHit& GetHit() const { return hit; }
    // The strike count a creature takes at the stored difficulty level in a chapter.
    static int BossHealthFor(Enums::CHAPTER chapter, int difficultyLevel);

private:
    void Fire(int trigger);
    static engine::ParticleEffect* EffectOn(engine::SceneObject* owner, const char* child);
    engine::Routine Disappear();
    void ShakeCamera(float strength, float seconds) const;

    Enums::MONSTER_TYPE _monsterType;
    engine::Ref<engine::Animator> _mAnimator;
    engine::Ref<engine::ParticleEffect> _deathEffect;
    engine::Ref<engine::ParticleEffect> _disappearEffect;
    engine::Ref<engine::ParticleEffect> _bossLandingEffect;
    engine::Ref<engine::ParticleEffect> _bossAttackedEffect;
    int _bossHealth = 0;
    bool _mDirection = false;
    bool _isChecked = false;
    float _maxDistance;
    float _jumpHeight;
    float _gravity;
    int _mIdle = 0;
    int _mAttack = 0;
    int _mAttacked = 0;
    int _mDeath = 0;
    int _mHop = 0;
    engine::RaycastHit hit;
};

}  // namespace brisvane
