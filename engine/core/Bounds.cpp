/*
 * Tests points against an axis-aligned box, faces included, and refits the box after a transform.
 */
#include "engine/core/Bounds.h"

#include <cmath>

namespace engine {

bool Bounds::Contains(const Vec3& p) const {
    Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center, 1));
    Vec3 e = Extents();
    Vec3 r(0);
    // Absolute values add up the furthest reach: half sizes 1 and 1 turned 45 degrees give about
    // 1.41.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i] += std::fabs(m[j][i]) * e[j];
    return {c, r * 2.0f};
}

}  // namespace engine
