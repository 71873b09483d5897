/*
 * Keeps a global list of enabled renderers and gives each its mesh bounds, material and JSON
 * description. OnEnable stores the renderer's position in the list, which lets OnDisable remove it
 * without a search; -1 means not listed.
 */
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

MeshRenderer::MeshRenderer(MeshKind mesh, std::shared_ptr<Material> material)
    : _mesh(mesh), _material(std::move(material)) {}

MeshRenderer::~MeshRenderer() {
    if (_registryIndex >= 0) OnDisable();
}

Material& MeshRenderer::UniqueMaterial() {
    if (!_material)
        _material = Material::Create();
    else if (_material.use_count() > 1)
        _material = _material->Clone();
    return *_material;
}

Bounds MeshRenderer::WorldBounds() const {
    return PrimitiveMesh(_mesh).bounds.Transformed(GetTransform().LocalToWorld());
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return Registry();
}

void MeshRenderer::OnEnable() {
    if (_registryIndex >= 0) return;
    _registryIndex = static_cast<int>(Registry().size());
    Registry().push_back(this);
}

void MeshRenderer::OnDisable() {
    if (_registryIndex < 0) return;
    auto& list = Registry();
    // The last entry fills the gap: removing A from [A, B, C] leaves [C, B], with C's index now 0.
    // If this is the last entry, it rewrites itself, so -1 must be set afterwards.
    list[_registryIndex] = list.back();
    list[_registryIndex]->_registryIndex = _registryIndex;
    list.pop_back();
    _registryIndex = -1;
}

void MeshRenderer::Describe(nlohmann::json& out) const {
    out["mesh"] = MeshKindName(_mesh);
    out["visible"] = _visible;
    if (_material) {
        out["shader"] = _material->ShaderName();
        const Vec4& c = _material->Color();
        out["color"] = {c.r, c.g, c.b, c.a};
    }
    if (_castsBlobShadow) out["blobShadow"] = true;
}

}  // namespace engine
