#include "game/level/CameraFollow.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/level/HeroFacts.h"

namespace brisvane {

CameraFollow* CameraFollow::_sharedInstance = nullptr;

CameraFollow::CameraFollow(SceneLinks links)
    : _lookAt(links.lookAt),
      _lookAtPlayer(links.lookAtPlayer),
      _smoothSpeed(links.smoothSpeed),
      _offset(links.offset) {}

CameraFollow::~CameraFollow() {
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

void CameraFollow::Awake() {
    _sharedInstance = this;
}

void CameraFollow::Start() {
    _startingPosition = Owner()->GetTransform().Position();
}

float CameraFollow::StepShare(float smoothSpeed, float dt) {
    if (dt <= 0) return 0;
    // (1 - s) of the way is left after a 60th of a second; over dt that is (1 - s)^(60 dt).
    return 1.0f - std::pow(1.0f - smoothSpeed, dt * 60.0f);
}

void CameraFollow::MoveToward(const engine::Vec3& target, float share) {
    engine::Transform& t = Owner()->GetTransform();
    const engine::Vec3 p = t.Position();
    t.SetPosition(p + (target - p) * share);
}

void CameraFollow::LateUpdate() {
    const HeroFacts* hero = HeroFacts::_current;
    if (!hero) return;
    // Real time: the camera eases at the same pace whatever the game's time scale.
    const float dt = engine::Time::UnscaledDeltaTime();
    const float share = std::abs(dt - 1.0f / 60.0f) < 1e-6f ? _smoothSpeed : StepShare(_smoothSpeed, dt);
    if (hero->GetCameraMove())
        if (const engine::SceneObject* look = _lookAt.Get())
            MoveToward(look->GetTransform().Position() + _offset, share);
    if (hero->GetChpaterClear())
        if (const engine::SceneObject* look = _lookAtPlayer.Get())
            MoveToward(look->GetTransform().Position(), share);
}

}  // namespace brisvane
