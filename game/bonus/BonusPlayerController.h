#pragma once
// The bonus stage's hero: charged and released like the main hero, but it always jumps straight ahead
// along +Z with the power as its forward speed. Landing on a block makes it ready again; touching a coin
// adds two to the stage's coins. No judgement, hearts, monsters or death. Its costume and effects are
// built as the main hero's are.

#include <array>
#include <cstdint>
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
#include "engine/render/Trail.h"
#include "engine/routine/Routine.h"
#include "game/common/DeferredSteps.h"
#include "game/hero/PlayerController.h"

namespace brisvane {

class BonusPlayerController : public engine::Component {
public:
    struct SceneLinks {
        // The costume templates, indexed by costume number.
        std::vector<engine::Prefab> costumes;
    };

    // Coins one touched coin adds to the stage.
    static constexpr int kCoinsPerPickup = 2;

    // The hero of the bonus scene, or nullptr.
    static BonusPlayerController* _sharedInstance;

    BonusPlayerController();
    explicit BonusPlayerController(SceneLinks links);
    ~BonusPlayerController() override;

    // The scene's objects exist: dresses the hero in the worn costume.
    void Start() override;
    // Zero-wait animation and effect requests of the last frame run here.
    void Update() override;
    // Charging and the optional arc sampling.
    void FixedUpdate() override;
    // A touch on a block ends a jump.
    void OnContactStart(const engine::Contact& contact) override;
    // Coins.
    void OnTriggerStart(engine::BoxVolume& other) override;
    void Describe(nlohmann::json& out) const override;

    // ---- Input (the play area forwards these) ----
    void OnPress();
    void OnRelease();

    // ---- Launch ----
    void Launch();
    // (0, 15, power): straight ahead with the power as forward speed.
    LaunchData CalculateLaunchData(float power) const;
    // Samples the first second of the predicted arc into DrawnPath().
    void DrawPath();
    const std::array<engine::Vec3, 30>& DrawnPath() const { return _drawnPath; }
    engine::Routine JumpAcition();

    // ---- Appearance and effects ----
    void SetSelectedCostume(engine::SceneObject* hero);
    void GetHeroEffects(engine::SceneObject* hero, int costume);
    void PlayFlightTrail();
    void StopFlightTrail();
    // Wait time seconds, then: "PlayerReady" to the power, "PlayerJump", "PlayerIdle", the charge effect on
    // or off, the air, idle or coin effect.
    void PlayerReadyToJump(float time, float value);
    void PlayerJump(float time);
    void PlayerIdle(float time);
    void PlayTensionEffect(float time);
    void StopTensionEffect(float time);
    void PlayAirEffect(float time);
    void PlayIdleEffect(float time);
    void PlayGetCoinEffect(float time);

    // ---- State for the drivers, tests and dumps ----
    float GetPowerValue() const { return _powerValue; }
    bool IsJumping() const { return _isJumping; }
    bool IsPressed() const { return _isPressed; }
    void SetDebugPath(bool on) { debugPath = on; }
    void SetTestAnimation(bool on) { testAnimation = on; }
    engine::PhysicsBody* GetRigidbody() const { return _playerRigidbody.Get(); }
    engine::BoxVolume* GetBoxCollider() const { return _playerBoxCollider.Get(); }
    engine::Animator* GetAnimator() const { return _playerAnimator.Get(); }
    engine::Trail* GetFlightTrail() const { return _flightTrail.Get(); }
    engine::ParticleEffect* GetEffect(int i) const;
    size_t EffectCount() const { return _effects.size(); }
    // The velocity the last launch set.
    const engine::Vec3& GetLastLaunchVelocity() const { return _lastLaunchVelocity; }

private:
    // Actions a zero or short wait defers; they run from Update in the order asked for.
    enum class Deferred : uint8_t {
        ReadyToJump,
        Jump,
        Idle,
        PlayTension,
        StopTension,
        PlayAir,
        PlayIdle,
        PlayGetCoin
    };
    void Defer(Deferred action, float time);
    void RunDeferred(Deferred action);
    void PlayEffect(int index);
    void StopEffect(int index);
    static bool GameStarted();

    std::vector<engine::Prefab> _cosutmes;
    engine::Ref<engine::PhysicsBody> _playerRigidbody;
    engine::Ref<engine::BoxVolume> _playerBoxCollider;
    engine::Ref<engine::Animator> _playerAnimator;
    engine::Ref<engine::Trail> _flightTrail;
    std::vector<engine::Ref<engine::ParticleEffect>> _effects;
    int _playerReady = 0;
    int _playerJump = 0;
    int _playerIdle = 0;
    float _powerValue = 0;
    bool _isJumping = false;
    bool _isPressed = false;
    bool debugPath = false;
    // Drives the charge effect and the crouch.
    bool testAnimation = true;
    int _costumeShown = -1;

    DeferredSteps<Deferred> _deferred;
    std::array<engine::Vec3, 30> _drawnPath{};
    engine::Vec3 _lastLaunchVelocity{0};
};

}  // namespace brisvane
