/*
 * Binds a costume's effects and flight trail to the hero and carries out its timed steps. The
 * public step methods only hand an action and a wait to the derived hero's Defer; RunDueSteps
 * later passes what is due to RunDeferred, which reads the power, animator and effects as they are
 * at that moment. GetHeroEffects must run for a new hero copy before its effects or trail respond,
 * because until then the lookups give nothing and the calls do nothing. ChargePower raises the
 * power that the crouch and the charge effect both read.
 */
#include "game/common/HeroFigure.h"

#include <algorithm>

#include "game/common/Constants.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;

// The order must match EffectIndex, since GetHeroEffects stores by position and RunDeferred plays
// by index: kGetCoinEffect is 10, so the coin path has to be the eleventh entry.
const std::array<const char*, HeroFigure::kEffectCount> HeroFigure::kEffectPaths = {
    "/Hero_FX/Fx_Idle",           "/Hero_FX/Fx_Tension",      "/Hero_FX/Fx_Air",
    "/Hero_FX/Fx_Landing_Normal", "/Hero_FX/Fx_Landing_Good", "/Hero_FX/Fx_Landing_Excellent",
    "/Hero_FX/Fx_HeroAttack",     "/Hero_FX/Fx_HeroAttacked", "/Hero_FX/Fx_Resurrection",
    "/Hero_FX/Fx_LostHeart",      "/Hero_FX/Get_Coin",        "/Hero_FX/Get_Heart",
};

// The parameter names are hashed once here, so RunDeferred can set them by number.
HeroFigure::HeroFigure()
    : _playerReady(engine::Animator::StringToHash("PlayerReady")),
      _playerJump(engine::Animator::StringToHash("PlayerJump")),
      _playerIdle(engine::Animator::StringToHash("PlayerIdle")) {
    _effects.reserve(kEffectCount);
}

// Costume values start at 0 and the children at 1: costume 0 is "costume-1", costume 32 is
// "costume-33".
std::string HeroFigure::CostumeChild(int costume) {
    return "costume-" + std::to_string(costume + 1);
}

bool HeroFigure::HasIdleAura(int costume) {
    // The list is compared with the costume value itself, not with the N of "costume-N".
    const auto& list = Constants::_idleEffectHeroNumber;
    return std::find(list.begin(), list.end(), costume) != list.end();
}

// ---- Effects and trail ----

void HeroFigure::GetHeroEffects(SceneObject* hero, int costume) {
    // Drops the references to the previous copy's effects before the new ones are stored from
    // index 0.
    _effects.clear();
    const std::string root = CostumeChild(costume);
    SceneObject* trail = hero ? hero->Find(root + kFlightTrailPath) : nullptr;
    _flightTrail = trail ? trail->GetComponent<engine::Trail>() : nullptr;
    // A trail time of 0 leaves nothing to draw; PlayFlightTrail raises it to 1.
    if (engine::Trail* t = _flightTrail.Get()) t->SetTime(0);
    for (const char* suffix : kEffectPaths) {
        SceneObject* at = hero ? hero->Find(root + suffix) : nullptr;
        // A missing effect still gets an empty entry. Skipping it would shift the later ones away
        // from their EffectIndex.
        _effects.emplace_back(at ? at->GetComponentInChildren<engine::ParticleEffect>(true) : nullptr);
    }
    for (auto& effect : _effects)
        if (engine::ParticleEffect* e = effect.Get())
            e->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    // The aura goes through Defer even with no wait, so it has to be asked for after the loop that
    // stops and clears all effects.
    if (HasIdleAura(costume)) PlayIdleEffect(0);
}

engine::ParticleEffect* HeroFigure::GetEffect(int i) const {
    // Before GetHeroEffects has run the list is empty, so every index gives nullptr.
    if (i < 0 || i >= static_cast<int>(_effects.size())) return nullptr;
    return _effects[static_cast<size_t>(i)].Get();
}

void HeroFigure::PlayEffect(int index) {
    engine::ParticleEffect* e = GetEffect(index);
    if (!e) return;
    // A finished burst plays again from its start; a looping effect already playing carries on.
    if (!e->IsEmitting()) e->Stop(true);
    e->Play(true);
}

void HeroFigure::StopEffect(int index) {
    if (engine::ParticleEffect* e = GetEffect(index)) e->Stop(true);
}

void HeroFigure::PlayFlightTrail() {
    if (engine::Trail* t = _flightTrail.Get()) t->SetTime(1);
}

void HeroFigure::StopFlightTrail() {
    if (engine::Trail* t = _flightTrail.Get()) t->SetTime(0);
}

// ---- Charge and arc ----

void HeroFigure::ChargePower() {
    // The bound is tested before the step is added, so the power can pass it by less than one step
    // until the next call brings it back. With a bound of 10 and a step of 3, 9 becomes 12 and
    // then 10.
    if (_powerValue >= Constants::_maxPowerValue)
        _powerValue = Constants::_maxPowerValue;
    else
        _powerValue += Constants::_powerUpValue;
}

void HeroFigure::SampleArc(const Vec3& from, const Vec3& velocity) {
    // Each point is start + velocity * t + gravity * t * t / 2. The first lies at t = 1/30 and the
    // last at t = 1; the start itself is not stored.
    const Vec3 g(0, Constants::_gravity, 0);
    for (size_t i = 1; i <= kPathPoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kPathPoints);
        _drawnPath[i - 1] = from + velocity * t + g * (t * t / 2);
    }
}

// ---- Waits of the jump and its effects ----

void HeroFigure::PlayerReadyToJump(float time, float) {
    // The second argument is not used: the crouch takes the power at the time the step runs.
    Defer(Deferred::ReadyToJump, time);
}
void HeroFigure::PlayerJump(float time) {
    Defer(Deferred::Jump, time);
}
void HeroFigure::PlayerIdle(float time) {
    Defer(Deferred::Idle, time);
}
void HeroFigure::PlayTensionEffect(float time) {
    Defer(Deferred::PlayTension, time);
}
void HeroFigure::StopTensionEffect(float time) {
    Defer(Deferred::StopTension, time);
}
void HeroFigure::PlayIdleEffect(float time) {
    Defer(Deferred::PlayIdle, time);
}
void HeroFigure::PlayAirEffect(float time) {
    Defer(Deferred::PlayAir, time);
}
void HeroFigure::PlayGetCoinEffect(float time) {
    Defer(Deferred::PlayGetCoin, time);
}

void HeroFigure::RunDueSteps() {
    _deferred.RunDue([this](Deferred action) { RunDeferred(action); });
}

void HeroFigure::RunDeferred(Deferred action) {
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
        // The scale runs from 0.5 without power through 1 at half charge to 1.5 at full charge.
        // Clamping the power here keeps it from growing past that.
        case Deferred::PlayTension:
            // The charge effect grows with the power: a faint ring at first, a wide swirl at full charge.
            if (engine::ParticleEffect* e = GetEffect(kTensionEffect))
                e->Owner()->GetTransform().SetLocalScale(Vec3(
                    0.5f + std::min(_powerValue, Constants::_maxPowerValue) / Constants::_maxPowerValue));
            PlayEffect(kTensionEffect);
            break;
        case Deferred::StopTension:
            StopEffect(kTensionEffect);
            break;
        case Deferred::PlayIdle:
            PlayEffect(kIdleEffect);
            break;
        case Deferred::PlayAir:
            PlayEffect(kAirEffect);
            break;
        case Deferred::PlayAttack:
            PlayEffect(kHeroAttackEffect);
            break;
        case Deferred::PlayAttacked:
            PlayEffect(kHeroAttackedEffect);
            break;
        case Deferred::PlayLostHeart:
            PlayEffect(kLostHeartEffect);
            break;
        case Deferred::PlayGetCoin:
            PlayEffect(kGetCoinEffect);
            break;
        case Deferred::PlayGetHeart:
            PlayEffect(kGetHeartEffect);
            break;
    }
}

}  // namespace brisvane
