#pragma once
// The game camera's follow: it eases after the point between the current and the next block while
// the hero advances, and after the hero during a chapter's end sequence.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace brisvane {

class CameraFollow : public engine::Component {
public:
    // What the scene sets: the two followed points and the offset from the first.
    struct SceneLinks {
        engine::Ref<engine::SceneObject> lookAt;
        engine::Ref<engine::SceneObject> lookAtPlayer;
        engine::Vec3 offset{0};
        float smoothSpeed = 0.125f;
    };

    // The camera of the game scene, or nullptr.
    static CameraFollow* _sharedInstance;

    CameraFollow() = default;
    explicit CameraFollow(SceneLinks links);
    ~CameraFollow() override;

    void Awake() override;
    // Records the starting position.
    void Start() override;
    // After every other per-frame step: ease toward the followed points the hero asks for.
    void LateUpdate() override;

    // Where the camera stood when it started; a restarted run puts it back there.
    engine::Vec3 GetCameraStartingPosition() const { return _startingPosition; }

    // The share of the remaining way covered in a frame of dt real seconds: smoothSpeed at 60
    // frames a second, and the same path in time at any other rate.
    static float StepShare(float smoothSpeed, float dt);

private:
    void MoveToward(const engine::Vec3& target, float share);

    engine::Ref<engine::SceneObject> _lookAt;
    engine::Ref<engine::SceneObject> _lookAtPlayer;
    float _smoothSpeed = 0.125f;
    engine::Vec3 _offset{0};
    engine::Vec3 _startingPosition{0};
};

}  // namespace brisvane
