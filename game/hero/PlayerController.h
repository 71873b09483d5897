#pragma once
// The hero: one finger charges the launch power while held and throws the hero toward the next block
// when lifted. It wears one costume at a time (model, state machine, box volume, effects and trail),
// keeps the run's statistics the level reads, and reaches the level, the record and the sound
// manager through their shared instances.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Texture.h"
#include "engine/render/Trail.h"
#include "engine/routine/Routine.h"
#include "game/common/HeroFigure.h"
#include "game/level/EncounterTarget.h"
#include "game/level/HeroFacts.h"

namespace brisvane {

// What a launch computation gives: the velocity to set.
struct LaunchData {
    engine::Vec3 initialVelocity{0};
};

// A scripted throw onto a point: its velocity and flight time in seconds.
struct DirectLaunchData {
    engine::Vec3 initialVelocity{0};
    float timeToTarget = 0;
};

class PlayerController : public engine::Component,
                         public HeroFacts,
                         public EncounterTarget,
                         public HeroFigure {
public:
    // What the game scene wires into the hero.
    struct SceneLinks {
        // The costume templates, indexed by costume number.
        std::vector<engine::Prefab> costumes;
        // The start button (hidden while the first-time opening plays); may be empty.
        engine::Ref<engine::SceneObject> startButton;
        // Makes sure the process-wide game manager exists (it lives above the hero).
        std::function<void()> ensureGameManager;
    };

    // The one hero of the game scene, or nullptr.
    static PlayerController* _sharedInstance;

    PlayerController();
    explicit PlayerController(SceneLinks links);
    ~PlayerController() override;

    // Registers the hero, makes sure the game manager exists and takes the physics body on the object.
    void Awake() override;
    // The level controller and every object the scene builder made exist: registers the charge
    // sound, picks the start position, builds the costume and gives three hearts.
    void Start() override;
    // Zero-wait effect requests made during the last frame run here.
    void Update() override;
    // The fall screenshot, the input lock, charging and the optional arc sampling.
    void FixedUpdate() override;
    // Keeps the crouching hero on the sinking block top.
    void LateUpdate() override;
    // In this order: the fall plane, a landing on a block, a wall or the ground.
    void OnContactStart(const engine::Contact& contact) override;
    // Pick-ups (hearts, coins), chapter 1's water; monsters are the encounters' business.
    void OnTriggerStart(engine::BoxVolume& other) override;
    void Describe(nlohmann::json& out) const override;

    // ---- Input (the play area forwards these) ----
    void OnPress();
    void OnRelease();
    void OnDrag() {}

    // ---- Launch ----
    // Throws the hero with the charged power.
    void Launch();
    // Velocity of a throw with the given power toward the next block.
    LaunchData CalculateLaunchData(float power) const;
    // Throws any body so that it lands on the point block (at most 5 units above it).
    void DirectLaunch(engine::PhysicsBody* rigid, const engine::Vec3& block);
    DirectLaunchData DirectCalculateLaunchData(const engine::PhysicsBody* rigid,
                                               const engine::Vec3& block) const;
    // Samples the first second of the predicted arc into DrawnPath().
    void DrawPath();
    // Turns the hero toward the next block (-X when direction, else +Z) and shows the guide.
    void SetPlayerDirection(bool direction, bool lastBlock);

    // ---- Routines of the jump ----
    // (The waits of the crouch, the jump and the charge effect are HeroFigure's.)
    engine::Routine JumpAcition();
    // Every running tween of the game.
    static void PauseAllTweens();
    static void ResumeAllTweens();

    // ---- Appearance ----
    // Rebuilds the hero in costume index (the record's current costume).
    void CreateSelectedHero(int index);
    // Activates the new costume copy and takes its body, box, state machine and effects.
    void SetSelectedCostume(engine::SceneObject* hero);
    // Friction for normal landings (true) or for encounters (false); the bonus hero's box lands as
    // the first.
    void SetCustomPhysics(bool isOn);
    static void SetCustomPhysics(engine::BoxVolume* box, bool isOn);
    // (The effects, the trail and the idle, air and coin effects are HeroFigure's.)
    void PlayAttackEffect(float time);
    void PlayAttackedEffect(float time) override;
    void PlayLostHeartEffect(float time) override;
    void PlayGetHeartEffect(float time);
    engine::Routine PlayResurrectionEffect(float time);

    // ---- Landing, score and pick-ups ----
    // How a landing was judged.
    enum class Judgement { Perfect, Great, Plain };
    // The landing distance to the nearest hundredth (an exact half goes to the even hundredth).
    static double JudgedValue(double distance);
    // Perfect up to 0.25, Great up to 0.6, plain beyond.
    static Judgement Judge(double judged);
    static const char* JudgementName(Judgement j);
    // Distance between the block box's top centre and the hero box's bottom centre.
    static float LandingDistance(const engine::BoxVolume& block, const engine::BoxVolume& hero);
    // Waits a frame, then judges the landing on currObject.
    engine::Routine CheckAlive(engine::Ref<engine::SceneObject> currObject);
    // After a side touch: half a second later the current block's box goes off so the hero drops past.
    // Start it with StartCheckHeroOnBlock, which a restart can stop.
    engine::Routine CheckHeroOnBlock();
    void StartCheckHeroOnBlock() { _checkOnBlockRoutine = StartRoutine(CheckHeroOnBlock()); }
    void LandingSuccess(engine::SceneObject* currObject);
    // The judgement and its effect; test shows only the plain effect.
    engine::Routine PlayLandingEffect(float index, float time, bool test);
    // One step of combo: its bell, the screenshot rule, the number and two coins.
    void SetComboCount();
    engine::Routine PlayComboEffect(float time, int comboCount);
    int GetJumpedBlockCount() const { return _jumpedBlockCount; }

    // ---- Encounters with monsters and bosses ----
    // The start of the boss fight: warning, boss theme, input locked for 5 s, the boss drops on the next
    // block after 3 s.
    void SetBossMode();
    // The hero landed on a block with a live monster: the landing counts, and a second later the monster
    // attacks. false (a normal landing) when the block shows no monster.
    bool MonsterAttack(engine::SceneObject* block);
    // The hero landed on the boss block without striking the boss: the boss strikes back and moves on.
    bool BossMonsterAttack(engine::SceneObject* block);
    // The knock-back time seconds after a creature's blow: pushed off the block, whose neighbours let the
    // hero fall past. direction has no effect.
    void PlayerAttacked(float time, bool direction) override;
    // The boss (and, while the princess is held, the prison block) moves on along the chain.
    engine::Routine MoveBossMonster(engine::Ref<engine::SceneObject> other, bool attacked, int block);
    engine::Routine MovePrisonBlock(engine::Ref<engine::SceneObject> other, bool attacked, int block);
    // The prison's way three blocks ahead, 3.5 units beside the chain.
    void CreatePrisonPath(bool attacked, int block);
    void DeletePath();
    const std::array<engine::Vec3, 3>& GetPath() const { return path; }
    // ---- Chapter clear and chapter change ----
    // The first clear's cut-scene (about 18 s): onto the prison, the ride to the next chapter's start
    // platform, the next boss taking the princess. A first clear of chapter 3 ends with the hero on the
    // prison. Rebuilding the hero stops it.
    void ProcessAfterBossDeath();
    // A repeated clear: no cut-scene; the chain ends at a connecting platform into the next chapter.
    void ProcesssAfterBossDeathWitoutEffect();
    // Landing on the connecting platform: the next chapter (after chapter 3 the first, one loop
    // higher) begins from it at once.
    void ChangeChapterOnConnectBlock(engine::SceneObject* platform);
    // The chapter introduction: the boss with the princess hops over the first six blocks while the
    // hero comes to the start platform (after a first clear the chapter advances first).
    void SetChapter() override;
    // true from the start of a chapter's end sequence until the introduction hands play back.
    bool GetChapterSequence() const { return _processRoutine != 0 || _introRoutine != 0; }
    // The main menu's start button, hidden while the first-time opening plays.
    void SetStartButton(engine::Ref<engine::SceneObject> button) { _startButton = button; }
    bool GetBossMode() const { return _bossMode; }
    bool GetHeroJumpedToPrision() const { return _heroJumpedToPrision; }
    bool GetProcessWithoutEffect() const { return _processWithoutEffect; }
    bool GetBossDead() const { return _bossDead; }
    bool GetKilledBoss() const { return _killedBoss; }
    bool GetIsAttacked() const { return _isAttacked; }
    bool GetBossAttack() const { return _bossAttack; }
    bool GetBossHitted() const { return _bossHitted; }
    bool GetDestroyedMonster() const { return _destroyeddMonster; }
    // Stops every encounter routine under way (a restart).
    void StopEncounters();

    // ---- Hearts, death and respawn ----
    // Puts the hero back on its block; due 2 s after a lost heart, and called by the revive screen.
    void RespawnPlayer();
    // Books the finished run into "PlayCount" and "ScoreTotal" once chapter 1 has been cleared.
    void GameOver();
    void OnPauseHero();
    void OnResumeHero();
    engine::Routine PlayWaterEffect(float time);
    engine::Routine PlayGroundEffect(float time);
    engine::Routine PlayGrassEffect(float time);
    bool IsDead() const { return _isDead; }
    bool IsFallen() const { return _isFallen; }
    bool IsRespawned() const { return _isRespawned; }
    // The splash made by the last fall of each kind (empty when none exists).
    engine::ParticleEffect* GetWaterEffect() const { return _waterEffect.Get(); }
    engine::ParticleEffect* GetGroundEffect() const { return _groundEffect.Get(); }
    engine::ParticleEffect* GetGrassEffect() const { return _grassEffect.Get(); }
    const engine::Vec3& GetSavedVelocity() const { return savedVelocity; }

    // ---- Run ----
    // A fresh run: music, flags, hearts, score, time scale, floor and the level's chain.
    engine::Routine RestartScene();
    // Puts the hero at its start position and rotation.
    void ResetPlayer();
    // Hearts left.
    int GetHeartCount() const override { return _heartCount; }
    void SetHeartCount(int count) { _heartCount = count; }
    // Average score of the booked runs: "ScoreTotal" / "PlayCount" in whole numbers, 0 before any run.
    static float GetAverageValue();
    // Completed passes through all three chapters in this run.
    int GetDifficultyLevel() const override { return _difficultyLevel; }
    int GetLandingCount() const { return _landingCount; }
    void SetRestarted(bool isOn) { _isRestarted = isOn; }
    bool GetRestarted() const { return _isRestarted; }

    // ---- State the other hero parts, the drivers and tests read ----
    bool IsJumping() const { return _isJumping; }
    bool IsPressed() const { return _isPressed; }
    // The camera follows the course's centre while set, and the hero in a chapter's end sequence.
    bool GetCameraMove() const override { return _onCameraMove; }
    bool GetChpaterClear() const override { return _chapterClear; }
    void SetChapterClear(bool on) { _chapterClear = on; }
    bool GetBossModeSetting() const { return _bossModeSetting; }
    void SetBossModeSetting(bool on) { _bossModeSetting = on; }
    void SetDebugPath(bool on) { debugPath = on; }
    void SetPlayerAnimation(bool on) { _playerAnimation = on; }
    int GetComboCount() const { return _comboCount; }
    float GetLastDistance() const { return _pDistance; }
    engine::PhysicsBody* GetRigidbody() const { return _playerRigidbody.Get(); }
    engine::BoxVolume* GetBoxCollider() const { return _playerBoxCollider.Get(); }
    const engine::Vec3& GetStartingPosition() const { return _playerStartingPosition; }
    // The first charged power of a launch and its velocity, as the last launch used them.
    float GetLastLaunchPower() const { return _lastLaunchPower; }

    // The three start positions.
    static constexpr engine::Vec3 kIntroPosition{23.97f, 2.98f, -44.34f};
    static constexpr engine::Vec3 kNormalPosition{23.97f, 2.98f, -30.45f};
    static constexpr engine::Vec3 kBonusPosition{23.97f, 30.0f, -30.45f};
    // Normal play runs at this time scale; the screens after a death at normal speed.
    static constexpr float kPlayTimeScale = 2.5f;

private:
    // A repeat is dropped only when nothing that must keep its order with it was asked for after it.
    void Defer(Deferred action, float time) override;

    // The box volume of the current block (on it or its children), or nullptr.
    engine::BoxVolume* CurrentBlockVolume() const;
    engine::Animator* CurrentBlockAnimator() const;
    void SetBlockJumpSpeed(float value) const;
    void LogLaunch(const engine::Vec3& velocity) const;
    void LogEvent(const char* type, int value = 0) const;

    // The trigger branches of the encounters.
    void OnMonsterTouched(engine::SceneObject* monster);
    void OnBossTouched(engine::SceneObject* boss);
    // The boss moves on after an exchange; byAllChapters picks the routine by all three clear flags
    // rather than the current chapter's.
    void MoveBossOn(bool attacked, int block, bool byAllChapters);
    // The block bookkeeping of a landing that an encounter takes over; returns the blocks jumped.
    int EncounterBookkeeping(engine::SceneObject* currObject, bool bossChecks);
    void BossKilled(engine::SceneObject* boss);
    engine::Routine SetBossModeSequence();
    engine::Routine MonsterAttackSequence(engine::Ref<engine::SceneObject> block);
    engine::Routine BossMonsterAttackSequence(engine::Ref<engine::SceneObject> block);
    engine::Routine PlayerAttackedSequence(float time);
    engine::Routine AfterBossDeathSequence();
    engine::Routine AfterBossDeathWithoutEffectSequence();
    engine::Routine ChapterIntroduction();
    // A thrown hero comes to rest where it lands, flight seconds after the throw.
    engine::Routine StandOnLanding(float flight);
    // Lets go of the prison the hero rides on (a restart during the ride).
    void LeaveRide();
    void LogChapter(const char* how) const;
    uint64_t StartEncounter(engine::Routine routine);
    void LogMonster(const char* action) const;
    void LogBoss(const char* action, int strikesLeft) const;

    // Landing, fall and wall branches of the contact handler.
    void OnBlockContact(engine::SceneObject* other);
    void OnFallPlane();
    void OnGroundContact();
    // No hearts left: the revive screen once a run, then the result screen.
    void Die(const char* cause);
    // A lost heart: respawn two seconds later, or death.
    void LoseHeartOrDie(const char* cause);
    engine::Routine PlaySplash(const char* prefab, float time, engine::Ref<engine::ParticleEffect>* slot);
    // The coin counter, when the scene has one, and the record.
    void RewardCoins(int coins);
    // What the in-game display shows (it may not exist in every scene).
    void ShowScore(int score) const;
    void ShowHearts(int hearts) const;
    void ShowComboUI(bool on) const;
    void ShowComboNumber(int combo) const;
    void ShowChapterTitle() const;
    void HideInGameUI() const;
    // The current language's Great and Perfect pictures.
    void LoadLandingTextures();
    static void PutText(engine::ParticleEffect* burst, const std::shared_ptr<engine::Texture>& texture);

    SceneLinks _links;

    std::vector<engine::Prefab> _cosutmes;
    engine::Ref<engine::PhysicsBody> _playerRigidbody;
    engine::Ref<engine::BoxVolume> _playerBoxCollider;
    int _blockIdle = 0;
    int _blockJump = 0;
    int _blockJumpSpeed = 0;
    engine::Ref<engine::SceneObject> _startButton;
    engine::Ref<engine::SceneObject> _forceObject;
    bool _isJumping = false;
    bool _isPressed = false;
    bool _onCameraMove = false;
    bool debugPath = false;
    bool _playerAnimation = true;
    bool _bossMode = false;
    bool _bossModeSetting = false;
    int _landingCount = 0;
    engine::Vec3 _playerStartingPosition{0};
    engine::Quat _playerStartingRotation{1, 0, 0, 0};
    bool _isDead = false;
    int _heartCount = 0;
    bool _destroyeddMonster = false;
    bool _isRespawned = false;
    bool _isRestarted = false;
    bool _chapterClear = false;
    bool _isFallen = false;
    std::array<engine::Vec3, 3> path{};
    bool _bossAttack = false;
    bool _bossHitted = false;
    float _pDistance = 0;
    int _comboCount = 0;
    engine::Vec3 _introPosition = kIntroPosition;
    engine::Vec3 _bonusPosition = kBonusPosition;
    engine::Vec3 _normalPosition = kNormalPosition;
    bool _isAttacked = false;
    bool _bossDead = false;
    bool _isTaken = false;
    int _difficultyLevel = 0;
    uint64_t _processRoutine = 0;
    uint64_t _introRoutine = 0;
    bool _isBestScore = false;
    bool _comboOver5Times = false;
    bool _killedBoss = false;
    bool _processWithoutEffect = false;
    bool _heroJumpedToPrision = false;
    bool _test = false;
    int _jumpedBlockCount = 0;
    engine::Vec3 savedVelocity{0};
    engine::Vec3 savedAngularVelocity{0};
    engine::Vec3 savedPosition{0};
    engine::Ref<engine::ParticleEffect> _waterEffect;
    engine::Ref<engine::ParticleEffect> _groundEffect;
    engine::Ref<engine::ParticleEffect> _grassEffect;
    std::shared_ptr<engine::Texture> _greatTexture;
    std::shared_ptr<engine::Texture> _perfectTexture;
    int _textureLanguage = -1;
    // Encounter routines under way, so that a restart can stop them.
    std::vector<uint64_t> _encounterRoutines;
    // The pending switch-off after a side touch (0: none).
    uint64_t _checkOnBlockRoutine = 0;

    float _lastLaunchPower = 0;
    // The costume's model root (sinks with the block top while charging) and its number.
    engine::Ref<engine::SceneObject> _modelRoot;
    int _costumeShown = -1;
    float _modelRestY = 0;
};

}  // namespace brisvane
