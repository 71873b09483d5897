/*
 * Turns particles and trails into quads that face a given camera, grouped into batches for
 * drawing. Collect picks the effects that have something to draw, and Build can then run for
 * several cameras on the same lists, each run replacing the vertices and batches of the one
 * before. Begin sets the eye and axes by which the Add methods turn their quads, so it has to come
 * before them. Each quad is counted by Batch first and then adds its four vertices, which keeps
 * quad numbers and vertex positions in step.
 */
#include "engine/render/EffectGeometry.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"

namespace engine {

void EffectGeometry::Collect() {
    // The components keep these lists as they are enabled and disabled, so that inactive objects (closed
    // screens, parked effects) cost nothing here.
    _particleEffects.clear();
    _trails.clear();
    // The lists hold bare pointers, so Collect must run again before Build once a listed component
    // has been destroyed.
    for (const ParticleEffect* p : ParticleEffect::All())
        if (p->ParticleCount()) _particleEffects.push_back(p);
    for (const Trail* t : Trail::All())
        if (t->Points().size() >= 2) _trails.push_back(t);
}

void EffectGeometry::Begin(const Vec3& eye, const Vec3& right, const Vec3& up) {
    _eye = eye;
    _right = right;
    _up = up;
    _vertices.clear();
    _batches.clear();
}

void EffectGeometry::Build(const Camera& camera, const ScreenCover& cover) {
    const Transform& t = camera.GetTransform();
    Begin(t.Position(), t.Right(), t.Up());
    for (const ParticleEffect* p : _particleEffects)
        if (camera.Sees(*p->Owner())) AddParticles(*p, cover);
    for (const Trail* trail : _trails)
        if (camera.Sees(*trail->Owner())) AddTrail(*trail);
}

bool EffectGeometry::VertexBounds(Bounds& box) const {
    // With no vertices the caller's box is left untouched.
    if (_vertices.empty()) return false;
    Vec3 lo(_vertices[0].position), hi(lo);
    for (const EffectVertex& v : _vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    box = Bounds::FromMinMax(lo, hi);
    return true;
}

void EffectGeometry::Batch(const std::shared_ptr<Texture>& texture, bool additive, EffectShape shape) {
    // Only the last batch is compared, so quads stay in the order they were added: textures A, B,
    // A make three batches. It has to run before the quad's vertices are pushed: with 12 present,
    // a new batch starts at quad 3.
    if (_batches.empty() || _batches.back().texture != texture || _batches.back().additive != additive ||
        _batches.back().shape != shape)
        _batches.push_back({texture, additive, shape, _vertices.size() / 4, 0});
    ++_batches.back().quadCount;
}

void EffectGeometry::AddBillboard(const Vec3& centre, float size, float rotationDegrees, const Vec4& color,
                                  const std::shared_ptr<Texture>& texture, bool additive) {
    float r = glm::radians(rotationDegrees);
    float cs = std::cos(r), sn = std::sin(r);
    // At 90 degrees right becomes the camera's up and up its negative right, a counter-clockwise
    // turn on screen. Halving size makes these vectors reach from the centre to the edges.
    Vec3 right = (_right * cs + _up * sn) * (size * 0.5f);
    Vec3 up = (_up * cs - _right * sn) * (size * 0.5f);
    Batch(texture, additive, texture ? EffectShape::Textured : EffectShape::Spot);
    // Texture rows are stored top first, so v = 0 is the top of the picture.
    _vertices.push_back({centre - right - up, {0, 1}, color});
    _vertices.push_back({centre + right - up, {1, 1}, color});
    _vertices.push_back({centre + right + up, {1, 0}, color});
    _vertices.push_back({centre - right + up, {0, 0}, color});
}

void EffectGeometry::AddRibbon(const RibbonPoint* points, size_t count,
                               const std::shared_ptr<Texture>& texture, bool additive) {
    if (count < 2) return;
    // The side direction at each point: across the ribbon's line and the view ray.
    auto side = [&](size_t i) {
        // Inner points use the line between both neighbours, the end points the line to their only
        // one. Where that line points at the eye or has no length, the cross product vanishes and
        // _up stands in.
        Vec3 along = points[std::min(i + 1, count - 1)].position - points[i > 0 ? i - 1 : 0].position;
        Vec3 s = glm::cross(along, _eye - points[i].position);
        float len = glm::length(s);
        return len > 1e-6f ? s / len : _up;
    };
    const EffectShape shape = texture ? EffectShape::Textured : EffectShape::Ribbon;
    Vec3 prevSide = side(0) * (points[0].width * 0.5f);
    for (size_t i = 0; i + 1 < count; ++i) {
        Vec3 nextSide = side(i + 1) * (points[i + 1].width * 0.5f);
        const Vec3& p = points[i].position;
        const Vec3& q = points[i + 1].position;
        // Spread by index, not by length: three points give u from 0 to 0.5 and from 0.5 to 1.
        float u0 = static_cast<float>(i) / static_cast<float>(count - 1);
        float u1 = static_cast<float>(i + 1) / static_cast<float>(count - 1);
        Batch(texture, additive, shape);
        _vertices.push_back({p - prevSide, {u0, 1}, points[i].color});
        _vertices.push_back({q - nextSide, {u1, 1}, points[i + 1].color});
        _vertices.push_back({q + nextSide, {u1, 0}, points[i + 1].color});
        _vertices.push_back({p + prevSide, {u0, 0}, points[i].color});
        // The next quad starts on the same side vector, so neighbouring quads share an edge
        // without a gap.
        prevSide = nextSide;
    }
}

void EffectGeometry::AddParticles(const ParticleEffect& effect, const ScreenCover& cover) {
    const ParticleMaterial& m = effect.Material();
    ShaderKind kind = ShaderKind::ParticleAlpha;
    Material::ShaderKindOf(m.shader, kind);
    const bool additive = kind == ShaderKind::ParticleAdditive;
    const bool local = effect.Space() == ParticleSpace::Local;
    const Transform& t = effect.GetTransform();
    const Mat4& toWorld = t.LocalToWorld();
    float scale = 1;
    if (local) {
        Vec3 s = glm::abs(t.LossyScale());
        // A billboard has a single size, so the largest axis counts: scale (1, -3, 2) gives 3.
        // World-space particles keep a scale of 1.
        scale = std::max(s.x, std::max(s.y, s.z));
    }
    for (const Particle& p : effect.Particles()) {
        Vec3 centre = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
        const float size = p.size * scale;
        // A square's diagonal is about 1.414 times its side, so a factor of 1.5 covers it at every
        // rotation.
        if (cover.count && cover.Hides(Bounds{centre, Vec3(size * 1.5f)}))
            continue;  // any turn of the square
        AddBillboard(centre, size, p.rotation, p.color * m.color, m.mainTexture, additive);
    }
}

void EffectGeometry::AddTrail(const Trail& trail) {
    const std::vector<TrailPoint>& points = trail.Points();
    _ribbon.clear();
    for (const TrailPoint& p : points) _ribbon.push_back({p.position, p.width, p.color});
    AddRibbon(_ribbon.data(), _ribbon.size(), nullptr, false);
}

}  // namespace engine
