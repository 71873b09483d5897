#pragma once
// How a surface looks: a shader chosen by name and its properties ("_Color", "_MainTex",
// "_Glossiness" and any other named colour, texture or number). Materials are shared between
// renderers through shared_ptr; change one and every renderer using it changes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

// The shader programs the renderer has; shader names map onto them.
enum class ShaderKind : uint8_t {
    Standard,            // "Standard": lit, specular by _Glossiness
    Diffuse,             // "Legacy Shaders/Diffuse": lit, no specular
    GrayScale,           // "Custom/GrayScale": the lit surface in grey, tinted by _Color
    Unlit,               // "Unlit/Color", "Unlit/Texture": colour times texture, no light, no fog
    UnlitTransparent,    // "Unlit/Transparent", "Sprites/Default": as Unlit, alpha blended
    DiffuseTransparent,  // "Legacy Shaders/Transparent/Diffuse": lit, alpha blended
    ParticleAlpha,  // "Particles/Alpha Blended", "Particles/Standard Unlit": unlit, blended, no depth write
    ParticleAdditive,  // "Particles/Additive": unlit, added to what is behind
};

class Material {
public:
    explicit Material(std::string shaderName = "Standard", Vec4 color = Vec4(1));
    // A new shareable material.
    static std::shared_ptr<Material> Create(std::string shaderName = "Standard", Vec4 color = Vec4(1));
    // An independent copy (same shader and properties).
    std::shared_ptr<Material> Clone() const;

    const std::string& ShaderName() const { return _shaderName; }
    // Switches the shader; an unknown name falls back to "Standard" with one log line per name.
    void SetShader(std::string name);
    ShaderKind Kind() const { return _kind; }
    // Blended rather than opaque.
    bool IsTransparent() const;

    // Named properties. "_Color" (default white), "_MainTex" (default none), "_Glossiness" (default 0.5)
    // are the ones the shaders read; other names are kept for game code.
    void SetColor(std::string_view name, const Vec4& color);
    Vec4 GetColor(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& GetTexture(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // The three properties the shaders read always exist; others once set.
    bool HasProperty(std::string_view name) const;

    // Shorthands for "_Color" and "_MainTex".
    const Vec4& Color() const { return _color; }
    void SetColor(const Vec4& color) { SetColor("_Color", color); }
    const std::shared_ptr<Texture>& MainTexture() const { return _mainTex; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    float Glossiness() const { return _glossiness; }

    // Changes with every property or shader change.
    uint64_t Version() const { return _version; }

    // The kind a shader name maps to; false for an unknown name.
    static bool ShaderKindOf(std::string_view name, ShaderKind& out);

private:
    template <class T>
    struct Named {
        std::string name;
        T value;
    };

    std::string _shaderName;
    ShaderKind _kind = ShaderKind::Standard;
    Vec4 _color{1};
    std::shared_ptr<Texture> _mainTex;
    float _glossiness = 0.5f;
    std::vector<Named<Vec4>> _colors;
    std::vector<Named<std::shared_ptr<Texture>>> _textures;
    std::vector<Named<float>> _floats;
    uint64_t _version = 1;
};

}  // namespace engine
