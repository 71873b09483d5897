/*
 * Turns a press and release into a forward jump: the press starts a charge, each physics step adds
 * to it, the release launches the body, and touching a block ends the jump. _isPressed and
 * _isJumping hold that cycle together, and input is ignored during a jump or before the stage has
 * started. Start must have dressed the hero first, since that finds the body, collider and
 * animator. Animation and effect requests are queued by Defer and run from Update. Coin counts are
 * kept by the stage, not here.
 */
#include "game/bonus/BonusPlayerController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "game/audio/AudioManager.h"
#include "game/bonus/BonusStageController.h"
#include "game/common/Constants.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;

BonusPlayerController* BonusPlayerController::_sharedInstance = nullptr;

namespace {
constexpr const char* kCoinSound = "Sounds/SFX/sfx_coin";

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
}  // namespace

BonusPlayerController::BonusPlayerController() : BonusPlayerController(SceneLinks{}) {}

BonusPlayerController::BonusPlayerController(SceneLinks links) : _cosutmes(std::move(links.costumes)) {
    _sharedInstance = this;
}

BonusPlayerController::~BonusPlayerController() {
    // If another hero has registered itself since, its pointer must survive this one's
    // destruction.
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

bool BonusPlayerController::GameStarted() {
    const BonusStageController* stage = BonusStageController::_sharedInstance;
    // Without a stage the game counts as not started, so presses and releases do nothing.
    return stage && stage->GetGameStarted();
}

// ---- Appearance ----

void BonusPlayerController::Start() {
    int costume = static_cast<int>(GameData::PlayerStat()._currentCostume);
    if (_cosutmes.empty()) {
        engine::Log::Error("BonusPlayerController: no costume templates; the hero has no figure");
        return;
    }
    // An out-of-range number or an empty template falls back to costume 0. The list is known to be
    // non-empty here, so index 0 exists, though its template may be empty too; then the hero stays
    // without a figure.
    if (costume < 0 || costume >= static_cast<int>(_cosutmes.size()) ||
        !_cosutmes[static_cast<size_t>(costume)]) {
        engine::Log::Error("BonusPlayerController: no costume " + std::to_string(costume) +
                           "; wearing costume 0");
        costume = 0;
        if (!_cosutmes[0]) return;
    }
    SceneObject* copy =
        engine::Instantiate(_cosutmes[static_cast<size_t>(costume)], GetTransform().Position(),
                            engine::EulerToQuat({0, 180, 0}), Owner());
    if (!copy) return;
    copy->SetName(std::to_string(costume));
    // Kept inactive until SetSelectedCostume has looked up the collider and set up the physics;
    // that method switches it on.
    copy->SetActive(false);
    // Must be set before the next call, which reads it to find the costume's child object.
    _costumeShown = costume;
    SetSelectedCostume(copy);
}

void BonusPlayerController::SetSelectedCostume(SceneObject* hero) {
    _playerRigidbody = Owner()->GetComponent<engine::PhysicsBody>();
    const int costume = _costumeShown;
    SceneObject* dressed = hero->Find(CostumeChild(costume));
    if (!dressed)
        engine::Log::Error("BonusPlayerController: the copy \"" + hero->Name() + "\" has no " +
                           CostumeChild(costume));
    // A missing child is logged and leaves the collider null, but the figure is still shown and
    // its effects are still gathered.
    _playerBoxCollider = dressed ? dressed->GetComponent<engine::BoxVolume>() : nullptr;
    PlayerController::SetCustomPhysics(_playerBoxCollider.Get(), true);
    hero->SetActive(true);
    _playerAnimator = hero->GetComponent<engine::Animator>();
    GetHeroEffects(hero, costume);
}

// ---- Input ----

void BonusPlayerController::OnPress() {
    if (!GameStarted() || _isJumping) return;
    _isPressed = true;
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetFreezeRotation(true);
}

void BonusPlayerController::OnRelease() {
    // Accepted without an accepted press too: such a release hops with power 1.
    if (!GameStarted() || _isJumping) return;
    // From here until a block is touched, OnPress and OnRelease both return early, so a jump
    // cannot be charged or launched again in the air.
    _isJumping = true;
    _isPressed = false;
    StopTensionEffect(0);
    PlayerJump(0);
    Launch();
}

void BonusPlayerController::FixedUpdate() {
    if (_isPressed) {
        ChargePower();
        if (testAnimation) {
            PlayTensionEffect(0);
            PlayerReadyToJump(0, 0);
        }
    }
    if (debugPath) DrawPath();
}

// ---- Launch ----

void BonusPlayerController::Launch() {
    PlayFlightTrail();
    engine::Physics::SetGravity({0, Constants::_gravity, 0});
    // Raises a release with little or no charge to the minimum: power 0 becomes 1, so the hero
    // still moves forward.
    if (_powerValue < 1) _powerValue = 1;
    _lastLaunchVelocity = CalculateLaunchData(_powerValue).initialVelocity;
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetVelocity(_lastLaunchVelocity);
    StartRoutine(JumpAcition());
}

LaunchData BonusPlayerController::CalculateLaunchData(float power) const {
    // With downward (negative) gravity -Sign gives +1 and the vector is unchanged, so power 8
    // gives a forward speed of 8. Positive gravity would reverse both components, and zero gravity
    // would give no velocity at all.
    return LaunchData{Vec3(0, Constants::_fixedYValue, power) * -Sign(Constants::_gravity)};
}

void BonusPlayerController::DrawPath() {
    SampleArc(GetTransform().Position(), CalculateLaunchData(_powerValue).initialVelocity);
}

engine::Routine BonusPlayerController::JumpAcition() {
    co_await engine::Wait(0.5);
    PlayAirEffect(0);
    // The body received its velocity in Launch, so clearing the power does not affect the jump;
    // _lastLaunchVelocity keeps the launched value.
    _powerValue = 0;
    PlayerReadyToJump(0, 0);
}

// ---- Contacts ----

void BonusPlayerController::OnContactStart(const engine::Contact& contact) {
    // The side of a block ends a jump as its top does.
    if (!contact.other || !contact.other->CompareTag("block") || !_isJumping || _isPressed) return;
    StopFlightTrail();
    PlayerIdle(0);
    _isJumping = false;
}

void BonusPlayerController::OnTriggerStart(engine::BoxVolume& other) {
    SceneObject* coin = other.Owner();
    // A collected coin is switched off below, so the active check keeps a further trigger event
    // for it from counting twice.
    if (!coin->CompareTag("coin") || !coin->ActiveInHierarchy()) return;
    BonusStageController* stage = BonusStageController::_sharedInstance;
    const int collected = stage ? stage->BonusCoin() : 0;
    PlayGetCoinEffect(0.2f);
    // The counter shows the stored total plus the stage's coins; the total itself changes at the end.
    if (CoinUIDataController* counter = CoinUIDataController::Instance())
        counter->AddCoin(GameData::PlayerStatCoin() + collected, kCoinsPerPickup, 5, 0.6f, 0.05f);
    // With 100 stored and 6 collected, the counter is passed 106 and 2, and the stage then holds
    // 8.
    if (stage) stage->SetBonusCoin(collected + kCoinsPerPickup);
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(kCoinSound, 1, false);
    // Switched off rather than destroyed: the stage shows its patterns again further up the road.
    coin->SetActive(false);
    BonusStageController::LogBonus("coin");
}

// ---- Repeated waits ----

void BonusPlayerController::Defer(Deferred action, float time) {
    const auto step = DeferredSteps<Deferred>::Make(action, time);
    // Charging asks for the charge effect and the crouch every physics step; one of each per frame is
    // enough while nothing else was asked for after them.
    auto charging = [](Deferred a) { return a == Deferred::PlayTension || a == Deferred::ReadyToJump; };
    if (time <= 0 && charging(action)) {
        const auto& pending = _deferred.Pending();
        // Looks at the last two entries at most, newest first: with 5 pending it visits 4 and 3.
        // Two are enough because charging alternates two actions. After PlayTension and
        // ReadyToJump, another PlayTension passes over the newer entry, matches the older one and
        // is dropped. Testing i before the decrement keeps the unsigned index from wrapping on an
        // empty queue.
        for (size_t i = pending.size(); i-- > 0 && i + 2 >= pending.size();) {
            const auto& d = pending[i];
            // Another frame or any other action ends the search. If a different request was queued
            // after PlayTension, a new PlayTension is pushed again so that it still runs after
            // that request.
            if (d.notBeforeFrame != step.notBeforeFrame || !charging(d.action)) break;
            if (d.action == action) return;
        }
    }
    _deferred.Push(step);
}

void BonusPlayerController::Update() {
    RunDueSteps();
}

void BonusPlayerController::Describe(nlohmann::json& out) const {
    out["power"] = _powerValue;
    out["isJumping"] = _isJumping;
    out["isPressed"] = _isPressed;
    out["costume"] = _costumeShown;
    out["effects"] = _effects.size();
}

}  // namespace brisvane
