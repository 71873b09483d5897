/*
 * Converts between Euler degrees and quaternions, builds look rotations and steps or blends
 * values; the two conversions share one rotation order, so changing it in one means re-deriving
 * the other's formulas.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {
namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // -90 has become 270 by now. A tiny negative such as -1e-6 rounds to 360 in the addition,
    // outside [0, 360), so values this close snap to 0.
    if (r >= 360.0f - 1e-4f) r = 0;
    return r + 0.0f;  // no negative zero in dumps
}
}  // namespace

Quat EulerToQuat(const Vec3& d) {
    Quat qx = glm::angleAxis(glm::radians(d.x), Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(glm::radians(d.y), Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(glm::radians(d.z), Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 QuatToEuler(const Quat& qin) {
    // R = Ry * Rx * Rz; m[col][row] in GLM.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qin));
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin returns NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    // Both atan2 calls rely on cos(x) scaling their arguments; it nears 0 when pitch is close to
    // straight up or down.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : Vec3(0, 0, 1);
    Vec3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes, so +X serves as right.
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Vec3 MoveTowards(const Vec3& a, const Vec3& b, float maxDelta) {
    Vec3 d = b - a;
    float len = glm::length(d);
    // Returning b also avoids dividing by zero when the points coincide.
    if (len <= maxDelta || len < 1e-9f) return b;
    return a + d / len * maxDelta;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace engine
