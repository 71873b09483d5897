#pragma once
// The bonus stage's hero: charged and released like the main hero, but it always jumps straight ahead
// along +Z with the power as its forward speed. Landing on a block makes it ready again; touching a coin
// adds two to the stage's coins. No judgement, hearts, monsters or death. Its costume and effects are
// built as the main hero's are.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/routine/Routine.h"
#include "game/common/HeroFigure.h"
#include "game/hero/PlayerController.h"

namespace brisvane {

class BonusPlayerController : public engine::Component, public HeroFigure {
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
    engine::Routine JumpAcition();

    // ---- Appearance (its effects, trail and waits are HeroFigure's) ----
    void SetSelectedCostume(engine::SceneObject* hero);

    // ---- State for the drivers, tests and dumps ----
    bool IsJumping() const { return _isJumping; }
    bool IsPressed() const { return _isPressed; }
    void SetDebugPath(bool on) { debugPath = on; }
    void SetTestAnimation(bool on) { testAnimation = on; }
    engine::PhysicsBody* GetRigidbody() const { return _playerRigidbody.Get(); }
    engine::BoxVolume* GetBoxCollider() const { return _playerBoxCollider.Get(); }
    // The velocity the last launch set.
    const engine::Vec3& GetLastLaunchVelocity() const { return _lastLaunchVelocity; }

private:
    // Charging's repeats are dropped while nothing else was asked for after them.
    void Defer(Deferred action, float time) override;
    static bool GameStarted();

    std::vector<engine::Prefab> _cosutmes;
    engine::Ref<engine::PhysicsBody> _playerRigidbody;
    engine::Ref<engine::BoxVolume> _playerBoxCollider;
    bool _isJumping = false;
    bool _isPressed = false;
    bool debugPath = false;
    // Drives the charge effect and the crouch.
    bool testAnimation = true;
    int _costumeShown = -1;
    engine::Vec3 _lastLaunchVelocity{0};
};

}  // namespace brisvane
