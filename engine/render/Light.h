#pragma once
// A directional light shining along its object's forward axis.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType : uint8_t { Directional };

class Light : public Component {
public:
    Light() = default;
    ~Light() override;

    LightType Type() const { return LightType::Directional; }
    const Vec4& Color() const { return _color; }
    void SetColor(const Vec4& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    // The direction light travels in world space.
    Vec3 Direction() const;

    // The light the renderer uses: the first enabled directional light, or nullptr.
    static Light* Sun();

    void OnEnable() override;
    void OnDisable() override;
    void Describe(nlohmann::json& out) const override;

private:
    Vec4 _color{1.0f, 0.96f, 0.86f, 1.0f};  // warm white
    float _intensity = 1.0f;
    bool _registered = false;
};

}  // namespace engine
