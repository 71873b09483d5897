/*
 * Turns a held press into launch power and its release into a velocity on the hero's physics body.
 * A press sets flags, the physics step raises the power while they hold, and the release computes
 * the throw toward the level's next block and starts a half-second routine that restores the block
 * left behind. The pressed and jumping flags gate this cycle: an accepted press needs both the
 * title overlay and a jump out of the way. Block lookups go through the level's shared instance on
 * each call and tolerate its absence. Effect requests wait in a queue that the frame update
 * drains, while the late update lowers the model with the squashed block.
 */
#include "game/hero/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/level/Block.h"
#include "game/level/ChainRules.h"
#include "game/level/GameController.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/ShareUIController.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;

PlayerController* PlayerController::_sharedInstance = nullptr;

namespace {
constexpr const char* kChargeSoundKey = "Jump01";
constexpr const char* kChargeSoundClip = "Sounds/SFX/sfx_jump_01";
// The charge tone climbs this far above its own pitch at full power.
constexpr float kChargePitchRise = 0.75f;
// Apex of a scripted throw above its start.
constexpr float kDirectApex = 5.0f;

// Zero gives 0, not 1, so with zero gravity the launch velocity below would be multiplied down to
// nothing.
float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// May be nullptr, so callers test the result before using it.
GameController* Level() {
    return GameController::_sharedInstance;
}

// Without a main menu in the scene this is false, so input goes through.
bool TitleOverlayUp() {
    MainUIController* ui = MainUIController::Instance();
    return ui && ui->GetStartTouchStatus();
}

engine::BoxVolume* VolumeOf(SceneObject* block) {
    return block ? block->GetComponentInChildren<engine::BoxVolume>(true) : nullptr;
}
}  // namespace

// ---- Creation ----

PlayerController::PlayerController() : PlayerController(SceneLinks{}) {}

// The costume list is moved out of _links, so from here on the templates live in _cosutmes and
// _links.costumes must not be read for them.
PlayerController::PlayerController(SceneLinks links)
    : _links(std::move(links)),
      _blockIdle(engine::Animator::StringToHash("Idle")),
      _blockJump(engine::Animator::StringToHash("Jump")),
      _blockJumpSpeed(engine::Animator::StringToHash("JumpSpeed")) {
    _sharedInstance = this;
    HeroFacts::_current = this;
    // The creatures' blows reach the hero through this.
    EncounterTarget::_current = this;
    _cosutmes = std::move(_links.costumes);
    _startButton = _links.startButton;
    _playerStartingRotation = engine::EulerToQuat({0, 180, 0});
}

// Each pointer is cleared only while it still names this object. If a newer hero was constructed
// before this one is destroyed, its registration survives.
PlayerController::~PlayerController() {
    if (_sharedInstance == this) _sharedInstance = nullptr;
    if (HeroFacts::_current == this) HeroFacts::_current = nullptr;
    if (EncounterTarget::_current == this) EncounterTarget::_current = nullptr;
}

void PlayerController::Awake() {
    if (_links.ensureGameManager) _links.ensureGameManager();
    // Only the first finger counts: the input layer already folds every pointer into one button.
    _playerRigidbody = Owner()->GetComponent<engine::PhysicsBody>();
    _forceObject = Owner()->Find("ForceObject");
}

void PlayerController::Start() {
    // The key is looked up first so that a charge sound already registered with the shared manager
    // is not added a second time.
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        if (!audio->GetAudioSource(kChargeSoundKey))
            audio->Add2DAudioClip(kChargeSoundClip, kChargeSoundKey, 1, true);

    // The start position is only stored here, while the rotation is applied at once. Until the
    // opening has been watched, the intro position wins over both others and the start button is
    // hidden.
    if (GameData::GetOpeningWatched()) {
        _playerStartingPosition = GameData::GetBonusPlayed() ? _bonusPosition : _normalPosition;
    } else {
        if (SceneObject* button = _startButton.Get()) button->SetActive(false);
        _playerStartingPosition = _introPosition;
    }
    _playerStartingRotation = engine::EulerToQuat({0, 180, 0});
    GetTransform().SetRotation(_playerStartingRotation);

    CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
    _heartCount = 3;
}

float PlayerController::GetAverageValue() {
    return ProgressFacts::AverageScore();
}

// ---- Input ----

void PlayerController::OnPress() {
    // A chapter's end sequence moves the hero itself; a press would throw it off the prison.
    if (TitleOverlayUp() || _isJumping || _chapterClear) return;
    if (AudioManager* audio = AudioManager::GetSharedInstance()) {
        // The previous charge left the pitch raised, so it goes back to 1 before the tone starts.
        if (engine::AudioSource* charge = audio->GetAudioSource(kChargeSoundKey)) charge->SetPitch(1);
        audio->PlayAudioSource(kChargeSoundKey);
    }
    if (PauseUIController* pause = PauseUIController::instance; pause && pause->isResarted)
        pause->isResarted = false;
    // These flags describe how the previous jump ended; the next landing must not see them still
    // set.
    _bossHitted = _bossAttack = _isFallen = _isRespawned = _isRestarted = _destroyeddMonster = false;
    _isPressed = true;
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetFreezeRotation(true);
}

void PlayerController::OnRelease() {
    // A release counts only after an accepted press. A press refused by OnPress, or cancelled by
    // the input lock in FixedUpdate, leaves _isPressed false and the lift does nothing.
    if (TitleOverlayUp() || _isJumping || !_isPressed) return;
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        if (audio->GetIsAudioSourcePlaying(kChargeSoundKey)) audio->StopAudioSource(kChargeSoundKey);
    _isAttacked = _isPressed = _test = false;
    // Set before the throw, this refuses further presses until the jump is over. _powerValue must
    // stay untouched up to here, since Launch reads it.
    _isJumping = true;
    StopTensionEffect(0);
    PlayerJump(0);
    Launch();
}

// ---- Physics step ----

void PlayerController::FixedUpdate() {
    const float y = GetTransform().Position().y;
    // A fall passes this narrow height band on its way down. _isTaken is set first so that later
    // steps inside the band take no second picture, and a best score, a high combo or a killed
    // boss rules the picture out.
    if (y < 1.2f && y > 1.0f && !_isTaken && !_isBestScore && !_comboOver5Times && !_killedBoss) {
        _isTaken = true;
        if (ShareUIController* share = ShareUIController::instance) share->TakeScreenShot();
    }
    if (_chapterClear) return;

    // The input lock works by pretending a jump is under way: OnPress and OnRelease both return on
    // _isJumping. It is renewed on each step, and this branch does not clear the flag when the
    // lock ends.
    if (_bossModeSetting || !GameData::GetOpeningWatched()) {
        _powerValue = 0;
        _isJumping = true;
        _isPressed = false;
    } else if (_isPressed) {
        ChargePower();
        if (_playerAnimation) {
            PlayTensionEffect(0);
            SetBlockJumpSpeed(_powerValue);
            PlayerReadyToJump(0, 0);
        }
        // The charge tone climbs with the power; the sound manager's source carries the pitch.
        if (AudioManager* audio = AudioManager::GetSharedInstance())
            if (engine::AudioSource* charge = audio->GetAudioSource(kChargeSoundKey))
                charge->SetPitch(1 + kChargePitchRise * std::min(_powerValue, Constants::_maxPowerValue) /
                                         Constants::_maxPowerValue);
    }
    if (debugPath) DrawPath();
}

// ---- Launch ----

void PlayerController::Launch() {
    PlayFlightTrail();
    // The scene's gravity is set again because the flight has to match the constant used in the
    // computations.
    engine::Physics::SetGravity({0, Constants::_gravity, 0});
    const Vec3 velocity = CalculateLaunchData(_powerValue).initialVelocity;
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetVelocity(velocity);
    // The box the hero stands on goes off so that it cannot catch the hero on the way out;
    // JumpAcition switches a box on again after its wait.
    if (engine::BoxVolume* volume = CurrentBlockVolume()) volume->SetEnabled(false);
    // Kept separately because JumpAcition zeroes _powerValue half a second later.
    _lastLaunchPower = _powerValue;
    LogLaunch(velocity);
    StartRoutine(JumpAcition());
}

// The power drives the axis of travel, -X or +Z. The other axis gets the offset to the next block
// as its speed, which steers the hero back to the chain's line: 0.5 units off gives 0.5 units per
// second. Without a next block that offset is 0.
LaunchData PlayerController::CalculateLaunchData(float power) const {
    const Vec3 h = GetTransform().Position();
    GameController* level = Level();
    const SceneObject* next = level ? level->GetNextBlock() : nullptr;
    const Vec3 n = next ? next->GetTransform().Position() : h;
    Vec3 v;
    if (level && level->GetDirection())
        v = Vec3(-power, Constants::_fixedYValue, n.z - h.z);
    else
        v = Vec3(n.x - h.x, Constants::_fixedYValue, power);
    // Negative gravity gives a factor of 1 and leaves the vector as it is; positive gravity would
    // reverse all three components.
    return LaunchData{v * -Sign(Constants::_gravity)};
}

// Splits the flight into a rise of kDirectApex and a fall to the target's height, then spreads the
// horizontal distance over both. With gravity -10, a target 4 units away at equal height takes 1 +
// 1 = 2 seconds, so 2 units per second across and 10 upward. Gravity must be negative and the
// target no more than 5 units above the start, or a square root gets a negative operand and yields
// NaN. A null body means the hero's own position.
DirectLaunchData PlayerController::DirectCalculateLaunchData(const engine::PhysicsBody* rigid,
                                                             const Vec3& block) const {
    const Vec3 p = rigid ? rigid->Owner()->GetTransform().Position() : GetTransform().Position();
    const float g = Constants::_gravity;
    const Vec3 horizontal(block.x - p.x, 0, block.z - p.z);
    const float tUp = std::sqrt(-2 * kDirectApex / g);
    const float tDown = std::sqrt(2 * (block.y - p.y - kDirectApex) / g);
    DirectLaunchData d;
    d.timeToTarget = tUp + tDown;
    d.initialVelocity = horizontal / d.timeToTarget + Vec3(0, std::sqrt(-2 * g * kDirectApex), 0) * -Sign(g);
    return d;
}

void PlayerController::DirectLaunch(engine::PhysicsBody* rigid, const Vec3& block) {
    if (!rigid) return;
    engine::Physics::SetGravity({0, Constants::_gravity, 0});
    rigid->SetVelocity(DirectCalculateLaunchData(rigid, block).initialVelocity);
}

void PlayerController::DrawPath() {
    SampleArc(GetTransform().Position(), CalculateLaunchData(_powerValue).initialVelocity);
}

void PlayerController::SetPlayerDirection(bool direction, bool lastBlock) {
    if (_chapterClear) return;
    GameController* level = Level();
    if (level) level->SetDirectionGuide(direction);
    float yaw = direction ? 90.0f : 180.0f;
    // The last block overrides direction: the guide is set to false and the hero faces 180 degrees
    // whatever was asked for.
    if (lastBlock) {
        if (level) level->SetDirectionGuide(false);
        yaw = 180.0f;
    }
    GetTransform().SetEulerAngles({0, yaw, 0});
}

engine::Routine PlayerController::JumpAcition() {
    if (_playerAnimation)
        if (engine::Animator* block = CurrentBlockAnimator()) block->SetTrigger(_blockJump);
    co_await engine::Wait(0.5);
    PlayAirEffect(0);
    // The block is looked up again after the wait instead of holding a pointer across it.
    if (engine::BoxVolume* volume = CurrentBlockVolume()) volume->SetEnabled(true);
    _powerValue = 0;
    PlayerReadyToJump(0, 0);
    SetBlockJumpSpeed(0);
}

void PlayerController::LogLaunch(const Vec3& velocity) const {
    // Leaves before building any JSON when no run is being recorded.
    if (!RunLog::Active()) return;
    nlohmann::json e;
    e["type"] = "launch";
    e["power"] = _powerValue;
    e["velocity"] = {velocity.x, velocity.y, velocity.z};
    RunLog::Record(std::move(e));
}

// ---- Tweens, and which repeated waits are dropped ----

void PlayerController::PauseAllTweens() {
    engine::Tweens().PauseAll();
}
void PlayerController::ResumeAllTweens() {
    engine::Tweens().ResumeAll();
}

namespace {
// Actions whose relative order matters share a group; a repeat is dropped only when nothing of its
// group was asked for after it.
int GroupOf(int action) {
    switch (action) {
        case 0:  // ReadyToJump
        case 1:  // Jump
        case 2:  // Idle
            return 0;
        case 3:  // PlayTension
        case 4:  // StopTension
            return 1;
        default:
            return 2 + action;
    }
}
}  // namespace

// Walks the queue from the newest entry and lets the first one of the same group decide. With
// ReadyToJump then PlayTension pending, another zero-wait ReadyToJump skips the tension entry,
// meets its twin and is dropped. With ReadyToJump then Jump pending, it meets Jump first and is
// queued, so the crouch still follows the jump.
void PlayerController::Defer(Deferred action, float time) {
    const auto step = DeferredSteps<Deferred>::Make(action, time);
    const int group = GroupOf(static_cast<int>(action));
    const auto& pending = _deferred.Pending();
    for (size_t i = pending.size(); i-- > 0;) {
        const auto& d = pending[i];
        if (GroupOf(static_cast<int>(d.action)) != group) continue;
        // A request with a real wait is queued even when an equal one is pending; the 1e-9 absorbs
        // rounding in the due times.
        if (d.action == action && d.notBeforeFrame == step.notBeforeFrame && d.due >= step.due - 1e-9 &&
            time <= 0)
            return;
        break;
    }
    _deferred.Push(step);
}

void PlayerController::Update() {
    RunDueSteps();
}

// ---- The block under the hero ----

engine::BoxVolume* PlayerController::CurrentBlockVolume() const {
    GameController* level = Level();
    return level ? VolumeOf(level->GetCurrentBlock()) : nullptr;
}

// Looks on the block object itself, unlike the volume lookup, which also searches its children.
engine::Animator* PlayerController::CurrentBlockAnimator() const {
    GameController* level = Level();
    SceneObject* block = level ? level->GetCurrentBlock() : nullptr;
    return block ? block->GetComponent<engine::Animator>() : nullptr;
}

void PlayerController::SetBlockJumpSpeed(float value) const {
    if (engine::Animator* block = CurrentBlockAnimator()) block->SetFloat(_blockJumpSpeed, value);
}

void PlayerController::LateUpdate() {
    // The block's spring squashes its visual about its foot; the hero's model sinks with the top so
    // the crouch reads as pressing into the block rather than floating above it.
    SceneObject* model = _modelRoot.Get();
    if (!model) return;
    float sink = 0;
    // In the air the sink stays 0, which puts the model back at its rest height.
    if (!_isJumping) {
        GameController* level = Level();
        SceneObject* block = level ? level->GetCurrentBlock() : nullptr;
        SceneObject* mesh = block ? block->Find("Mesh") : nullptr;
        if (mesh) {
            // The mesh's local y is read as minus the block's height. At y = -2 and a vertical
            // scale of 0.75, the top drops by 2 * 0.25 = 0.5 and the model with it. The lower
            // bound of 0 keeps a stretch beyond scale 1 from lifting the hero.
            const float height = -mesh->GetTransform().LocalPosition().y;
            const float squash = mesh->GetTransform().LocalScale().y;
            sink = std::max(0.0f, height * (1 - squash));
        }
    }
    const Vec3 at = model->GetTransform().LocalPosition();
    // Measured from the fixed rest height, so the sink does not add up over frames; an unchanged
    // height is not written again.
    if (at.y != _modelRestY - sink) model->GetTransform().SetLocalPosition({at.x, _modelRestY - sink, at.z});
}

// Adds its keys to the caller's object and leaves other entries there alone.
void PlayerController::Describe(nlohmann::json& out) const {
    out["power"] = _powerValue;
    out["isJumping"] = _isJumping;
    out["isPressed"] = _isPressed;
    out["hearts"] = _heartCount;
    out["landingCount"] = _landingCount;
    out["combo"] = _comboCount;
    out["costume"] = _costumeShown;
    out["effects"] = _effects.size();
    out["bossMode"] = _bossMode;
    out["bossModeSetting"] = _bossModeSetting;
    out["chapterClear"] = _chapterClear;
}

}  // namespace brisvane
