#pragma once
// Colour grading on the camera it sits on: saturation, contrast, brightness and a tint; on while the
// component is enabled. The defaults give the muted look behind the result and revive screens.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ColorGrading : public Component {
public:
    // 1 unchanged, 0 grey.
    float Saturation() const { return _saturation; }
    void SetSaturation(float s) { _saturation = s; }
    // 1 unchanged; around mid grey.
    float Contrast() const { return _contrast; }
    void SetContrast(float c) { _contrast = c; }
    // Multiplies the result.
    float Brightness() const { return _brightness; }
    void SetBrightness(float b) { _brightness = b; }
    const Vec4& Tint() const { return _tint; }
    void SetTint(const Vec4& tint) { _tint = tint; }

    // The graded colour of one pixel (the shader does the same).
    Vec3 Apply(const Vec3& rgb) const;

    void Describe(nlohmann::json& out) const override;

private:
    float _saturation = 0.35f;
    float _contrast = 0.9f;
    float _brightness = 0.8f;
    Vec4 _tint{1.0f, 0.97f, 0.92f, 1.0f};
};

}  // namespace engine
