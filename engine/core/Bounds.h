#pragma once
// An axis-aligned box in world or local space, kept as centre and size.

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{0};
    Vec3 size{0};

    static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, max - min}; }
    Vec3 Extents() const { return size * 0.5f; }
    Vec3 Min() const { return center - size * 0.5f; }
    Vec3 Max() const { return center + size * 0.5f; }
    bool Contains(const Vec3& p) const;
    // The box around this box after a transform.
    Bounds Transformed(const Mat4& m) const;
};

}  // namespace engine
