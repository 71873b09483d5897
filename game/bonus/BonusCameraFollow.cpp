/*
 * Moves the camera after the hero in LateUpdate, using the offset Start measured once. If Start
 * finds no hero, the reference stays empty and the camera is not moved.
 */
#include "game/bonus/BonusCameraFollow.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace brisvane {

engine::Vec3 BonusCameraFollow::Follow(const engine::Vec3& hero, const engine::Vec3& startOffset) {
    const engine::Vec3 at = hero + startOffset;
    // The offset's Y is dropped: hero (3, 1, 10) with offset (0, 12, -8) gives (3, 40, 2).
    return {at.x, kHeight, at.z};
}

void BonusCameraFollow::Start() {
    _lookAt = engine::FindObjectWithTag("Player");
    if (engine::SceneObject* hero = _lookAt.Get())
        _startOffset = GetTransform().Position() - hero->GetTransform().Position();
    else
        engine::Log::Warning("BonusCameraFollow: no object tagged \"Player\"; the camera stays put");
}

void BonusCameraFollow::LateUpdate() {
    engine::SceneObject* hero = _lookAt.Get();
    if (!hero) return;
    _moveVector = Follow(hero->GetTransform().Position(), _startOffset);
    GetTransform().SetPosition(_moveVector);
}

}  // namespace brisvane
