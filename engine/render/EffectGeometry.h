#pragma once
// CPU geometry of particles (camera-facing billboards) and trails (ribbons facing the camera),
// rebuilt for each camera, in batches by texture and blend.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/render/ScreenCover.h"

namespace engine {

class Camera;
class ParticleEffect;
class Texture;
class Trail;

struct EffectVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

// How an untextured quad is shaded.
enum class EffectShape : uint8_t {
    Textured,  // the texture times the colour
    Spot,      // a soft round spot (a particle without a texture)
    Ribbon,    // soft along both long edges (a trail)
};

// A run of quads drawn with one texture, shape and blend.
struct EffectBatch {
    std::shared_ptr<Texture> texture;
    bool additive = false;
    EffectShape shape = EffectShape::Textured;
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
    // Takes the enabled particle effects with live particles and the enabled trails of two points or more
    // (once a frame).
    void Collect();
    // The collected effects as the camera sees them; particles wholly under the cover are left out.
    void Build(const Camera& camera, const ScreenCover& cover = {});
    // The effects found by the last Collect.
    const std::vector<const ParticleEffect*>& ParticleEffects() const { return _particleEffects; }
    const std::vector<const Trail*>& Trails() const { return _trails; }

    // Starts an empty picture for a camera at eye looking along forward with that up axis.
    void Begin(const Vec3& eye, const Vec3& right, const Vec3& up);
    // One square particle of the given size (world units across) turned by rotationDegrees about the
    // view axis.
    void AddBillboard(const Vec3& centre, float size, float rotationDegrees, const Vec4& color,
                      const std::shared_ptr<Texture>& texture, bool additive);
    // A ribbon through the points, turned about its own line to face the eye; u runs along it.
    void AddRibbon(const RibbonPoint* points, size_t count, const std::shared_ptr<Texture>& texture,
                   bool additive);
    // Every live particle of the effect, in the world, except those wholly under the cover.
    void AddParticles(const ParticleEffect& effect, const ScreenCover& cover = {});
    // The trail's ribbon.
    void AddTrail(const Trail& trail);

    // Four vertices a quad: bottom-left, bottom-right, top-right, top-left.
    const std::vector<EffectVertex>& Vertices() const { return _vertices; }
    // The box around every vertex; false when there are none.
    bool VertexBounds(Bounds& box) const;
    const std::vector<EffectBatch>& Batches() const { return _batches; }

private:
    void Batch(const std::shared_ptr<Texture>& texture, bool additive, EffectShape shape);

    Vec3 _eye{0}, _right{1, 0, 0}, _up{0, 1, 0};
    std::vector<EffectVertex> _vertices;
    std::vector<EffectBatch> _batches;
    std::vector<const ParticleEffect*> _particleEffects;
    std::vector<const Trail*> _trails;
    std::vector<RibbonPoint> _ribbon;
};

}  // namespace engine
