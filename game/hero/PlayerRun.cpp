// The run around the jumps: falls and wall hits that cost hearts, the respawn two seconds later, the
// death that ends a run, the reset that begins the next, and the motion kept while paused.

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "game/audio/AudioManager.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PracticeArc.h"
#include "game/level/Block.h"
#include "game/level/FloorTileManager.h"
#include "game/level/GameController.h"
#include "game/level/GameSceneUIController.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/ReviveUIController.h"
#include "game/ui/ShareUIController.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;

namespace {
// The delayed respawn, by name so that a restart can cancel it.
constexpr const char* kRespawnCall = "RespawnPlayer";
constexpr float kRespawnDelay = 2.0f;
// A respawned hero drops onto its block from this height.
constexpr float kRespawnHeight = 3.0f;
// A hero standing on a block is at this height or lower.
constexpr float kStandingHeight = 2.98f;

// Null in a scene without a level controller, so callers test the result and either skip the step
// or fall back to Chapter1.
GameController* Level() {
    return GameController::_sharedInstance;
}

void PlaySound(const char* path, float volume) {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, volume, false);
}

// Takes a null block and returns null, so the result of GetPrevBlock or GetNextBlock can be passed
// straight in with a single test afterwards.
engine::BoxVolume* VolumeOf(SceneObject* block) {
    return block ? block->GetComponentInChildren<engine::BoxVolume>(true) : nullptr;
}

void FireIdle(SceneObject* block, int trigger) {
    if (auto* animator = block ? block->GetComponent<engine::Animator>() : nullptr)
        animator->SetTrigger(trigger);
}

// A missing level, next block or Block component counts as false, so RespawnPlayer has a direction
// to use even at the end of the chain.
bool NextDirection() {
    GameController* level = Level();
    const SceneObject* next = level ? level->GetNextBlock() : nullptr;
    const Block* b = next ? next->GetComponent<Block>() : nullptr;
    return b && b->GetBlockDirection();
}

// Pauses and stops a playing effect with its children.
void Halt(engine::ParticleEffect* e) {
    // A splash slot stays empty until that splash has been spawned, hence the null test.
    if (e && e->IsPlaying()) {
        e->Pause(true);
        e->Stop(true);
    }
}
}  // namespace

// ---- Falls and walls ----

void PlayerController::OnFallPlane() {
    // One fall costs one heart, however often the plane reports it. The flag holds until
    // RespawnPlayer or RestartScene clears it.
    if (_isFallen) return;
    _isFallen = true;
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetFreezeRotation(true);
    _heartCount -= 1;
    ShowHearts(_heartCount);
    // The heart is taken before this call, because LoseHeartOrDie decides on the count it finds: 3
    // hearts become 2 and a respawn is scheduled, 1 becomes 0 and the hero dies.
    LoseHeartOrDie("background");
}

void PlayerController::OnGroundContact() {
    PlaySound("Sounds/SFX/sfx_die_wall", 1);
    GameController* level = Level();
    const Enums::CHAPTER chapter = level ? level->GetChapter() : Enums::CHAPTER::Chapter1;
    // Only chapters 2 and 3 have a splash for this contact, started without delay. A missing level
    // counts as Chapter1 and shows none.
    if (chapter == Enums::CHAPTER::Chapter2) StartRoutine(PlayGroundEffect(0));
    if (chapter == Enums::CHAPTER::Chapter3) StartRoutine(PlayGrassEffect(0));
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetFreezeRotation(false);
    // With no hearts left a further contact still sounds and splashes, but it must not take the
    // count below zero or start a second death.
    if (_heartCount <= 0) return;
    _heartCount -= 1;
    ShowHearts(_heartCount);
    if (_heartCount > 0) {
        ShowHearts(_heartCount);
        LoseHeartOrDie("ground");
        return;
    }
    // A reference into the stored statistics, so the assignment below changes the record itself.
    // This point is reached only when the last heart has just gone.
    PlayerStatistics& record = GameData::PlayerStat();
    // A tie leaves the record alone: with a best of 12, 12 landings change nothing and 13 are
    // booked. A run that showed the practice arc is never booked, whatever its score.
    if (_landingCount > record._bestScore && PracticeArc::MayBookBestScore()) {
        _isBestScore = true;
        record._bestScore = _landingCount;
        if (ShareUIController* share = ShareUIController::instance) share->TakeScreenShot();
    }
    LoseHeartOrDie("ground");
}

// Expects the caller to have taken the heart already. The log entry therefore carries the hearts
// that remain, not those before the hit.
void PlayerController::LoseHeartOrDie(const char* cause) {
    if (RunLog::Active()) {
        nlohmann::json e;
        e["type"] = "fall";
        e["cause"] = cause;
        e["hearts"] = _heartCount;
        RunLog::Record(std::move(e));
    }
    // The respawn is scheduled under its name and runs later, while a death is handled within this
    // call.
    if (_heartCount > 0)
        Invoke(kRespawnCall, kRespawnDelay, [this] { RespawnPlayer(); });
    else
        Die(cause);
}

// Every death reaches GameOver once: directly when there is no revive to offer, or through the
// revive screen's Decline a frame later. Calling it in both places would count the run twice.
void PlayerController::Die(const char* cause) {
    _isDead = true;
    PlaySound("Sounds/SFX/Hero_Death", 1);
    if (RunLog::Active()) {
        nlohmann::json e;
        e["type"] = "death";
        e["cause"] = cause;
        e["score"] = _landingCount;
        RunLog::Record(std::move(e));
    }
    ReviveUIController* revive = ReviveUIController::instance;
    if (!revive || revive->GetIsRevived()) {
        // The run is booked before the result screen opens, so the totals already include it by
        // then.
        GameOver();
        HideInGameUI();
        if (ResultUIController* result = ResultUIController::instance) {
            result->SetOnPopUI();
        } else {
            engine::Log::Info("No result screen in this scene: the next run starts at once");
            CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
        }
    } else {
        // GameOver is left out here on purpose of order: Decline calls it before it opens the
        // result screen.
        revive->SetOnPopUI();
    }
    _onCameraMove = false;
    // Play runs at kPlayTimeScale, and the screens after a death run at normal speed.
    // RespawnPlayer and RestartScene set the play speed again.
    engine::Time::SetTimeScale(1);
}

void PlayerController::GameOver() {
    if (RunLog::Active()) {
        nlohmann::json e;
        e["type"] = "run_end";
        e["score"] = _landingCount;
        // The larger of the stored best and this run's landings: a stored 10 and 14 landings log
        // 14, whether or not the record was updated.
        e["best_score"] = std::max(GameData::PlayerStat()._bestScore, _landingCount);
        RunLog::Record(std::move(e));
    }
    // Play count and score total rise together or not at all, which keeps an average of the two
    // meaningful. Four plays totalling 60 followed by a run of 15 become five plays and 75.
    if (!GameData::PlayerStat()._isCH1Clear) return;
    GameData::SetPlayCount(GameData::GetPlayCount() + 1);
    GameData::SetScoreTotal(GameData::GetScoreTotal() + _landingCount);
}

// ---- Respawn ----

void PlayerController::RespawnPlayer() {
    engine::Time::SetTimeScale(kPlayTimeScale);
    // The hero is set down above this block further below, so the block's volume has to be on to
    // catch it.
    if (engine::BoxVolume* volume = CurrentBlockVolume()) volume->SetEnabled(true);
    SetCustomPhysics(true);
    StartRoutine(PlayResurrectionEffect(0));
    StopFlightTrail();
    // A combo does not survive a lost heart.
    _comboCount = 0;
    ShowComboUI(false);
    // Clearing _isFallen also re-arms OnFallPlane; left set, the next fall would cost nothing and
    // schedule no respawn.
    _isJumping = _isTaken = _isFallen = false;
    _isRespawned = true;
    PlayerIdle(0);
    GameController* level = Level();
    if (level) level->ResetBlockAnimator();
    SceneObject* current = level ? level->GetCurrentBlock() : nullptr;
    // After an attack the level is recentred, the camera follows again and the volumes of both
    // neighbouring blocks are switched back on. Otherwise only the current block's idle animation
    // needs a trigger.
    if (_isAttacked) {
        if (level) level->MoveCenterObject();
        _isAttacked = false;
        _onCameraMove = true;
        if (engine::BoxVolume* v = VolumeOf(level ? level->GetPrevBlock() : nullptr)) v->SetEnabled(true);
        if (engine::BoxVolume* v = VolumeOf(level ? level->GetNextBlock() : nullptr)) v->SetEnabled(true);
    } else {
        FireIdle(current, _blockIdle);
    }
    // Takes x and z from the block and replaces the height: a block at (4, 0, 8) puts the hero at
    // (4, 3, 8). Without a current block the hero stays where it is.
    if (current) {
        const Vec3 at = current->GetTransform().Position();
        GetTransform().SetPosition({at.x, kRespawnHeight, at.z});
    }
    SetPlayerDirection(NextDirection(), false);
    _isJumping = _isTaken = _isFallen = false;
    _isRespawned = true;
    LogEvent("respawn", _heartCount);
}

// ---- Splashes ----

engine::Routine PlayerController::PlayWaterEffect(float time) {
    // The routine keeps this slot's address across its wait, so the slot must be a member and not
    // a local of the caller.
    return PlaySplash("Prefabs/Fx_Water", time, &_waterEffect);
}
engine::Routine PlayerController::PlayGroundEffect(float time) {
    return PlaySplash("Prefabs/Fx_Ground", time, &_groundEffect);
}
engine::Routine PlayerController::PlayGrassEffect(float time) {
    return PlaySplash("Prefabs/Fx_Grass", time, &_grassEffect);
}

engine::Routine PlayerController::PlaySplash(const char* prefab, float time,
                                             engine::Ref<engine::ParticleEffect>* slot) {
    // The hero's position is read after the wait, so a delayed splash appears where the hero is by
    // then.
    co_await engine::Wait(time);
    const engine::Prefab* splash = engine::Prefabs::Find(prefab);
    if (!splash) {
        engine::Log::Error(std::string("No splash template \"") + prefab + "\"");
        co_return;
    }
    SceneObject* copy =
        engine::Instantiate(*splash, GetTransform().Position(), engine::EulerToQuat({-90, 0, 0}), nullptr);
    if (!copy) co_return;
    // The slot remembers only the latest splash of its kind, and that is the one a pause or
    // restart can halt. It becomes null if the copy has no effect in it.
    engine::ParticleEffect* effect = copy->GetComponentInChildren<engine::ParticleEffect>(true);
    *slot = effect;
    if (effect) effect->Play(true);
    // Each splash is a fresh copy, so it is removed after three seconds to keep them from piling
    // up.
    engine::Destroy(copy, 3.0f);
}

// ---- A new run ----

engine::Routine PlayerController::RestartScene() {
    AudioManager* audio = AudioManager::GetSharedInstance();
    if (audio) {
        const int playing = audio->GetPlayingBgmIndex();
        // Only tracks 2 and 3 are cut off in favour of track 1 here; any other track plays on
        // until the fade-in below.
        if (playing == 2 || playing == 3) {
            audio->StopBGM();
            audio->PlayBGM(1, 1);
        }
    }
    Halt(_waterEffect.Get());
    Halt(_groundEffect.Get());
    Halt(_grassEffect.Get());
    // Drops a respawn still waiting from the old run. Without this, a restart within its two
    // seconds would be followed by RespawnPlayer moving the new hero.
    CancelInvoke();
    StopEncounters();
    // A side touch of the run just ended must not switch off the new run's start block.
    if (_checkOnBlockRoutine) StopRoutine(_checkOnBlockRoutine);
    // Zero stands for no routine, so a later restart does not try to stop this one again.
    _checkOnBlockRoutine = 0;
    // The old run is silenced at once; the new state is set up only after this wait.
    co_await engine::Wait(0);

    GameData::SetBestComboCount(5);
    ShowComboUI(false);
    engine::Time::SetTimeScale(kPlayTimeScale);

    _difficultyLevel = 0;
    GameController* level = Level();
    // The chapter goes back before ResetBlocks runs, because a block reads it from the level when
    // it draws its items.
    if (level) level->SetChapter(Enums::CHAPTER::Chapter1);
    if (FloorTileManager* floor = FloorTileManager::_sharedInstance) {
        floor->SetTexture(Enums::CHAPTER::Chapter1);
        floor->GenerateFloor(4, 4, {0, -0.4f, 0});
    }
    ShowChapterTitle();
    // Track 1 exists only when there are at least two tracks, as they are counted from zero.
    if (audio && audio->TrackCount() > 1) audio->PlayBgmWithFadeIn(1, 1);

    // Makes the next run's first death lead to the revive offer again instead of straight to the
    // result screen.
    if (ReviveUIController* revive = ReviveUIController::instance) revive->_isRevived = false;

    _onCameraMove = false;
    // PracticeArc also reads this count: at zero, with the setting off and no charge or jump under
    // way, it drops the practice mark.
    _landingCount = 0;
    _chapterClear = _isFallen = _bossMode = _bossModeSetting = _isJumping = _isPressed = false;
    _isBestScore = _comboOver5Times = _killedBoss = _processWithoutEffect = false;
    _powerValue = 0;

    PlayerIdle(0);
    if (SceneObject* start = level ? level->GetStartBlock() : nullptr) {
        if (engine::BoxVolume* volume = VolumeOf(start); volume && !volume->Enabled())
            volume->SetEnabled(true);
        FireIdle(start, _blockIdle);
    }
    // Three hearts allow two respawns: 3 to 2, 2 to 1, and the third loss ends the run.
    _heartCount = 3;
    ShowHearts(3);
    ShowScore(0);
    if (level) level->ResetBlocks();
    ResetPlayer();
}

void PlayerController::ResetPlayer() {
    // The bonus flag is used up here, so the bonus start position serves one restart and the one
    // after it begins at the normal position.
    if (GameData::GetBonusPlayed()) {
        GameData::SetBonusPlayed(false);
        _playerStartingPosition = _bonusPosition;
    } else {
        _playerStartingPosition = _normalPosition;
    }
    GetTransform().SetPosition(_playerStartingPosition);
    GetTransform().SetRotation(_playerStartingRotation);
}

// ---- Pause ----

void PlayerController::OnPauseHero() {
    // OnResumeHero makes the same two early exits, here and for the opening scene. They must
    // match, or a resume would apply motion that this pause never saved.
    if (_bossModeSetting) return;
    GameController* story = Level();
    if (story && story->GetOpeningSceneStatus()) {
        story->PauseOpeningScene();
        return;
    }
    engine::PhysicsBody* body = _playerRigidbody.Get();
    // The velocities are read first, because a kinematic body no longer moves by them.
    if (body) {
        savedVelocity = body->Velocity();
        savedAngularVelocity = body->AngularVelocity();
        body->SetKinematic(true);
    }
    savedPosition = GetTransform().Position();
    // Pausing during a charge abandons it. The hero is to resume at rest on the middle of its
    // block: for a block at x 6 and z 2 the saved position is (6, 2.98, 2).
    if (_isPressed) {
        _isPressed = false;
        // With both velocities at zero the forces added on resume have no effect.
        savedVelocity = savedAngularVelocity = Vec3(0);
        _powerValue = 0;
        GameController* level = Level();
        SceneObject* current = level ? level->GetCurrentBlock() : nullptr;
        if (current) {
            const Vec3 at = current->GetTransform().Position();
            savedPosition = {at.x, kStandingHeight, at.z};
        }
        SetBlockJumpSpeed(0);
        PlayerReadyToJump(0, 0);
        PlayerIdle(0);
        FireIdle(current, _blockIdle);
    }
    for (auto& effect : _effects)
        if (engine::ParticleEffect* e = effect.Get(); e && e->IsPlaying()) {
            e->Pause(true);
            e->Stop(true);
        }
    GameController* level = Level();
    // Each of the three chapters has its own splash to halt, and a missing level counts as
    // Chapter1.
    switch (level ? level->GetChapter() : Enums::CHAPTER::Chapter1) {
        case Enums::CHAPTER::Chapter1:
            Halt(_waterEffect.Get());
            break;
        case Enums::CHAPTER::Chapter2:
            Halt(_groundEffect.Get());
            break;
        case Enums::CHAPTER::Chapter3:
            Halt(_grassEffect.Get());
            break;
        default:
            break;
    }
}

void PlayerController::OnResumeHero() {
    if (_bossModeSetting) return;
    if (GameController* story = Level(); story && story->GetOpeningSceneStatus()) {
        story->ResumeOpeningScene();
        return;
    }
    engine::PhysicsBody* body = _playerRigidbody.Get();
    // Must come before the forces below, which do not move a kinematic body. It also comes before
    // the restart exit, so that a restarted hero can move again.
    if (body) body->SetKinematic(false);
    // After a restart from the pause screen the saved motion belongs to the old run and is not
    // given back.
    if (PauseUIController* pause = PauseUIController::instance; pause && pause->isResarted) {
        _isJumping = false;
        return;
    }
    if (body) {
        // VelocityChange ignores mass, so a body at rest gets exactly the saved velocity back.
        body->AddForce(savedVelocity, engine::ForceMode::VelocityChange);
        body->AddTorque(savedAngularVelocity, engine::ForceMode::VelocityChange);
    }
    for (auto& effect : _effects)
        if (engine::ParticleEffect* e = effect.Get(); e && e->IsPaused()) e->Play(true);
    if (!_isPressed) {
        if (engine::Animator* block = CurrentBlockAnimator()) block->SetSpeed(1);
        StopTensionEffect(0);
        // Only a hero at standing height is put back and has its jump ended. One paused in flight,
        // say at height 4.2, keeps its place and its jump flag and flies on.
        if (GetTransform().Position().y <= kStandingHeight) {
            _powerValue = 0;
            GetTransform().SetPosition(savedPosition);
            _isJumping = false;
        }
        if (engine::Animator* block = CurrentBlockAnimator()) block->SetTrigger(_blockIdle);
    }
}

// ---- Coins and what the display shows ----
// The in-game display is not in the game yet; these are the calls it will take.

void PlayerController::RewardCoins(int coins) {
    // The coin counter animates the gain from the balance before it; the record holds the coins.
    if (CoinUIDataController* counter = CoinUIDataController::Instance())
        counter->AddCoin(GameData::PlayerStatCoin(), coins, 5.0f, 0.6f, 0.05f);
    // Comes after the counter call, which needs the old balance: with 20 coins and a gain of 5 the
    // counter gets 20 and 5, then the record becomes 25. The coins are booked even without a
    // counter.
    GameData::SetPlayerStatCoin(GameData::PlayerStatCoin() + coins);
}

// The in-game display, where the scene has one. The title's routine runs on the display, so that the
// hero's own restarts do not cut it short.
void PlayerController::ShowScore(int score) const {
    if (GameSceneUIController* ui = GameSceneUIController::_sharedInstance) ui->SetScore(score);
}
void PlayerController::ShowHearts(int hearts) const {
    if (GameSceneUIController* ui = GameSceneUIController::_sharedInstance) ui->SetPlayerHeart(hearts);
}
void PlayerController::ShowComboUI(bool on) const {
    if (GameSceneUIController* ui = GameSceneUIController::_sharedInstance) ui->SetOnComboUI(on);
}
void PlayerController::ShowComboNumber(int combo) const {
    if (GameSceneUIController* ui = GameSceneUIController::_sharedInstance) ui->SetComboEffect(combo);
}
void PlayerController::ShowChapterTitle() const {
    if (GameSceneUIController* ui = GameSceneUIController::_sharedInstance)
        ui->StartRoutine(ui->ShowChapterTitle());
}
void PlayerController::HideInGameUI() const {}

void PlayerController::LogEvent(const char* type, int value) const {
    if (!RunLog::Active()) return;
    nlohmann::json e;
    e["type"] = type;
    // Compared as text, since == on two char pointers would compare addresses. Any type other than
    // "coin" stores its value as hearts.
    if (std::string_view(type) == "coin")
        e["coins"] = value;
    else
        e["hearts"] = value;
    RunLog::Record(std::move(e));
}

}  // namespace brisvane
