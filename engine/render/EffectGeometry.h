#pragma once
// CPU geometry of particles (camera-facing billboards) and trails (ribbons facing the camera),
// rebuilt for each camera, in batches by texture and blend.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class Texture;

struct EffectVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

// A run of quads drawn with one texture (none: a soft round spot) and one blend.
struct EffectBatch {
    std::shared_ptr<Texture> texture;
    bool additive = false;
    size_t firstQuad = 0;
    size_t quadCount = 0;
};

// A point of a ribbon.
struct RibbonPoint {
    Vec3 position;
    float width;
    Vec4 color;
};

class EffectGeometry {
public:
    // Every live particle effect and trail as the camera sees them.
    void Build(const Camera& camera);

    // Starts an empty picture for a camera at eye looking along forward with that up axis.
    void Begin(const Vec3& eye, const Vec3& right, const Vec3& up);
    // One square particle of the given size (world units across) turned by rotationDegrees about the
    // view axis.
    void AddBillboard(const Vec3& centre, float size, float rotationDegrees, const Vec4& color,
                      const std::shared_ptr<Texture>& texture, bool additive);
    // A ribbon through the points, turned about its own line to face the eye; u runs along it.
    void AddRibbon(const RibbonPoint* points, size_t count, const std::shared_ptr<Texture>& texture, bool additive);

    // Four vertices a quad: bottom-left, bottom-right, top-right, top-left.
    const std::vector<EffectVertex>& Vertices() const { return _vertices; }
    const std::vector<EffectBatch>& Batches() const { return _batches; }

private:
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 uvMin, Vec2 uvMax, const Vec4& ca,
              const Vec4& cb, const std::shared_ptr<Texture>& texture, bool additive);

    Vec3 _eye{0}, _right{1, 0, 0}, _up{0, 1, 0};
    std::vector<EffectVertex> _vertices;
    std::vector<EffectBatch> _batches;
};

}  // namespace engine
