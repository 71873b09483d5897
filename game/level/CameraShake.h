#pragma once
// A short shake of the game camera on a hit. It moves the camera by an offset that it takes back on
// the next frame, so the camera's follow keeps its own path; it runs in real time. A hit can also flash
// the screen: a full-screen tint over the game that fades out.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace brisvane {

// The full-screen tint of a hit: on its own canvas above the game and its display, below nothing that
// takes the pointer (it never does itself); it fades out in real time and then hides.
class ScreenFlash : public engine::Component {
public:
    // Flashes the active scene's screen in the colour (its alpha the flash's strength) for seconds; a
    // stronger flash under way is kept.
    static void Flash(const engine::Vec4& colour, float seconds);

    // Fades the tint and hides it at the end.
    void LateUpdate() override;

    // The tint's colour now; alpha 0 once it has faded (tests).
    engine::Vec4 Colour() const;
    float Remaining() const { return _remaining; }

private:
    engine::Ref<engine::Image> _image;
    engine::Vec4 _colour{0};
    float _duration = 0;
    float _remaining = 0;
};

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
