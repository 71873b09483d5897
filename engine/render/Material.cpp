/*
 * Maps shader names to kinds through a fixed table and stores a material's properties by name. The
 * three built-in names go to their own members; other names go to one small list per value type,
 * searched linearly and extended on first set. Each setter raises the version, even when the value
 * stays the same, so a version comparison reveals that something may have changed.
 */
#include "engine/render/Material.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

struct ShaderEntry {
    std::string_view name;
    ShaderKind kind;
};

constexpr ShaderEntry kShaders[] = {
    {"Standard", ShaderKind::Standard},
    {"Legacy Shaders/Diffuse", ShaderKind::Diffuse},
    {"Custom/GrayScale", ShaderKind::GrayScale},
    {"Unlit/Color", ShaderKind::Unlit},
    {"Unlit/Texture", ShaderKind::Unlit},
    {"Unlit", ShaderKind::Unlit},
    {"Unlit/Transparent", ShaderKind::UnlitTransparent},
    {"Sprites/Default", ShaderKind::UnlitTransparent},
    {"UI/Default", ShaderKind::UnlitTransparent},
    {"Legacy Shaders/Transparent/Diffuse", ShaderKind::DiffuseTransparent},
    {"Particles/Alpha Blended", ShaderKind::ParticleAlpha},
    {"Particles/Standard Unlit", ShaderKind::ParticleAlpha},
    {"Particles/Additive", ShaderKind::ParticleAdditive},
};

// The result points into the list, so a later push_back to that list may invalidate it. Passing a
// const T lets the const getters search through the same code.
template <class T, class V>
T* FindNamed(V& list, std::string_view name) {
    for (auto& n : list)
        if (n.name == name) return &n.value;
    return nullptr;
}

}  // namespace

// Matches the exact, case-sensitive name. On failure out keeps its value, which SetShader relies
// on for its Standard fallback.
bool Material::ShaderKindOf(std::string_view name, ShaderKind& out) {
    for (const ShaderEntry& s : kShaders)
        if (s.name == name) {
            out = s.kind;
            return true;
        }
    return false;
}

Material::Material(std::string shaderName, Vec4 color) : _color(color) {
    SetShader(std::move(shaderName));
}

std::shared_ptr<Material> Material::Create(std::string shaderName, Vec4 color) {
    return std::make_shared<Material>(std::move(shaderName), color);
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    // The constructor's SetShader call leaves a new material at version 2, while a clone restarts
    // at 1. Versions of different materials can therefore coincide and only compare within one
    // material. Textures stay shared with the source, as only their pointers are copied.
    copy->_version = 1;
    return copy;
}

void Material::SetShader(std::string name) {
    ShaderKind kind = ShaderKind::Standard;
    if (!ShaderKindOf(name, kind)) {
        static std::set<std::string> warned;
        // The set is shared by all materials, and insert reports true only for a name not seen
        // before. The name is still needed here, so it is moved afterwards; ShaderName then
        // returns the unknown name although the kind is Standard.
        if (warned.insert(name).second)
            Log::Warning("Unknown shader \"" + name + "\", drawing it as Standard");
    }
    _shaderName = std::move(name);
    _kind = kind;
    ++_version;
}

bool Material::IsTransparent() const {
    switch (_kind) {
        case ShaderKind::UnlitTransparent:
        case ShaderKind::DiffuseTransparent:
        case ShaderKind::ParticleAlpha:
        case ShaderKind::ParticleAdditive:
            return true;
        default:
            return false;
    }
}

void Material::SetColor(std::string_view name, const Vec4& color) {
    ++_version;
    if (name == "_Color") {
        _color = color;
    } else if (Vec4* v = FindNamed<Vec4>(_colors, name)) {
        *v = color;
    } else {
        _colors.push_back({std::string(name), color});
    }
}

Vec4 Material::GetColor(std::string_view name) const {
    if (name == "_Color") return _color;
    if (const Vec4* v = FindNamed<const Vec4>(_colors, name)) return *v;
    // An unset colour reads as all zeros, alpha included, not as white.
    return Vec4(0);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    ++_version;
    if (name == "_MainTex") {
        _mainTex = std::move(texture);
    } else if (auto* t = FindNamed<std::shared_ptr<Texture>>(_textures, name)) {
        *t = std::move(texture);
    } else {
        _textures.push_back({std::string(name), std::move(texture)});
    }
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view name) const {
    // Static because the function returns a reference, which must outlive the call when nothing is
    // found.
    static const std::shared_ptr<Texture> none;
    if (name == "_MainTex") return _mainTex;
    if (auto* t = FindNamed<const std::shared_ptr<Texture>>(_textures, name)) return *t;
    return none;
}

void Material::SetFloat(std::string_view name, float value) {
    ++_version;
    if (name == "_Glossiness") {
        _glossiness = value;
    } else if (float* f = FindNamed<float>(_floats, name)) {
        *f = value;
    } else {
        _floats.push_back({std::string(name), value});
    }
}

float Material::GetFloat(std::string_view name) const {
    if (name == "_Glossiness") return _glossiness;
    if (const float* f = FindNamed<const float>(_floats, name)) return *f;
    return 0;
}

bool Material::HasProperty(std::string_view name) const {
    if (name == "_Color" || name == "_MainTex" || name == "_Glossiness") return true;
    // The lists are independent, so one name can hold a colour, a texture and a number at once; a
    // texture set to null still counts.
    return FindNamed<const Vec4>(_colors, name) ||
           FindNamed<const std::shared_ptr<Texture>>(_textures, name) ||
           FindNamed<const float>(_floats, name);
}

}  // namespace engine
