/*
 * Works in the boxes' own axes: RayBox clips a ray against three pairs of faces, and BoxesOverlap
 * looks for an axis that separates two boxes. Both are stateless and need orthonormal bases, as
 * they use the transpose as the inverse.
 */
#include "engine/physics/BoxGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace engine {

// For half extents of 1 at the origin, a ray from (-5, 0, 0) along +x enters at 4 and leaves at 6,
// giving tEnter 4 and normal (-1, 0, 0).
bool RayBox(const Vec3& origin, const Vec3& dir, const btTransform& box, const btVector3& half, float& tEnter,
            Vec3& normal) {
    const btMatrix3x3& basis = box.getBasis();
    btVector3 lo = (ToBt(origin) - box.getOrigin()) * basis;  // basis transposed times the vector
    btVector3 ld = ToBt(dir) * basis;
    float tmin = -1e30f, tmax = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, so it misses if it starts outside
        // them; skipping the axis avoids dividing by zero.
        if (std::fabs(ld[i]) < 1e-9f) {
            if (std::fabs(lo[i]) > half[i]) return false;
            continue;
        }
        float inv = 1.0f / ld[i];
        float t1 = (-half[i] - lo[i]) * inv;
        float t2 = (half[i] - lo[i]) * inv;
        float nearT = std::min(t1, t2), farT = std::max(t1, t2);
        if (nearT > tmin) {
            tmin = nearT;
            axis = i;
            sign = ld[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, farT);
        if (tmin > tmax) return false;
    }
    // A negative tmin means the start is inside the box or past it.
    if (axis < 0 || tmax < 0 || tmin < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = FromBt(basis * n);
    tEnter = tmin;
    return true;
}

bool BoxesOverlap(const btTransform& a, const btVector3& ha, const btTransform& b, const btVector3& hb) {
    const btMatrix3x3& A = a.getBasis();
    const btMatrix3x3& B = b.getBasis();
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            // The small addition keeps nearly parallel edges, whose cross product is almost zero,
            // from passing as a separating axis through rounding.
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    btVector3 d = b.getOrigin() - a.getOrigin();
    float t[3] = {d.dot(A.getColumn(0)), d.dot(A.getColumn(1)), d.dot(A.getColumn(2))};
    const float eps = 1e-4f;
    for (int i = 0; i < 3; ++i) {
        float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb + eps) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + hb[j] + eps) return false;
    }
    // The last nine axes are cross products of one edge from each box; they catch boxes that miss
    // each other edge to edge.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tl) > ra + rb + eps) return false;
        }
    }
    return true;
}

}  // namespace engine
