#pragma once
// A short shake of the game camera on a hit. It moves the camera by an offset that it takes back on
// the next frame, so the camera's follow keeps its own path; it runs in real time.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace brisvane {

class CameraShake : public engine::Component {
public:
    // Shakes the main camera by up to strength units for seconds of real time; a stronger or longer
    // shake under way is kept. Does nothing without a main camera.
    static void Shake(float strength, float seconds);

    // Takes back the last offset and puts the next one on.
    void LateUpdate() override;
    // Takes back the offset.
    void OnDisable() override;

    // The offset on the camera now (tests).
    const engine::Vec3& Offset() const { return _offset; }
    float Remaining() const { return _remaining; }

private:
    engine::Vec3 _offset{0};
    float _strength = 0;
    float _duration = 0;
    float _remaining = 0;
    float _phase = 0;
};

}  // namespace brisvane
