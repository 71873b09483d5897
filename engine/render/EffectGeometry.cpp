#include "engine/render/EffectGeometry.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

void EffectGeometry::Begin(const Vec3& eye, const Vec3& right, const Vec3& up) {
    _eye = eye;
    _right = right;
    _up = up;
    _vertices.clear();
    _batches.clear();
}

void EffectGeometry::Build(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    Begin(t.Position(), t.Right(), t.Up());
}

void EffectGeometry::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 uvMin, Vec2 uvMax,
                          const Vec4& ca, const Vec4& cb, const std::shared_ptr<Texture>& texture, bool additive) {
    if (_batches.empty() || _batches.back().texture != texture || _batches.back().additive != additive)
        _batches.push_back({texture, additive, _vertices.size() / 4, 0});
    ++_batches.back().quadCount;
    // Texture rows are stored top first, so v = 0 is the top of the picture.
    _vertices.push_back({a, {uvMin.x, uvMax.y}, ca});
    _vertices.push_back({b, {uvMax.x, uvMax.y}, cb});
    _vertices.push_back({c, {uvMax.x, uvMin.y}, cb});
    _vertices.push_back({d, {uvMin.x, uvMin.y}, ca});
}

void EffectGeometry::AddBillboard(const Vec3& centre, float size, float rotationDegrees, const Vec4& color,
                                  const std::shared_ptr<Texture>& texture, bool additive) {
    float r = glm::radians(rotationDegrees);
    float cs = std::cos(r), sn = std::sin(r);
    Vec3 right = (_right * cs + _up * sn) * (size * 0.5f);
    Vec3 up = (_up * cs - _right * sn) * (size * 0.5f);
    Quad(centre - right - up, centre + right - up, centre + right + up, centre - right + up, Vec2(0), Vec2(1), color,
         color, texture, additive);
}

void EffectGeometry::AddRibbon(const RibbonPoint* points, size_t count, const std::shared_ptr<Texture>& texture,
                               bool additive) {
    if (count < 2) return;
    // The side direction at each point: across the ribbon's line and the view ray.
    auto side = [&](size_t i) {
        Vec3 along = points[std::min(i + 1, count - 1)].position - points[i > 0 ? i - 1 : 0].position;
        Vec3 toEye = _eye - points[i].position;
        Vec3 s = glm::cross(along, toEye);
        float len = glm::length(s);
        return len > 1e-6f ? s / len : _up;
    };
    Vec3 prevSide = side(0) * (points[0].width * 0.5f);
    for (size_t i = 0; i + 1 < count; ++i) {
        Vec3 nextSide = side(i + 1) * (points[i + 1].width * 0.5f);
        const Vec3& p = points[i].position;
        const Vec3& q = points[i + 1].position;
        float u0 = static_cast<float>(i) / static_cast<float>(count - 1);
        float u1 = static_cast<float>(i + 1) / static_cast<float>(count - 1);
        // a, b along the lower edge (p to q), d, c along the upper one; colours blend along u.
        Vec4 cp = points[i].color, cq = points[i + 1].color;
        if (_batches.empty() || _batches.back().texture != texture || _batches.back().additive != additive)
            _batches.push_back({texture, additive, _vertices.size() / 4, 0});
        ++_batches.back().quadCount;
        _vertices.push_back({p - prevSide, {u0, 1}, cp});
        _vertices.push_back({q - nextSide, {u1, 1}, cq});
        _vertices.push_back({q + nextSide, {u1, 0}, cq});
        _vertices.push_back({p + prevSide, {u0, 0}, cp});
        prevSide = nextSide;
    }
}

}  // namespace engine
