/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable add and remove a camera, while a change of depth only marks the list
 * unsorted, and AllByDepth sorts it when next asked. The conversions meet in viewport space: the
 * screen variants only add a scaling by the picture size, and a ray is built from two viewport
 * points taken back into the world.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> list;
    return list;
}
bool gSorted = true;
uint64_t gEnableCounter = 0;

}  // namespace

Camera::Camera() = default;

Camera::~Camera() {
    // The list holds bare pointers, so a camera destroyed while still registered has to leave it
    // here.
    if (_registered) OnDisable();
}

Camera* Camera::Main() {
    // Among several tagged cameras the list's current order decides, which follows depth only once
    // AllByDepth has sorted it.
    for (Camera* c : Registry())
        if (c->Owner()->CompareTag("MainCamera") && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::AllByDepth() {
    if (!gSorted) {
        auto& list = Registry();
        std::stable_sort(list.begin(), list.end(), [](const Camera* a, const Camera* b) {
            return a->_depth != b->_depth ? a->_depth < b->_depth : a->_enableOrder < b->_enableOrder;
        });
        gSorted = true;
    }
    // This is the live list, so no camera may be enabled or disabled while a caller iterates over
    // it.
    return Registry();
}

void Camera::SetDepth(float depth) {
    _depth = depth;
    gSorted = false;
}

void Camera::OnEnable() {
    if (_registered) return;
    _registered = true;
    _enableOrder = ++gEnableCounter;
    Registry().push_back(this);
    gSorted = false;
}

void Camera::OnDisable() {
    if (!_registered) return;
    _registered = false;
    // Removing an entry keeps the rest in order, so gSorted can stay as it is.
    std::erase(Registry(), this);
}

void Camera::Render() {
    if (Renderer* r = Renderer::Active()) r->RenderCamera(*this);
}

int Camera::PixelWidth() const {
    return _target ? _target->Width() : Screen::Width();
}
int Camera::PixelHeight() const {
    return _target ? _target->Height() : Screen::Height();
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so the scale of the object does not distort the
    // view.
    Mat4 world = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    // The world is left-handed (+Z forward); GL cameras look along -Z, so mirror Z.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(_fieldOfView), Aspect(), _near, _far);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Transform& t = GetTransform();
    Quat inv = glm::inverse(t.Rotation());
    Vec3 local = inv * (world - t.Position());  // x right, y up, z forward
    float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
    float z = local.z;
    // A point on the camera plane has no projection; keep it finite.
    float w = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    // With a 90 degree field (tanHalf 1) and aspect 2, local (5, 0, 5) gives nx = 5 / (5 * 1 * 2)
    // = 0.5 and so viewport x 0.75. Behind the camera z is negative and x and y come out mirrored,
    // so callers need the sign of the returned z to tell the two apart.
    float nx = local.x / (w * tanHalf * Aspect());
    float ny = local.y / (w * tanHalf);
    return Vec3(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    const Transform& t = GetTransform();
    float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
    float z = v.z;
    Vec3 local((v.x * 2 - 1) * z * tanHalf * Aspect(), (v.y * 2 - 1) * z * tanHalf, z);
    return t.Position() + t.Rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    return Vec3(s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    return Vec3(v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z);
}

Ray Camera::ViewportPointToRay(const Vec3& v) const {
    // Both points lie on one line through the camera, one unit apart in depth, so their difference
    // has a direction to normalize even when _near is 0.
    Vec3 nearPoint = ViewportToWorldPoint(Vec3(v.x, v.y, _near));
    Vec3 farPoint = ViewportToWorldPoint(Vec3(v.x, v.y, _near + 1));
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

bool Camera::Sees(const SceneObject& object) const {
    const int layer = object.Layer();
    // The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    return layer >= 0 && layer < 32 && ((_cullingMask >> layer) & 1u);
}

void Camera::SetDrawOverCanvases(int sortOrder) {
    _overCanvases = true;
    _overCanvasOrder = sortOrder;
}

void Camera::Describe(nlohmann::json& out) const {
    out["fieldOfView"] = _fieldOfView;
    out["depth"] = _depth;
    if (_cullingMask != ~0u) out["cullingMask"] = _cullingMask;
    if (_overCanvases) out["overCanvases"] = _overCanvasOrder;
    out["clearColor"] = {_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a};
}

}  // namespace engine
