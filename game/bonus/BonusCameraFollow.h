#pragma once
// The bonus scene's camera: it keeps its starting X and Z offset from the hero and always sits at
// height kHeight, looking the way the scene set it up; it never turns.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace brisvane {

class BonusCameraFollow : public engine::Component {
public:
    static constexpr float kHeight = 40.0f;

    // The hero (tagged "Player") exists: takes the offset from it.
    void Start() override;
    // After the hero has moved this frame.
    void LateUpdate() override;

    // Where the camera goes for a hero at hero: the hero plus the starting offset, at kHeight.
    static engine::Vec3 Follow(const engine::Vec3& hero, const engine::Vec3& startOffset);
    const engine::Vec3& GetStartOffset() const { return _startOffset; }

private:
    engine::Ref<engine::SceneObject> _lookAt;
    engine::Vec3 _startOffset{0};
    engine::Vec3 _moveVector{0};
};

}  // namespace brisvane
