#include "game/bonus/BonusPlayerController.h"

#include <algorithm>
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

std::string CostumeChild(int costume) {
    return "costume-" + std::to_string(costume + 1);
}

bool HasIdleAura(int costume) {
    const auto& list = Constants::_idleEffectHeroNumber;
    return std::find(list.begin(), list.end(), costume) != list.end();
}

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
}  // namespace

BonusPlayerController::BonusPlayerController() : BonusPlayerController(SceneLinks{}) {}

BonusPlayerController::BonusPlayerController(SceneLinks links)
    : _cosutmes(std::move(links.costumes)),
      _playerReady(engine::Animator::StringToHash("PlayerReady")),
      _playerJump(engine::Animator::StringToHash("PlayerJump")),
      _playerIdle(engine::Animator::StringToHash("PlayerIdle")) {
    _sharedInstance = this;
    _effects.reserve(PlayerController::kEffectCount);
}

BonusPlayerController::~BonusPlayerController() {
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

bool BonusPlayerController::GameStarted() {
    const BonusStageController* stage = BonusStageController::_sharedInstance;
    return stage && stage->GetGameStarted();
}

// ---- Appearance ----

void BonusPlayerController::Start() {
    int costume = static_cast<int>(GameData::PlayerStat()._currentCostume);
    if (_cosutmes.empty()) {
        engine::Log::Error("BonusPlayerController: no costume templates; the hero has no figure");
        return;
    }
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
    copy->SetActive(false);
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
    _playerBoxCollider = dressed ? dressed->GetComponent<engine::BoxVolume>() : nullptr;
    if (engine::BoxVolume* box = _playerBoxCollider.Get()) {
        engine::PhysicsMaterial& m = box->Material();
        m.dynamicFriction = 0.6f;
        m.staticFriction = 0.6f;
        m.frictionCombine = engine::PhysicsMaterialCombine::Average;
        m.bounceCombine = engine::PhysicsMaterialCombine::Average;
    }
    hero->SetActive(true);
    _playerAnimator = hero->GetComponent<engine::Animator>();
    GetHeroEffects(hero, costume);
}

void BonusPlayerController::GetHeroEffects(SceneObject* hero, int costume) {
    _effects.clear();
    const std::string root = CostumeChild(costume);
    SceneObject* trail = hero ? hero->Find(root + PlayerController::kFlightTrailPath) : nullptr;
    _flightTrail = trail ? trail->GetComponent<engine::Trail>() : nullptr;
    if (engine::Trail* t = _flightTrail.Get()) t->SetTime(0);
    for (const char* suffix : PlayerController::kEffectPaths) {
        SceneObject* at = hero ? hero->Find(root + suffix) : nullptr;
        _effects.emplace_back(at ? at->GetComponentInChildren<engine::ParticleEffect>(true) : nullptr);
    }
    for (auto& effect : _effects)
        if (engine::ParticleEffect* e = effect.Get())
            e->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    if (HasIdleAura(costume)) PlayIdleEffect(0);
}

engine::ParticleEffect* BonusPlayerController::GetEffect(int i) const {
    if (i < 0 || i >= static_cast<int>(_effects.size())) return nullptr;
    return _effects[static_cast<size_t>(i)].Get();
}

void BonusPlayerController::PlayEffect(int index) {
    engine::ParticleEffect* e = GetEffect(index);
    if (!e) return;
    // A finished burst plays again from its start; a looping effect already playing carries on.
    if (!e->IsEmitting()) e->Stop(true);
    e->Play(true);
}

void BonusPlayerController::StopEffect(int index) {
    if (engine::ParticleEffect* e = GetEffect(index)) e->Stop(true);
}

void BonusPlayerController::PlayFlightTrail() {
    if (engine::Trail* t = _flightTrail.Get()) t->SetTime(1);
}

void BonusPlayerController::StopFlightTrail() {
    if (engine::Trail* t = _flightTrail.Get()) t->SetTime(0);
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
    _isJumping = true;
    _isPressed = false;
    StopTensionEffect(0);
    PlayerJump(0);
    Launch();
}

void BonusPlayerController::FixedUpdate() {
    if (_isPressed) {
        if (_powerValue >= Constants::_maxPowerValue)
            _powerValue = Constants::_maxPowerValue;
        else
            _powerValue += Constants::_powerUpValue;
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
    if (_powerValue < 1) _powerValue = 1;
    _lastLaunchVelocity = CalculateLaunchData(_powerValue).initialVelocity;
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetVelocity(_lastLaunchVelocity);
    StartRoutine(JumpAcition());
}

LaunchData BonusPlayerController::CalculateLaunchData(float power) const {
    return LaunchData{Vec3(0, Constants::_fixedYValue, power) * -Sign(Constants::_gravity)};
}

void BonusPlayerController::DrawPath() {
    const Vec3 v = CalculateLaunchData(_powerValue).initialVelocity;
    const Vec3 p = GetTransform().Position();
    const Vec3 g(0, Constants::_gravity, 0);
    for (int i = 1; i <= 30; ++i) {
        const float t = static_cast<float>(i) / 30.0f;
        _drawnPath[static_cast<size_t>(i - 1)] = p + v * t + g * (t * t / 2);
    }
}

engine::Routine BonusPlayerController::JumpAcition() {
    co_await engine::Wait(0.5);
    PlayAirEffect(0);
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
    if (!coin->CompareTag("coin") || !coin->ActiveInHierarchy()) return;
    BonusStageController* stage = BonusStageController::_sharedInstance;
    const int collected = stage ? stage->BonusCoin() : 0;
    PlayGetCoinEffect(0.2f);
    // The counter shows the stored total plus the stage's coins; the total itself changes at the end.
    if (CoinUIDataController* counter = CoinUIDataController::Instance())
        counter->AddCoin(GameData::PlayerStatCoin() + collected, kCoinsPerPickup, 5, 0.6f, 0.05f);
    if (stage) stage->SetBonusCoin(collected + kCoinsPerPickup);
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(kCoinSound, 1, false);
    // Switched off rather than destroyed: the stage shows its patterns again further up the road.
    coin->SetActive(false);
    BonusStageController::LogBonus("coin");
}

// ---- Waits of the jump and its effects ----

void BonusPlayerController::PlayerReadyToJump(float time, float) {
    Defer(Deferred::ReadyToJump, time);
}
void BonusPlayerController::PlayerJump(float time) {
    Defer(Deferred::Jump, time);
}
void BonusPlayerController::PlayerIdle(float time) {
    Defer(Deferred::Idle, time);
}
void BonusPlayerController::PlayTensionEffect(float time) {
    Defer(Deferred::PlayTension, time);
}
void BonusPlayerController::StopTensionEffect(float time) {
    Defer(Deferred::StopTension, time);
}
void BonusPlayerController::PlayAirEffect(float time) {
    Defer(Deferred::PlayAir, time);
}
void BonusPlayerController::PlayIdleEffect(float time) {
    Defer(Deferred::PlayIdle, time);
}
void BonusPlayerController::PlayGetCoinEffect(float time) {
    Defer(Deferred::PlayGetCoin, time);
}

void BonusPlayerController::Defer(Deferred action, float time) {
    const auto step = DeferredSteps<Deferred>::Make(action, time);
    // Charging asks for the charge effect and the crouch every physics step; one of each per frame is
    // enough while nothing else was asked for after them.
    auto charging = [](Deferred a) { return a == Deferred::PlayTension || a == Deferred::ReadyToJump; };
    if (time <= 0 && charging(action)) {
        const auto& pending = _deferred.Pending();
        for (size_t i = pending.size(); i-- > 0 && i + 2 >= pending.size();) {
            const auto& d = pending[i];
            if (d.notBeforeFrame != step.notBeforeFrame || !charging(d.action)) break;
            if (d.action == action) return;
        }
    }
    _deferred.Push(step);
}

void BonusPlayerController::Update() {
    _deferred.RunDue([this](Deferred action) { RunDeferred(action); });
}

void BonusPlayerController::RunDeferred(Deferred action) {
    engine::Animator* animator = _playerAnimator.Get();
    switch (action) {
        case Deferred::ReadyToJump:
            if (animator) animator->SetFloat(_playerReady, _powerValue);
            break;
        case Deferred::Jump:
            if (animator) animator->SetTrigger(_playerJump);
            break;
        case Deferred::Idle:
            if (animator) animator->SetTrigger(_playerIdle);
            break;
        case Deferred::PlayTension:
            // The charge effect grows with the power, as the main hero's does.
            if (engine::ParticleEffect* e = GetEffect(PlayerController::kTensionEffect))
                e->Owner()->GetTransform().SetLocalScale(Vec3(
                    0.5f + std::min(_powerValue, Constants::_maxPowerValue) / Constants::_maxPowerValue));
            PlayEffect(PlayerController::kTensionEffect);
            break;
        case Deferred::StopTension:
            StopEffect(PlayerController::kTensionEffect);
            break;
        case Deferred::PlayAir:
            PlayEffect(PlayerController::kAirEffect);
            break;
        case Deferred::PlayIdle:
            PlayEffect(PlayerController::kIdleEffect);
            break;
        case Deferred::PlayGetCoin:
            PlayEffect(PlayerController::kGetCoinEffect);
            break;
    }
}

void BonusPlayerController::Describe(nlohmann::json& out) const {
    out["power"] = _powerValue;
    out["isJumping"] = _isJumping;
    out["isPressed"] = _isPressed;
    out["costume"] = _costumeShown;
    out["effects"] = _effects.size();
}

}  // namespace brisvane
