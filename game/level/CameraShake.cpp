#include "game/level/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace brisvane {

void CameraShake::Shake(float strength, float seconds) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera || strength <= 0 || seconds <= 0) return;
    engine::SceneObject* o = camera->Owner();
    auto* shake = o->GetComponent<CameraShake>();
    if (!shake) shake = o->AddComponent<CameraShake>();
    const float now = shake->_duration > 0 ? shake->_strength * shake->_remaining / shake->_duration : 0;
    if (strength < now) return;
    shake->_strength = strength;
    shake->_duration = seconds;
    shake->_remaining = seconds;
}

void CameraShake::LateUpdate() {
    engine::Transform& t = GetTransform();
    if (_offset != engine::Vec3(0)) t.SetPosition(t.Position() - _offset);
    _offset = engine::Vec3(0);
    if (_remaining <= 0) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    _remaining = std::max(0.0f, _remaining - dt);
    _phase += dt;
    // Fixed incommensurate waves rather than random draws: the game's own draws stay untouched.
    const float fade = _strength * _remaining / _duration;
    _offset = engine::Vec3(std::sin(_phase * 71.0f), std::sin(_phase * 53.0f + 1.3f) * 0.6f,
                           std::sin(_phase * 61.0f + 2.1f)) *
              fade;
    t.SetPosition(t.Position() + _offset);
}

void CameraShake::OnDisable() {
    if (_offset != engine::Vec3(0)) GetTransform().SetPosition(GetTransform().Position() - _offset);
    _offset = engine::Vec3(0);
    _remaining = 0;
}

}  // namespace brisvane
