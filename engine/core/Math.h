#pragma once
// Vector and rotation helpers on GLM. World space: +X right, +Y up, +Z forward (into the screen).
// Euler angles are degrees applied Z, then X, then Y (roll, pitch, yaw), as level designers expect.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Rotation from Euler degrees (Z, then X, then Y).
Quat EulerToQuat(const Vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// The identity rotation.
inline Quat IdentityQuat() {
    return Quat(1, 0, 0, 0);
}
// Rotation that turns +Z to forward with up as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Moves from a toward b by at most maxDelta.
Vec3 MoveTowards(const Vec3& a, const Vec3& b, float maxDelta);
float Lerp(float a, float b, float t);
float Clamp01(float v);

}  // namespace engine
