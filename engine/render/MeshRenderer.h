#pragma once
// Draws one primitive mesh at its object's transform with a (usually shared) material.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    explicit MeshRenderer(MeshKind mesh = MeshKind::Box, std::shared_ptr<Material> material = nullptr);
    ~MeshRenderer() override;

    MeshKind Mesh() const { return _mesh; }
    void SetMesh(MeshKind mesh) { _mesh = mesh; }

    // The material, shared with whoever else holds it; a renderer without one draws white Standard.
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }
    // This renderer's own material: the shared one is copied the first time another holder exists.
    Material& UniqueMaterial();

    // The part's own colour, multiplied by the material's "_Color" (a grey-scale material greys it too),
    // so that many differently coloured parts can share one material.
    const Vec4& BaseColor() const { return _baseColor; }
    void SetBaseColor(const Vec4& color) { _baseColor = color; }

    // Hidden renderers draw nothing (and cast no shadow) but keep running as components.
    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    // A soft round shadow is cast straight down from this renderer onto whatever is below it.
    bool CastsBlobShadow() const { return _castsBlobShadow; }
    void SetCastsBlobShadow(bool casts) { _castsBlobShadow = casts; }

    // World-space box around the mesh.
    Bounds WorldBounds() const;
    // Drawn this frame: enabled, active and visible.
    bool IsDrawn() const { return _visible && IsActiveAndEnabled(); }

    // Every enabled renderer of every scene, in no particular order.
    static const std::vector<MeshRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void Describe(nlohmann::json& out) const override;

private:
    MeshKind _mesh;
    std::shared_ptr<Material> _material;
    Vec4 _baseColor{1};
    bool _visible = true;
    bool _castsBlobShadow = false;
    int _registryIndex = -1;
};

}  // namespace engine
