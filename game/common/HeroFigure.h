#pragma once
// What the main hero and the bonus stage's hero share of a costume: its state machine's jump
// parameters, its twelve effects and flight trail, the charged power that crouch and charge effect
// follow, the sampled arc, and the short steps (crouch, jump, effects) asked for with a zero or short
// wait. Each hero derives from it and keeps its own rule for dropping repeated requests (Defer).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"
#include "game/common/DeferredSteps.h"

namespace brisvane {

class HeroFigure {
public:
    // Number of effects every costume brings, in the order of EffectIndex.
    static constexpr int kEffectCount = 12;
    // Indices into the effect list.
    enum EffectIndex : int {
        kIdleEffect = 0,
        kTensionEffect = 1,
        kAirEffect = 2,
        kLandingNormalEffect = 3,
        kLandingGoodEffect = 4,
        kLandingExcellentEffect = 5,
        kHeroAttackEffect = 6,
        kHeroAttackedEffect = 7,
        kResurrectionEffect = 8,
        kLostHeartEffect = 9,
        kGetCoinEffect = 10,
        kGetHeartEffect = 11,
    };
    // Path suffixes of the effects after "costume-N"; the air effect and the trail are named by the
    // costume templates.
    static const std::array<const char*, kEffectCount> kEffectPaths;
    static constexpr const char* kFlightTrailPath = "/Hero_FX/Fx_Trail";
    // Points of the sampled arc: its first second, thirty to the second.
    static constexpr size_t kPathPoints = 30;

    // The child of a costume copy that is the costume itself ("costume-N", N counted from 1).
    static std::string CostumeChild(int costume);
    // Costumes that wear the idle aura (effect 0) while standing.
    static bool HasIdleAura(int costume);

    // Collects the twelve effects and the trail of the copy (entries the costume lacks stay empty),
    // stops them all and starts the idle aura of a costume that has one.
    void GetHeroEffects(engine::SceneObject* hero, int costume);
    void PlayFlightTrail();
    void StopFlightTrail();
    // Wait time seconds, then: "PlayerReady" to the power, "PlayerJump", "PlayerIdle", the charge
    // effect on or off, the idle, air or coin effect.
    void PlayerReadyToJump(float time, float value);
    void PlayerJump(float time);
    void PlayerIdle(float time);
    void PlayTensionEffect(float time);
    void StopTensionEffect(float time);
    void PlayIdleEffect(float time);
    void PlayAirEffect(float time);
    void PlayGetCoinEffect(float time);

    float GetPowerValue() const { return _powerValue; }
    const std::array<engine::Vec3, kPathPoints>& DrawnPath() const { return _drawnPath; }
    engine::Animator* GetAnimator() const { return _playerAnimator.Get(); }
    engine::Trail* GetFlightTrail() const { return _flightTrail.Get(); }
    // Effect i of the current costume, or nullptr.
    engine::ParticleEffect* GetEffect(int i) const;
    size_t EffectCount() const { return _effects.size(); }

protected:
    // The steps a zero or short wait defers; requests made every physics step would otherwise make a
    // routine per step. Those a hero never asks for simply never come.
    enum class Deferred : uint8_t {
        ReadyToJump,
        Jump,
        Idle,
        PlayTension,
        StopTension,
        PlayIdle,
        PlayAir,
        PlayAttack,
        PlayAttacked,
        PlayLostHeart,
        PlayGetCoin,
        PlayGetHeart
    };

    HeroFigure();
    ~HeroFigure() = default;

    // Queues the step unless the hero's rule finds it a repeat of one already waiting.
    virtual void Defer(Deferred action, float time) = 0;
    // Runs the steps whose time has come (from the hero's Update).
    void RunDueSteps();
    void PlayEffect(int index);
    void StopEffect(int index);
    // One physics step of charging: the power climbs to its bound.
    void ChargePower();
    // Samples the first second of the arc thrown from `from` with `velocity` into DrawnPath().
    void SampleArc(const engine::Vec3& from, const engine::Vec3& velocity);

    engine::Ref<engine::Animator> _playerAnimator;
    engine::Ref<engine::Trail> _flightTrail;
    std::vector<engine::Ref<engine::ParticleEffect>> _effects;
    float _powerValue = 0;
    DeferredSteps<Deferred> _deferred;

private:
    void RunDeferred(Deferred action);

    int _playerReady = 0;
    int _playerJump = 0;
    int _playerIdle = 0;
    std::array<engine::Vec3, kPathPoints> _drawnPath{};
};

}  // namespace brisvane
